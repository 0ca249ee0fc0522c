#pragma once

#include "cvmime10/IFile.h"

#include <QByteArrayView>

namespace cvmime10 {

class File : public IFile {
public:
    QString ContentID() const override;
    QString ContentType() const override;
    QString Encoding() const override;
    bool Decoded() const override { return decoded_; }
    QByteArray FileData() override;
    QString FileName() const override { return fileName_; }
    std::int32_t FileLength() const override { return fileLength_; }
    std::int32_t FileLengthEnc() const override { return fileLengthEnc_; }

    // Library-internal settable forms. The header values are kept as the message's bytes (a
    // message may hold thousands of files) and read through the ANSI code page.
    void setContentID(const QByteArray& v) { contentID_ = v; }
    void setContentType(const QByteArray& v) { contentType_ = v; }
    void setEncoding(const QByteArray& v) { encoding_ = v; }
    void setDecoded(bool v) { decoded_ = v; }
    void setFileData(const QByteArray& v) { fileData_ = v; }
    void setFileName(const QString& v) { fileName_ = v; }
    void setFileLength(std::int32_t v) { fileLength_ = v; }
    void setFileLengthEnc(std::int32_t v) { fileLengthEnc_ = v; }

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
    QByteArrayView encView() const { return QByteArrayView(encBuffer_).sliced(encOffset_, encLength_); }

    QString fileName_;
    QByteArray contentType_;
    QByteArray encoding_;
    QByteArray contentID_;
    QByteArray fileData_;
    QByteArray encBuffer_;
    qsizetype encOffset_ = 0;
    qsizetype encLength_ = 0;
    std::int32_t fileLength_ = -1;
    std::int32_t fileLengthEnc_ = -1;
    bool decoded_ = true;
};

} // namespace cvmime10
