#pragma once

#include <QString>

// The server filter line editor fConfig_CFilter, created by name through the form factory.
class IFilterLineEditor {
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fConfig_CFilter"};

    virtual ~IFilterLineEditor() = default;
    // Edits one server filter line (empty sAction: a new one). True on OK with the new line in
    // sAction and its command (the file title of the path) in sDisplay; on Cancel both are left
    // as passed. bWLEX offers the white-list flag (from server 1.23 on); without it a "wlex"
    // flag read from the line is dropped on OK.
    virtual bool GetFilter(QString& sAction, QString& sDisplay, bool bWLEX) = 0;
};
