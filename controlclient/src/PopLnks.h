#pragma once

#include "OwnerLink.h"
#include "cvcomm121/_PopLnks.h"

namespace cvcomm121 {

// The POP3 links of one mailbox.
// For now it holds what its owner hands down: the Commands object and the owner's names.
class PopLnks : public OwnerLink<_PopLnks> {
public:
    PopLnks() : OwnerLink("PopLnks") {}

    QString Domain() const override { return domain(); }
    QString UserName() const override { return userName(); }
};

} // namespace cvcomm121
