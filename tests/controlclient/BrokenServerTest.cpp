// The root object and the exchange against a fake server that misbehaves: replies glued
// together or cut off, greetings that are no greetings, resets in mid-upload, and calls that
// events start while another call waits.
#include "CComm.h"
#include "CSocket.h"
#include "Commands.h"
#include "ModelTestSupport.h"
#include "ServerFixture.h"
#include "platform/winsock/Winsock.h"

#include <QThread>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace cvcomm121;
using twtest::Reply;
namespace winsock = platform::winsock;

namespace {

const QString OK = QStringLiteral("+00000 OK\r\n");

// A loopback server that answers a connection with greeting bytes and no line end, for as long
// as the client takes them; it counts what went out and notes when the client has gone.
class FloodServer {
public:
    FloodServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 1) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~FloodServer() {
        stop_ = true;
        if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) ::close(listener_);
    }
    quint16 port() const { return port_; }
    qint64 sent() const { return sent_; }
    bool finished() const { return finished_; }

private:
    void Run() {
        pollfd waiting{listener_, POLLIN, 0};
        while (!stop_ && ::poll(&waiting, 1, 50) == 0) {
        }
        const int peer = stop_ ? -1 : ::accept(listener_, nullptr, nullptr);
        if (peer < 0) return;
        const QByteArray chunk(16 * 1024, 'g');
        while (!stop_) {
            pollfd writable{peer, POLLOUT, 0};
            if (::poll(&writable, 1, 50) <= 0) continue;
            const ssize_t n =
                ::send(peer, chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            if (n <= 0) break;
            sent_ += n;
        }
        ::close(peer);
        finished_ = !stop_;
    }

    int listener_ = -1;
    quint16 port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
    std::atomic<qint64> sent_{0};
};

class BrokenServerTest : public ServerFixture {
protected:
    // Runs `nested` from an event once the call in `outer` waits; the server holds its replies
    // until then.
    QString WhileWaiting(const std::function<void()>& outer, const std::function<QString()>& nested) {
        QString nestedResult;
        server.setGated(true);
        QTimer::singleShot(20, [&] {
            nestedResult = nested();
            server.setGated(false);
        });
        outer();
        return nestedResult;
    }
    // Connects while a second connect, started from an event during the wait, is refused;
    // returns what the refused one left in Response.
    QString ConnectWithANestedConnect() {
        return WhileWaiting([&] { root->Connect(); },
                            [&] {
                                root->Connect();
                                return root->Response();
                            });
    }
    // Fails when the call is still waiting after `ms`: the cases below must end long before the
    // connect limit of ten seconds.
    void Prompt(const std::function<void()>& call, int ms = 5000) {
        bool waiting = true;
        bool late = false;
        // A timer of this call's own: one left running would fire in a later test and read
        // these two after they are gone.
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, [&] { late = waiting; });
        limit.start(ms);
        call();
        waiting = false;
        EXPECT_FALSE(late) << "the call waited for the connect limit";
    }
};

TEST_F(BrokenServerTest, BytesOfAnUploadCutOffByTheServerNeverReachTheNextSession) {
    Connect();
    // The server cuts the connection once it has 64 KiB; the network takes 8 KiB per send, so
    // the rest of the upload waits in the socket object. The client's sending stops until the
    // server has cut, so the cut always finds that rest unsent, however the two threads run.
    constexpr qint64 cutAt = 64 * 1024;
    server.setResetAfterReceiving(cutAt);
    winsock::seam::SetMaxSendChunk(8 * 1024);
    CSocket& socket = std::dynamic_pointer_cast<Commands>(root->Commands())->Comm().Winsock();
    qint64 sent = 0;
    qint64 unsentAtTheCut = -1;
    socket.OnSendProgress = [&](qint32 bytesSent, qint32 bytesRemaining) {
        sent += bytesSent;
        if (unsentAtTheCut >= 0 || sent < cutAt) return;
        unsentAtTheCut = bytesRemaining;
        QDeadlineTimer deadline(5000);
        while (server.openConnections() > 0 && !deadline.hasExpired())
            QThread::msleep(1);
    };
    QByteArray line(1000, 'x');
    line += "\r\n";
    const QString big = QString::fromLatin1(line.repeated(1024)); // 1 MB
    root->FileServices()->FileWrite("big.tab", "", big);
    socket.OnSendProgress = nullptr;
    winsock::seam::SetMaxSendChunk(0);
    EXPECT_GT(unsentAtTheCut, 512 * 1024) << "the server cut the connection after the upload had gone out";
    EXPECT_EQ(root->FileServices()->Response(), QString::fromLatin1(reply::NoConnection));
    EXPECT_NE(root->PortStatus(), 7);

    server.setResetAfterReceiving(-1);
    server.clearJournal();
    root->ResetResponse();
    root->Connect();
    EXPECT_EQ(root->Response(), "");
    ASSERT_EQ(root->PortStatus(), 7);
    // The login went first on the new connection (the server took it), and no line of the old
    // file reached it (what the old connection read before its reset ends mid-line).
    ASSERT_FALSE(Journal().isEmpty());
    EXPECT_TRUE(Journal().first().startsWith(QByteArray(Account) + "\t"))
        << Journal().first().left(40).data();
    for (const QByteArray& received : Journal())
        EXPECT_NE(received, line) << "old upload data reached the new session";
}

TEST_F(BrokenServerTest, ARefusedNestedConnectChangesNothingButItsOwnReply) {
    Settings(*root);
    const QString nested = ConnectWithANestedConnect();
    EXPECT_EQ(nested, QString::fromLatin1(reply::CommandInProgress));
    EXPECT_EQ(root->PortStatus(), 7);
    EXPECT_EQ(root->Address(), twtest::FakeCorvane::address()) << "the root was reset";
    ASSERT_EQ(Journal().size(), 1);
    EXPECT_TRUE(Journal().first().startsWith(QByteArray(Account) + "\t#")) << "logged in with empty settings";
    EXPECT_EQ(root->Commands()->NoOp(), OK);

    // A connect while a command waits: the command gets its reply, the session stays.
    root->ResetResponse();
    QString inner;
    inner = WhileWaiting([&] { EXPECT_EQ(root->Commands()->NoOp(), OK); },
                         [&] {
                             root->Connect();
                             return root->Response();
                         });
    EXPECT_EQ(inner, QString::fromLatin1(reply::CommandInProgress));
    EXPECT_EQ(root->PortStatus(), 7);
    EXPECT_EQ(root->Commands()->NoOp(), OK);
}

TEST_F(BrokenServerTest, AConnectThatSucceedsLeavesResponseAsItFoundItOverANestedRefusal) {
    // A fixed stamp, so a scripted greeting still takes the challenge login.
    server.withState([](twtest::ServerState& s) { s.stamp = QStringLiteral("7.8@h"); });
    const struct {
        const char* name;
        const char* earlier; // what an earlier connect left in Response; empty: nothing
        bool bytewise;       // the greeting comes a byte at a time
    } cases[] = {
        {"nothing before, greeting whole", "", false},
        {"nothing before, greeting a byte at a time", "", true},
        {"a failed connect before, greeting whole", "-00100 Server busy\r\n", false},
        {"a failed connect before, greeting a byte at a time", "-00100 Server busy\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root->ResetResponse();
        if (*c.earlier) {
            server.scriptGreeting(Reply::text(c.earlier));
            Settings(*root);
            root->Connect();
            ASSERT_EQ(root->Response(), c.earlier);
        }
        Reply greeting = Reply::text("+00000 <7.8@h> Corvane 1.25 CTRL Server\r\n");
        if (c.bytewise) greeting.splitEvery(1);
        server.scriptGreeting(greeting);
        Settings(*root);
        const QString nested = ConnectWithANestedConnect();
        EXPECT_EQ(nested, QString::fromLatin1(reply::CommandInProgress));
        ASSERT_EQ(root->PortStatus(), 7);
        EXPECT_EQ(root->Response(), c.earlier) << "the nested refusal outlived the connect";
        root->Disconnect();
    }
}

TEST_F(BrokenServerTest, AConnectOnAConnectedRootIsRefusedAtOnceAndTheSessionStays) {
    Connect();
    Prompt([&] { root->Connect(); });
    EXPECT_EQ(root->Response(), QString::fromLatin1(reply::AlreadyConnected));
    EXPECT_EQ(root->PortStatus(), 7);
    EXPECT_EQ(root->Address(), twtest::FakeCorvane::address());
    EXPECT_TRUE(Journal().isEmpty());
    EXPECT_EQ(root->Commands()->NoOp(), OK);
}

TEST_F(BrokenServerTest, TheGreetingIsItsFirstLineAndBeginsWithPlus) {
    // The line behind the greeting is the next reply: here the login's.
    server.scriptGreeting(Reply::text("+00000 <1.2@h> Corvane 1.25\r\n-00105 Bad controller login\r\n"));
    Settings(*root);
    root->Connect();
    EXPECT_EQ(root->TimeStamp(), "1.2@h");
    EXPECT_EQ(root->Response(), "-00105 Bad controller login\r\n");

    // A good greeting with a line glued behind it reads its version alone.
    server.scriptGreeting(Reply::text("+00000 <3.4@h> Corvane 1.24\r\n+00000 OK\r\n"));
    Settings(*root, false);
    root->Connect();
    EXPECT_EQ(root->ServerVersion(), "1.24");
    EXPECT_EQ(root->ServerVersionNumeric(), 124);
    EXPECT_EQ(root->TimeStamp(), "3.4@h");
    root->Disconnect();

    // Four tokens, but no status: no greeting, and no login is sent.
    server.clearJournal();
    server.scriptGreeting(Reply::text("*00000 <5.6@h> Corvane 1.25 x\r\n"));
    Settings(*root);
    EXPECT_NE(RaisedNumber([&] { root->Connect(); }), 0);
    for (const QByteArray& line : Journal())
        EXPECT_FALSE(line.startsWith(Account)) << "a login went out";
}

TEST_F(BrokenServerTest, AGreetingCutOffEndsTheConnectAtOnce) {
    server.setCloseAfterBytes(10);
    Settings(*root);
    Prompt([&] { root->Connect(); });
    EXPECT_EQ(root->Response(), QString::fromLatin1(reply::NoConnection));
    EXPECT_EQ(root->PortStatus(), 0);
}

TEST_F(BrokenServerTest, AGreetingLongerThan4KBIsNoConnection) {
    const QByteArray padding(5000, 'g');
    const struct {
        const char* name;
        QByteArray greeting;
        bool bytewise; // also sent a byte at a time
    } cases[] = {
        {"no line end at all", QByteArray(64 * 1024, 'g'), true},
        {"ten megabytes without a line end", QByteArray(10 * 1024 * 1024, 'g'), false},
        {"a good beginning that runs on", "+00000 <1.2@h> Corvane 1.25 " + padding, true},
        {"a line end only past the limit", "+00000 <1.2@h> Corvane 1.25 " + padding + "\r\n", true},
        {"a refusal that runs on", "-00100 " + padding, true},
    };
    for (const auto& c : cases) {
        for (const bool bytewise : {false, true}) {
            if (bytewise && !c.bytewise) continue;
            SCOPED_TRACE(std::string(c.name) + (bytewise ? ", a byte at a time" : ", whole"));
            Reply greeting = Reply::text(c.greeting);
            if (bytewise) greeting.splitEvery(1);
            server.scriptGreeting(greeting);
            server.clearJournal();
            root->ResetResponse();
            Settings(*root);
            int raised = 0;
            Prompt([&] { raised = RaisedNumber([&] { root->Connect(); }); });
            // The failed connect of any server that is not one: nothing raised, nothing sent,
            // the root reset and the connection closed.
            EXPECT_EQ(raised, 0);
            EXPECT_EQ(root->Response(), QString::fromLatin1(reply::NoConnection));
            EXPECT_EQ(root->Address(), "") << "the root was not reset";
            EXPECT_EQ(root->PortStatus(), 0);
            EXPECT_TRUE(WaitFor([&] { return server.openConnections() == 0; })) << "the link stayed open";
            EXPECT_TRUE(Journal().isEmpty()) << "something was sent";
        }
    }
}

TEST_F(BrokenServerTest, AServerThatFloodsItsGreetingIsLeftAtOnce) {
    // Greeting bytes without a line end for as long as the client takes them.
    FloodServer flood;
    ASSERT_NE(flood.port(), 0);
    Settings(*root);
    root->Port(flood.port());
    int raised = 0;
    Prompt([&] { raised = RaisedNumber([&] { root->Connect(); }); });
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(root->Response(), QString::fromLatin1(reply::NoConnection));
    EXPECT_EQ(root->PortStatus(), 0);
    // The client closed its end: the flood ends, well short of what an endless read would take.
    EXPECT_TRUE(WaitFor([&] { return flood.finished(); })) << "the client kept reading";
    EXPECT_LT(flood.sent(), 16 * 1024 * 1024);
    auto own = std::dynamic_pointer_cast<Commands>(root->Commands());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Comm().HeldBytes(), 0);
}

TEST_F(BrokenServerTest, RepliesGluedTogetherAreTakenOneAtATime) {
    Connect();
    const auto cmd = root->Commands();
    const struct {
        const char* name;
        QByteArray command;
        Reply packet;
        std::function<QString()> call;
        QString first;
        QString next; // what the following NOOP gets
    } cases[] = {
        {"a list and one more line", "DOMAINLIST",
         Reply::text("+00100 OK\r\n\"a.com\"\r\n.\r\n+00000 extra\r\n"), [&] { return cmd->DomainList(); },
         "+00100 OK\r\n\"a.com\"\r\n.\r\n", "+00000 extra\r\n"},
        {"two status lines", "NOOP", Reply::text("+00000 one\r\n+00000 two\r\n"), [&] { return cmd->NoOp(); },
         "+00000 one\r\n", "+00000 two\r\n"},
        {"an error line and a status line", "USERLIST",
         Reply::text("-00012 User not found\r\n+00000 after\r\n"), [&] { return cmd->UserList(); },
         "-00012 User not found\r\n", "+00000 after\r\n"},
        {"terminator split, next reply in the last chunk", "DOMAINLIST",
         Reply::text("+00100 OK\r\n\"b.com\"\r\n.\r\n+00000 late\r\n").split({19, 22}),
         [&] { return cmd->DomainList(); }, "+00100 OK\r\n\"b.com\"\r\n.\r\n", "+00000 late\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.scriptReply(c.command, c.packet);
        EXPECT_EQ(c.call(), c.first);
        // The rest came first, so the server's own answer to this NOOP is the one after.
        // Answered from what was left over: the server stays silent on the NOOP itself.
        server.scriptReply("NOOP", Reply::silence());
        EXPECT_EQ(cmd->NoOp(), c.next);
    }
}

TEST_F(BrokenServerTest, AStrayStatusLineBeforeAListIsNoItem) {
    Connect();
    const auto cmd = root->Commands();
    const struct {
        const char* name;
        QByteArray packet;
        QString reply;
    } cases[] = {
        {"a late reply before the list", "+00000 OK\r\n+00100 OK\r\n\"a.com\"\r\n.\r\n",
         "+00100 OK\r\n\"a.com\"\r\n.\r\n"},
        {"two late replies", "+00000 OK\r\n+00000 late\r\n+00100 OK\r\n\"a.com\"\r\n.\r\n",
         "+00100 OK\r\n\"a.com\"\r\n.\r\n"},
        {"a late reply before an error", "+00000 OK\r\n-00012 Domain not found\r\n",
         "-00012 Domain not found\r\n"},
        // Without a second status line behind it the first line stays the list's own.
        {"another status number with data", "+00000 OK\r\n\"a.com\"\r\n.\r\n",
         "+00000 OK\r\n\"a.com\"\r\n.\r\n"},
        {"an empty list of another number", "+00000 OK\r\n.\r\n", "+00000 OK\r\n.\r\n"},
        {"a data line that only looks like a status line", "+00100 OK\r\n+00000 x\r\n.\r\n",
         "+00100 OK\r\n+00000 x\r\n.\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole, and a byte at a time, so the decision waits for the bytes it needs.
        for (const bool bytewise : {false, true}) {
            Reply packet = Reply::text(c.packet);
            if (bytewise) packet.splitEvery(1);
            server.scriptReply("DOMAINLIST", packet);
            EXPECT_EQ(cmd->DomainList(), c.reply) << bytewise;
        }
    }
    // Nothing was left over for the next command.
    EXPECT_EQ(cmd->NoOp(), OK);

    // Through the object model: the late reply makes no domain.
    server.withState([](twtest::ServerState& s) { s.accounts.addDomain(QStringLiteral("b.com")); });
    server.scriptReply("DOMAINLIST", Reply::text("+00000 OK\r\n+00100 OK\r\n\"b.com\"\r\n.\r\n"));
    root->Domains()->RefreshList();
    QString name = QStringLiteral("b.com");
    EXPECT_EQ(root->Domains()->Count(), 1);
    EXPECT_TRUE(root->Domains()->Exists(name));
}

TEST_F(BrokenServerTest, ALateErrorLineBeforeAListIsNotItsReply) {
    Connect();
    const auto cmd = root->Commands();
    CComm& comm = std::dynamic_pointer_cast<Commands>(cmd)->Comm();
    // The earlier command's reply came with lines behind it; they are all here before the list
    // command goes out.
    auto leaveBehind = [&](const QByteArray& late, bool bytewise) {
        Reply noop = Reply::text("+00000 OK\r\n" + late);
        if (bytewise) noop.splitEvery(1);
        server.scriptReply("NOOP", noop);
        EXPECT_EQ(cmd->NoOp(), OK);
        return WaitFor([&] { return comm.HeldBytes() == late.size(); });
    };
    const QByteArray list = "+00100 OK\r\n\"a.com\"\r\n.\r\n";
    const struct {
        const char* name;
        QByteArray late;
        QByteArray reply; // the list command's own
        QString expected;
    } cases[] = {
        {"an error line", "-00999 Late error\r\n", list, QString::fromLatin1(list)},
        {"two error lines", "-00999 Late error\r\n-00998 Later\r\n", list, QString::fromLatin1(list)},
        {"a status and an error line", "+00000 OK\r\n-00999 Late error\r\n", list, QString::fromLatin1(list)},
        {"an error line, then the list's own error", "-00999 Late error\r\n", "-00012 Domain not found\r\n",
         "-00012 Domain not found\r\n"},
    };
    for (const auto& c : cases) {
        for (const bool bytewise : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (bytewise ? ", a byte at a time" : ", whole"));
            ASSERT_TRUE(leaveBehind(c.late, bytewise));
            Reply reply = Reply::text(c.reply);
            if (bytewise) reply.splitEvery(1);
            server.scriptReply("DOMAINLIST", reply);
            EXPECT_EQ(cmd->DomainList(), c.expected);
            // Nothing was left over for the next command.
            EXPECT_EQ(cmd->NoOp(), OK);
        }
    }

    // Through the object model: the late line is no failure, and the list is read.
    server.withState([](twtest::ServerState& s) { s.accounts.addDomain(QStringLiteral("b.com")); });
    ASSERT_TRUE(leaveBehind("-00999 Late error\r\n", false));
    root->Domains()->RefreshList();
    EXPECT_EQ(root->Domains()->Response(), "");
    EXPECT_EQ(root->Domains()->Count(), 1);
}

TEST_F(BrokenServerTest, ARefusedNestedRefreshLeavesTheOuterRefreshItsOwnOutcome) {
    server.withState([](twtest::ServerState& s) {
        s.accounts.addDomain("a.com");
        s.accounts.addDomain("b.org");
    });
    Connect();
    auto domains = root->Domains();
    const QString nested = WhileWaiting([&] { domains->RefreshList(); },
                                        [&] {
                                            domains->RefreshList();
                                            return domains->Response();
                                        });
    EXPECT_EQ(nested, QString::fromLatin1(reply::CommandInProgress));
    EXPECT_EQ(domains->Response(), "");
    EXPECT_TRUE(domains->Refreshed());
    EXPECT_EQ(domains->Count(), 2);
}

TEST_F(BrokenServerTest, OnlyAWholeKeyFormIsReadAsAKey) {
    Connect();
    auto domains = root->Domains();
    QString name = "{abc";
    domains->Add(name);
    EXPECT_EQ(Journal().last(), "DOMAINADD\t{abc\r\n");
    QString key = "{2006}";
    domains->Add(key);
    EXPECT_EQ(Journal().last(), "DOMAINADD\t2006\r\n");
}

} // namespace
