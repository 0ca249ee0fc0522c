#pragma once

#include "MissingEntry.h"

#include <QString>

// What the mailing-list window asks of the member dialog (fUser_MLUser), which is created by name
// through platform::ui's form factory. On a lost connection the dialog unloads itself.
class IMailingListMemberEditor {
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fUser_MLUser"};

    virtual ~IMailingListMemberEditor() = default;
    // sMLUser empty: add members to the list sUserName of sDomain. Otherwise change the
    // permission of that member (a key of the list's loaded members); with NoUpdate nothing is
    // sent and Permissions gets the chosen code ("R", "RW" or "RA"). True when the server was
    // changed, or with NoUpdate when the user confirmed.
    virtual bool UpdateMLUser(const QString& sMLUser, const QString& sUserName, const QString& sDomain,
                              bool NoUpdate, QString& Permissions) = 0;
    // After UpdateMLUser: the list, or its domain, when a call found it removed on the server
    // meanwhile (the user has been told); the dialog closed and nothing more was sent. None
    // otherwise.
    virtual MissingEntry AccountGone() const { return {}; }
};
