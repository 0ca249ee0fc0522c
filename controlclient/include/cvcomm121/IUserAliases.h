#pragma once

#include "cvcomm121/ICollection.h"
#include "cvcomm121/IUserAlias.h"

#include <QString>
#include <memory>

namespace cvcomm121 {

// The aliases of one mailbox, in its own domain and in others, keyed by alias name in key form,
// "@", domain in key form ("sales@a.com", "{24h}@a.com").
class TW_EXPORT IUserAliases : public ICollection<IUserAlias> {
public:
    // The owning domain's name, in key form.
    virtual QString Domain() const = 0;
    // The owning mailbox's name, in key form.
    virtual QString UserName() const = 0;
    // Creates an alias: "sales" in the mailbox's own domain, "sales@b.org" in domain b.org.
    // sUserAlias is not changed. Returns the new alias, or nothing when the server refuses (its
    // reply is in Response).
    virtual std::shared_ptr<IUserAlias> Add(const QString& sUserAlias) = 0;
    // True when an alias is held under sAlias, the whole text in key form (written back), so
    // pass the key as the collection built it. Sends nothing.
    virtual bool Exists(QString& sAlias) const = 0;
};

} // namespace cvcomm121
