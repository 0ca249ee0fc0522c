#pragma once

#include "OwnerLink.h"
#include "cvcomm121/_DomainAliases.h"

namespace cvcomm121 {

// The aliases of one domain.
// For now it holds what its owner hands down: the Commands object and the owner's names.
class DomainAliases : public OwnerLink<_DomainAliases> {
public:
    DomainAliases() : OwnerLink("DomainAliases") {}

    QString Domain() const override { return domain(); }
};

} // namespace cvcomm121
