#pragma once

#include "platform/com/Object.h"

#include <QString>

namespace cvcomm121 {

// The statistics that the server reports for one mailbox, as texts exactly as reported.
class TW_EXPORT IUserStats : public virtual platform::com::Object {
public:
    // The owning domain's name, in key form.
    virtual QString Domain() const = 0;
    // The IP address of the last successful login.
    virtual QString LastLoginIP() const = 0;
    // The time and date of the last successful login.
    virtual QString LastLoginTimeDate() const = 0;
    // The number of messages in the mailbox.
    virtual QString MailboxMessages() const = 0;
    // The space the mailbox uses.
    virtual QString MailboxSize() const = 0;
    // The mailbox's real address.
    virtual QString RealAddress() const = 0;
    // True once a RefreshList has succeeded; it never turns false again.
    virtual bool Refreshed() const = 0;
    // The reply of the last call that failed, whole with its CR LF, or the library's own failure
    // line; every call that talks to the server empties it first.
    virtual QString Response() const = 0;
    // The owning mailbox's name, in key form.
    virtual QString UserName() const = 0;
    // Reads the statistics from the server. One the reply does not name keeps its earlier value.
    virtual void RefreshList() = 0;
    // Empties Response.
    virtual void ResetResponse() = 0;
};

} // namespace cvcomm121
