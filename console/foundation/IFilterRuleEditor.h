#pragma once

#include <QString>

// The message filter rule editor fConfig_MsgFilter_Rule, created by name through the form
// factory; the settings editor's incoming and outgoing rule lists open it.
class IFilterRuleEditor {
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fConfig_MsgFilter_Rule"};

    virtual ~IFilterRuleEditor() = default;
    // Adds (empty Filter: the other four are not read) or edits one rule. True on OK with the
    // filter name, sender and recipient trimmed and both addresses as "a.b.c.d/prefix"; on
    // Cancel all five are left as passed.
    virtual bool GetRule(QString& Filter, QString& Sender, QString& Recipient, QString& LocalAddress,
                         QString& RemoteAddress) = 0;
};
