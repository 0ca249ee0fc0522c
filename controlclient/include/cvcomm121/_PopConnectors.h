#pragma once

#include "platform/com/Object.h"

#include <QString>

namespace cvcomm121 {

// The server's POP3 connectors.
class TW_EXPORT _PopConnectors : public virtual platform::com::Object {
public:
};

} // namespace cvcomm121
