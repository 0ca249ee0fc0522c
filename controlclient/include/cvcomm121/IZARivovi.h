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

// The root of the control client library, the one class a client creates itself
// ("cvcomm121.ZARivovi"). It holds the connection settings of one Corvane server, connects,
// logs in and disconnects, and hands out the objects through which all other work is done.
//
// After every failed connect, and after a disconnect that succeeded or cancelled a pending
// command, the settings go back to their defaults and every child is replaced by a fresh, empty
// one; TimeStamp and Response keep their values, so Response still tells why a connect failed.
class TW_EXPORT IZARivovi : public virtual platform::com::Object {
public:
    // Returns/sets the IP address or hostname for the Corvane server.
    virtual QString Address() const = 0;
    virtual void Address(const QString& NewValue) = 0;
    // A standard interface for all commands supported by Corvane.
    virtual std::shared_ptr<ICommands> Commands() const = 0;
    // A collection of custom domains located on the current server.
    virtual std::shared_ptr<ICustDomains> CustomDomains() const = 0;
    // A collection of domains located on the current server.
    virtual std::shared_ptr<IDomains> Domains() const = 0;
    // A standard interface for remotely managing files on a Corvane Server.
    virtual std::shared_ptr<IFileServices> FileServices() const = 0;
    // A collection of frozen messages on the current server.
    virtual std::shared_ptr<IFrozList> FrozList() const = 0;
    // Returns/sets an automatic keep-alive timer.
    virtual bool KeepAlive() const = 0;
    virtual void KeepAlive(bool NewValue) = 0;
    // Returns/sets the password used for connecting to a remote server.
    virtual QString Password() const = 0;
    virtual void Password(const QString& NewValue) = 0;
    // Returns/sets the TCP/IP port used for establishing a connection to the remote server.
    virtual qint32 Port() const = 0;
    virtual void Port(qint32 NewValue) = 0;
    // Returns the status of the connection to a remote server (0 closed, 7 connected, 8 closing,
    // 9 error).
    virtual qint32 PortStatus() const = 0;
    // Returns the server response to the last command executed on the server by the current object.
    virtual QString Response() const = 0;
    // Returns the version of the remote Corvane server.
    virtual QString ServerVersion() const = 0;
    // Returns the version of the remote Corvane server in numeric form.
    virtual qint32 ServerVersionNumeric() const = 0;
    // Returns the timestamp of the remote server.
    virtual QString TimeStamp() const = 0;
    // Returns/sets the use of MD5 encryption when connection to a remote server.
    virtual bool UseMD5() const = 0;
    virtual void UseMD5(bool NewValue) = 0;
    // Returns/sets the username used for connecting to a remote server.
    virtual QString UserName() const = 0;
    virtual void UserName(const QString& NewValue) = 0;
    // A standard interface used to perform searches for users on the server.
    virtual std::shared_ptr<IUserSearch> UserSearch() const = 0;
    // Cancels the connection to the current server.
    virtual void CancelConnect() = 0;
    // Establishes a connection to a server running Corvane. Failures end in Response; only a
    // greeting that cannot be read raises.
    virtual void Connect() = 0;
    // Disconnects an established connection.
    virtual void Disconnect() = 0;
    // Clears the server response.
    virtual void ResetResponse() = 0;
    virtual std::shared_ptr<IPopConnectors> POP3Connectors() const = 0;
};

} // namespace cvcomm121
