#pragma once

#include <QString>

// What the mailbox list asks of the custom mailbox window ("fUser_Custom"), created by name
// through platform::ui's form factory.
class ICustomMailbox {
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fUser_Custom"};

    virtual ~ICustomMailbox() = default;
    // The domain and the custom mailbox's name, both in key form, before EditCustom.
    virtual void setDomain(const QString& sDomain) = 0;
    virtual void setUsername(const QString& sUserName) = 0;
    // Both after EditCustom: the custom mailbox as it was stored.
    virtual QString Domain() const = 0;
    virtual QString Username() const = 0;
    // Shows the window modally; true when the custom mailbox was changed or removed.
    virtual bool EditCustom() = 0;
    // After EditCustom: true when a read found the custom mailbox removed on the server
    // meanwhile (the user has been told), so its row goes.
    virtual bool Gone() const { return false; }
};
