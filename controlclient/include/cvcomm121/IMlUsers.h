#pragma once

#include "cvcomm121/ICollection.h"
#include "cvcomm121/IMLUser.h"

#include <QString>
#include <memory>

namespace cvcomm121 {

// The members of one mailing list, keyed by address in key form. A mailbox's collection is
// simply never filled.
class TW_EXPORT IMlUsers : public ICollection<IMLUser> {
public:
    // The mailing list's domain name, in key form.
    virtual QString Domain() const = 0;
    // The mailing list's name, in key form.
    virtual QString UserName() const = 0;
    // Adds a member on the server. sPermissions is upper-cased and sMailAddress put in key
    // form, both written back; returns the new member, or nothing when the server refuses (its
    // reply is in Response).
    virtual std::shared_ptr<IMLUser> Add(QString& sMailAddress, QString& sPermissions) = 0;
    // True when a member is held under sMLUser in key form (written back). Sends nothing.
    virtual bool Exists(QString& sMLUser) const = 0;
};

} // namespace cvcomm121
