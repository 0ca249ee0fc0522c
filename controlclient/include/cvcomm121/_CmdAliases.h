#pragma once

#include "platform/com/Object.h"

#include <QString>

namespace cvcomm121 {

// The command aliases (custom mailboxes) of one domain.
class TW_EXPORT _CmdAliases : public virtual platform::com::Object {
public:
    // The owning domain's name, in key form.
    virtual QString Domain() const = 0;
};

} // namespace cvcomm121
