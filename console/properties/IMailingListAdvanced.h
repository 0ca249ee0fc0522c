#pragma once

#include <QString>

// The advanced settings of a mailing list (fUser_InfoMLAdv), which the list's property window
// opens by name through platform::ui's form factory.
class IMailingListAdvanced {
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fUser_InfoMLAdv"};

    virtual ~IMailingListAdvanced() = default;
    // sUserName, sDomain: the list and its domain in list-key form. Shows the window until it
    // hides; false only when the connection was lost (the caller then closes too).
    virtual bool ViewUser(const QString& sUserName, const QString& sDomain) = 0;
    // After ViewUser: true when a call found the list, or its domain (then GoneDomain, list-key
    // form), removed on the server meanwhile (the user has been told); the window did not open,
    // or closed.
    virtual bool Gone() const { return false; }
    virtual QString GoneDomain() const { return {}; }
};
