#pragma once

#include "OwnerLink.h"
#include "cvcomm121/_UserStats.h"

namespace cvcomm121 {

// The statistics of one mailbox.
// For now it holds what its owner hands down: the Commands object and the owner's names.
class UserStats : public OwnerLink<_UserStats> {
public:
    UserStats() : OwnerLink("UserStats") {}

    QString Domain() const override { return domain(); }
    QString UserName() const override { return userName(); }
};

} // namespace cvcomm121
