/*
 * Holds an attachment's Base64 text as a slice of a shared buffer and decodes it when its bytes
 * are first asked for. FileData runs Decode64 only while decoded_ is false, and decoded_ starts
 * out true, so setting a slice also needs setDecoded(false).
 */
#include "File.h"

#include "Base64.h"

#include "platform/codepage/CodePage.h"

#include <limits>

namespace cvmime10 {

std::int32_t File::lengthOf(qsizetype n) {
    return n > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                        : std::int32_t(n);
}

QString File::ContentID() const {
    return platform::codepage::fromAnsi(contentID_);
}

QString File::ContentType() const {
    return platform::codepage::fromAnsi(contentType_);
}

QString File::Encoding() const {
    return platform::codepage::fromAnsi(encoding_);
}

QByteArray File::FileData() {
    if (!decoded_) Decode64();
    return fileData_;
}

QByteArray File::FileDataEnc() const {
    if (encOffset_ == 0 && encLength_ == encBuffer_.size()) return encBuffer_;
    return encView().toByteArray();
}

void File::setFileDataEnc(const QByteArray& v) {
    setFileDataEnc(v, 0, v.size());
}

void File::setFileDataEnc(const QByteArray& buffer, qsizetype offset, qsizetype length) {
    encBuffer_ = buffer;
    encOffset_ = offset;
    encLength_ = length;
}

void File::Decode64() {
    if (decoded_) return;
    // A decoder of its own, so that a file outlives the message that made it.
    const Base64 decoder;
    // Must run before the buffer is dropped, since the view points into it. Undecodable text
    // leaves the ten bytes "_ERRDECODE" as the data, and the file still counts as decoded.
    fileData_ = decoder.Decode(encView());
    encBuffer_ = QByteArray();
    encOffset_ = encLength_ = 0;
    decoded_ = true;
    fileLength_ = lengthOf(fileData_.size());
}

} // namespace cvmime10
