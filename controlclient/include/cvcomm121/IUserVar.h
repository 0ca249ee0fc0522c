#pragma once

#include "platform/com/Object.h"

#include <QString>

namespace cvcomm121 {

// One variable of a mailbox (a setting such as its size limit or its owner's full name).
class TW_EXPORT IUserVar : public virtual platform::com::Object {
public:
    // The owning mailbox's name, in key form.
    virtual QString UserName() const = 0;
    // The owning domain's name, in key form.
    virtual QString Domain() const = 0;
    // The reply of the last call that failed, whole with its CR LF, or the library's own failure
    // line; every call that talks to the server empties it first.
    virtual QString Response() const = 0;
    // The variable's name in key form, the same text as its key.
    virtual QString VarName() const = 0;
    // The variable's value (the default member).
    virtual QString VarValue() const = 0;
    // Stores the value only; Save sends it.
    virtual void VarValue(const QString& NewValue) = 0;
    // Empties Response.
    virtual void ResetResponse() = 0;
    // Sends VarValue to the server. Anything but "+00000 OK" goes to Response; the new value
    // stays in the item either way.
    virtual void Save() = 0;
};

} // namespace cvcomm121
