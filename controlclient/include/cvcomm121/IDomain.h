#pragma once

#include "cvcomm121/ICmdAliases.h"
#include "cvcomm121/IDomainAliases.h"
#include "cvcomm121/IUsers.h"
#include "platform/com/Object.h"

#include <QString>
#include <memory>

namespace cvcomm121 {

// One domain hosted by the server: the door to its mailboxes, domain aliases and command
// aliases. A refresh of the domain list keeps the Domain object of every domain it lists again,
// with its child collections as they were read; callers still walk the tree from the root for
// each operation, since a domain the server no longer lists is gone from it.
class TW_EXPORT IDomain : public virtual platform::com::Object {
public:
    // The domain's command aliases.
    virtual std::shared_ptr<ICmdAliases> CmdAliases() const = 0;
    // The domain's mailboxes and mailing lists.
    virtual std::shared_ptr<IUsers> Users() const = 0;
    // The domain's aliases.
    virtual std::shared_ptr<IDomainAliases> DomainAliases() const = 0;
    // Always empty: no operation of a domain talks to the server.
    virtual QString Response() const = 0;
    // The domain's name in key form (the default member).
    virtual QString DomainName() const = 0;
    // Has nothing to empty; there so that every object of the tree answers the same members.
    virtual void ResetResponse() = 0;
};

} // namespace cvcomm121
