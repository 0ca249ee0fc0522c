#pragma once

#include "platform/com/Object.h"

#include <QString>

namespace cvcomm121 {

// One further name of a domain: a plain record, without server operations of its own.
class TW_EXPORT IDomainAlias : public virtual platform::com::Object {
public:
    // The real domain, as the collection holds it (key form).
    virtual QString Domain() const = 0;
    // The alias name in key form (the default member).
    virtual QString Alias() const = 0;
};

} // namespace cvcomm121
