#pragma once

#include "platform/com/Object.h"

#include <QString>

namespace cvcomm121 {

// One alias of a mailbox: a further address, alias name "@" domain, delivered to the mailbox.
// It never changes and sends nothing.
class TW_EXPORT IUserAlias : public virtual platform::com::Object {
public:
    // The alias name in key form (the default member).
    virtual QString Alias() const = 0;
    // The domain the alias lies in, in key form.
    virtual QString Domain() const = 0;
    // The target: the bare mailbox name in key form, or, for an alias just added in another
    // domain, the mailbox's full address in key form.
    virtual QString UserName() const = 0;
};

} // namespace cvcomm121
