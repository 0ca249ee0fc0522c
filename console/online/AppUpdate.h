#pragma once

#include "console/foundation/IOnlineServices.h"

#include <QObject>
#include <QString>

class HTTPTransfer;

// The console's product-update settings, kept machine-wide under HKEY_LOCAL_MACHINE
// "SOFTWARE\Varnholt\Tarnwick\UpdateInfo", and the version check: the update service's version
// file ("go.asp" below URL) is fetched and compared with the running program's version, and
// whether an update waits is recorded with the settings. Writing them needs an administrator.
class AppUpdate : public QObject, public IAppUpdate {
    Q_OBJECT
public:
    static const QString KeyPath;

    explicit AppUpdate(QObject* parent = nullptr);
    ~AppUpdate() override;

    // "http://", the service host and "/trnw/1/appupdate/".
    static QString DefaultURL();

    QString URL() const { return URL_; }
    void setURL(const QString& url) { URL_ = url; }
    qint32 Interval() const { return Interval_; }
    void setInterval(qint32 days) { Interval_ = days; }
    qint32 LastRun() const { return LastRun_; }
    void setLastRun(qint32 date) { LastRun_ = date; }
    qint32 Timeout() const { return Timeout_; }
    void setTimeout(qint32 ms) { Timeout_ = ms; }
    bool RequiresAdmin() const override { return RequiresAdmin_; }
    bool NeedsUpdate() const override { return NeedsUpdate_; }
    void setNeedsUpdate(bool value) override { NeedsUpdate_ = value; }
    bool NeedsCheck() const override;

    QString ProductName() const { return ProductName_; }
    QString ReleaseNotes() const { return ReleaseNotes_; }
    QString DownloadURL() const { return DownloadURL_; }
    qint32 VersionMajor() const { return VersionMajor_; }
    qint32 VersionMinor() const { return VersionMinor_; }
    qint32 VersionRevision() const { return VersionRevision_; }
    qint32 VersionRelease() const { return VersionRelease_; }

    // Missing key: the defaults (NeedsUpdate left alone). Values that cannot be read are passed over.
    void Load() override;
    // Writes the six values, creating the key; raises the registry's 26001 when refused.
    void Save() override;
    // Fetches and reads the version file, records today and the result, saves; the transfer's
    // result code (5 success). A refused save is raised after the result is taken.
    qint32 CheckUpdate() override;
    // The result of the last CheckUpdate, also when its save was refused.
    qint32 LastCheckResult() const { return lastResult_; }
    // Why the last CheckUpdate could not fetch the version file, as a sentence for a message;
    // empty after a check that fetched it.
    QString CheckFailure() const { return checkFailure_; }

    // A version-file number: the value's leading decimal number rounded, a half to the even
    // neighbour; 0 when the value does not begin with one.
    static qint32 VersionNumber(const QString& value);

signals:
    void PercentChange(qint32 lPercent);

private:
    void ReadVersionFile(const QByteArray& bytes);

    HTTPTransfer* transfer_;
    QString URL_;
    qint32 Interval_ = 0;
    qint32 LastRun_ = 0;
    qint32 Timeout_ = 0;
    bool RequiresAdmin_ = false;
    bool NeedsUpdate_ = false;
    QString ProductName_;
    QString ReleaseNotes_;
    QString DownloadURL_;
    qint32 VersionMajor_ = 0;
    qint32 VersionMinor_ = 0;
    qint32 VersionRevision_ = 0;
    qint32 VersionRelease_ = 0;
    qint32 lastResult_ = 0;
    QString checkFailure_;
};
