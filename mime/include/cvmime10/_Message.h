#pragma once

#include "cvmime10/DecodeMethod.h"
#include "cvmime10/_Files.h"
#include "cvmime10/_Headers.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace cvmime10 {

// A stored mail message split into its header fields, a plain and an HTML body and its attached
// files. The one class of the library that clients create ("cvmime10.Message"). Message text,
// bodies and file data are bytes; header texts are the same bytes read through the ANSI code
// page, one character per byte.
class TW_EXPORT _Message : public virtual platform::com::Object {
public:
    // When Base64 attachments are decoded; DecodeOnFirstCall at creation.
    virtual DecodeMethod Base64Decode() const = 0;
    virtual void setBase64Decode(DecodeMethod eDecodeMethod) = 0;

    virtual QByteArray BodyHTML() const = 0;
    virtual QByteArray BodyPlain() const = 0;

    // The same collection objects on every read until Reset replaces them.
    virtual FilesPtr Files() const = 0;
    virtual HeadersPtr Headers() const = 0;

    // Stored only; parsing always parses the whole message.
    virtual bool GetHeadersOnly() const = 0;
    virtual void setGetHeadersOnly(bool bGetHeadersOnly) = 0;

    // Always empty: nothing in the library sets it. The default member.
    virtual QString MessageID() const = 0;

    // The text last passed to ParseMessage.
    virtual QByteArray MessageText() const = 0;

    // Parses one message (header block, an empty line, the body) and adds what it finds to what
    // the object already holds. Raises platform::com::ComError 5 on a message without an empty
    // line after its header block and on a malformed header block, boundary or name parameter;
    // what was added before the failure stays.
    virtual void ParseMessage(const QByteArray& sMessage) = 0;

    // Back to the state at creation: new, empty Headers and Files, empty texts, default settings.
    virtual void Reset() = 0;
};

using MessagePtr = std::shared_ptr<_Message>;

} // namespace cvmime10
