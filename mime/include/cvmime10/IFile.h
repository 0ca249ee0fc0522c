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
    // The part's "content-id" value unchanged, by which an HTML body refers to the file; empty
    // when it had none.
    virtual QString ContentID() const = 0;
    // The part's "content-type" value unchanged, parameters included.
    virtual QString ContentType() const = 0;
    // False only while Base64 data waits to be decoded on the first read of FileData.
    virtual bool Decoded() const = 0;
    // The part's "content-transfer-encoding" value unchanged; empty when it had none.
    virtual QString Encoding() const = 0;
    // The file's bytes. The first read of a waiting file decodes it; data that could not be
    // decoded read "_ERRDECODE".
    virtual QByteArray FileData() = 0;
    // The file's name, unique within the message, ASCII letters in lower case; its key in Files.
    // The default member.
    virtual QString FileName() const = 0;
    // The length of FileData; -1 while the file waits to be decoded.
    virtual std::int32_t FileLength() const = 0;
    // The length of the content as the message carries it, before decoding; -1 when none was
    // recorded.
    virtual std::int32_t FileLengthEnc() const = 0;
};

using FilePtr = std::shared_ptr<IFile>;

} // namespace cvmime10
