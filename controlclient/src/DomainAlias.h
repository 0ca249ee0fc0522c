#pragma once

#include "cvcomm121/IDomainAlias.h"

namespace cvcomm121 {

// One alias of a domain: a record set by DomainAliases only.
class DomainAlias : public IDomainAlias {
public:
    QString Domain() const override { return domain_; }
    QString Alias() const override { return alias_; }

    // Library-internal.
    void SetDomain(const QString& domain) { domain_ = domain; }
    void SetAlias(const QString& alias) { alias_ = alias; }

private:
    QString domain_;
    QString alias_;
};

} // namespace cvcomm121
