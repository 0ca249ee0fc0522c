#pragma once

#include "cvcomm121/ICollection.h"
#include "cvcomm121/ICustDomain.h"

#include <QString>
#include <memory>

namespace cvcomm121 {

// The server's custom domains, keyed by name in key form; "*" is the unnamed one.
class TW_EXPORT ICustDomains : public ICollection<ICustDomain> {
public:
    // Writes the mail-processing text sMProc (lines ending with CR LF) for sCustDomain on the
    // server; returns the new custom domain, its MailProc still empty, or nothing when the
    // server refuses (its reply is in Response).
    virtual std::shared_ptr<ICustDomain> Add(const QString& sCustDomain, const QString& sMProc) = 0;
    // True when a custom domain is held under sCustDomain in key form (written back).
    virtual bool Exists(QString& sCustDomain) const = 0;
};

} // namespace cvcomm121
