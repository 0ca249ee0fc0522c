// CSocket against the fake Corvane server on 127.0.0.1.
#include "CSocket.h"
#include "modSocket.h"
#include "platform/com/ComError.h"
#include "platform/winsock/Winsock.h"
#include "tests/support/Pump.h"
#include "tests/support/fakeserver/FakeCorvane.h"

#include <QSemaphore>
#include <QTcpServer>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <vector>

using namespace cvcomm121;
using platform::com::ComError;
using twtest::FakeCorvane;
using twtest::PumpPasses;
using twtest::PumpUntil;
using twtest::Reply;
namespace winsock = platform::winsock;

namespace {

// Holds copies of what OnError passes. The handler receives several arguments by reference, so
// they have to be copied to be examined after the callback has returned.
struct ErrorEvent {
    qint16 number;
    QString description;
    qint32 scode;
    QString source;
    QString helpFile;
    qint32 helpContext;
    bool cancelDisplay;
};

// Everything a socket raises, in order, with the state it was in at that moment.
struct Recorder {
    // Entries read "name@state", for instance "connect@7", apart from the two send events, which
    // carry no state.
    std::vector<QString> log;
    // Totals waiting in the buffer at each announcement, not the size of the latest piece: two
    // reads of 3 and 5 bytes give 3 and 8.
    std::vector<qint32> arrivals;
    // Pairs of the bytes sent in one step and the bytes still to go after it.
    std::vector<std::pair<qint32, qint32>> progress;
    std::vector<ErrorEvent> errors;
    // Ids from OnConnectionRequest, to be passed to Accept on another socket. They are not written
    // to the log.
    std::vector<qint32> requests;
    int connects = 0;
    int closes = 0;
    int sendCompletes = 0;

    // Installs handlers that write into this recorder, so it has to stay in place while events can
    // arrive. The socket is captured as a raw pointer, because a shared one stored in its own
    // handlers would keep it alive for good and upset the counts in TearDown.
    void attach(CSocket& s) {
        CSocket* p = &s;
        s.OnConnect = [this, p] {
            ++connects;
            // The state is read inside the callback, which shows whether the socket changes state
            // before or after it raises the event.
            log.push_back(QStringLiteral("connect@%1").arg(p->State()));
        };
        s.OnClose = [this, p] {
            ++closes;
            log.push_back(QStringLiteral("close@%1").arg(p->State()));
        };
        s.OnDataArrival = [this, p](qint32 total) {
            arrivals.push_back(total);
            log.push_back(QStringLiteral("data:%1@%2").arg(total).arg(p->State()));
        };
        s.OnSendProgress = [this](qint32 sent, qint32 remaining) {
            progress.push_back({sent, remaining});
            log.push_back(QStringLiteral("progress"));
        };
        s.OnSendComplete = [this] {
            ++sendCompletes;
            log.push_back(QStringLiteral("sendcomplete"));
        };
        s.OnConnectionRequest = [this](qint32 id) { requests.push_back(id); };
        s.OnError = [this, p](qint16 number, QString& description, qint32 scode, const QString& source,
                              const QString& helpFile, qint32 helpContext, bool& cancelDisplay) {
            errors.push_back({number, description, scode, source, helpFile, helpContext, cancelDisplay});
            log.push_back(QStringLiteral("error:%1@%2").arg(number).arg(p->State()));
        };
    }
};

// Looks at the buffer without consuming it, so a wait condition can call it repeatedly. A variant
// that was never filled reads as an empty string, which lets such a condition simply stay false
// until data arrives.
QString peekText(CSocket& s) {
    QVariant v;
    s.PeekData(v);
    return v.toString();
}

// Port 0 makes the system choose. The probe stops listening when it goes out of scope, so a
// connect to the returned port finds no listener unless the test sets one up.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Runs the call and returns the number of the ComError it raises, or 0 if it raises none. In that
// case the two strings keep their earlier contents, so a caller that reuses them should check the
// number first. Exceptions of other types pass through.
int errorNumberOf(const std::function<void()>& call, QString* description = nullptr,
                  QString* source = nullptr) {
    try {
        call();
    } catch (const ComError& e) {
        if (description) *description = e.description();
        if (source) *source = e.source();
        return e.number();
    }
    return 0;
}

// Gives each test a fake server of its own, since gtest builds a new fixture object per test;
// scripted replies therefore do not carry over. The resolver and the send limit belong to the
// process instead and have to be put back in TearDown.
class SocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        ASSERT_EQ(modSocket::RegisteredSocketCount(), 0) << "an earlier test left a socket registered";
    }

    void TearDown() override {
        winsock::seam::SetMaxSendChunk(0);
        winsock::seam::SetResolver({});
        // Every socket of the test is gone: nothing may stay behind in the support module.
        EXPECT_EQ(modSocket::RegisteredSocketCount(), 0);
        EXPECT_EQ(modSocket::PendingLookupCount(), 0);
        EXPECT_EQ(modSocket::LookupBufferCount(), 0);
        EXPECT_EQ(modSocket::NotifyWindow(), 0u);
        EXPECT_FALSE(modSocket::WinsockStarted());
    }

    // Connected to the fake server with its greeting received (and left in the buffer).
    std::shared_ptr<CSocket> connected(Recorder& r) {
        // The recorder is attached before connecting, so on return it already holds the connect
        // event and the arrival of the greeting. Tests that count events must allow for these or
        // clear them.
        auto s = CSocket::Create();
        r.attach(*s);
        s->RemoteHost(FakeCorvane::address());
        s->RemotePort(server.port());
        s->Connect();
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_TRUE(PumpUntil([&] { return s->State() == SocketState::Connected; }));
        // The greeting may come in several pieces, so the wait is for its line end and not for the
        // first arrival.
        EXPECT_TRUE(PumpUntil([&] { return peekText(*s).endsWith(QLatin1String("\r\n")); }));
        return s;
    }

    // As a member it outlives the sockets of the test body, which leaves them a peer to the end.
    FakeCorvane server;
};

TEST_F(SocketTest, DottedAddressConnectGoesClosedConnectingConnected) {
    auto s = CSocket::Create();
    Recorder r;
    r.attach(*s);
    std::vector<qint32> states{s->State()};
    // Repeated states are dropped, so the list does not depend on how many passes the pump needs.
    auto note = [&] {
        if (states.back() != s->State()) states.push_back(s->State());
    };
    s->RemoteHost(QStringLiteral("127.0.0.1"));
    // A dotted address is known as soon as it is set; a host name leaves this empty until its
    // look-up is done.
    EXPECT_EQ(s->RemoteHostIP(), QStringLiteral("127.0.0.1"));
    s->RemotePort(server.port());
    s->Connect();
    // Sampled before any pumping, the only sure moment to see the connecting state.
    note();
    ASSERT_TRUE(PumpUntil([&] {
        note();
        return r.connects == 1;
    }));
    EXPECT_EQ(states,
              (std::vector<qint32>{SocketState::Closed, SocketState::Connecting, SocketState::Connected}));
    // 7 is the connected state, so the state changes before OnConnect is raised. Only the first
    // entry is checked because the greeting may have followed already.
    EXPECT_EQ(r.log.front(), QStringLiteral("connect@7"));
    EXPECT_EQ(s->LocalIP(), QStringLiteral("127.0.0.1"));
    EXPECT_GT(s->LocalPort(), 0);
    // The local port is the client's own end of the connection, not the one it connected to.
    EXPECT_NE(s->LocalPort(), server.port());
    EXPECT_FALSE(s->LocalHostName().isEmpty());

    ASSERT_TRUE(PumpUntil([&] { return peekText(*s).endsWith(QLatin1String("\r\n")); }));
    QString greeting;
    s->GetData(greeting);
    // The stamp differs from one connection to the next, so the expected text is built from the
    // one the server reports.
    EXPECT_TRUE(greeting.startsWith(
        QStringLiteral("+00000 <%1> Corvane 1.25 ").arg(QString::fromLatin1(server.lastStamp()))))
        << greeting.toStdString();
    EXPECT_TRUE(r.errors.empty());
}

TEST_F(SocketTest, HostNameIsResolvedFirst) {
    {
        SCOPED_TRACE("localhost: resolving, then connecting to the address found");
        auto s = CSocket::Create();
        Recorder r;
        r.attach(*s);
        s->Connect(QStringLiteral("localhost"), server.port());
        // The answer to a look-up comes through the message queue, so without pumping the socket
        // is still resolving and has no address.
        EXPECT_EQ(s->State(), SocketState::ResolvingHost);
        EXPECT_EQ(s->RemoteHostIP(), QString());
        // An error also ends the wait, so a failure shows at once and not after the time limit.
        ASSERT_TRUE(PumpUntil([&] { return r.connects == 1 || !r.errors.empty(); }));
        EXPECT_EQ(s->State(), SocketState::Connected);
        EXPECT_EQ(s->RemoteHostIP(), QStringLiteral("127.0.0.1"));
        // Which name comes back for the loopback address depends on the machine, so only its
        // presence is checked.
        EXPECT_FALSE(s->RemoteHost().isEmpty());
        EXPECT_TRUE(r.errors.empty());
    }
    {
        SCOPED_TRACE("a port out of range fails the connect after the look-up: the state stays resolved");
        auto s = CSocket::Create();
        Recorder r;
        r.attach(*s);
        // 70000 is above 65535, but the port is converted only once the address is known, so
        // Connect itself returns normally.
        s->Connect(QStringLiteral("localhost"), 70000);
        EXPECT_EQ(s->State(), SocketState::ResolvingHost);
        ASSERT_TRUE(PumpUntil([&] { return !r.errors.empty(); }));
        EXPECT_EQ(s->State(), SocketState::HostResolved);
        // With the caller of Connect long gone, the overflow arrives through OnError. With a
        // dotted address the same mistake is raised directly from Connect.
        EXPECT_EQ(r.errors[0].number, 6);
        EXPECT_EQ(r.errors[0].description, QStringLiteral("Overflow"));
        EXPECT_EQ(r.errors[0].source, QStringLiteral("CSocket.pPostGetHostEvent"));
        EXPECT_EQ(s->RemoteHostIP(), QStringLiteral("127.0.0.1"));
    }
}

TEST_F(SocketTest, RefusedConnectEndsInErrorStateWithConnectionRefused) {
    auto s = CSocket::Create();
    Recorder r;
    r.attach(*s);
    s->Connect(QStringLiteral("127.0.0.1"), freePort());
    EXPECT_EQ(s->State(), SocketState::Connecting);
    ASSERT_TRUE(PumpUntil([&] { return !r.errors.empty(); }));
    // Further passes give a second error the chance to appear before the count is checked.
    PumpPasses();
    EXPECT_EQ(s->State(), SocketState::Error);
    ASSERT_EQ(r.errors.size(), 1u);
    const ErrorEvent& e = r.errors[0];
    EXPECT_EQ(e.number, 10061);
    EXPECT_EQ(e.description, QStringLiteral("Connection refused."));
    // An error reported by the network has only a number and a text. The remaining arguments keep
    // their neutral values, unlike the overflow above, which names its source.
    EXPECT_EQ(e.scode, 0);
    EXPECT_EQ(e.source, QString());
    EXPECT_EQ(e.helpFile, QString());
    EXPECT_EQ(e.helpContext, 0);
    EXPECT_FALSE(e.cancelDisplay);
    EXPECT_EQ(r.connects, 0);
    EXPECT_EQ(s->SocketHandle(), -1) << "the socket is destroyed";
}

TEST_F(SocketTest, FailedLookUpIsAnErrorWithTheSocketStillOpen) {
    // The resolver's return value is the error code, and a non-zero one makes the look-up fail
    // without the host entry being filled.
    winsock::seam::SetResolver(
        [](const QByteArray&, winsock::HostEntry*) { return winsock::code::HostNotFound; });
    auto s = CSocket::Create();
    Recorder r;
    r.attach(*s);
    s->Connect(QStringLiteral("nowhere.invalid"), 6017);
    ASSERT_TRUE(PumpUntil([&] { return !r.errors.empty(); }));
    EXPECT_EQ(s->State(), SocketState::Error);
    EXPECT_EQ(r.errors[0].number, 11001);
    EXPECT_EQ(r.errors[0].description, QStringLiteral("Host not found."));
    // Unlike a refused connect, a failed look-up keeps the handle, so the socket still has to be
    // closed.
    EXPECT_NE(s->SocketHandle(), -1);
    s->CloseSocket();
    EXPECT_EQ(s->State(), SocketState::Closed);
    EXPECT_EQ(s->SocketHandle(), -1);
}

TEST_F(SocketTest, LargeSendReportsProgressAndCompletesOnce) {
    // Run once as the kernel takes the data and once with a stack that takes 64 KiB per call.
    for (int cap : {0, 65536}) {
        SCOPED_TRACE(cap);
        // 0 lifts the limit, so the first round runs with whatever the kernel accepts.
        winsock::seam::SetMaxSendChunk(cap);
        server.clearJournal();
        // Answers to the 1024 lines would put arrivals into the log, and the last entry would no
        // longer be the completion.
        server.setRepliesEnabled(false);
        Recorder r;
        auto s = connected(r);
        QString payload;
        // 1022 characters and the line end make 1024 bytes; 1024 such lines make 1048576, which is
        // 1 << 20.
        const QString line = QString(1022, QLatin1Char('x')) + QStringLiteral("\r\n");
        for (int i = 0; i < 1024; ++i)
            payload += line;
        ASSERT_EQ(payload.size(), 1 << 20);

        s->SendData(payload);
        EXPECT_EQ(r.sendCompletes, 0) << "completion comes from the notification path, after SendData";
        ASSERT_TRUE(PumpUntil([&] { return r.sendCompletes == 1; }));
        // A second completion would only show after more pumping.
        PumpPasses();
        EXPECT_EQ(r.sendCompletes, 1);
        EXPECT_EQ(s->PendingSendBytes(), 0);

        ASSERT_FALSE(r.progress.empty());
        qint64 sent = 0;
        // Each step must leave exactly what the steps so far have not sent, so the sizes add up to
        // the payload with nothing counted twice.
        for (const auto& [bytesSent, bytesRemaining] : r.progress) {
            sent += bytesSent;
            EXPECT_EQ(bytesRemaining, (1 << 20) - sent);
        }
        EXPECT_EQ(sent, 1 << 20);
        // The number of steps is only predictable with the limit: 1048576 / 65536 = 16, and after
        // the first step 1048576 - 65536 = 983040 remain.
        if (cap) {
            EXPECT_EQ(r.progress.size(), 16u);
            EXPECT_EQ(r.progress.front(), (std::pair<qint32, qint32>{65536, 983040}));
        }
        EXPECT_EQ(r.log.back(), QStringLiteral("sendcomplete"));
        // The client has finished once its own stack holds the data; the server may still be
        // reading.
        ASSERT_TRUE(server.waitForJournal(1024, twtest::PumpGuardMs));
        EXPECT_EQ(server.journal().join(), payload.toLatin1());
        server.setRepliesEnabled(true);
    }
}

TEST_F(SocketTest, DataThatCameWithThePeersCloseStaysReadable) {
    // The cuts fall at offsets 1, 6 and 9, which splits the 11 bytes into pieces of 1, 5, 3 and 2,
    // with the line end alone in the last.
    const Reply replies[] = {
        Reply::text("+00000 OK\r\n").thenClose(),                  // as QUIT answers
        Reply::text("+00000 OK\r\n").split({1, 6, 9}).thenClose(), // in pieces, the close right behind
    };
    for (const Reply& reply : replies) {
        SCOPED_TRACE(reply.chunks().size());
        // The pause gives the pieces a chance to be read one by one; the undivided reply needs
        // none.
        server.setChunkPause(reply.chunks().size() > 1 ? 3 : 0);
        server.scriptReply("QUIT", reply);
        Recorder r;
        auto s = connected(r);
        QString greeting;
        // Takes the greeting out of the buffer, so that the totals below count the reply alone.
        s->GetData(greeting);
        r.log.clear();
        r.arrivals.clear();

        s->SendData(QStringLiteral("QUIT\r\n"));
        ASSERT_TRUE(PumpUntil([&] { return r.closes == 1; }));
        // Every arrival came before the close, and the close left the state closed.
        ASSERT_FALSE(r.arrivals.empty());
        // The reply has 9 visible characters and a line end, 11 bytes together. The last total
        // must be 11 however many reads it took.
        EXPECT_EQ(r.arrivals.back(), 11);
        EXPECT_EQ(r.log.back(), QStringLiteral("close@0"));
        // The bound stops short of the last entry, which is the close. Send events may mix with
        // the arrivals, since the order between them is not fixed.
        for (std::size_t i = 0; i + 1 < r.log.size(); ++i)
            EXPECT_TRUE(r.log[i].startsWith(QLatin1String("data:")) ||
                        r.log[i] == QLatin1String("sendcomplete") || r.log[i] == QLatin1String("progress"))
                << r.log[i].toStdString();
        EXPECT_EQ(s->State(), SocketState::Closed);
        EXPECT_EQ(s->SocketHandle(), -1);

        // Nothing was fetched during the events: the reply is all still there.
        EXPECT_EQ(s->BytesReceived(), 11);
        QString rest;
        s->GetData(rest);
        EXPECT_EQ(rest, QStringLiteral("+00000 OK\r\n"));
        EXPECT_EQ(s->BytesReceived(), 0);
        s->CloseSocket(); // what the exchange does after a reply on a closed socket: changes nothing
        EXPECT_EQ(s->State(), SocketState::Closed);
    }
}

TEST_F(SocketTest, BytesLeftFromAClosedConnectionDoNotLeakIntoTheNextOne) {
    server.scriptGreeting(Reply::text("-00000 going away\r\n").thenClose());
    auto s = CSocket::Create();
    Recorder r;
    r.attach(*s);
    s->Connect(QStringLiteral("127.0.0.1"), server.port());
    ASSERT_TRUE(PumpUntil([&] { return r.closes == 1; }));
    // Only peeked at, so the old text is still in the buffer when the next connect begins.
    EXPECT_EQ(peekText(*s), QStringLiteral("-00000 going away\r\n"));

    s->Connect(QStringLiteral("127.0.0.1"), server.port());
    ASSERT_TRUE(PumpUntil([&] { return peekText(*s).endsWith(QLatin1String("\r\n")); }));
    // Checking the start is what matters here: bytes left over would stand in front of the new
    // greeting, while the end would look the same.
    EXPECT_TRUE(peekText(*s).startsWith(QLatin1String("+00000 <"))) << peekText(*s).toStdString();
}

TEST_F(SocketTest, EachReadBeforeAFetchAnnouncesTheWholeBuffer) {
    // A greeting would add its own bytes and arrivals to the figures below.
    server.setGreetingEnabled(false);
    // The server now holds back each piece until the test releases it, so the test decides how the
    // reads fall.
    server.setGated(true);
    server.scriptReply("TWO", Reply::text("abcdefgh").split({3}));
    Recorder r;
    auto s = CSocket::Create();
    r.attach(*s);
    s->Connect(QStringLiteral("127.0.0.1"), server.port());
    ASSERT_TRUE(PumpUntil([&] { return r.connects == 1; }));
    s->SendData(QStringLiteral("TWO\r\n"));
    // The command must have reached the server first, so that there is a reply to release.
    ASSERT_TRUE(PumpUntil([&] { return server.journalSize() == 1; }));
    server.releaseChunks(1);
    // The first piece must be announced before the second goes out, or one read could take both
    // and raise a single event for 8 bytes.
    ASSERT_TRUE(PumpUntil([&] { return r.arrivals.size() == 1; }));
    server.releaseChunks(1);
    ASSERT_TRUE(PumpUntil([&] { return r.arrivals.size() == 2; }));
    // The second figure is 3 + 5 = 8, the whole buffer, because nothing was fetched in between.
    EXPECT_EQ(r.arrivals, (std::vector<qint32>{3, 8}));
    EXPECT_EQ(s->BytesReceived(), 8);
}

TEST_F(SocketTest, GetDataTakesAtMostMaxLenAndLeavesTheRestQueued) {
    server.setGreetingEnabled(false);
    server.scriptReply("TEN", Reply::text("0123456789"));
    // The bytes 1 to 7 are all different, so each typed fetch below shows exactly which ones it
    // took.
    server.scriptReply("BYTES", Reply::text(QByteArray("\x01\x02\x03\x04\x05\x06\x07", 7)));
    Recorder r;
    auto s = CSocket::Create();
    r.attach(*s);
    s->Connect(QStringLiteral("127.0.0.1"), server.port());
    ASSERT_TRUE(PumpUntil([&] { return r.connects == 1; }));
    s->SendData(QStringLiteral("TEN\r\n"));
    ASSERT_TRUE(PumpUntil([&] { return s->BytesReceived() == 10; }));

    QVariant v;
    // No type is given, so the data comes as text; 3 of the 10 bytes go and 7 stay.
    s->GetData(v, QVariant(), 3);
    EXPECT_EQ(v.toString(), QStringLiteral("012"));
    EXPECT_EQ(s->BytesReceived(), 7);
    s->PeekData(v);
    EXPECT_EQ(v.toString(), QStringLiteral("3456789"));
    EXPECT_EQ(s->BytesReceived(), 7);
    // Asking for more than there is gives what there is, without waiting or failing.
    s->GetData(v, QVariant(), 20);
    EXPECT_EQ(v.toString(), QStringLiteral("3456789"));
    EXPECT_EQ(s->BytesReceived(), 0);
    v = QStringLiteral("untouched");
    s->GetData(v);
    EXPECT_EQ(v.toString(), QStringLiteral("untouched")) << "nothing received: vData stays";
    QString text = QStringLiteral("untouched");
    s->GetData(text, 4);
    EXPECT_EQ(text, QStringLiteral("untouched"));

    // Typed fetches read only the bytes they took.
    s->SendData(QStringLiteral("BYTES\r\n"));
    ASSERT_TRUE(PumpUntil([&] { return s->BytesReceived() == 7; }));
    // The lowest byte comes first: 01 02 03 04 makes 0x04030201.
    s->GetData(v, DataType::Long, 4);
    EXPECT_EQ(v.toInt(), 0x04030201);
    s->GetData(v, DataType::ByteArray, 1);
    EXPECT_EQ(v.toByteArray(), QByteArray("\x05"));
    s->GetData(v, DataType::Integer, 1); // one byte taken: the high byte reads as 0
    EXPECT_EQ(v.toInt(), 6);
    v = QStringLiteral("untouched");
    // Takes the last byte, 07, although it cannot deliver it: 4 + 1 + 1 + 1 uses up all 7.
    s->GetData(v, 99);
    EXPECT_EQ(v.toString(), QStringLiteral("untouched")) << "unknown type: vData stays";
    EXPECT_EQ(s->BytesReceived(), 0) << "but what was taken is gone";
}

TEST_F(SocketTest, LocalCloseWaitsForThePeer) {
    Recorder r;
    auto s = connected(r);
    // On a live connection closing only begins here. The handle stays until the peer has closed
    // too, so a caller that needs the end must wait for OnClose.
    s->CloseSocket();
    EXPECT_EQ(s->State(), SocketState::Closing);
    ASSERT_TRUE(PumpUntil([&] { return r.closes == 1; }));
    EXPECT_EQ(s->State(), SocketState::Closed);
    EXPECT_EQ(s->SocketHandle(), -1);
}

TEST_F(SocketTest, SynchronousFailuresAreRaisedWithNumberTextAndSource) {
    auto s = CSocket::Create();
    QString text, source;
    // Neither host nor port has been set, so there is no address to connect to.
    EXPECT_EQ(errorNumberOf([&] { s->Connect(); }, &text, &source), 10049);
    EXPECT_EQ(text, QStringLiteral("Cannot assign requested address."));
    EXPECT_EQ(source, QStringLiteral("CSocket.CSocket.Connect"));

    auto fresh = CSocket::Create();
    // The state is checked before any sending: a socket that never connected raises this at once,
    // and OnError is not involved.
    EXPECT_EQ(errorNumberOf([&] { fresh->SendData(QStringLiteral("NOOP\r\n")); }, &text, &source), 40006);
    EXPECT_EQ(text,
              QStringLiteral("Wrong protocol or connection state for the requested transaction or request."));
    EXPECT_EQ(source, QStringLiteral("CSocket.SendData"));

    // One above the highest port. With a dotted address there is no look-up to wait for, so the
    // overflow reaches the caller directly, and a socket whose earlier connect failed can be used
    // again.
    EXPECT_EQ(errorNumberOf([&] { s->Connect(QStringLiteral("127.0.0.1"), 65536); }, &text, &source), 6);
    EXPECT_EQ(source, QStringLiteral("CSocket.CSocket.Connect"));

    Recorder r;
    auto c = connected(r);
    // Empty data is refused even on a working connection, so callers must not send an empty
    // string.
    EXPECT_EQ(errorNumberOf([&] { c->SendData(QString()); }, &text, &source), 9);
    EXPECT_EQ(source, QStringLiteral("CSocket.SendData"));
    // The change is ignored without an error, so a caller has to choose the protocol before the
    // socket gets its handle.
    c->Protocol(1);
    EXPECT_EQ(c->Protocol(), 0) << "the protocol is fixed while a socket exists";
}

TEST_F(SocketTest, ListeningSocketHandsAcceptedConnectionsOver) {
    const quint16 port = freePort();
    auto listener = CSocket::Create();
    Recorder lr;
    lr.attach(*listener);
    // Binding comes first because it fixes the port that the client is about to use.
    listener->Bind(port, QStringLiteral("127.0.0.1"));
    listener->Listen();
    EXPECT_EQ(listener->State(), SocketState::Listening);

    auto client = CSocket::Create();
    Recorder cr;
    cr.attach(*client);
    client->Connect(QStringLiteral("127.0.0.1"), port);
    // The two sides finish independently and in no fixed order, so both are awaited.
    ASSERT_TRUE(PumpUntil([&] { return !lr.requests.empty() && cr.connects == 1; }));
    ASSERT_NE(lr.requests[0], -1);

    auto accepted = CSocket::Create();
    Recorder ar;
    ar.attach(*accepted);
    // The listener only reports the id. A separate object takes the connection over and is
    // connected at once, without pumping.
    accepted->Accept(lr.requests[0]);
    EXPECT_EQ(accepted->State(), SocketState::Connected);
    // The accepted end shares the listener's port; what sets the connection apart is the client's
    // own port, checked next.
    EXPECT_EQ(accepted->LocalPort(), port);
    EXPECT_EQ(accepted->RemotePort(), client->LocalPort());
    EXPECT_EQ(accepted->RemoteHostIP(), QStringLiteral("127.0.0.1"));
    accepted->SendData(QStringLiteral("hello"));
    ASSERT_TRUE(PumpUntil([&] { return client->BytesReceived() == 5; }));
    EXPECT_EQ(peekText(*client), QStringLiteral("hello"));
}

TEST_F(SocketTest, DatagramsGoToTheRemoteEndAndNameTheirSender) {
    const quint16 portA = freePort();
    const quint16 portB = freePort();
    auto a = CSocket::Create();
    auto b = CSocket::Create();
    Recorder ra;
    ra.attach(*a);
    // Set straight after Create, while there is no handle yet; after Bind it would have no effect.
    a->Protocol(1);
    b->Protocol(1);
    a->Bind(portA, QStringLiteral("127.0.0.1"));
    b->Bind(portB, QStringLiteral("127.0.0.1"));
    // Only b is given a remote end, and it sends without connecting first.
    b->RemoteHost(QStringLiteral("127.0.0.1"));
    b->RemotePort(portA);
    b->SendData(QStringLiteral("ping"));
    ASSERT_TRUE(PumpUntil([&] { return !ra.arrivals.empty(); }));
    EXPECT_EQ(peekText(*a), QStringLiteral("ping"));
    // Nobody told a about b, so its port and address can only come from the datagram itself. An
    // answer from a would now go back to the sender.
    EXPECT_EQ(a->RemotePort(), portB);
    EXPECT_EQ(a->RemoteHostIP(), QStringLiteral("127.0.0.1"));
}

} // namespace
