// The news cache in the common application data: its two files, their formats and the download
// from the fake news service.
#include "OnlineFixture.h"

#include "console/online/HTTPTransfer.h"
#include "console/online/RecentNews.h"

#include <QFileInfo>
#include <QtEndian>

using twtest::FakeWebService;
using twtest::WebRoute;

namespace {

// Puts the two cache files in place as raw bytes and reads them back the same way, so the tests
// check the format without going through RecentNews itself.
class RecentNewsTest : public OnlineFixture {
protected:
    QString cacheFolder() const { return common + QStringLiteral("/Varnholt/Tarnwick/"); }
    QString cfg() const { return cacheFolder() + QStringLiteral("news.cfg"); }
    QString htm() const { return cacheFolder() + QStringLiteral("news.htm"); }

    // The signature stands at 0, the address at 4 to 515 padded with spaces, then the interval at
    // 516, the last run at 520 and the timeout at 524. The numbers are little-endian whatever the
    // host. The address must fit into its 512 bytes, because the numbers are written over what
    // lies beyond.
    static QByteArray record(qint32 signature, const QByteArray& url, qint32 interval, qint32 lastRun,
                             qint32 timeout) {
        QByteArray r(RecentNews::RecordSize, ' ');
        qToLittleEndian<qint32>(signature, r.data());
        // Replacing as many bytes as are put in keeps the record's length, so the numbers stay at
        // their offsets.
        r.replace(4, url.size(), url);
        qToLittleEndian<qint32>(interval, r.data() + 516);
        qToLittleEndian<qint32>(lastRun, r.data() + 520);
        qToLittleEndian<qint32>(timeout, r.data() + 524);
        return r;
    }
    // Makes the folder first, so a test can place files before a RecentNews exists. A failed open
    // ends this function, not the test that called it.
    static void put(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray contents(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void serveNews(const QByteArray& body) { web.setRoute(FakeWebService::NewsPath, WebRoute{200, body}); }
};

// Dates are numbers in the form yyyymmdd: 15 March 2026 less seven days is 20260308. With the
// interval of 5 a first start therefore asks for a check.
TEST_F(RecentNewsTest, AFirstStartMakesTheFoldersAndTwoEmptyFilesAndTakesTheDefaults) {
    RecentNews news;
    EXPECT_TRUE(QFileInfo(cacheFolder()).isDir());
    EXPECT_EQ(news.Folder(), cacheFolder());
    EXPECT_FALSE(news.Load());
    EXPECT_EQ(contents(cfg()), QByteArray());
    EXPECT_EQ(contents(htm()), QByteArray());
    EXPECT_EQ(news.News(), QString());
    EXPECT_EQ(news.Interval(), 5);
    EXPECT_EQ(news.Timeout(), 10000);
    EXPECT_EQ(news.URL(), QStringLiteral("http://") + web.host() + QStringLiteral("/trnw/1/news/"));
    EXPECT_EQ(news.LastRun(), 20260308) << "the calendar date a week back";
    EXPECT_TRUE(news.NeedsCheck());

    // Plain subtraction would make 20260303 - 7 = 20260296, which is no date. February 2026 has 28
    // days, so the answer is the 24th.
    today = {2026, 3, 3};
    news.Reset();
    EXPECT_EQ(news.LastRun(), 20260224) << "a week back across the month end";
}

// The news file is read apart from the record, so a wrong signature costs the address and the
// numbers but not the news.
TEST_F(RecentNewsTest, ARecordIsReadOnlyWithItsSignatureAndTheNewsAlways) {
    put(htm(), "<p>Old news</p>");
    put(cfg(), record(4031, "http://elsewhere.example/", 9, 20260101, 500));
    RecentNews news;
    EXPECT_FALSE(news.Load());
    EXPECT_EQ(news.Interval(), 5) << "defaults";
    EXPECT_EQ(news.URL(), RecentNews::DefaultURL());
    EXPECT_EQ(news.News(), QStringLiteral("<p>Old news</p>"));

    put(cfg(), record(4032, "  http://elsewhere.example/news/", 9, 20260101, 500));
    EXPECT_TRUE(news.Load());
    EXPECT_EQ(news.URL(), QStringLiteral("http://elsewhere.example/news/")) << "trimmed";
    EXPECT_EQ(news.Interval(), 9);
    EXPECT_EQ(news.LastRun(), 20260101);
    EXPECT_EQ(news.Timeout(), 500);

    // A record cut short is not valid, even with the right signature.
    put(cfg(), record(4032, "http://elsewhere.example/", 9, 20260101, 500).left(520));
    // The 520 bytes still hold the interval 9 at 516, yet the answer is 5: a short record is
    // dropped as a whole, and the defaults replace what the earlier Load had read.
    EXPECT_FALSE(news.Load());
    EXPECT_EQ(news.Interval(), 5);

    // Loading again must clear the old page when its file has become empty.
    put(htm(), QByteArray());
    news.Load();
    EXPECT_EQ(news.News(), QString());
}

TEST_F(RecentNewsTest, SaveWritesTheRecordOverTheStartAndTheNewsAnew) {
    RecentNews news;
    news.Load();
    news.setInterval(3);
    news.setNews(QStringLiteral("<p>Caf\u00e9</p>"));
    news.Save();
    const QByteArray saved = contents(cfg());
    ASSERT_EQ(saved.size(), 528);
    EXPECT_EQ(qFromLittleEndian<qint32>(saved.constData()), 4032);
    EXPECT_EQ(saved.mid(4, 512).trimmed(), RecentNews::DefaultURL().toLatin1());
    EXPECT_EQ(saved.at(515), ' ') << "padded with spaces";
    EXPECT_EQ(qFromLittleEndian<qint32>(saved.constData() + 516), 3);
    EXPECT_EQ(qFromLittleEndian<qint32>(saved.constData() + 520), 20260308);
    EXPECT_EQ(qFromLittleEndian<qint32>(saved.constData() + 524), 10000);
    EXPECT_EQ(contents(htm()), QByteArray("<p>Caf\xe9</p>")) << "ANSI bytes, nothing added";

    // A longer file keeps its bytes beyond the record; a 512-character address leaves no space.
    put(cfg(), saved + "TAIL");
    // 17 and 495 characters make 512, exactly the address field. The six characters added below
    // must be cut off, or they would run into the interval.
    const QString longUrl = QStringLiteral("http://n.example/") + QString(495, QLatin1Char('a'));
    ASSERT_EQ(longUrl.size(), 512);
    news.setURL(longUrl + QStringLiteral("beyond"));
    news.Save();
    const QByteArray again = contents(cfg());
    EXPECT_EQ(again.size(), 532);
    EXPECT_EQ(again.right(4), QByteArray("TAIL"));
    EXPECT_EQ(again.mid(4, 512), longUrl.toLatin1());
    RecentNews reread;
    EXPECT_TRUE(reread.Load());
    EXPECT_EQ(reread.URL(), longUrl);
}

// UpdateNews answers Success for a finished transfer, whether or not the page is taken. Without
// the marker the last run moves to today in memory while the record on disk stays as it was; with
// it the page and the record are saved.
TEST_F(RecentNewsTest, APageIsTakenOnlyWithTheMarkerAndKeptByteForByte) {
    put(cfg(), record(4032, "http://" + web.host().toLatin1() + "/trnw/1/news/      ", 5, 20260301, 3000));
    put(htm(), "<p>Old news</p>");
    RecentNews news;
    ASSERT_TRUE(news.Load());
    // The last run on 1 March lies 14 days before today, beyond the interval of 5.
    ASSERT_TRUE(news.NeedsCheck());

    // The marker differs from the right one only in its case, and that is enough to refuse the
    // page.
    serveNews("<!-- trnw news file -->\r\n<p>Proxy error</p>");
    EXPECT_EQ(news.UpdateNews(), HTTPTransfer::Success);
    EXPECT_EQ(requestsTo(FakeWebService::NewsPath), 1) << "the padded address is trimmed first";
    EXPECT_EQ(news.News(), QStringLiteral("<p>Old news</p>"));
    EXPECT_EQ(news.LastRun(), 20260315);
    EXPECT_EQ(qFromLittleEndian<qint32>(contents(cfg()).constData() + 520), 20260301) << "nothing saved";

    const QByteArray page =
        "<!-- TRNW NEWS FILE -->\r\n<p onclick=\"x()\">New \xe9</p><script>run()</script>";
    serveNews(page);
    EXPECT_EQ(news.UpdateNews(), HTTPTransfer::Success);
    EXPECT_EQ(contents(htm()), page);
    EXPECT_EQ(qFromLittleEndian<qint32>(contents(cfg()).constData() + 520), 20260315);
    RecentNews reread;
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.News(), QString::fromLatin1(page));

    // Today moves on, so a record saved after the failure would hold 20260330.
    today = {2026, 3, 30};
    web.setRoute(FakeWebService::NewsPath, WebRoute{500, "down"});
    EXPECT_EQ(news.UpdateNews(), HTTPTransfer::OpenFailed);
    EXPECT_EQ(qFromLittleEndian<qint32>(contents(cfg()).constData() + 520), 20260315)
        << "a failure saves nothing";
}

// A file stands where the folder should be, so no folder can be made below it. The empty Folder()
// marks this state, and Save then returns without writing.
TEST_F(RecentNewsTest, FoldersThatCannotBeMadeGiveTheDefaultsAndASaveThatPassesOver) {
    put(folders.filePath(QStringLiteral("file")), "in the way");
    platform::shell::setSpecialFolder(platform::shell::folder::CommonAppData,
                                      folders.filePath(QStringLiteral("file")));
    RecentNews news;
    EXPECT_EQ(news.Folder(), QString());
    EXPECT_FALSE(news.Load());
    EXPECT_EQ(news.Interval(), 5);
    news.setNews(QStringLiteral("x"));
    news.Save();
    EXPECT_EQ(contents(folders.filePath(QStringLiteral("file"))), QByteArray("in the way"));
}

} // namespace
