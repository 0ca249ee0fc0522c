#include "File.h"

#include "Base64.h"

#include <limits>

namespace cvmime10 {

std::int32_t File::lengthOf(qsizetype n) {
    return n > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                        : std::int32_t(n);
}

QByteArray File::FileData() {
    if (!m_decoded) Decode64();
    return m_fileData;
}

QByteArray File::FileDataEnc() const {
    if (m_encOffset == 0 && m_encLength == m_encBuffer.size()) return m_encBuffer;
    return encView().toByteArray();
}

void File::setFileDataEnc(const QByteArray& v) {
    setFileDataEnc(v, 0, v.size());
}

void File::setFileDataEnc(const QByteArray& buffer, qsizetype offset, qsizetype length) {
    m_encBuffer = buffer;
    m_encOffset = offset;
    m_encLength = length;
}

void File::Decode64() {
    if (m_decoded) return;
    // A decoder of its own, so that a file outlives the message that made it.
    const Base64 decoder;
    m_fileData = decoder.Decode(encView());
    m_encBuffer = QByteArray();
    m_encOffset = m_encLength = 0;
    m_decoded = true;
    m_fileLength = lengthOf(m_fileData.size());
}

} // namespace cvmime10
