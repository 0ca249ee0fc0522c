#include "HTTPTransfer.h"

#include "platform/inet/HttpRequest.h"
#include "platform/msgloop/MessageLoop.h"
#include "platform/ui/Dialogs.h"

#include <QFile>

namespace {

constexpr qint64 kReadSize = 1024;

platform::inet::RequestOptions optionsOf(qint32 timeoutMs) {
    platform::inet::RequestOptions options;
    options.userAgent = platform::ui::productName();
    options.timeoutMs = timeoutMs;
    return options;
}

// Opens the address and waits for its answer: Success, or the result of what failed. An answer
// outside 200-299 is an error page, not the resource.
qint32 openAddress(platform::inet::HttpRequest& request, const QString& url, qint32 timeoutMs) {
    if (!request.startGet(url, optionsOf(timeoutMs)))
        return request.failure() == platform::inet::Failure::Handle ? HTTPTransfer::HandleFailed
                                                                    : HTTPTransfer::OpenFailed;
    if (!request.waitResponse() || request.status() < 200 || request.status() > 299)
        return HTTPTransfer::OpenFailed;
    return HTTPTransfer::Success;
}

} // namespace

HTTPTransfer::HTTPTransfer(QObject* parent) : QObject(parent) {}

qint32 HTTPTransfer::RoundedPercent(qint64 bytes, qint64 length) {
    if (length <= 0) return 0;
    const qint64 scaled = bytes * 100;
    qint64 quotient = scaled / length;
    const qint64 twice = (scaled % length) * 2;
    if (twice > length || (twice == length && quotient % 2 != 0)) ++quotient;
    return qint32(quotient);
}

qint32 HTTPTransfer::QueryFileSize(qint64& size) {
    platform::inet::HttpRequest request;
    const qint32 opened = openAddress(request, RemoteURL_, Timeout_);
    if (opened != Success) return opened;
    size = qMax<qint64>(request.contentLength(), 0);
    return Success;
}

qint32 HTTPTransfer::SaveFile() {
    BytesReceived_ = 0;
    TransferPercent_ = 0;
    FileLength_ = 0;

    QFile file(LocalFile_);
    if (LocalFile_.isEmpty() || !file.open(QIODevice::ReadWrite)) return LocalFileFailed;
    if (file.size() > 0) return LocalFileFailed;

    platform::inet::HttpRequest request;
    const qint32 opened = openAddress(request, RemoteURL_, Timeout_);
    if (opened != Success) return opened;

    FileLength_ = qMax<qint64>(request.contentLength(), 0);
    if (FileLength_ == 0) {
        request.close();
        file.close();
        file.remove();
        return NoLength;
    }

    bool failed = false;
    qint64 written = 0;
    qint64 stepPosition = 0;
    qint32 announced = 0;
    char buffer[kReadSize];
    for (;;) {
        const qint64 n = request.read(buffer, kReadSize);
        if (n < 0 || (n > 0 && file.write(buffer, n) != n)) failed = true;
        if (n <= 0 || failed) break;
        written += n;
        const qint64 nextPosition = written + 1;
        if (nextPosition - stepPosition > UpdateInterval_) {
            TransferPercent_ = RoundedPercent(written, FileLength_);
            BytesReceived_ = written;
            stepPosition = nextPosition;
            if (TransferPercent_ > announced) {
                announced = TransferPercent_;
                emit PercentChange();
            }
            platform::msgloop::DoEvents();
        }
    }
    // A body that ends before its announced length is as broken as one that fails.
    if (written < FileLength_) failed = true;
    file.close();
    request.close();

    if (failed) {
        BytesReceived_ = 0;
        TransferPercent_ = 0;
        FileLength_ = 0;
        file.remove();
        return ReadFailed;
    }
    TransferPercent_ = 100;
    emit PercentChange();
    return Success;
}
