#pragma once

#include "platform/com/Object.h"

#include <QString>
#include <memory>

namespace cvmime10 {

// One header field of a message or of one of its parts. Name is lower case; Value is the field
// body as it stood in the message (repeats and folded lines joined by single blanks), each byte
// one character of the ANSI code page.
class TW_EXPORT _Header : public virtual platform::com::Object {
public:
    virtual QString Name() const = 0;
    virtual QString Value() const = 0;
};

using HeaderPtr = std::shared_ptr<_Header>;

} // namespace cvmime10
