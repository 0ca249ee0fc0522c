#pragma once

#include "platform/com/Object.h"

#include <QString>

namespace cvcomm121 {

// Files under the server's root folder.
class TW_EXPORT _FileServices : public virtual platform::com::Object {
public:
};

} // namespace cvcomm121
