#pragma once

#include "platform/com/Object.h"

#include <QString>

namespace cvcomm121 {

// One POP3 link: an account on another POP3 server whose mail the server collects into a local
// mailbox. It also stands for one of the server's POP3 connectors. It has no default member.
class TW_EXPORT IPopLnk : public virtual platform::com::Object {
public:
    // The authentication method, or the option list, as the server lists it.
    virtual QString AuthType() const = 0;
    // The local mailbox's domain.
    virtual QString Domain() const = 0;
    // False when the server lists the link as "OFF".
    virtual bool Enabled() const = 0;
    // Stores the value only; SaveEnabled sends it.
    virtual void Enabled(bool NewValue) = 0;
    // The remote POP3 server's host name or IP address.
    virtual QString ExternalDomain() const = 0;
    // The remote account's password as the server lists it.
    virtual QString ExternalPassword() const = 0;
    // The remote account's user name.
    virtual QString ExternalUserName() const = 0;
    // The reply of the last call that failed, whole with its CR LF, or the library's own failure
    // line; every call that talks to the server empties it first.
    virtual QString Response() const = 0;
    // The local mailbox's name.
    virtual QString UserName() const = 0;
    // Empties Response.
    virtual void ResetResponse() = 0;
    // Sends Enabled to the server. Anything but "+00000 OK" goes to Response; Enabled keeps
    // the value sent either way.
    virtual void SaveEnabled() = 0;
};

} // namespace cvcomm121
