#pragma once

#include <QString>

// The relay list editors fMailProc_RelaysEdit124 and the older fMailProc_RelaysEdit, created by
// name through the form factory.
class IMailProcRelayEditor {
public:
    // The window names the form factory knows its editions by.
    static constexpr QLatin1String WindowName{"fMailProc_RelaysEdit"};
    static constexpr QLatin1String WindowName124{"fMailProc_RelaysEdit124"};

    virtual ~IMailProcRelayEditor() = default;
    // Edits one "smtprelay" line (field 2 present). True on OK with the new line in sAction and
    // the relay list in sDisplay; an empty sAction means every server was removed.
    virtual bool GetRelay(QString& sAction, QString& sDisplay) = 0;
};
