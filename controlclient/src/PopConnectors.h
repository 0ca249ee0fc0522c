#pragma once

#include "OwnerLink.h"
#include "cvcomm121/_PopConnectors.h"

namespace cvcomm121 {

// The server's POP3 connectors.
// For now it holds what its owner hands down: the Commands object.
class PopConnectors : public OwnerLink<_PopConnectors> {
public:
    PopConnectors() : OwnerLink("PopConnectors") {}
};

} // namespace cvcomm121
