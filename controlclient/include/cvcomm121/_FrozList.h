#pragma once

#include "platform/com/Object.h"

#include <QString>

namespace cvcomm121 {

// The server's frozen messages.
class TW_EXPORT _FrozList : public virtual platform::com::Object {
public:
};

} // namespace cvcomm121
