/*
 * Downloads from a fake web service and checks the result code, the local file and the progress
 * counters that SaveFile leaves behind. The fixture gives a test its own temporary folder, service
 * and transfer object, and save() puts a route at the download address before it starts the
 * transfer. The progress signal runs a handler that copies the percent and the byte count into two
 * lists, so a test can compare the whole course of a download afterwards. Those lists and the
 * transfer's settings outlive a single save(), so a test with several downloads has to clear or
 * set them again itself.
 */
#include "console/online/HTTPTransfer.h"
#include "tests/support/fakeweb/FakeWebService.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using twtest::FakeWebService;
using twtest::WebRoute;

namespace {

// The low byte of i * 31 repeats after 256 bytes, and the XOR with i >> 8 makes the next block
// differ: byte 0 is 0, while byte 256 is 0 ^ 1 = 1. Two neighbouring reads stored in the wrong
// order therefore show up in a comparison, which a constant fill would hide.
QByteArray bytes(qint64 size) {
    QByteArray data(size, '\0');
    for (qint64 i = 0; i < size; ++i)
        data[i] = char((i * 31) ^ (i >> 8));
    return data;
}

} // namespace

// 3 of 200 is 1.5 % and goes up to 2, while 5 of 200 is 2.5 % and goes down to 2; rounding halves
// up would give 3 there. A length of 0 has to answer 0 without dividing.
TEST(HTTPTransferPercent, TheNearestWholePercentWithHalvesToTheEvenNeighbour) {
    const struct {
        qint64 bytes, length;
        qint32 percent;
    } cases[] = {
        {1, 200, 0},
        {3, 200, 2},
        {5, 200, 2},
        {7, 200, 4},
        {1024, 2048, 50},
        {2048, 2048, 100},
        {1, 3, 33},
        {2, 3, 67},
        {0, 10, 0},
        {10, 0, 0},
        {31457280, 31457280, 100},
        {3000000000LL, 4000000000LL, 75}, // beyond 32 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(HTTPTransfer::RoundedPercent(c.bytes, c.length), c.percent) << c.bytes << '/' << c.length;
}

class HTTPTransferSave : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        local = dir.filePath(QStringLiteral("download.bin"));
        transfer.setLocalFile(local);
        transfer.setTimeout(10000);
        // The handler reads both values while the signal is being sent, so entry i of one list
        // belongs to entry i of the other.
        QObject::connect(&transfer, &HTTPTransfer::PercentChange, [this] {
            percents << transfer.TransferPercent();
            received << transfer.BytesReceived();
        });
    }
    // Serves `route` at the download address and downloads it.
    qint32 save(const WebRoute& route) {
        // The route has to be in place first, because SaveFile returns only when the download has
        // ended.
        web.setRoute(FakeWebService::DownloadPath, route);
        transfer.setRemoteURL(web.url(QString::fromLatin1(FakeWebService::DownloadPath)));
        return transfer.SaveFile();
    }
    // A file that cannot be opened reads as <missing>, so a comparison with an empty array passes
    // only for a file that exists and is empty.
    QByteArray localBytes() const {
        QFile f(local);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void expectCountersZero() const {
        EXPECT_EQ(transfer.BytesReceived(), 0);
        EXPECT_EQ(transfer.TransferPercent(), 0);
        EXPECT_EQ(transfer.FileLength(), 0);
    }

    QTemporaryDir dir;
    QString local;
    FakeWebService web;
    HTTPTransfer transfer;
    QList<qint32> percents;
    QList<qint64> received;
};

// Zero connections show that the local file is checked before the service is contacted. An empty
// file does not stop the request: the error page test saves twice over the one it leaves behind.
TEST_F(HTTPTransferSave, AFileWithContentIsLeftAsItWasAndNothingIsFetched) {
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep me");
    // The bytes may sit in the buffer until the close; without it the file could still look empty
    // to SaveFile.
    f.close();
    EXPECT_EQ(save(WebRoute{200, bytes(100)}), HTTPTransfer::LocalFileFailed);
    EXPECT_EQ(localBytes(), QByteArray("keep me"));
    EXPECT_EQ(web.connections(), 0);
}

// An announced length of zero counts as no length, as do a missing header and a chunked body. The
// file is gone afterwards, in contrast to the failures to open, which leave it empty.
TEST_F(HTTPTransferSave, AnAnswerWithoutALengthLeavesNoFile) {
    const WebRoute noLength{200, bytes(500), WebRoute::Length::None};
    const WebRoute chunked{200, bytes(5000), WebRoute::Length::Chunked};
    const WebRoute zero{200, QByteArray()};
    for (const WebRoute& route : {noLength, chunked, zero}) {
        EXPECT_EQ(save(route), HTTPTransfer::NoLength);
        EXPECT_FALSE(QFile::exists(local));
        EXPECT_TRUE(percents.isEmpty());
    }
}

// The page arrives complete, so the status alone decides. The second pass starts with the empty
// file of the first.
TEST_F(HTTPTransferSave, AnErrorPageIsNotTheResourceAndLeavesTheFileEmpty) {
    // A 404 page of 300 bytes with its length, and a server error page.
    for (const int status : {404, 500}) {
        EXPECT_EQ(save(WebRoute{status, bytes(300)}), HTTPTransfer::OpenFailed) << status;
        EXPECT_TRUE(QFile::exists(local));
        EXPECT_EQ(localBytes(), QByteArray());
        EXPECT_TRUE(percents.isEmpty());
    }
}

// A body ends early in three ways here: a reset after 20000 of 50000 bytes, 3000 bytes where 5000
// were announced, and a silence after 4000 of 8000.
TEST_F(HTTPTransferSave, ABodyThatBreaksOffOrEndsShortDeletesTheFileAndClearsTheCounters) {
    WebRoute reset{200, bytes(50000)};
    reset.resetAfter = 20000;
    WebRoute shortBody{200, bytes(3000)};
    shortBody.announced = 5000;
    WebRoute stalled{200, bytes(8000)};
    stalled.stallAt = 4000;
    stalled.stallMs = 120000;
    // With a small interval the steps come early, so the counters hold something that the failure
    // has to clear.
    transfer.setUpdateInterval(100);
    for (const WebRoute& route : {reset, shortBody, stalled}) {
        // The stall of 120000 ms is far longer than the 300 ms timeout, so the timeout has to end
        // the wait. The stalled route comes last because nothing here sets the longer timeout
        // back.
        if (route.stallMs) transfer.setTimeout(300);
        EXPECT_EQ(save(route), HTTPTransfer::ReadFailed);
        EXPECT_FALSE(QFile::exists(local));
        expectCountersZero();
    }
    EXPECT_FALSE(percents.isEmpty()) << "progress was announced before each break";
}

// An address with another scheme gives the same code as a closed port. The file is not removed in
// between, so the second and third pass begin with an empty one.
TEST_F(HTTPTransferSave, ARefusedServiceOrAnAddressOfAnotherKindFailsToOpenWithTheFileEmpty) {
    for (const QString& address :
         {QStringLiteral("http://127.0.0.1:%1/x").arg(FakeWebService::closedPort()),
          QStringLiteral("ftp://127.0.0.1/x"), QStringLiteral("file:///etc/hostname")}) {
        transfer.setRemoteURL(address);
        EXPECT_EQ(transfer.SaveFile(), HTTPTransfer::OpenFailed) << address.toStdString();
        EXPECT_TRUE(QFile::exists(local));
        EXPECT_EQ(localBytes(), QByteArray());
    }
}

// One transfer object serves the whole table, so the empty text after the final success shows that
// the text of the failure before it has been cleared.
TEST_F(HTTPTransferSave, EachFailureSaysWhyAndASuccessSaysNothing) {
    WebRoute shortBody{200, bytes(3000)};
    shortBody.announced = 5000;
    const QString closed = QStringLiteral("http://127.0.0.1:%1/x").arg(FakeWebService::closedPort());
    const QString served = web.url(QString::fromLatin1(FakeWebService::DownloadPath));
    const struct {
        QString address;
        WebRoute route;
        bool fileWithContent;
        qint32 result;
        QString why; // the whole text, or its start when it ends in "*"
    } cases[] = {
        {closed, {}, false, HTTPTransfer::OpenFailed, "The server could not be reached: *"},
        {served,
         {500, bytes(300)},
         false,
         HTTPTransfer::OpenFailed,
         "The server answered with the status 500."},
        {served,
         {404, bytes(30)},
         false,
         HTTPTransfer::OpenFailed,
         "The server answered with the status 404."},
        {QStringLiteral("file:///etc/hostname"),
         {},
         false,
         HTTPTransfer::OpenFailed,
         "Only http and https addresses can be opened."},
        {served,
         {200, bytes(500), WebRoute::Length::None},
         false,
         HTTPTransfer::NoLength,
         "The server's answer announced no length."},
        {served, shortBody, false, HTTPTransfer::ReadFailed,
         "The download broke off before it was complete."},
        {served,
         {200, bytes(10)},
         true,
         HTTPTransfer::LocalFileFailed,
         "The download could not be stored in a local file."},
        {served, {200, bytes(10)}, false, HTTPTransfer::Success, ""},
    };
    for (const auto& c : cases) {
        // The case with a file of its own leaves its content behind, and the success after it
        // would be refused if that stayed.
        QFile::remove(local);
        if (c.fileWithContent) {
            QFile f(local);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("keep me");
        }
        web.setRoute(FakeWebService::DownloadPath, c.route);
        transfer.setRemoteURL(c.address);
        EXPECT_EQ(transfer.SaveFile(), c.result) << c.why.toStdString();
        const QString why = transfer.FailureText();
        if (c.why.endsWith(QLatin1Char('*'))) {
            EXPECT_TRUE(why.startsWith(c.why.chopped(1))) << why.toStdString();
            // The pattern is one character longer than its fixed start because of the *, so the
            // text must add at least two characters: a reason and its full stop.
            EXPECT_GT(why.size(), c.why.size()) << "the reason follows";
            // A reason that brings its own full stop must not get a second one.
            EXPECT_TRUE(why.endsWith(QLatin1Char('.')) && !why.endsWith(QStringLiteral("..")))
                << why.toStdString();
        } else {
            EXPECT_EQ(why, c.why);
        }
    }
}

// A read holds up to 1024 bytes. With 3000 bytes the reads end at 1024, 2048 and 3000, which is
// 34, 68 and 100 %, and the closing announcement adds the second 100. In the 2048-byte case the
// second read is no step, so 100 comes once.
TEST_F(HTTPTransferSave, ProgressStepsComeByTheIntervalAndAnnounceOnlyAGrowingPercent) {
    const struct {
        qint32 interval;
        qint64 size;
        qint64 stallAt;
        QList<qint32> percents;
    } cases[] = {
        // 2048 bytes in reads of 1024: a step after the first read only, then 100 at the end.
        {1024, 2048, -1, {50, 100}},
        // Every full read is a step with an interval of 100.
        {100, 3000, -1, {34, 68, 100, 100}},
        // Interval 0 and 200 bytes: 1.5 % after 3 bytes rounds to 2 and is announced ...
        {0, 200, 3, {2, 100, 100}},
        // ... while 0.5 % after 1 byte rounds to 0 and is not.
        {0, 200, 1, {100, 100}},
    };
    for (const auto& c : cases) {
        // The list and the file remain from the case before: old percentages would mix with the
        // new ones, and a file with content would be refused.
        percents.clear();
        QFile::remove(local);
        transfer.setUpdateInterval(c.interval);
        WebRoute route{200, bytes(c.size)};
        route.stallAt = c.stallAt;
        // The pause lets the first bytes arrive as a read of their own; without it they could come
        // together with the rest, and the step at 2 % would be lost.
        route.stallMs = c.stallAt >= 0 ? 300 : 0;
        EXPECT_EQ(save(route), HTTPTransfer::Success) << c.interval << ' ' << c.size;
        EXPECT_EQ(percents, c.percents) << c.interval << ' ' << c.size;
        EXPECT_EQ(localBytes(), bytes(c.size));
        EXPECT_EQ(transfer.FileLength(), c.size);
        EXPECT_EQ(transfer.TransferPercent(), 100);
    }
    // The last step of the 2048-byte case was after the first read; the count is not brought up
    // to date at the end.
    percents.clear();
    QFile::remove(local);
    transfer.setUpdateInterval(1024);
    ASSERT_EQ(save(WebRoute{200, bytes(2048)}), HTTPTransfer::Success);
    EXPECT_EQ(transfer.BytesReceived(), 1024);
}

// One percent of 31457280 bytes is 314572.8, about 307 reads of 1024, so a read that does not
// raise the rounded percent has to stay silent. The closing announcement repeats the 100.
TEST_F(HTTPTransferSave, ThirtyMegabytesCountEveryPercentOnceFromTheBytesWritten) {
    const qint64 size = 30LL * 1024 * 1024;
    const QByteArray body = bytes(size);
    ASSERT_EQ(save(WebRoute{200, body}), HTTPTransfer::Success);
    QList<qint32> expected;
    for (int p = 1; p <= 100; ++p)
        expected << p;
    expected << 100;
    EXPECT_EQ(percents, expected);
    // The last entry is left out: it is the closing announcement, whose byte count can lag behind
    // its 100 %, as the 1024 of 2048 bytes above shows.
    for (qsizetype i = 0; i + 1 < received.size(); ++i)
        EXPECT_EQ(HTTPTransfer::RoundedPercent(received[i], size), percents[i]) << i;
    EXPECT_EQ(transfer.FileLength(), size);
    EXPECT_TRUE(localBytes() == body);
}

TEST_F(HTTPTransferSave, RedirectsAreFollowedToTheResource) {
    WebRoute moved{302, "moved"};
    moved.extraHeaders = "Location: " + web.url(QStringLiteral("/moved/here.bin")).toLatin1() + "\r\n";
    web.setRoute("/moved/here.bin", WebRoute{200, bytes(1500)});
    EXPECT_EQ(save(moved), HTTPTransfer::Success);
    EXPECT_EQ(localBytes(), bytes(1500));
    // Two entries mean one request for the redirect and one for its target; the text of the first
    // answer must not reach the file.
    const auto journal = web.journal();
    ASSERT_EQ(journal.size(), 2);
    EXPECT_EQ(journal[1].target, QByteArray("/moved/here.bin"));
    EXPECT_EQ(journal[0].header("User-Agent"), QByteArray("Tarnwick"));
}

// SaveFile blocks its caller but has to keep the event loop running while it waits. About 60 ticks
// of 10 ms fit into the 600 ms pause, and asking for 10 leaves room for a slow machine; a wait
// without an event loop would give none.
TEST_F(HTTPTransferSave, ATimerKeepsTickingWhileTheServiceTakesItsTime) {
    WebRoute slow{200, bytes(4000)};
    slow.stallMs = 600;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    EXPECT_EQ(save(slow), HTTPTransfer::Success);
    EXPECT_GE(ticks, 10);
}

// The size is written on success and left alone on failure, which the start value -7 makes
// visible. A chunked answer is a success of size 0 here, where SaveFile reports NoLength.
TEST_F(HTTPTransferSave, TheSizeAloneIsAskedWithoutReadingTheBody) {
    // No route is set before the first query, so the 4096 bytes are the fake's own answer at this
    // address.
    transfer.setRemoteURL(web.url(QString::fromLatin1(FakeWebService::DownloadPath)));
    qint64 size = -7;
    EXPECT_EQ(transfer.QueryFileSize(size), HTTPTransfer::Success);
    EXPECT_EQ(size, 4096);
    web.setRoute(FakeWebService::DownloadPath, WebRoute{200, bytes(10), WebRoute::Length::Chunked});
    EXPECT_EQ(transfer.QueryFileSize(size), HTTPTransfer::Success);
    EXPECT_EQ(size, 0);
    size = -7;
    transfer.setRemoteURL(web.url(QStringLiteral("/nothing/here")));
    EXPECT_EQ(transfer.QueryFileSize(size), HTTPTransfer::OpenFailed);
    EXPECT_EQ(size, -7);
}

TEST_F(HTTPTransferSave, TheMakersRoutesAnswerAsTheUpdateAndNewsChecksExpect) {
    for (const char* path : {FakeWebService::UpdatePath, FakeWebService::NewsPath}) {
        QFile::remove(local);
        transfer.setRemoteURL(web.url(QString::fromLatin1(path)));
        EXPECT_EQ(transfer.SaveFile(), HTTPTransfer::Success) << path;
        EXPECT_FALSE(localBytes().isEmpty());
    }
    // The news path comes second in the loop, so the file still holds the news page and journal
    // entry 1 is its request.
    EXPECT_TRUE(localBytes().startsWith("<!-- TRNW NEWS FILE -->"));
    EXPECT_EQ(web.journal().at(1).target, QByteArray("/trnw/1/news/go.asp?version=153"));
}
