#pragma once

#include "platform/com/Object.h"

#include <QString>

namespace cvcomm121 {

// One command alias (custom mailbox) of a domain: a mailbox name whose mail the server processes
// by the lines of the alias's own file.
class TW_EXPORT ICmdAlias : public virtual platform::com::Object {
public:
    // The domain, as the collection holds it (key form).
    virtual QString Domain() const = 0;
    // The content of the alias file, lines ending with CR LF; empty until GetMailProc.
    virtual QString MailProc() const = 0;
    // Stores the text only; SaveMailProc sends it.
    virtual void MailProc(const QString& NewValue) = 0;
    // The reply of the last call that failed, whole with its CR LF, or the library's own failure
    // line; every call that talks to the server empties it first.
    virtual QString Response() const = 0;
    // The alias name in key form (the default member).
    virtual QString UserName() const = 0;
    // Reads the alias file into MailProc; a failure empties MailProc.
    virtual void GetMailProc() = 0;
    // Empties Response.
    virtual void ResetResponse() = 0;
    // Writes MailProc to the alias file.
    virtual void SaveMailProc() = 0;
};

} // namespace cvcomm121
