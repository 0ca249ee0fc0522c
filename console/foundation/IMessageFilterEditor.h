#pragma once

#include <QString>

// The message filter editor fConfig_MsgFilter, created by name through the form factory. It
// reads and writes the message filter's file in the server's filters folder itself.
class IMessageFilterEditor {
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fConfig_MsgFilter"};

    virtual ~IMessageFilterEditor() = default;
    // Creates (empty FileName) or edits (FileName is the file's name with ".tab") a message
    // filter. True when its file was written: FileName is then the name as typed, trimmed and
    // without ".tab" (the file is that name lower-cased with ".tab"), and Description the
    // description typed. False on Cancel and when the file could not be read (the reason has
    // been shown, the window never opened); both arguments are then left as passed.
    virtual bool GetFilter(QString& FileName, QString& Description) = 0;
};
