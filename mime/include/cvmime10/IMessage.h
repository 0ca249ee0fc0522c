#pragma once

#include "cvmime10/DecodeMethod.h"
#include "cvmime10/IFiles.h"
#include "cvmime10/IHeaders.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace cvmime10 {

// A stored mail message split into its header fields, a plain and an HTML body and its attached
// files. The one class of the library that clients create ("cvmime10.Message"). Message text,
// bodies and file data are bytes; header texts are the same bytes read through the ANSI code
// page, one character per byte.
class TW_EXPORT IMessage : public virtual platform::com::Object {
public:
    // When attached Base64 files are decoded: on the first read of each (DecodeOnFirstCall, the
    // default), or all during ParseMessage (DecodeOnParse). The setter stores any value unchecked.
    virtual DecodeMethod Base64Decode() const = 0;
    virtual void setBase64Decode(DecodeMethod eDecodeMethod) = 0;
    // The HTML body, decoded by its transfer encoding; empty when the message has none.
    virtual QByteArray BodyHTML() const = 0;
    // The plain-text body, decoded by its transfer encoding. A single-part message puts its text
    // here, HTML included; one that is named or of a data type (image, application, ...) is a
    // file instead.
    virtual QByteArray BodyPlain() const = 0;
    // The attached files; the same object on every read until Reset replaces it.
    virtual FilesPtr Files() const = 0;
    // Kept for callers that set it, and nothing more: ParseMessage always reads the whole
    // message.
    virtual bool GetHeadersOnly() const = 0;
    virtual void setGetHeadersOnly(bool bGetHeadersOnly) = 0;
    // The header fields of the message's own header block; the same object on every read until
    // Reset replaces it.
    virtual HeadersPtr Headers() const = 0;
    // Always empty: nothing in the library sets it (the "message-id" field is in Headers). The
    // default member.
    virtual QString MessageID() const = 0;
    // The text last passed to ParseMessage; clients cannot set it.
    virtual QByteArray MessageText() const = 0;
    // Splits sMessage into header fields, bodies and files and adds them to what the object
    // already holds (Reset first for a new message). Raises platform::com::ComError 5 on a
    // message without an empty line after its header block and on a malformed header block,
    // boundary or name parameter; what was added before the failure stays.
    virtual void ParseMessage(const QByteArray& sMessage) = 0;
    // Makes the object ready for another message: new, empty Headers and Files, empty texts,
    // default settings. Headers and files a caller still holds stay usable.
    virtual void Reset() = 0;
};

using MessagePtr = std::shared_ptr<IMessage>;

} // namespace cvmime10
