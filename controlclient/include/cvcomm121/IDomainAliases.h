#pragma once

#include "cvcomm121/ICollection.h"
#include "cvcomm121/IDomainAlias.h"

#include <QString>
#include <memory>

namespace cvcomm121 {

// The aliases of one domain, keyed by the alias name in key form.
class TW_EXPORT IDomainAliases : public ICollection<IDomainAlias> {
public:
    // The owning domain's name, in key form.
    virtual QString Domain() const = 0;
    // Adds an alias of the domain on the server. sDomainAlias is put in key form (written back);
    // returns the new alias, or nothing when the server refuses (its reply is in Response).
    virtual std::shared_ptr<IDomainAlias> Add(QString& sDomainAlias) = 0;
    // True when an alias is held under sDomainAlias in key form (written back). Sends nothing.
    virtual bool Exists(QString& sDomainAlias) const = 0;
};

} // namespace cvcomm121
