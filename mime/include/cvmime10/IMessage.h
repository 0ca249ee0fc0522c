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
    // Returns/sets when a file inside of a message is decoded.
    // DecodeOnFirstCall at creation; the setter stores any value unchecked.
    virtual DecodeMethod Base64Decode() const = 0;
    virtual void setBase64Decode(DecodeMethod eDecodeMethod) = 0;
    // Returns the text body of a message that is in HTML format (when available).
    // Decoded by its transfer encoding.
    virtual QByteArray BodyHTML() const = 0;
    // Returns the text body of a message that is in Plain Text (when available).
    // Decoded by its transfer encoding. A single-part message puts its text here, HTML included;
    // one that is named or of a data type (image, application, ...) is a file instead.
    virtual QByteArray BodyPlain() const = 0;
    // A collection of files located in the current message.
    // The same object on every read until Reset replaces it.
    virtual FilesPtr Files() const = 0;
    // Returns/sets a value specifying that only the headers of a message should be decoded.
    // Stored only; parsing always parses the whole message.
    virtual bool GetHeadersOnly() const = 0;
    virtual void setGetHeadersOnly(bool bGetHeadersOnly) = 0;
    // The header fields of the message's own header block; the same object on every read until
    // Reset replaces it.
    virtual HeadersPtr Headers() const = 0;
    // Returns the ID number for the current message.
    // Always empty: nothing in the library sets it. The default member.
    virtual QString MessageID() const = 0;
    // Returns/sets the original text of a message.
    // The text last passed to ParseMessage; clients cannot set it.
    virtual QByteArray MessageText() const = 0;
    // Parses a mime-based email message.
    // Adds what it finds to what the object already holds. Raises platform::com::ComError 5 on a
    // message without an empty line after its header block and on a malformed header block,
    // boundary or name parameter; what was added before the failure stays.
    virtual void ParseMessage(const QByteArray& sMessage) = 0;
    // Resets the object for a new message.
    // New, empty Headers and Files, empty texts, default settings.
    virtual void Reset() = 0;
};

using MessagePtr = std::shared_ptr<IMessage>;

} // namespace cvmime10
