/*
 * Moves the update settings between the registry and the members, and runs the version check on
 * them. CheckUpdate takes its address and timeout from the members, so Load or the setters must
 * come first. It downloads to a temporary file, ReadVersionFile turns that text into the version
 * members, and these are compared with the running program. The outcome goes back to the registry
 * through Save at the end of the check.
 */
#include "AppUpdate.h"

#include "DateNumber.h"
#include "HTTPTransfer.h"
#include "console/foundation/Registry.h"
#include "console/foundation/Version.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/codepage/CodePage.h"
#include "platform/com/ComError.h"
#include "platform/numbers/LeadingNumber.h"

#include <QFile>

#include <optional>

const QString AppUpdate::KeyPath = QStringLiteral("SOFTWARE\\Varnholt\\Tarnwick\\UpdateInfo");

namespace {

Registry updateKey() {
    Registry r;
    r.setClassKey(Registry::HKEY_LOCAL_MACHINE);
    r.setSectionKey(AppUpdate::KeyPath);
    return r;
}

// One value as stored; an empty QVariant for a missing value, nullopt when it cannot be read.
std::optional<QVariant> readValue(Registry& r, const char* name) {
    r.setValueKey(QLatin1String(name));
    try {
        return r.Value();
    } catch (const platform::com::ComError&) {
        return std::nullopt;
    }
}

// A stored number: missing reads 0; a text converts when it is a number; anything else fails.
std::optional<qint32> asNumber(const std::optional<QVariant>& v) {
    // The failed read is tested before the missing value, as the two differ for Load: nullopt
    // leaves a member as it was, while 0 overwrites it.
    if (!v) return std::nullopt;
    if (!v->isValid()) return 0;
    bool ok = false;
    // The whole text must be a number within 32 bits: " 7 " gives 7, but "7 days" fails.
    const qint32 n = v->typeId() == QMetaType::QString ? v->toString().trimmed().toInt(&ok) : v->toInt(&ok);
    if (!ok) return std::nullopt;
    return n;
}

} // namespace

// The transfer is a child of this object, so Qt deletes it and the destructor has nothing to free.
AppUpdate::AppUpdate(QObject* parent) : QObject(parent), transfer_(new HTTPTransfer(this)) {
    connect(transfer_, &HTTPTransfer::PercentChange, this,
            [this] { emit PercentChange(transfer_->TransferPercent()); });
}

AppUpdate::~AppUpdate() = default;

QString AppUpdate::DefaultURL() {
    return QStringLiteral("http://") + modStartup::ServiceHost + QStringLiteral("/trnw/1/appupdate/");
}

bool AppUpdate::NeedsCheck() const {
    return DateNumber::Due(LastRun_, Interval_);
}

void AppUpdate::Load() {
    Registry r = updateKey();
    if (!r.KeyExists()) {
        URL_ = DefaultURL();
        Interval_ = 7;
        LastRun_ = 0;
        Timeout_ = 10000;
        RequiresAdmin_ = true;
        return;
    }
    // In a key that exists, a missing URL becomes empty; DefaultURL is used just when the key
    // itself is missing.
    if (const auto v = readValue(r, "URL")) URL_ = v->isValid() ? v->toString() : QString();
    if (const auto n = asNumber(readValue(r, "Interval"))) Interval_ = *n;
    if (const auto n = asNumber(readValue(r, "Timeout"))) Timeout_ = *n;
    if (const auto n = asNumber(readValue(r, "LastRun"))) LastRun_ = *n;
    // Just 1 counts as true, so a missing value, which reads 0, turns the flag off.
    if (const auto n = asNumber(readValue(r, "RequiresAdmin"))) RequiresAdmin_ = *n == 1;
    if (const auto n = asNumber(readValue(r, "NeedsUpdate"))) NeedsUpdate_ = *n == 1;
}

void AppUpdate::Save() {
    Registry r = updateKey();
    if (!r.KeyExists()) r.CreateKey();
    r.setValueKey(QStringLiteral("URL"));
    r.setValueType(Registry::REG_SZ);
    r.setValue(URL_);
    // The type is switched after the URL is written as text, because the remaining values are
    // stored as numbers. The flags go in as 1 or 0, matching the test for 1 in Load.
    r.setValueType(Registry::REG_DWORD);
    r.setValues({{QStringLiteral("Interval"), Interval_},
                 {QStringLiteral("LastRun"), LastRun_},
                 {QStringLiteral("Timeout"), Timeout_},
                 {QStringLiteral("RequiresAdmin"), qint32(RequiresAdmin_ ? 1 : 0)},
                 {QStringLiteral("NeedsUpdate"), qint32(NeedsUpdate_ ? 1 : 0)}});
}

qint32 AppUpdate::VersionNumber(const QString& value) {
    return LeadingNumber(value, {.blanks = LeadingNumberRule::Blanks::None,
                                 .exponent = false,
                                 .outOfRange = LeadingNumberRule::OutOfRange::Clamped});
}

void AppUpdate::ReadVersionFile(const QByteArray& bytes) {
    const QString text = platform::codepage::fromAnsi(bytes);
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        // Lines without exactly one tab are passed over, blank ones included. "VersionMajor", a
        // tab and "3" set VersionMajor_ to 3; the key's case does not matter, and a repeated key
        // takes the last value.
        if (line.count(QLatin1Char('\t')) != 1) continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        const QString key = line.left(tab).toLower();
        const QString value = line.mid(tab + 1);
        if (key == QLatin1String("productname"))
            ProductName_ = value;
        else if (key == QLatin1String("versionmajor"))
            VersionMajor_ = VersionNumber(value);
        else if (key == QLatin1String("versionminor"))
            VersionMinor_ = VersionNumber(value);
        else if (key == QLatin1String("versionrevision"))
            VersionRevision_ = VersionNumber(value);
        else if (key == QLatin1String("versionrelease"))
            VersionRelease_ = VersionNumber(value);
        else if (key == QLatin1String("releasenotes"))
            ReleaseNotes_ = value;
        else if (key == QLatin1String("downloadurl"))
            DownloadURL_ = value;
    }
}

qint32 AppUpdate::CheckUpdate() {
    // Cleared up front, so a failed check is saved as no update waiting. The run date is also set
    // before the transfer, so a failed attempt counts as today's run.
    NeedsUpdate_ = false;
    LastRun_ = DateNumber::Of(DateNumber::Today());
    const QString temp = modGeneral::GetTempFileName();
    // The file name is appended directly, so URL_ must end in a slash, as DefaultURL does.
    transfer_->setRemoteURL(URL_ + QStringLiteral("go.asp"));
    transfer_->setLocalFile(temp);
    transfer_->setUpdateInterval(100);
    transfer_->setTimeout(Timeout_);
    // Without a temporary file name no transfer is started, and the check takes the same path as a
    // failed download.
    const qint32 result = temp.isEmpty() ? qint32(HTTPTransfer::LocalFileFailed) : transfer_->SaveFile();
    checkFailure_ = temp.isEmpty() ? QStringLiteral("No temporary file could be made for the version file.")
                                   : transfer_->FailureText();
    if (result == HTTPTransfer::Success) {
        QFile file(temp);
        if (file.open(QIODevice::ReadOnly)) ReadVersionFile(file.readAll());
        // The running program's major, minor and revision.
        const qint32 major = Version::ProgramPart(Version::Major);
        const qint32 minor = Version::ProgramPart(Version::Minor);
        const qint32 revision = Version::ProgramPart(Version::Revision);
        // A lower part counts just when the parts above it are equal: against a running 5.2.3,
        // 5.3.0 is newer and 4.9.9 is not.
        const bool newer = VersionMajor_ > major || (VersionMajor_ == major && VersionMinor_ > minor) ||
                           (VersionMajor_ == major && VersionMinor_ == minor && VersionRevision_ > revision);
        NeedsUpdate_ = newer || VersionRelease_ > 100;
    } else {
        ProductName_.clear();
        ReleaseNotes_.clear();
        DownloadURL_.clear();
        VersionMajor_ = VersionMinor_ = VersionRevision_ = 0;
    }
    // The QFile above has gone out of scope and closed its handle by now; Windows would refuse to
    // delete a file still held open.
    if (!temp.isEmpty()) QFile::remove(temp);
    // Stored before Save, which can throw: the caller then gets no return value but can still read
    // the result from LastCheckResult.
    lastResult_ = result;
    Save();
    return result;
}
