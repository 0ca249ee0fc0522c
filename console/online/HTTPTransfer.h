#pragma once

#include <QObject>
#include <QString>

// Downloads one resource, given by its address, into a local file and reports the progress
// through PercentChange; it can also ask for a resource's size alone. Callers take the result
// Success to mean that the local file holds the whole resource, and anything else as failure.
// Lengths and counts are 64-bit, so resources above 2 GB count right.
class HTTPTransfer : public QObject {
    Q_OBJECT
public:
    // Result codes of SaveFile and QueryFileSize.
    enum Result : qint32 {
        LocalFileFailed = 0, // the local file could not be opened or already holds data; untouched
        OpenFailed = 1,      // the address could not be opened or answered with a status outside 200-299;
                             // the local file is left in place, empty
        HandleFailed = 2,    // no HTTP handle could be made; the local file is left in place, empty
        NoLength = 3,        // the answer announced no length (none, 0 or chunked); the local file is deleted
        ReadFailed = 4,      // the body broke off, stalled or came short; the local file is deleted
        Success = 5,
    };

    explicit HTTPTransfer(QObject* parent = nullptr);

    // Bytes written at the last progress step (not brought up to date at the end).
    qint64 BytesReceived() const { return BytesReceived_; }
    // The length the server announced for the current or last download.
    qint64 FileLength() const { return FileLength_; }
    const QString& LocalFile() const { return LocalFile_; }
    void setLocalFile(const QString& path) { LocalFile_ = path; }
    const QString& RemoteURL() const { return RemoteURL_; }
    void setRemoteURL(const QString& url) { RemoteURL_ = url; }
    // Milliseconds for connecting and for a send or receive that stalls; 30000 when made.
    qint32 Timeout() const { return Timeout_; }
    void setTimeout(qint32 ms) { Timeout_ = ms; }
    // Why the last SaveFile or QueryFileSize failed, as a sentence for a message ("The server
    // answered with the status 404."); empty after a success.
    const QString& FailureText() const { return FailureText_; }
    // Percent at the last progress step, 100 after a success.
    qint32 TransferPercent() const { return TransferPercent_; }
    // How many bytes must arrive between two progress steps; 1024 when made.
    void setUpdateInterval(qint32 bytes) { UpdateInterval_ = bytes; }

    // Puts the announced length (0 when none) into `size` without reading the body. Success, or
    // HandleFailed or OpenFailed with `size` unchanged.
    qint32 QueryFileSize(qint64& size);
    // Downloads RemoteURL into LocalFile, which must be missing or empty; a Result.
    qint32 SaveFile();

    // bytes × 100 / length as the nearest whole number, a half to the even neighbour.
    static qint32 RoundedPercent(qint64 bytes, qint64 length);

signals:
    void PercentChange();

private:
    // Keeps `text` as the failure's description and answers `result`.
    qint32 Failed(qint32 result, const QString& text);

    qint64 BytesReceived_ = 0;
    qint64 FileLength_ = 0;
    QString LocalFile_;
    QString RemoteURL_;
    QString FailureText_;
    qint32 Timeout_ = 30000;
    qint32 TransferPercent_ = 0;
    qint32 UpdateInterval_ = 1024;
};
