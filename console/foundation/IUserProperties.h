#pragma once

#include <QString>

// What the mailbox views ask of the property windows of a mailbox ("fUser_InfoStd") and of a
// mailing list ("fUser_InfoML"), which are created by name through platform::ui's form factory.
class IUserProperties {
public:
    virtual ~IUserProperties() = default;
    // Shows the account's properties modally; true when the window changed the account. Both
    // names are in key form and must be held by the server object's collections.
    virtual bool ViewUser(const QString& sUserName, const QString& sDomain) = 0;
    // After ViewUser: true when a read or the removal found the account removed on the server
    // meanwhile (the user has been told), so its row goes.
    virtual bool Gone() const { return false; }
    // Then the account's domain (list-key form) when it was the domain that went; else empty.
    virtual QString GoneDomain() const { return {}; }
};
