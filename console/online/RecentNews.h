#pragma once

#include "console/foundation/IOnlineServices.h"

#include <QString>

class HTTPTransfer;

// The cached news page of the welcome page, in the installation's common application data
// ("Varnholt/Tarnwick/"): "news.cfg", a 528-byte settings record (signature 4032, the service's
// address padded with spaces to 512 bytes, interval, last run and time-out, little-endian), and
// "news.htm", the page as the service served it. The page is fetched at shut-down at most every
// few days and taken only when it carries the news marker.
class RecentNews : public IRecentNews {
public:
    static constexpr qint32 Signature = 4032;
    static constexpr qint32 RecordSize = 528;
    static constexpr qint32 UrlSize = 512;
    static const QString Marker;

    RecentNews();
    ~RecentNews() override;
    RecentNews(const RecentNews&) = delete;
    RecentNews& operator=(const RecentNews&) = delete;

    // "http://", the service host and "/trnw/1/news/".
    static QString DefaultURL();

    // The cache folder (ending in a separator) that holds its two files; empty when the folder could
    // not be made.
    QString Folder() const { return folder_; }

    QString URL() const { return URL_.trimmed(); }
    // More than 512 characters are cut to 512.
    void setURL(const QString& url) { URL_ = url.left(UrlSize); }
    qint32 Interval() const { return Interval_; }
    void setInterval(qint32 days) { Interval_ = days; }
    qint32 LastRun() const { return LastRun_; }
    void setLastRun(qint32 date) { LastRun_ = date; }
    qint32 Timeout() const { return Timeout_; }
    void setTimeout(qint32 ms) { Timeout_ = ms; }
    QString News() const override { return News_; }
    void setNews(const QString& news) { News_ = news; }
    bool NeedsCheck() const override;

    // Reads both files (making missing ones empty); true when the settings were a valid record.
    // Otherwise the settings are the defaults; the news are read all the same.
    bool Load() override;
    // The default settings; the news stay.
    void Reset();
    // Writes the record over the start of "news.cfg" and "news.htm" anew; failures are passed over.
    void Save() override;
    // Fetches the page (the address's "go.asp?version=153") and keeps it when it carries the
    // marker, saving the cache; the transfer's result code (5 success).
    qint32 UpdateNews() override;

private:
    QString folder_;
    QString cfgFile_;
    QString htmFile_;
    HTTPTransfer* transfer_;
    qint32 signature_ = Signature;
    QString URL_;
    qint32 Interval_ = 0;
    qint32 LastRun_ = 0;
    qint32 Timeout_ = 0;
    QString News_;
};
