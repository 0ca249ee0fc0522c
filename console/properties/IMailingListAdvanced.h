#pragma once

#include <QString>

// The advanced settings of a mailing list (fUser_InfoMLAdv), which the list's property window
// opens by name through platform::ui's form factory.
class IMailingListAdvanced {
public:
    virtual ~IMailingListAdvanced() = default;
    // sUserName, sDomain: the list and its domain in list-key form. Shows the window until it
    // hides; false only when the connection was lost (the caller then closes too).
    virtual bool ViewUser(const QString& sUserName, const QString& sDomain) = 0;
};
