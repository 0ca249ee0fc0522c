#pragma once

#include "platform/com/Object.h"

#include <QString>

namespace cvcomm121 {

// The members of one mailing list.
class TW_EXPORT _MlUsers : public virtual platform::com::Object {
public:
    // The owning domain's name, in key form.
    virtual QString Domain() const = 0;
    // The owning mailbox's name, in key form.
    virtual QString UserName() const = 0;
};

} // namespace cvcomm121
