#pragma once

#include "MissingEntry.h"

#include <QString>

// What the property windows ask of the mailbox property dialog (fUser_Variable), which is created
// by name through platform::ui's form factory.
class IMailboxVariableEditor {
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fUser_Variable"};

    virtual ~IMailboxVariableEditor() = default;
    // sVarName empty: add a variable to sUserName of sDomain; otherwise change the value of that
    // variable (a key of the account's refreshed variables). True when the server was changed.
    virtual bool UpdateVariable(const QString& sUserName, const QString& sDomain,
                                const QString& sVarName) = 0;
    // After UpdateVariable: what a call found removed on the server meanwhile, the variable or
    // its account (or the account's domain), the user told; nothing was sent. None otherwise.
    virtual MissingEntry Gone() const { return {}; }
};
