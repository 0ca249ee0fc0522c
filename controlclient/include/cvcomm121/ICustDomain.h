#pragma once

#include "platform/com/Object.h"

#include <QString>

namespace cvcomm121 {

// One custom domain and its mail-processing text. The domain the server lists without a name
// is shown as "*" and sent back with an empty name.
class TW_EXPORT ICustDomain : public virtual platform::com::Object {
public:
    // The name in key form; "*" for the unnamed custom domain.
    virtual QString DomainName() const = 0;
    // The mail-processing lines, each ending with CR LF; empty until GetMailProc.
    virtual QString MailProc() const = 0;
    // Stores the text only; SaveMailProc sends it.
    virtual void MailProc(const QString& NewValue) = 0;
    // The reply of the last call that failed, whole with its CR LF, or the library's own failure
    // line; every call that talks to the server empties it first.
    virtual QString Response() const = 0;
    // Reads the domain's mail-processing text into MailProc.
    virtual void GetMailProc() = 0;
    // Empties Response.
    virtual void ResetResponse() = 0;
    // Writes MailProc to the server.
    virtual void SaveMailProc() = 0;
};

} // namespace cvcomm121
