#pragma once

#include "cvcomm121/ICmdAlias.h"
#include "cvcomm121/ICollection.h"

#include <QString>
#include <memory>

namespace cvcomm121 {

// The command aliases (custom mailboxes) of one domain, keyed by alias name in key form. They
// are files on the server, one per alias below the domain's command-alias folder; a domain
// without that folder has none.
class TW_EXPORT ICmdAliases : public ICollection<ICmdAlias> {
public:
    // The owning domain's name, in key form.
    virtual QString Domain() const = 0;
    // Writes the alias file of sCommandAlias with sMProc; returns the new alias, its MailProc
    // still empty, or nothing when the server refuses (its reply is in Response).
    virtual std::shared_ptr<ICmdAlias> Add(const QString& sCommandAlias, const QString& sMProc) = 0;
    // True when an alias is held under sCommandAlias in key form (written back).
    virtual bool Exists(QString& sCommandAlias) const = 0;
};

} // namespace cvcomm121
