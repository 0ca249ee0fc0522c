#pragma once

#include "OwnerLink.h"
#include "cvcomm121/_CmdAliases.h"

namespace cvcomm121 {

// The command aliases of one domain.
// For now it holds what its owner hands down: the Commands object and the owner's names.
class CmdAliases : public OwnerLink<_CmdAliases> {
public:
    CmdAliases() : OwnerLink("CmdAliases") {}

    QString Domain() const override { return domain(); }
};

} // namespace cvcomm121
