#pragma once

#include "OwnerLink.h"
#include "cvcomm121/_CustDomains.h"

namespace cvcomm121 {

// The server's custom domains.
// For now it holds what its owner hands down: the Commands object.
class CustDomains : public OwnerLink<_CustDomains> {
public:
    CustDomains() : OwnerLink("CustDomains") {}
};

} // namespace cvcomm121
