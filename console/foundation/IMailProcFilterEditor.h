#pragma once

#include <QString>

// The filter line editor fMailProc_FilterEdit, created by name through the form factory.
class IMailProcFilterEditor {
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fMailProc_FilterEdit"};

    virtual ~IMailProcFilterEditor() = default;
    // Edits one "filter" line (fields 2 to 4 present). True on OK with the new line in sAction
    // and the filter's file name in sDisplay.
    virtual bool GetFilter(QString& sAction, QString& sDisplay) = 0;
};
