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
class TW_EXPORT _File : public virtual platform::com::Object {
public:
    // The header values of the part, unchanged; empty when the part had no such header.
    virtual QString ContentID() const = 0;
    virtual QString ContentType() const = 0;
    virtual QString Encoding() const = 0;

    // False only while Base64 data waits to be decoded on the first read of FileData.
    virtual bool Decoded() const = 0;

    // The data; the first read of a waiting file decodes it. Data that could not be decoded
    // read "_ERRDECODE".
    virtual QByteArray FileData() = 0;

    // Unique within the message, lower case. The default member.
    virtual QString FileName() const = 0;

    // Length of FileData, -1 while the file waits to be decoded.
    virtual std::int32_t FileLength() const = 0;

    // Length of the encoded content, -1 when none was recorded.
    virtual std::int32_t FileLengthEnc() const = 0;
};

using FilePtr = std::shared_ptr<_File>;

} // namespace cvmime10
