#pragma once

#include "platform/com/Object.h"

#include <QString>

namespace cvcomm121 {

// One frozen message of the server (cvcomm121.Message, not the MIME parser's class of that
// name): what the server lists for it, and its log and text once fetched. The listed fields are
// set by the library only; an item a caller keeps after the next refresh still fetches.
class TW_EXPORT IMessage : public virtual platform::com::Object {
public:
    // The sender's address; empty for the null sender.
    virtual QString From() const = 0;
    // The first-level directory in which the server keeps the message.
    virtual QString Lev0() const = 0;
    // The second-level directory in which the server keeps the message.
    virtual QString Lev1() const = 0;
    // The message's file name on the server (the default member).
    virtual QString MessageFile() const = 0;
    // The server's log of the message; empty until GetLog.
    virtual QString MessageLog() const = 0;
    // The message itself, without the server's own lines before it; empty until GetMessage.
    virtual QString MessageText() const = 0;
    // The reply of the last call that failed, whole with its CR LF, or the library's own failure
    // line; every call that talks to the server empties it first.
    virtual QString Response() const = 0;
    // The size as the server lists it.
    virtual QString Size() const = 0;
    // The time and date as the server lists them.
    virtual QString TimeDate() const = 0;
    // The recipient's address.
    virtual QString ToUser() const = 0;
    // Empties MessageLog and MessageText.
    virtual void ClearMessage() = 0;
    // Reads the server's log of the message into MessageLog.
    virtual void GetLog() = 0;
    // Reads the message into MessageText. A reply without the server's "<<MAIL-DATA>>" line
    // leaves MessageText alone and puts "-99995 Could not understand message" in Response.
    virtual void GetMessage() = 0;
    // Empties Response.
    virtual void ResetResponse() = 0;
};

} // namespace cvcomm121
