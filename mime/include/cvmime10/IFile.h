#pragma once

#include "platform/com/Object.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

namespace cvmime10 {

// One attached file of a parsed message. The file's data are bytes, unchanged from the message
// or decoded from its transfer encoding. A file stays usable (and a waiting one decodable) after
// its message has been reset or released.
class TW_EXPORT IFile : public virtual platform::com::Object {
public:
    // Returns the ContentID value for the file if it has one.
    // The part's "content-id" value unchanged; empty when it had none.
    virtual QString ContentID() const = 0;
    // Returns the MIME ContentType for the file.
    // The part's "content-type" value unchanged.
    virtual QString ContentType() const = 0;
    // Returns a True/False value representing the state of encoding in memory.
    // False only while Base64 data waits to be decoded on the first read of FileData.
    virtual bool Decoded() const = 0;
    // Returns the encoding method used for the file.
    // The part's "content-transfer-encoding" value unchanged; empty when it had none.
    virtual QString Encoding() const = 0;
    // Returns the data contained within a file.
    // The first read of a waiting file decodes it. Data that could not be decoded read
    // "_ERRDECODE".
    virtual QByteArray FileData() = 0;
    // Returns the name of the file.
    // Unique within the message, ASCII letters in lower case. The default member.
    virtual QString FileName() const = 0;
    // Returns the size of the file.
    // The length of FileData; -1 while the file waits to be decoded.
    virtual std::int32_t FileLength() const = 0;
    // Returns the size of the file in it's encoded state.
    // The length of the encoded content; -1 when none was recorded.
    virtual std::int32_t FileLengthEnc() const = 0;
};

using FilePtr = std::shared_ptr<IFile>;

} // namespace cvmime10
