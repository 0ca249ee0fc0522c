#pragma once

#include "OwnerLink.h"
#include "cvcomm121/_FrozList.h"

namespace cvcomm121 {

// The server's frozen messages.
// For now it holds what its owner hands down: the Commands object.
class FrozList : public OwnerLink<_FrozList> {
public:
    FrozList() : OwnerLink("FrozList") {}
};

} // namespace cvcomm121
