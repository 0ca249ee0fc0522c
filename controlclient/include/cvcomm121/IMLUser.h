#pragma once

#include "platform/com/Object.h"

#include <QString>

namespace cvcomm121 {

// One member of a mailing list: an address and its permissions. It sends nothing; a new
// permission means removing and adding the member.
class TW_EXPORT IMLUser : public virtual platform::com::Object {
public:
    // The mailing list's name, in key form.
    virtual QString UserName() const = 0;
    // The mailing list's domain name, in key form.
    virtual QString Domain() const = 0;
    // The member's address in key form, the same text as its key (the default member).
    virtual QString MailAddress() const = 0;
    // The member's permissions as the server lists them or as added ("R", "W", "RW").
    virtual QString Permissions() const = 0;
    // Always empty: no operation of a member talks to the server.
    virtual QString Response() const = 0;
    // Has nothing to empty; there so that every object of the tree answers the same members.
    virtual void ResetResponse() = 0;
};

} // namespace cvcomm121
