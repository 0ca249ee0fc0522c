#pragma once

#include "cvcomm121/_Collection.h"
#include "cvcomm121/_CustDomain.h"

#include <QString>
#include <memory>

namespace cvcomm121 {

// The server's custom domains, keyed by name in key form; "*" is the unnamed one.
class TW_EXPORT _CustDomains : public _Collection<_CustDomain> {
public:
    // Writes the mail-processing text sMProc (lines ending with CR LF) for sCustDomain on the
    // server; returns the new custom domain, its MailProc still empty, or nothing when the
    // server refuses (its reply is in Response).
    virtual std::shared_ptr<_CustDomain> Add(const QString& sCustDomain, const QString& sMProc) = 0;
    // True when a custom domain is held under sCustDomain in key form (written back).
    virtual bool Exists(QString& sCustDomain) const = 0;
};

} // namespace cvcomm121
