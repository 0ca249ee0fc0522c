// The root object against the fake server: login in both forms, what failures leave behind,
// cancelling, disconnecting, and a greeting that cannot be read.
#include "CComm.h"
#include "CTimer.h"
#include "Commands.h"
#include "ServerFixture.h"

#include <QCryptographicHash>
#include <QTimer>

using namespace cvcomm121;
using twtest::Reply;

namespace {

class RootServerTest : public ServerFixture {};

} // namespace

TEST_F(RootServerTest, PlainAndMd5LoginsSucceed) {
    Connect(false);
    EXPECT_EQ(root->ServerVersion(), "1.25");
    EXPECT_EQ(root->ServerVersionNumeric(), 125);
    EXPECT_EQ(root->TimeStamp(), QString::fromLatin1(server.lastStamp()));
    root->Disconnect();
    server.waitForJournal(1, 5000);

    auto md5 = std::make_shared<ZARivovi>();
    Settings(*md5);
    server.clearJournal();
    md5->Connect();
    EXPECT_EQ(md5->Response(), "");
    EXPECT_EQ(md5->PortStatus(), 7);
    // The secret answers the challenge of this connection; the password itself is not sent.
    const QByteArray digest =
        QCryptographicHash::hash("<" + server.lastStamp() + ">" + Secret, QCryptographicHash::Md5).toHex();
    ASSERT_TRUE(server.waitForJournal(1, 5000));
    EXPECT_EQ(Journal().value(0), QByteArray(Account) + "\t#" + digest + "\r\n");
}

TEST_F(RootServerTest, PlainLoginSendsThePassword) {
    Connect(false);
    root->Disconnect();
    // The journal was cleared after the login; reconnect and look at the first line.
    auto again = std::make_shared<ZARivovi>();
    Settings(*again, false);
    again->Connect();
    ASSERT_TRUE(server.waitForJournal(2, 5000));
    EXPECT_EQ(Journal().last(), QByteArray(Account) + "\t" + Secret + "\r\n");
}

TEST_F(RootServerTest, AWrongPasswordResetsEverythingButStampAndResponse) {
    Settings(*root);
    root->Password("wrong");
    const auto domains = root->Domains();
    root->Connect();
    EXPECT_EQ(root->Response(), "-00105 Bad controller login\r\n");
    EXPECT_EQ(root->TimeStamp(), QString::fromLatin1(server.lastStamp()));
    EXPECT_EQ(root->Address(), "");
    EXPECT_EQ(root->Port(), 6017);
    EXPECT_EQ(root->UserName(), "");
    EXPECT_EQ(root->Password(), "");
    EXPECT_EQ(root->PortStatus(), 0);
    EXPECT_NE(root->Domains(), domains);

    // Whatever the server answers is kept whole.
    server.withState([](twtest::ServerState& s) { s.controlAccounts.clear(); });
    server.scriptReply("ADMIN", Reply::text("-00105 Invalid controller account\r\n"));
    Settings(*root);
    root->Connect();
    EXPECT_EQ(root->Response(), "-00105 Invalid controller account\r\n");
}

TEST_F(RootServerTest, CancelWhileConnectingAndWhileLoggingIn) {
    server.setGreetingEnabled(false);
    Settings(*root);
    QTimer::singleShot(50, [this] { root->CancelConnect(); });
    root->Connect();
    EXPECT_EQ(root->Response(), "-99997 Connection Canceled\r\n");
    EXPECT_EQ(root->Address(), "");

    // The greeting comes, the login line is never answered.
    server.setGreetingEnabled(true);
    server.withState([](twtest::ServerState& s) { s.controlAccounts.clear(); });
    server.setRepliesEnabled(false);
    server.clearJournal();
    Settings(*root);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (server.journalSize() > 0) root->CancelConnect();
    });
    poll.start(5);
    root->Connect();
    EXPECT_EQ(root->Response(), "-00110 Bad controller login\r\n");
    EXPECT_EQ(root->Address(), "");
}

TEST_F(RootServerTest, DisconnectQuitsAndResetsButNotOverALostConnection) {
    Connect();
    root->Disconnect();
    ASSERT_TRUE(server.waitForJournal(1, 5000));
    EXPECT_EQ(Journal().last(), "QUIT\r\n");
    EXPECT_EQ(root->Address(), "");
    EXPECT_EQ(root->PortStatus(), 0);
    EXPECT_EQ(root->Response(), "");

    Connect();
    server.dropConnections();
    ASSERT_TRUE(WaitFor([&] { return root->PortStatus() != 7; }));
    root->Disconnect();
    EXPECT_EQ(root->Address(), twtest::FakeCorvane::address()) << "settings stay";
    EXPECT_EQ(root->PortStatus(), 0);
}

// A Disconnect from an event while a command waits (the console's, during long work): when the
// command's reply has come in whole the connection still answers, so QUIT goes out behind it and
// the command still gets its reply; a reply not yet in is not waited for: nothing more is sent,
// and the command ends without it.
TEST_F(RootServerTest, DisconnectDuringACommandLogsOutBehindAnAnsweredReplyOnly) {
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "its reply came in" : "its reply is still held by the server");
        Connect();
        server.setGated(true);
        QString reply;
        bool disconnected = false;
        QTimer during;
        during.setInterval(2);
        QObject::connect(&during, &QTimer::timeout, [&] {
            if (disconnected || server.heldChunks() == 0) return;
            disconnected = true;
            if (answered) {
                server.setGated(false);
                const auto own = std::dynamic_pointer_cast<Commands>(root->Commands());
                // The whole reply, which may come in several chunks, not only its first bytes.
                ASSERT_TRUE(WaitFor([&] { return own->Comm().WaitingReplyAnswered(); }));
            }
            root->Disconnect();
        });
        during.start();
        reply = root->Commands()->DomainList();
        during.stop();
        server.setGated(false);
        ASSERT_TRUE(disconnected);
        EXPECT_EQ(root->PortStatus(), 0);
        if (answered) {
            ASSERT_TRUE(server.waitForJournal(2, 5000));
            EXPECT_EQ(Journal(), (QList<QByteArray>{"DOMAINLIST\t*\r\n", "QUIT\r\n"}));
            EXPECT_TRUE(reply.startsWith(QLatin1String("+00100 OK")))
                << reply.toStdString() << " (the reply beneath)";
        } else {
            EXPECT_EQ(Journal(), QList<QByteArray>{"DOMAINLIST\t*\r\n"});
            EXPECT_EQ(reply, "-99999 NO CONNECTION\r\n");
        }
    }
}

TEST_F(RootServerTest, AGreetingThatCannotBeReadClosesTheConnection) {
    server.scriptGreeting(Reply::text("+00000 <1.2@fake> Corvane\r\n"));
    Settings(*root);
    root->KeepAlive(true);
    int error = 0;
    try {
        root->Connect();
    } catch (const platform::com::ComError& e) {
        error = e.number();
    }
    EXPECT_EQ(error, platform::com::err::SubscriptOutOfRange);
    EXPECT_EQ(root->Address(), twtest::FakeCorvane::address()) << "no reset";
    EXPECT_NE(root->PortStatus(), 7) << "no open connection left behind that looks like a good one";
    auto own = std::dynamic_pointer_cast<cvcomm121::Commands>(root->Commands());
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(own->Comm().Timer().Enabled());
    EXPECT_FALSE(own->Comm().TimerConnect().Enabled());
    EXPECT_TRUE(WaitFor([&] { return server.openConnections() == 0; }));
    EXPECT_EQ(server.journalSize(), 0) << "no login";
}

TEST_F(RootServerTest, Md5WithoutAStampSendsNothing) {
    server.scriptGreeting(Reply::text("+00000 <> Corvane 1.25 CTRL Server\r\n"));
    Settings(*root);
    root->Connect();
    EXPECT_EQ(root->Response(), "-00110 Bad controller login\r\n");
    EXPECT_EQ(root->Address(), "");
    EXPECT_TRUE(WaitFor([&] { return server.openConnections() == 0; }));
    EXPECT_EQ(server.journalSize(), 0) << "the password never left";
}

TEST_F(RootServerTest, VersionsFromTheGreeting) {
    const std::pair<const char*, qint32> cases[] = {{"1.2.3", 102}, {"1.25a", 125}, {"", 0}, {"1.23", 123}};
    for (const auto& [version, number] : cases) {
        server.withState([](twtest::ServerState& s) { s.stamp = QStringLiteral("42.7@fake"); });
        server.scriptGreeting(
            Reply::text(QByteArray("+00000 <42.7@fake> Corvane ") + version + " CTRL Server\r\n"));
        auto r = std::make_shared<ZARivovi>();
        Settings(*r);
        r->Connect();
        EXPECT_EQ(r->Response(), "") << version;
        EXPECT_EQ(r->ServerVersion(), version);
        EXPECT_EQ(r->ServerVersionNumeric(), number) << version;
        r->Disconnect();
    }
}

TEST_F(RootServerTest, TheSameObjectConnectsAgainAfterEachReset) {
    // A failed connect and a disconnect replace the children while the old exchange still
    // lives; the new one must still reach the server.
    Settings(*root);
    root->Password("wrong");
    root->Connect();
    EXPECT_EQ(root->Response(), "-00105 Bad controller login\r\n");
    for (int round = 0; round < 2; ++round) {
        root->ResetResponse();
        Connect();
        const auto held = root->Domains(); // a caller that keeps an old child keeps the old exchange
        root->Disconnect();
        EXPECT_EQ(root->Response(), "") << round;
        EXPECT_NE(root->Domains(), held);
    }
}
