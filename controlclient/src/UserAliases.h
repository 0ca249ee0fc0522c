#pragma once

#include "OwnerLink.h"
#include "cvcomm121/_UserAliases.h"

namespace cvcomm121 {

// The aliases of one mailbox.
// For now it holds what its owner hands down: the Commands object and the owner's names.
class UserAliases : public OwnerLink<_UserAliases> {
public:
    UserAliases() : OwnerLink("UserAliases") {}

    QString Domain() const override { return domain(); }
    QString UserName() const override { return userName(); }
};

} // namespace cvcomm121
