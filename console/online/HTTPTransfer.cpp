/*
 * Fetches a resource by GET in blocks of up to 1024 bytes and writes them to a local file, which
 * counts as complete only when the announced length has arrived. SaveFile and QueryFileSize both
 * open the address through openAddress, which turns a failure into a result code and a sentence,
 * and Failed stores that sentence for the caller. SaveFile claims the local file before it goes to
 * the network, then alternates reading, writing and progress steps.
 */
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

// A failure text of the request as one sentence: its own full stop dropped, one added.
QString sentence(const QString& text) {
    // Several trailing stops shrink to one: "Timed out.." becomes "Timed out.".
    QString out = text.trimmed();
    while (out.endsWith(QLatin1Char('.')))
        out.chop(1);
    return out + QLatin1Char('.');
}

// Opens the address and waits for its answer: Success, or the result of what failed with `why`
// saying what went wrong. An answer outside 200-299 is an error page, not the resource.
qint32 openAddress(platform::inet::HttpRequest& request, const QString& url, qint32 timeoutMs, QString& why) {
    if (!request.startGet(url, optionsOf(timeoutMs))) {
        why = sentence(request.errorText());
        return request.failure() == platform::inet::Failure::Handle ? HTTPTransfer::HandleFailed
                                                                    : HTTPTransfer::OpenFailed;
    }
    if (!request.waitResponse()) {
        why = QStringLiteral("The server could not be reached: ") + sentence(request.errorText());
        return HTTPTransfer::OpenFailed;
    }
    // A status can be judged only after waitResponse has succeeded, hence the order of the three
    // tests.
    if (request.status() < 200 || request.status() > 299) {
        why = QStringLiteral("The server answered with the status %1.").arg(request.status());
        return HTTPTransfer::OpenFailed;
    }
    return HTTPTransfer::Success;
}

} // namespace

HTTPTransfer::HTTPTransfer(QObject* parent) : QObject(parent) {}

qint32 HTTPTransfer::Failed(qint32 result, const QString& text) {
    FailureText_ = text;
    return result;
}

// Works in whole numbers by comparing twice the remainder with the length. 1 of 8 bytes is 12
// remainder 4, an exact half, and stays at the even 12; 3 of 8 is 37 remainder 4 and rises to 38.
// A length of 0 or less gives 0.
qint32 HTTPTransfer::RoundedPercent(qint64 bytes, qint64 length) {
    if (length <= 0) return 0;
    const qint64 scaled = bytes * 100;
    qint64 quotient = scaled / length;
    const qint64 twice = (scaled % length) * 2;
    if (twice > length || (twice == length && quotient % 2 != 0)) ++quotient;
    return qint32(quotient);
}

qint32 HTTPTransfer::QueryFileSize(qint64& size) {
    FailureText_.clear();
    platform::inet::HttpRequest request;
    QString why;
    const qint32 opened = openAddress(request, RemoteURL_, Timeout_, why);
    if (opened != Success) return Failed(opened, why);
    // A negative length is reported as 0.
    size = qMax<qint64>(request.contentLength(), 0);
    return Success;
}

qint32 HTTPTransfer::SaveFile() {
    BytesReceived_ = 0;
    TransferPercent_ = 0;
    FileLength_ = 0;
    FailureText_.clear();

    // ReadWrite creates a missing file but does not truncate an existing one, so the size test
    // still sees old data and leaves it alone.
    QFile file(LocalFile_);
    if (LocalFile_.isEmpty() || !file.open(QIODevice::ReadWrite) || file.size() > 0)
        return Failed(LocalFileFailed, QStringLiteral("The download could not be stored in a local file."));

    platform::inet::HttpRequest request;
    QString why;
    const qint32 opened = openAddress(request, RemoteURL_, Timeout_, why);
    if (opened != Success) return Failed(opened, why);

    FileLength_ = qMax<qint64>(request.contentLength(), 0);
    // Without a length the check after the loop could not tell a complete body from a broken one.
    if (FileLength_ == 0) {
        request.close();
        file.close();
        file.remove();
        return Failed(NoLength, QStringLiteral("The server's answer announced no length."));
    }

    bool failed = false;
    qint64 written = 0;
    qint64 stepPosition = 0;
    qint32 announced = 0;
    char buffer[kReadSize];
    for (;;) {
        const qint64 n = request.read(buffer, kReadSize);
        // A short write, as on a full disk, fails the download just like a failed read.
        if (n < 0 || (n > 0 && file.write(buffer, n) != n)) failed = true;
        if (n <= 0 || failed) break;
        written += n;
        const qint64 nextPosition = written + 1;
        // The distance must exceed the interval. With 1024 and full blocks, steps fall at 1024,
        // 3072 and 5120 bytes.
        if (nextPosition - stepPosition > UpdateInterval_) {
            TransferPercent_ = RoundedPercent(written, FileLength_);
            BytesReceived_ = written;
            stepPosition = nextPosition;
            // The signal is sent only when the whole percent has grown, while events are handled
            // at each step.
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
        return Failed(ReadFailed, QStringLiteral("The download broke off before it was complete."));
    }
    TransferPercent_ = 100;
    // Sent after each success, even if the loop has already announced 100.
    emit PercentChange();
    return Success;
}
