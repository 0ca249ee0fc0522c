/*
 * Keeps a news page and its settings in two files and refreshes the page through HTTPTransfer. The
 * constructor settles the folder, and an empty folder name makes Load fail and Save do nothing.
 * Load must run, or Reset, before NeedsCheck and UpdateNews have meaningful settings, since the
 * members start at 0. UpdateNews downloads into a temporary file first, so a broken or foreign
 * page does not replace the cached one.
 */
#include "RecentNews.h"

#include "DateNumber.h"
#include "HTTPTransfer.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/codepage/CodePage.h"
#include "platform/shell/Shell.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

const QString RecentNews::Marker = QStringLiteral("<!-- TRNW NEWS FILE -->");

namespace {

// Opens a cache file for reading and writing, making a missing one empty.
bool openReadWrite(QFile& file) {
    return file.open(QIODevice::ReadWrite);
}

} // namespace

RecentNews::RecentNews() : transfer_(new HTTPTransfer) {
    const QString common = platform::shell::specialFolder(platform::shell::folder::CommonAppData);
    if (!common.isEmpty()) {
        // mkdir makes one level at a time, so each folder is made and entered before the next. The
        // paths are set only when the whole chain succeeded.
        QDir dir(common);
        const bool made = (dir.exists(QStringLiteral("Varnholt")) || dir.mkdir(QStringLiteral("Varnholt"))) &&
                          dir.cd(QStringLiteral("Varnholt")) &&
                          (dir.exists(QStringLiteral("Tarnwick")) || dir.mkdir(QStringLiteral("Tarnwick"))) &&
                          dir.cd(QStringLiteral("Tarnwick"));
        if (made) {
            folder_ = dir.path() + QLatin1Char('/');
            cfgFile_ = folder_ + QStringLiteral("news.cfg");
            htmFile_ = folder_ + QStringLiteral("news.htm");
        }
    }
}

RecentNews::~RecentNews() {
    delete transfer_;
}

QString RecentNews::DefaultURL() {
    return QStringLiteral("http://") + modStartup::ServiceHost + QStringLiteral("/trnw/1/news/");
}

bool RecentNews::NeedsCheck() const {
    return DateNumber::Due(LastRun_, Interval_);
}

void RecentNews::Reset() {
    signature_ = Signature;
    Interval_ = 5;
    // Seven days back is at least 7 in date numbers, also across a month end (1 March 2024 and 23
    // February 2024 differ by 78), so default settings with their interval of 5 are due at once.
    LastRun_ = DateNumber::Of(DateNumber::Today().addDays(-7));
    Timeout_ = 10000;
    URL_ = DefaultURL();
}

bool RecentNews::Load() {
    bool failed = folder_.isEmpty();
    bool valid = false;
    if (!failed) {
        QFile cfg(cfgFile_);
        if (openReadWrite(cfg)) {
            // A file just created yields 0 bytes without an error; the record is then not valid
            // and the defaults apply.
            const QByteArray record = cfg.read(RecordSize);
            if (record.size() == RecordSize) {
                const char* p = record.constData();
                signature_ = qFromLittleEndian<qint32>(p);
                // The address fills bytes 4 to 515 and trimming drops its padding. The three
                // numbers follow at 516, 520 and 524, ending the record at 528.
                URL_ = platform::codepage::fromAnsi(QByteArrayView(p + 4, UrlSize)).trimmed();
                Interval_ = qFromLittleEndian<qint32>(p + 516);
                LastRun_ = qFromLittleEndian<qint32>(p + 520);
                Timeout_ = qFromLittleEndian<qint32>(p + 524);
                valid = signature_ == Signature;
            }
            if (cfg.error() != QFileDevice::NoError) failed = true;
        } else {
            failed = true;
        }
        QFile htm(htmFile_);
        if (openReadWrite(htm)) {
            const QByteArray bytes = htm.readAll();
            if (htm.error() != QFileDevice::NoError)
                failed = true;
            else
                News_ = platform::codepage::fromAnsi(bytes);
        } else {
            failed = true;
        }
    }
    const bool result = valid && !failed;
    // Also discards settings read from a record with a wrong signature, or from a good one when
    // the news file failed.
    if (!result) Reset();
    return result;
}

void RecentNews::Save() {
    if (folder_.isEmpty()) return;
    // Filling with spaces first pads the address; the numbers then overwrite their own places.
    QByteArray record(RecordSize, ' ');
    char* p = record.data();
    qToLittleEndian<qint32>(signature_, p);
    const QByteArray url = platform::codepage::toAnsi(URL_).left(UrlSize);
    std::copy(url.begin(), url.end(), p + 4);
    qToLittleEndian<qint32>(Interval_, p + 516);
    qToLittleEndian<qint32>(LastRun_, p + 520);
    qToLittleEndian<qint32>(Timeout_, p + 524);
    QFile cfg(cfgFile_);
    // Over the start of the file: a longer file keeps what lies beyond the record.
    if (openReadWrite(cfg)) cfg.write(record);
    cfg.close();

    QFile::remove(htmFile_);
    QFile htm(htmFile_);
    if (htm.open(QIODevice::WriteOnly)) htm.write(platform::codepage::toAnsi(News_));
}

qint32 RecentNews::UpdateNews() {
    // The day counts as run whatever the transfer brings, but it reaches the disk here only along
    // with an accepted page.
    LastRun_ = DateNumber::Of(DateNumber::Today());
    const QString temp = modGeneral::GetTempFileName();
    // The page name is appended directly, so the address must end in "/".
    transfer_->setRemoteURL(URL() + QStringLiteral("go.asp?version=153"));
    transfer_->setLocalFile(temp);
    transfer_->setUpdateInterval(100);
    transfer_->setTimeout(Timeout_);
    // Without a temporary name the transfer is not started.
    const qint32 result = temp.isEmpty() ? qint32(HTTPTransfer::LocalFileFailed) : transfer_->SaveFile();
    // The result speaks of the transfer alone: a page without the marker still returns Success,
    // and the old news and files stay.
    if (result == HTTPTransfer::Success) {
        QFile file(temp);
        if (file.open(QIODevice::ReadOnly)) {
            const QString text = platform::codepage::fromAnsi(file.readAll());
            if (text.contains(Marker)) {
                News_ = text;
                Save();
            }
        }
    }
    if (!temp.isEmpty()) QFile::remove(temp);
    return result;
}
