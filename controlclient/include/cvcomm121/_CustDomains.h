#pragma once

#include "platform/com/Object.h"

#include <QString>

namespace cvcomm121 {

// The server's custom domains.
class TW_EXPORT _CustDomains : public virtual platform::com::Object {
public:
};

} // namespace cvcomm121
