#pragma once

#include "cvcomm121/ICommands.h"
#include "cvcomm121/ICustDomains.h"
#include "cvcomm121/IDomains.h"
#include "cvcomm121/IFileServices.h"
#include "cvcomm121/IFrozList.h"
#include "cvcomm121/IPopConnectors.h"
#include "cvcomm121/IUserSearch.h"
#include "platform/com/Object.h"

#include <QString>
#include <memory>

namespace cvcomm121 {

// PortStatus while the control socket is connected.
inline constexpr qint32 PortConnected = 7;

// The root of the control client library, the one class a client creates itself
// ("cvcomm121.ZARivovi"). It holds the connection settings of one Corvane server, connects,
// logs in and disconnects, and hands out the objects through which all other work is done.
//
// After every failed connect, and after a disconnect that succeeded or cancelled a pending
// command, the settings go back to their defaults and every child is replaced by a fresh, empty
// one; TimeStamp and Response keep their values, so Response still tells why a connect failed.
class TW_EXPORT IZARivovi : public virtual platform::com::Object {
public:
    // The server's host name or IPv4 address. Like every setting it is only stored until Connect.
    virtual QString Address() const = 0;
    virtual void Address(const QString& NewValue) = 0;
    // The protocol object that every child shares, for commands the object model does not cover.
    virtual std::shared_ptr<ICommands> Commands() const = 0;
    // The server's custom domains; empty until its RefreshList.
    virtual std::shared_ptr<ICustDomains> CustomDomains() const = 0;
    // The domains the server hosts; empty until its RefreshList, and the door to their mailboxes.
    virtual std::shared_ptr<IDomains> Domains() const = 0;
    // Reads, writes and lists files under the server's root folder.
    virtual std::shared_ptr<IFileServices> FileServices() const = 0;
    // The messages the server could not deliver; empty until its RefreshList.
    virtual std::shared_ptr<IFrozList> FrozList() const = 0;
    // Whether Connect starts the keep-alive timer, which sends NOOP after 31 seconds without a
    // command so that an idle session stays open. On by default.
    virtual bool KeepAlive() const = 0;
    virtual void KeepAlive(bool NewValue) = 0;
    // The control account's password for the login.
    virtual QString Password() const = 0;
    virtual void Password(const QString& NewValue) = 0;
    // The TCP port of the control service; 6017 by default.
    virtual qint32 Port() const = 0;
    virtual void Port(qint32 NewValue) = 0;
    // The state of the control socket: 7 while connected, 0 closed, 8 closing, 9 error. After a
    // connect, the one sure sign of success.
    virtual qint32 PortStatus() const = 0;
    // Why the last connect or disconnect failed: the greeting, the login reply or a failure line of
    // our own, with its CR LF. Neither call clears it and a successful connect leaves it as it was,
    // so clear it with ResetResponse before relying on it.
    virtual QString Response() const = 0;
    // The server's version as its greeting gives it ("1.25"); empty until a connect has read one.
    virtual QString ServerVersion() const = 0;
    // ServerVersion as a number, major × 100 + minor ("1.25" is 125), for comparing editions.
    virtual qint32 ServerVersionNumeric() const = 0;
    // The greeting's time stamp without its angle brackets, the challenge of the MD5 login. It
    // survives the reset after a failed connect.
    virtual QString TimeStamp() const = 0;
    // Whether the login answers the greeting's challenge instead of sending the clear password.
    // On by default; a server that offers no challenge is then not logged into at all.
    virtual bool UseMD5() const = 0;
    virtual void UseMD5(bool NewValue) = 0;
    // The control account's name for the login.
    virtual QString UserName() const = 0;
    virtual void UserName(const QString& NewValue) = 0;
    // Finds mailboxes and mailing lists across all domains.
    virtual std::shared_ptr<IUserSearch> UserSearch() const = 0;
    // Makes a connect that waits end with "-99997 Connection Canceled" in Response, or with
    // "-00110 Bad controller login" once the login is under way. Meant for a connect dialog's
    // Cancel button, whose event runs while Connect waits.
    virtual void CancelConnect() = 0;
    // Opens the connection, reads the greeting and logs in. Success leaves PortStatus 7; a failure
    // goes to Response and resets the object. A connect started while another call waits, or on
    // a session that is up, changes nothing but Response. A greeting that cannot be read (too few
    // fields, or longer than 4 KB) raises instead, with the connection closed and nothing reset
    // or sent.
    virtual void Connect() = 0;
    // Sends QUIT and resets the object once the server has said OK. While a connect or command is
    // still under way it cancels that and resets at once instead. Never raises: an error goes to
    // Response.
    virtual void Disconnect() = 0;
    // Empties Response.
    virtual void ResetResponse() = 0;
    // The server's POP3 connectors; empty until its RefreshList.
    virtual std::shared_ptr<IPopConnectors> POP3Connectors() const = 0;
};

} // namespace cvcomm121
