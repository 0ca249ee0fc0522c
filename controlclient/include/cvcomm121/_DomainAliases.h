#pragma once

#include "platform/com/Object.h"

#include <QString>

namespace cvcomm121 {

// The aliases of one domain.
class TW_EXPORT _DomainAliases : public virtual platform::com::Object {
public:
    // The owning domain's name, in key form.
    virtual QString Domain() const = 0;
};

} // namespace cvcomm121
