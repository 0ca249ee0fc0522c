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
    // Returns the server response to the last command executed on the server by the current object.
    virtual QString Response() const = 0;
    // The variable's name in key form, the same text as its key.
    virtual QString VarName() const = 0;
    // The variable's value (the default member).
    virtual QString VarValue() const = 0;
    // Stores the value only; Save sends it.
    virtual void VarValue(const QString& NewValue) = 0;
    // Clears the server response.
    virtual void ResetResponse() = 0;
    // Sends VarValue to the server. Anything but "+00000 OK" goes to Response; the new value
    // stays in the item either way.
    virtual void Save() = 0;
};

} // namespace cvcomm121
