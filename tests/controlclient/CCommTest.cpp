// The command exchange: where replies end, how waits end, the keep-alive, and what may run
// while a call waits.
#include "CComm.h"
#include "CSocket.h"
#include "CTimer.h"
#include "Commands.h"
#include "platform/codepage/CodePage.h"
#include "platform/msgloop/MessageLoop.h"
#include "tests/support/Pump.h"
#include "tests/support/fakeserver/FakeCorvane.h"

#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace cvcomm121;
using namespace twtest;

namespace {

const QString OK = QStringLiteral("+00000 OK\r\n");
const QString NoConnection = QString::fromLatin1(reply::NoConnection);

// Runs `action` from the event loop as soon as the calling code waits in it.
void soon(std::function<void()> action) {
    QTimer::singleShot(0, std::move(action));
}

class CCommTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        // A broken completion test would wait for ever; the watchdog turns that into a failure.
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            ADD_FAILURE() << "an exchange never ended";
            comm->CancelProcess();
            server.dropConnections();
        });
        watchdog.start(20000);
    }

    void connect(bool keepAlive = false) {
        const QString greeting = comm->ServerConnect(FakeCorvane::address(), server.port(), keepAlive);
        ASSERT_TRUE(greeting.startsWith(QLatin1String("+00000 <"))) << greeting.toStdString();
        server.clearJournal();
    }

    // While the server is gated: lets its held chunks go one at a time, each only once the
    // client has fetched the one before, so every chunk reaches the exchange as a read of its
    // own and the splits are exactly the ones scripted.
    void feedChunksOneByOne() {
        feeder.setInterval(0);
        QObject::connect(&feeder, &QTimer::timeout, [this] {
            if (comm->ChunkCount() < released || server.heldChunks() == 0) return;
            server.releaseChunks(1);
            ++released;
        });
        feeder.start();
    }

    QString execute(const QByteArray& line, ParseMethods method) {
        released = 0;
        return comm->Execute(QString::fromLatin1(line), method);
    }

    FakeCorvane server;
    std::shared_ptr<CComm> comm = std::make_shared<CComm>();
    QTimer feeder;
    QTimer watchdog;
    int released = 0; // chunks of the current reply let go so far
};

// Splits `bytes` at random places into at most `maxChunks` chunks (seeded: the same every run).
QList<qsizetype> randomSplits(const QByteArray& bytes, int maxChunks, std::mt19937& rng) {
    std::uniform_int_distribution<qsizetype> at(1, bytes.size() - 1);
    QList<qsizetype> splits;
    for (int i = 0; i < maxChunks - 1; ++i)
        splits.append(at(rng));
    std::sort(splits.begin(), splits.end());
    splits.erase(std::unique(splits.begin(), splits.end()), splits.end());
    return splits;
}

TEST_F(CCommTest, RepliesComeBackByteExactHoweverTheyAreSplit) {
    QByteArray list = "+00000 OK\r\n";
    for (int i = 0; i < 40; ++i)
        list += "\"domain" + QByteArray::number(i) + ".com\"\t\"x\"\r\n";
    list += ".\r\n";

    const struct {
        const char* name;
        QByteArray command;
        ParseMethods method;
        Reply reply;
    } cases[] = {
        {"status line split between CR and LF", "NOOP", CV_PARSERESTR,
         Reply::text("+00000 OK\r\n").split({10})},
        {"status line byte by byte", "NOOP", CV_PARSERESTR, Reply::text("+00000 OK\r\n").splitEvery(1)},
        {"terminator over three chunks", "DOMAINLIST", CV_PARSEDATA,
         Reply::text("+00000 OK\r\n\"a.com\"\r\n.\r\n").split({20, 21, 22})},
        {"terminator split inside its line ends", "DOMAINLIST", CV_PARSEDATA,
         Reply::text("+00000 OK\r\n\"a.com\"\r\n.\r\n").split({19, 22})},
        {"data line that begins with a dot", "CFGFILEGET", CV_PARSEDATA,
         Reply::text("+00000 OK\r\n.x\r\n..\r\n\r\n.\r\n").split({11, 12, 13, 14, 15, 16, 19})},
        {"list byte by byte", "DOMAINLIST", CV_PARSEDATA, Reply::text(list).splitEvery(1)},
        // An error line is complete only with its CR LF.
        {"error line of a list command in two chunks", "FILELIST", CV_PARSEDATA,
         Reply::text("-00211 Listing directory not found\r\n").split({14})},
        {"error line split between CR and LF", "FILELIST", CV_PARSEDATA,
         Reply::text("-00211 Listing directory not found\r\n").split({35})},
    };

    connect();
    server.setGated(true);
    feedChunksOneByOne();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.scriptReply(c.command, c.reply);
        EXPECT_EQ(execute(c.command + "\r\n", c.method), QString::fromLatin1(c.reply.bytes));
        EXPECT_EQ(comm->ChunkCount(), c.reply.chunks().size());
        // Nothing of it is left over for the next reply.
        EXPECT_EQ(execute("NOOP\r\n", CV_PARSERESTR), OK);
    }

    std::mt19937 rng(20061);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const Reply reply = Reply::text(list).split(randomSplits(list, 12, rng));
        server.scriptReply("DOMAINLIST", reply);
        EXPECT_EQ(execute("DOMAINLIST\t*\r\n", CV_PARSEDATA), QString::fromLatin1(list));
        EXPECT_EQ(comm->ChunkCount(), reply.chunks().size());
    }
}

// The end of a list is looked for many bytes at a time: wherever the closing line lies in the
// packet, it ends the reply there, and data lines that begin with a (doubled) dot or end in one
// are not taken for it. What follows in the packet is the next reply.
TEST_F(CCommTest, AListEndsAtItsClosingLineWhereverItLiesInThePacket) {
    connect();
    for (int pad = 0; pad < 48; ++pad) {
        SCOPED_TRACE(pad);
        const QByteArray list = "+00000 OK\r\n..\r\n" + QByteArray(pad, 'x') + "y.\r\n...\r\n.\r\n";
        server.scriptReply("CFGFILEGET", Reply::text(list + "+00000 next\r\n"));
        EXPECT_EQ(execute("CFGFILEGET\tx.tab\r\n", CV_PARSEDATA), QString::fromLatin1(list));
        server.scriptReply("NOOP", Reply::silence());
        EXPECT_EQ(execute("NOOP\r\n", CV_PARSERESTR), QStringLiteral("+00000 next\r\n"));
    }
}

// Bytes of the code page that differ from Latin-1 (0x80..0x9F) and those that do not, wherever
// they lie in a reply, become the code page's characters.
TEST_F(CCommTest, HighBytesOfAReplyBecomeTheCodePagesCharacters) {
    connect();
    QByteArray reply = "+00000 ";
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        reply += QByteArray(byte % 37, 'a') + char(byte);
    reply += "\r\n";
    server.scriptReply("NOOP", Reply::text(reply).split({300, 2000}));
    EXPECT_EQ(execute("NOOP\r\n", CV_PARSERESTR), platform::codepage::fromAnsi(reply));
}

// A reply's text block is written into again by a later reply once its caller has let go of
// it: a text still held keeps what came, however the later replies differ in length, and a
// short reply after a long one comes back in a block of its own size, never in the long one's.
TEST_F(CCommTest, ARepliesTextStaysAsItCameAndAShortReplyHoldsNoLongOnesBlock) {
    connect();
    const auto listOf = [](int lines, char letter) {
        QByteArray list = "+00000 OK\r\n";
        for (int i = 0; i < lines; ++i)
            list += "\"" + QByteArray(1 + i % 7, letter) + QByteArray::number(i) + ".example.com\"\r\n";
        return list + ".\r\n";
    };
    const QByteArray lists[] = {listOf(6000, 'a'), listOf(3, 'b'), listOf(9000, 'c'), listOf(6000, 'd'),
                                listOf(2500, 'e')};
    const auto list = [&](const QByteArray& reply) {
        server.scriptReply("DOMAINLIST", Reply::text(reply));
        return execute("DOMAINLIST\t*\r\n", CV_PARSEDATA);
    };

    QList<QString> held;
    for (const QByteArray& reply : lists)
        held.append(list(reply));
    for (qsizetype i = 0; i < held.size(); ++i)
        EXPECT_EQ(held[i], QString::fromLatin1(lists[i])) << i;
    held.clear();

    for (const QByteArray& reply : lists) {
        SCOPED_TRACE(reply.size());
        EXPECT_EQ(list(reply), QString::fromLatin1(reply));
        const QString noop = execute("NOOP\r\n", CV_PARSERESTR);
        EXPECT_EQ(noop, OK);
        EXPECT_LT(noop.capacity(), 1024);
    }
}

TEST_F(CCommTest, AReplyThatComesWithTheServersCloseIsNotLost) {
    // The reply and the close are both in before the exchange looks again: it finds the socket
    // closed and the reply waiting in it.
    connect();
    server.setGated(true);
    server.scriptReply("CFGFILEGET", Reply::text("+00000 OK\r\nline\r\n.\r\n").thenClose());
    soon([&] {
        server.setGated(false);
        EXPECT_TRUE(PumpUntil([&] { return comm->Winsock().State() == 0; }));
    });
    EXPECT_EQ(comm->Execute(QStringLiteral("CFGFILEGET\tx.tab\r\n"), CV_PARSEDATA),
              QStringLiteral("+00000 OK\r\nline\r\n.\r\n"));
    EXPECT_FALSE(comm->IsExecuting());

    // QUIT's answer, the same way.
    auto other = std::make_shared<CComm>();
    ASSERT_TRUE(
        other->ServerConnect(FakeCorvane::address(), server.port(), false).startsWith(QLatin1String("+")));
    server.setGated(true);
    soon([&] {
        server.setGated(false);
        EXPECT_TRUE(PumpUntil([&] { return other->Winsock().State() == 0; }));
    });
    EXPECT_EQ(other->Execute(QStringLiteral("QUIT\r\n"), CV_PARSERESTR), OK);

    // A refusal greeting that the server closes behind.
    server.scriptGreeting(Reply::text("-00004 Server is busy\r\n").thenClose());
    auto fresh = std::make_shared<CComm>();
    soon([&] {
        EXPECT_TRUE(PumpUntil([&] { return fresh->Winsock().State() == 7; }));
        server.setGated(false);
        EXPECT_TRUE(PumpUntil([&] { return fresh->Winsock().State() == 0; }));
    });
    server.setGated(true);
    EXPECT_EQ(fresh->ServerConnect(FakeCorvane::address(), server.port(), true),
              QStringLiteral("-00004 Server is busy\r\n"));
}

TEST_F(CCommTest, ExecuteOnAClosedConnectionSendsNothing) {
    EXPECT_EQ(comm->Execute(QStringLiteral("NOOP\r\n"), CV_PARSERESTR), NoConnection);
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(CCommTest, ConnectGivesUpAfterTenTicksWithoutAGreeting) {
    platform::msgloop::ScopedTimerScale fast(0.005); // 5 ms ticks
    server.setGreetingEnabled(false);
    const CSocket* before = &comm->Winsock();
    int ticks = 0;
    auto count = comm->TimerConnect().Timer;
    comm->TimerConnect().Timer = [&ticks, count] {
        ++ticks;
        count();
    };
    EXPECT_EQ(comm->ServerConnect(FakeCorvane::address(), server.port(), true), NoConnection);
    EXPECT_EQ(ticks, 10);
    EXPECT_NE(&comm->Winsock(), before);
    EXPECT_EQ(comm->Winsock().State(), 0);
    EXPECT_FALSE(comm->TimerConnect().Enabled());
    EXPECT_FALSE(comm->Timer().Enabled());
}

TEST_F(CCommTest, ConnectToAPortWithoutServerFailsAtOnce) {
    const quint16 port = server.port();
    server.stop();
    EXPECT_EQ(comm->ServerConnect(FakeCorvane::address(), port, true), NoConnection);
    EXPECT_FALSE(comm->TimerConnect().Enabled());
}

TEST_F(CCommTest, CancelDuringConnectGivesConnectionCanceled) {
    server.setGreetingEnabled(false);
    const CSocket* before = &comm->Winsock();
    soon([this] { comm->CancelProcess(); });
    EXPECT_EQ(comm->ServerConnect(FakeCorvane::address(), server.port(), true),
              QString::fromLatin1(reply::ConnectionCanceled));
    EXPECT_NE(&comm->Winsock(), before);
    EXPECT_EQ(comm->Winsock().State(), 0);
}

TEST_F(CCommTest, CancelDuringACommandFailsItAndEveryLaterOneUntilTheNextConnect) {
    connect();
    server.setRepliesEnabled(false);
    soon([this] { comm->CancelProcess(); });
    EXPECT_EQ(comm->Execute(QStringLiteral("DOMAINLIST\t*\r\n"), CV_PARSEDATA), NoConnection);
    EXPECT_TRUE(comm->IsExecuting());

    // Still connected: the command goes out, and fails all the same.
    EXPECT_EQ(comm->Execute(QStringLiteral("NOOP\r\n"), CV_PARSERESTR), NoConnection);
    EXPECT_TRUE(server.waitForJournal(2, 5000));
    EXPECT_EQ(server.journal(), (QList<QByteArray>{"DOMAINLIST\t*\r\n", "NOOP\r\n"}));

    server.setRepliesEnabled(true);
    server.dropConnections();
    ASSERT_TRUE(PumpUntil([&] { return comm->Winsock().State() == 0; }));
    connect();
    EXPECT_EQ(comm->Execute(QStringLiteral("NOOP\r\n"), CV_PARSERESTR), OK);
    EXPECT_FALSE(comm->IsExecuting());
}

TEST_F(CCommTest, ALostConnectionEndsTheWait) {
    connect();
    server.setRepliesEnabled(false);
    soon([this] { server.dropConnections(); });
    EXPECT_EQ(comm->Execute(QStringLiteral("DOMAINLIST\t*\r\n"), CV_PARSEDATA), NoConnection);
}

TEST_F(CCommTest, NoopGoesOutOnTheThirtyFirstIdleTickOnly) {
    platform::msgloop::ScopedTimerScale slow(1000.0); // the real ticks stay away; the test drives them
    connect(true);
    ASSERT_TRUE(comm->Timer().Enabled());
    // A NOOP would be sent and answered inside the tick, so the journal shows it at once.
    for (int i = 0; i < 30; ++i)
        comm->Timer().FireTimer();
    EXPECT_EQ(server.journalSize(), 0);
    comm->Timer().FireTimer();
    EXPECT_EQ(server.journal(), QList<QByteArray>{"NOOP\r\n"});
    EXPECT_TRUE(comm->Timer().Enabled());

    // A command starts the count again.
    server.clearJournal();
    for (int i = 0; i < 20; ++i)
        comm->Timer().FireTimer();
    EXPECT_EQ(comm->Execute(QStringLiteral("DOMAINLIST\t*\r\n"), CV_PARSEDATA),
              QStringLiteral("+00100 OK\r\n.\r\n"));
    for (int i = 0; i < 30; ++i)
        comm->Timer().FireTimer();
    EXPECT_EQ(server.journal(), QList<QByteArray>{"DOMAINLIST\t*\r\n"});
    comm->Timer().FireTimer();
    EXPECT_EQ(server.journal(), (QList<QByteArray>{"DOMAINLIST\t*\r\n", "NOOP\r\n"}));
}

TEST_F(CCommTest, ACommandStartedWhileTheKeepAliveNoopWaitsGoesOutAfterIt) {
    platform::msgloop::ScopedTimerScale slow(1000.0);
    connect(true);
    for (int i = 0; i < 30; ++i)
        comm->Timer().FireTimer();

    server.setGated(true);
    QString inner;
    soon([&] {
        // The NOOP's reply is held back; the command must wait for it, then get its own.
        soon([&] { server.setGated(false); });
        inner = comm->Execute(QStringLiteral("DOMAINLIST\t*\r\n"), CV_PARSEDATA);
    });
    comm->Timer().FireTimer(); // NOOP goes out and waits; the command runs inside that wait
    EXPECT_EQ(inner, QStringLiteral("+00100 OK\r\n.\r\n"));
    EXPECT_EQ(server.journal(), (QList<QByteArray>{"NOOP\r\n", "DOMAINLIST\t*\r\n"}));
    EXPECT_FALSE(comm->IsExecuting());
    EXPECT_TRUE(comm->Timer().Enabled());
    EXPECT_EQ(comm->Execute(QStringLiteral("NOOP\r\n"), CV_PARSERESTR), OK);
}

TEST_F(CCommTest, AnotherCommandWhileACommandWaitsIsRefusedAndSendsNothing) {
    connect();
    server.setGated(true);
    QString refused;
    QString refusedConnect;
    soon([&] {
        refused = comm->Execute(QStringLiteral("NOOP\r\n"), CV_PARSERESTR);
        refusedConnect = comm->ServerConnect(FakeCorvane::address(), server.port(), false);
        server.setGated(false);
    });
    EXPECT_EQ(comm->Execute(QStringLiteral("DOMAINLIST\t*\r\n"), CV_PARSEDATA),
              QStringLiteral("+00100 OK\r\n.\r\n"));
    EXPECT_EQ(refused, QString::fromLatin1(reply::CommandInProgress));
    EXPECT_EQ(refusedConnect, QString::fromLatin1(reply::CommandInProgress));
    EXPECT_EQ(server.journal(), QList<QByteArray>{"DOMAINLIST\t*\r\n"});
    EXPECT_EQ(server.connectionCount(), 1);
    EXPECT_FALSE(comm->IsExecuting());
}

TEST_F(CCommTest, LettingGoOfTheCommandsWhileTheyWaitEndsTheWait) {
    // A reset (the console drops the server object) and a disconnect (cancel, then drop) both
    // release the objects whose call is still waiting on the stack.
    for (bool cancelFirst : {false, true}) {
        SCOPED_TRACE(cancelFirst ? "disconnect" : "reset");
        auto commands = std::make_shared<Commands>();
        ASSERT_TRUE(commands->Connect(FakeCorvane::address(), server.port(), true)
                        .startsWith(QLatin1String("+00000")));
        server.setRepliesEnabled(false);
        soon([&] {
            if (cancelFirst) commands->CancelProcess();
            commands.reset();
        });
        EXPECT_EQ(commands->UserList(), NoConnection);
        EXPECT_EQ(commands, nullptr);
        server.setRepliesEnabled(true);
    }

    // The same while the keep-alive NOOP waits, inside the keep-alive timer's own event.
    platform::msgloop::ScopedTimerScale slow(1000.0);
    auto commands = std::make_shared<Commands>();
    ASSERT_TRUE(
        commands->Connect(FakeCorvane::address(), server.port(), true).startsWith(QLatin1String("+00000")));
    std::weak_ptr<CComm> exchange = commands->Comm().shared_from_this();
    CTimer& keepAlive = commands->Comm().Timer();
    for (int i = 0; i < 30; ++i)
        keepAlive.FireTimer();
    server.setRepliesEnabled(false);
    soon([&] { commands.reset(); });
    keepAlive.FireTimer();
    EXPECT_EQ(commands, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return exchange.expired(); }));
}

} // namespace

TEST_F(CCommTest, ACommandQueuedBehindASilentNoopEndsWhenLetGoAndTheConnectionClosesAtOnce) {
    // The server stops answering at the keep-alive NOOP; a command started meanwhile waits behind
    // it for as long as the server is silent. The console then lets go of the objects (its
    // disconnect) from an event of that wait: the command ends at once, and the connection closes
    // then and there, though the NOOP's own wait still lies beneath on the stack.
    platform::msgloop::ScopedTimerScale slow(1000.0);
    auto commands = std::make_shared<Commands>();
    ASSERT_TRUE(
        commands->Connect(FakeCorvane::address(), server.port(), true).startsWith(QLatin1String("+00000")));
    server.interruptAt("NOOP", 1, FakeCorvane::Interruption::Hold);
    std::weak_ptr<CComm> exchange = commands->Comm().shared_from_this();
    CTimer& keepAlive = commands->Comm().Timer();
    for (int i = 0; i < 30; ++i)
        keepAlive.FireTimer();

    QString queued = QStringLiteral("(not run)");
    bool closedBeneath = false;
    soon([&] {
        ASSERT_TRUE(PumpUntil([&] { return server.journal().contains("NOOP\r\n"); }));
        soon([&] {
            commands->CancelProcess();
            commands.reset();
            // Still inside the command's wait, which is inside the NOOP's.
            closedBeneath = PumpUntil([&] { return server.openConnections() == 0; });
        });
        queued = commands->UserList();
    });
    keepAlive.FireTimer(); // NOOP goes out and is never answered; the command runs inside its wait
    EXPECT_EQ(queued, NoConnection);
    EXPECT_TRUE(closedBeneath) << "the connection stayed open while a wait was on the stack";
    EXPECT_EQ(server.journal(), QList<QByteArray>{"NOOP\r\n"}) << "the command never went out";
    EXPECT_TRUE(PumpUntil([&] { return exchange.expired(); }));
}
