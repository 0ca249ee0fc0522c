#pragma once

#include "platform/com/Object.h"

#include <QString>
#include <memory>

namespace cvmime10 {

// One header field of a message. Its texts are the message's bytes read through the ANSI code
// page, one character per byte.
class TW_EXPORT IHeader : public virtual platform::com::Object {
public:
    // The field's name in lower case, its key in Headers.
    virtual QString Name() const = 0;
    // The field body as it stood in the message, not decoded; a repeated field's bodies and
    // folded lines are joined by single blanks. The default member.
    virtual QString Value() const = 0;
};

using HeaderPtr = std::shared_ptr<IHeader>;

} // namespace cvmime10
