#pragma once

#include "OwnerLink.h"
#include "cvcomm121/_UserVars.h"

namespace cvcomm121 {

// The variables of one mailbox.
// For now it holds what its owner hands down: the Commands object and the owner's names.
class UserVars : public OwnerLink<_UserVars> {
public:
    UserVars() : OwnerLink("UserVars") {}

    QString Domain() const override { return domain(); }
    QString UserName() const override { return userName(); }
};

} // namespace cvcomm121
