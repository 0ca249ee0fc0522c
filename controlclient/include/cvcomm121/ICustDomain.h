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
    // Returns the server response to the last command executed on the server by the current object.
    virtual QString Response() const = 0;
    // Reads the domain's mail-processing text into MailProc.
    virtual void GetMailProc() = 0;
    // Clears the server response.
    virtual void ResetResponse() = 0;
    // Writes MailProc to the server.
    virtual void SaveMailProc() = 0;
};

} // namespace cvcomm121
