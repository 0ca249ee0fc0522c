#pragma once

#include "_File.h"

#include <QByteArrayView>

namespace cvmime10 {

class File : public _File {
public:
    QString ContentID() const override { return m_contentID; }
    QString ContentType() const override { return m_contentType; }
    QString Encoding() const override { return m_encoding; }
    bool Decoded() const override { return m_decoded; }
    QByteArray FileData() override;
    QString FileName() const override { return m_fileName; }
    std::int32_t FileLength() const override { return m_fileLength; }
    std::int32_t FileLengthEnc() const override { return m_fileLengthEnc; }

    // Library-internal settable forms.
    void setContentID(const QString& v) { m_contentID = v; }
    void setContentType(const QString& v) { m_contentType = v; }
    void setEncoding(const QString& v) { m_encoding = v; }
    void setDecoded(bool v) { m_decoded = v; }
    void setFileData(const QByteArray& v) { m_fileData = v; }
    void setFileName(const QString& v) { m_fileName = v; }
    void setFileLength(std::int32_t v) { m_fileLength = v; }
    void setFileLengthEnc(std::int32_t v) { m_fileLengthEnc = v; }

    // The Base64 text that waits to be decoded. The slice form keeps a share of the message's
    // own buffer instead of a copy of the text; the buffer goes once the file is decoded.
    QByteArray FileDataEnc() const;
    void setFileDataEnc(const QByteArray& v);
    void setFileDataEnc(const QByteArray& buffer, qsizetype offset, qsizetype length);

    // Decodes the waiting Base64 text into FileData; does nothing once decoded.
    void Decode64();

    // Lengths are 32-bit in the published interface.
    static std::int32_t lengthOf(qsizetype n);

private:
    QByteArrayView encView() const { return QByteArrayView(m_encBuffer).sliced(m_encOffset, m_encLength); }

    QString m_fileName;
    QString m_contentType;
    QString m_encoding;
    QString m_contentID;
    QByteArray m_fileData;
    QByteArray m_encBuffer;
    qsizetype m_encOffset = 0;
    qsizetype m_encLength = 0;
    std::int32_t m_fileLength = -1;
    std::int32_t m_fileLengthEnc = -1;
    bool m_decoded = true;
};

} // namespace cvmime10
