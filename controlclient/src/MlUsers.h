#pragma once

#include "OwnerLink.h"
#include "cvcomm121/_MlUsers.h"

namespace cvcomm121 {

// The members of one mailing list.
// For now it holds what its owner hands down: the Commands object and the owner's names.
class MlUsers : public OwnerLink<_MlUsers> {
public:
    MlUsers() : OwnerLink("MlUsers") {}

    QString Domain() const override { return domain(); }
    QString UserName() const override { return userName(); }
};

} // namespace cvcomm121
