#pragma once

#include <QString>

// The external-command line editor fMailProc_CmdEdit, created by name through the form factory.
class IMailProcCommandEditor {
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fMailProc_CmdEdit"};

    virtual ~IMailProcCommandEditor() = default;
    // Edits one "external" line (fields 2 to 4 present). True on OK with the new line in
    // sAction and the command's file name in sDisplay.
    virtual bool GetCommand(QString& sAction, QString& sDisplay) = 0;
};
