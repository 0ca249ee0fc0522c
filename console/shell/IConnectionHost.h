#pragma once

#include <QString>
#include <memory>

class PhonebookEntry;
class QWidget;

namespace cvcomm121 {
class IZARivovi;
}

// The window that takes the connection a login makes, as the connect dialog (fPhonebook_Connect)
// reaches it: the dialog logs in, the host sets the console up on the login.
class IConnectionHost {
public:
    virtual ~IConnectionHost() = default;
    // The control socket was reset before a login: no server version is shown any more.
    virtual void ClearServerVersion() = 0;
    // Sets the console up on the login `server` has just made, for the profile `profile`, with
    // the password `password` that succeeded. `dialog` is the window that made the login: the
    // login is given up when it is unloaded meanwhile, as when the host shuts down or the server
    // object is replaced. True when the console is connected and the profile stamped as the most
    // recent one; false when the login was given up (closed, with a fresh server object), when the
    // connection went meanwhile, or when `dialog` went while the domain view opened (the console
    // is connected then, the profile not stamped).
    virtual bool SetUpConnection(const std::shared_ptr<cvcomm121::IZARivovi>& server, QWidget* dialog,
                                 const std::shared_ptr<PhonebookEntry>& profile, const QString& password) = 0;
    // The profiles changed: the welcome page, when its default page is up, shows them as they are.
    virtual void ShowProfiles() = 0;
};
