#pragma once

#include <QString>

// The dialog "SMTP External Authentication" of the external authentication list: window name
// "fConfig_SMTPExtAuth124" (servers 1.24 and later; a line of method name, command and
// parameters) or "fConfig_SMTPExtAuth" (older servers; method name, base challenge, command and
// parameters). Method is one line of smtpextauth.tab without its line end: TAB-separated fields,
// each in double quotes. An empty Method opens the dialog to add a method; otherwise it edits
// that line, the method name locked. True only when the user confirmed; then Method is the new
// line. On false Method is left as it was.
class IExtAuthEditor {
public:
    virtual ~IExtAuthEditor() = default;
    virtual bool GetMethod(QString& Method) = 0;
};
