/*
 * Runs the socket layer over real loopback connections and checks that its results, error codes
 * and notifications follow the Windows Sockets rules. Notifications arrive as messages at a
 * message window; Notes unpacks and keeps them, and a test pumps the loop until the one it needs
 * is there. The fixture starts the service before a test and afterwards closes the sockets, resets
 * the test settings and stops the service. connectPair supplies a connected client and server for
 * the stream tests. LastError is read right after the call that failed.
 */
#include "platform/winsock/Winsock.h"

#include <QDeadlineTimer>
#include <QSemaphore>
#include <QThreadPool>
#include <cerrno>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace msgloop = platform::msgloop;
using namespace platform::winsock;

namespace {

// Addresses are passed in network byte order, ports in host order.
const quint32 Loopback = htonl(INADDR_LOOPBACK);

// Checks the condition before pumping, so something that has already happened returns at once.
// Running out of time only returns false; the caller has to assert on it.
template <class F> bool pumpUntil(F done, int guardMs = 10000) {
    QDeadlineTimer guard(guardMs);
    while (!done()) {
        if (guard.hasExpired()) return false;
        msgloop::WaitForEvents(5);
    }
    return true;
}

// A few passes of the loop: long enough for a level-triggered notifier to fire again and again.
void pumpAWhile() {
    // That a message doesn't come can only be shown by pumping on for a while, so this runs before
    // the checks that a count has not grown.
    for (int i = 0; i < 20; ++i)
        msgloop::WaitForEvents(2);
}

struct Note {
    Socket socket;
    int event;
    int error;
    bool operator==(const Note&) const = default;
};

// Lets a failed comparison print the notes in readable form.
std::ostream& operator<<(std::ostream& os, const Note& n) {
    return os << "{socket " << n.socket << ", event " << n.event << ", error " << n.error << "}";
}

// The notification window of a test: records every socket message in arrival order.
class Notes {
public:
    Notes() {
        window = msgloop::CreateMessageWindow(QStringLiteral("STATIC"), QStringLiteral("NOTES"));
        // The procedure keeps a pointer to this object, so the destructor has to destroy the
        // window. message is already set here, although declared further down, because member
        // initialisers run before the constructor's body.
        msgloop::SetWindowProcedure(window,
                                    [this](msgloop::WindowHandle, quint32 m, msgloop::WParam w,
                                           msgloop::LParam l) -> msgloop::LResult {
                                        // The event is in the low 16 bits of l and the error in
                                        // the high 16: 0x27460020 gives event 0x20 and error
                                        // 0x2746, which is 10054. The cast to unsigned keeps the
                                        // shift from copying the sign bit.
                                        if (m == message)
                                            all.push_back(
                                                {static_cast<Socket>(w), static_cast<int>(l & 0xFFFF),
                                                 static_cast<int>((static_cast<quint32>(l) >> 16) & 0xFFFF)});
                                        return 0;
                                    });
    }
    ~Notes() { msgloop::DestroyMessageWindow(window); }

    // Listener, client and server share one window, so notes are picked by socket; arrival order
    // is kept.
    std::vector<Note> of(Socket s) const {
        std::vector<Note> out;
        for (const Note& n : all)
            if (n.socket == s) out.push_back(n);
        return out;
    }
    int count(Socket s, int event) const {
        int c = 0;
        for (const Note& n : all)
            c += n.socket == s && n.event == event;
        return c;
    }
    // times is the total since the test began, as nothing empties the list: 2 is met by one
    // earlier note and one new one.
    bool waitFor(Socket s, int event, int times = 1) {
        return pumpUntil([&] { return count(s, event) >= times; });
    }

    msgloop::WindowHandle window = 0;
    const quint32 message = msgloop::RegisterWindowMessage(QStringLiteral("tw.test.SocketMessage"));
    std::vector<Note> all;
};

class WinsockTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartupData data;
        ASSERT_EQ(Startup(0x0101, &data), 0);
    }
    // The sockets are closed while the service still runs and the notification window still
    // exists. The send limit and the resolver would otherwise carry over into the next test.
    void TearDown() override {
        for (Socket s : open)
            CloseSocket(s);
        seam::SetMaxSendChunk(0);
        seam::SetResolver({});
        Cleanup();
    }

    // Sockets recorded here are closed in TearDown, so a test that closes one itself also takes it
    // off the list.
    Socket make(SocketType type = SocketType::Stream) {
        const Socket s = CreateSocket(type);
        if (s != InvalidSocket) open.push_back(s);
        return s;
    }

    // A listening socket on 127.0.0.1 and a client connected to it, accepted on the server side.
    void connectPair(Socket* client, Socket* server) {
        // A failed assertion in here leaves only this function, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        const Socket listener = make();
        // Port 0 lets the system choose a free port, which GetSockName then reads back for the
        // client.
        ASSERT_EQ(Bind(listener, Loopback, 0), 0);
        ASSERT_EQ(Listen(listener, 5), 0);
        quint16 port = 0;
        ASSERT_EQ(GetSockName(listener, nullptr, &port), 0);
        ASSERT_EQ(AsyncSelect(listener, notes.window, notes.message, FdAll), 0);

        *client = make();
        ASSERT_EQ(AsyncSelect(*client, notes.window, notes.message, FdAll), 0);
        // AsyncSelect has made the socket non-blocking, so a connect that is under way returns
        // SocketError with WouldBlock; its outcome follows as FdConnect.
        ASSERT_EQ(Connect(*client, Loopback, port), SocketError);
        ASSERT_EQ(LastError(), code::WouldBlock);
        ASSERT_TRUE(notes.waitFor(listener, FdAccept));
        quint32 peer = 0;
        *server = Accept(listener, &peer);
        ASSERT_NE(*server, InvalidSocket);
        open.push_back(*server);
        EXPECT_EQ(peer, Loopback);
        ASSERT_EQ(AsyncSelect(*server, notes.window, notes.message, FdAll), 0);
        ASSERT_TRUE(notes.waitFor(*client, FdConnect));
        ASSERT_TRUE(notes.waitFor(*server, FdWrite));
    }

    // Stops at the first Recv that returns 0 or less, so the end of the connection and a lack of
    // waiting data look the same. The socket must be non-blocking, or the last Recv would wait.
    QByteArray recvAll(Socket s) {
        QByteArray all;
        char buffer[4096];
        int n;
        while ((n = Recv(s, buffer, sizeof buffer)) > 0)
            all.append(buffer, n);
        return all;
    }

    Notes notes;
    std::vector<Socket> open;
};

TEST(WinsockErrors, ErrnoAndResolverErrorsBecomeWindowsSocketsCodes) {
    // Several errno values may share one code: EINPROGRESS and EAGAIN both give 10035, ENOTSOCK
    // and EBADF both give 10038.
    const struct {
        int errnoValue;
        int expected;
    } cases[] = {
        {EINPROGRESS, 10035},  {EAGAIN, 10035},     {ECONNREFUSED, 10061},  {ECONNRESET, 10054},
        {ETIMEDOUT, 10060},    {EADDRINUSE, 10048}, {EADDRNOTAVAIL, 10049}, {ENETUNREACH, 10051},
        {EHOSTUNREACH, 10065}, {ENOTSOCK, 10038},   {EBADF, 10038},         {EINVAL, 10022},
        {EMFILE, 10024},       {ENOTCONN, 10057},   {EISCONN, 10056},       {EALREADY, 10037},
        {ECONNABORTED, 10053}, {EMSGSIZE, 10040},   {ENOBUFS, 10055},       {EACCES, 10013},
        {EINTR, 10004},        {EOPNOTSUPP, 10045}, {EAFNOSUPPORT, 10047},  {EPROTONOSUPPORT, 10043},
        {ENOENT, 10107},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorFromErrno(c.errnoValue), c.expected) << "errno " << c.errnoValue;
    // Resolver errors are a numbering of their own, apart from errno, and so have their own
    // function; 0 stays 0.
    EXPECT_EQ(ErrorFromResolver(EAI_NONAME), 11001);
    EXPECT_EQ(ErrorFromResolver(EAI_AGAIN), 11002);
    EXPECT_EQ(ErrorFromResolver(EAI_FAIL), 11003);
    EXPECT_EQ(ErrorFromResolver(0), 0);
}

TEST(WinsockService, StartupNeedsVersionOneOneAndSocketsNeedTheService) {
    // This test uses no fixture because it starts and stops the service itself, and its first
    // checks mean something only while the service is down.
    ASSERT_FALSE(IsStarted()) << "an earlier test left the service running";
    EXPECT_EQ(CreateSocket(SocketType::Stream), InvalidSocket);
    EXPECT_EQ(LastError(), code::NotInitialised);
    // The major version is in the low byte, so 0x0001 asks for 1.0 and 0x0101 for 1.1. Startup
    // returns its error code directly instead of SocketError.
    EXPECT_EQ(Startup(0x0001, nullptr), code::VersionNotSupported);
    EXPECT_EQ(Startup(0x0000, nullptr), code::VersionNotSupported);
    StartupData data;
    ASSERT_EQ(Startup(0x0101, &data), 0);
    EXPECT_EQ(data.version, 0x0101);
    EXPECT_GT(data.maxUdpDatagram, 512);
    EXPECT_TRUE(IsStarted());
    EXPECT_EQ(Cleanup(), 0);
    // The refused Startup calls didn't count, so a single Cleanup ends the service and a second
    // has nothing to end.
    EXPECT_EQ(Cleanup(), SocketError);
    EXPECT_EQ(LastError(), code::NotInitialised);
    seam::FailNextStartup(code::SystemNotReady);
    EXPECT_EQ(Startup(0x0101, &data), code::SystemNotReady);
    EXPECT_FALSE(IsStarted());
}

TEST_F(WinsockTest, HandlesAreNeverReused) {
    std::vector<Socket> seen;
    for (int i = 0; i < 20; ++i) {
        // Each socket is closed before the next is made, which is when the system tends to give
        // out the same descriptor again. A handle that stays unique keeps a late message for a
        // closed socket from being taken for a new one's.
        const Socket s = CreateSocket(SocketType::Stream);
        ASSERT_NE(s, InvalidSocket);
        EXPECT_GT(s, 0);
        for (Socket earlier : seen)
            EXPECT_NE(s, earlier);
        seen.push_back(s);
        EXPECT_EQ(CloseSocket(s), 0);
    }
    EXPECT_EQ(CloseSocket(seen.front()), SocketError);
    EXPECT_EQ(LastError(), code::NotSocket);
}

TEST_F(WinsockTest, ConnectReportsConnectThenWriteAndReadIsReArmedOnlyByRecv) {
    Socket client, server;
    ASSERT_NO_FATAL_FAILURE(connectPair(&client, &server));
    EXPECT_EQ(notes.of(client), (std::vector<Note>{{client, FdConnect, 0}, {client, FdWrite, 0}}));

    ASSERT_EQ(Send(server, "hello", 5), 5);
    ASSERT_TRUE(notes.waitFor(client, FdRead));
    ASSERT_EQ(Send(server, "world", 5), 5);
    pumpAWhile();
    EXPECT_EQ(notes.count(client, FdRead), 1) << "one read notification until the application reads";

    // Reading 3 of the 10 bytes arms the notification again, and the 7 left cause the second
    // FdRead. recvAll then takes "loworld"; nothing is left to announce, so the count stays at 2.
    char buffer[3];
    ASSERT_EQ(Recv(client, buffer, 3), 3);
    ASSERT_TRUE(notes.waitFor(client, FdRead, 2)) << "data still waiting: announced again";
    EXPECT_EQ(recvAll(client), "loworld");
    pumpAWhile();
    EXPECT_EQ(notes.count(client, FdRead), 2);
    EXPECT_EQ(notes.count(client, FdClose), 0);
}

TEST_F(WinsockTest, PeerCloseIsReportedOnceAndOnlyAfterTheDataBeforeIt) {
    Socket client, server;
    ASSERT_NO_FATAL_FAILURE(connectPair(&client, &server));
    ASSERT_EQ(Send(server, "+00000 OK\r\n", 11), 11);
    ASSERT_EQ(CloseSocket(server), 0);
    // connectPair records the server last, so this removes exactly the socket just closed.
    open.pop_back();

    ASSERT_TRUE(notes.waitFor(client, FdRead));
    pumpAWhile();
    EXPECT_EQ(notes.count(client, FdClose), 0) << "the close waits behind unread data";
    EXPECT_EQ(recvAll(client), "+00000 OK\r\n");
    ASSERT_TRUE(notes.waitFor(client, FdClose));
    pumpAWhile();
    const std::vector<Note> seen = notes.of(client);
    EXPECT_EQ(seen.back(), (Note{client, FdClose, 0}));
    EXPECT_EQ(notes.count(client, FdClose), 1);
    char c;
    // The close has been reported, but reading still gives the normal end of the stream, 0, and
    // not an error.
    EXPECT_EQ(Recv(client, &c, 1), 0);
}

TEST_F(WinsockTest, AbortiveCloseByThePeerIsAResetClose) {
    // The peer here is a plain socket that closes with a reset.
    const int raw = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(raw, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = Loopback;
    ASSERT_EQ(::bind(raw, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(raw, 1), 0);
    // The bind left the port to the system; the address is read back to learn which one it chose.
    socklen_t len = sizeof a;
    ::getsockname(raw, reinterpret_cast<sockaddr*>(&a), &len);

    const Socket client = make();
    ASSERT_EQ(AsyncSelect(client, notes.window, notes.message, FdAll), 0);
    Connect(client, Loopback, ntohs(a.sin_port));
    ASSERT_TRUE(notes.waitFor(client, FdConnect));
    const int peer = ::accept(raw, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    // Lingering switched on with a time of zero makes close send a reset instead of the orderly
    // end, so FdClose carries an error.
    linger hard{1, 0};
    ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    ::close(peer);
    ::close(raw);

    ASSERT_TRUE(notes.waitFor(client, FdClose));
    EXPECT_EQ(notes.of(client).back(), (Note{client, FdClose, code::ConnectionReset}));
}

TEST_F(WinsockTest, RefusedConnectIsReportedByTheConnectNotification) {
    // A port that was just free: nothing listens there.
    const Socket probe = make();
    ASSERT_EQ(Bind(probe, Loopback, 0), 0);
    quint16 port = 0;
    GetSockName(probe, nullptr, &port);
    CloseSocket(probe);
    open.pop_back();

    const Socket client = make();
    ASSERT_EQ(AsyncSelect(client, notes.window, notes.message, FdAll), 0);
    // Even a refusal isn't returned here: the call reports WouldBlock, and the error comes with
    // FdConnect.
    EXPECT_EQ(Connect(client, Loopback, port), SocketError);
    EXPECT_EQ(LastError(), code::WouldBlock);
    ASSERT_TRUE(notes.waitFor(client, FdConnect));
    pumpAWhile();
    // The whole list is compared, so a write or close notification after the failed connect would
    // also fail the test.
    EXPECT_EQ(notes.of(client), (std::vector<Note>{{client, FdConnect, code::ConnectionRefused}}));
}

TEST_F(WinsockTest, PartialSendsContinueOnWriteNotificationsAndArriveInOrder) {
    // At most 8192 bytes go out per call, so 100000 bytes need at least 13 sends: 12 full ones
    // make 98304, and 1696 remain.
    seam::SetMaxSendChunk(8192);
    Socket client, server;
    ASSERT_NO_FATAL_FAILURE(connectPair(&client, &server));
    QByteArray data(100000, Qt::Uninitialized);
    for (int i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7);

    qsizetype offset = 0;
    QByteArray received;
    // The connection itself may already have brought a write notification, so the loop waits for
    // one more than counted so far.
    int writes = notes.count(client, FdWrite);
    while (offset < data.size()) {
        const int n = Send(client, data.constData() + offset, static_cast<int>(data.size() - offset));
        if (n > 0) {
            if (offset == 0) {
                EXPECT_EQ(n, 8192);
            }
            offset += n;
        } else {
            // Only a full buffer is accepted as a reason for sending nothing; offset stays put and
            // the same bytes are tried again.
            ASSERT_EQ(LastError(), code::WouldBlock);
        }
        if (offset < data.size()) {
            ASSERT_TRUE(notes.waitFor(client, FdWrite, writes + 1))
                << "rest waits for the write notification";
            writes = notes.count(client, FdWrite);
        }
        // Emptying the server's side in every round keeps its buffer from filling up and stalling
        // the sender.
        received += recvAll(server);
    }
    // The last bytes may still be on their way when the sending loop ends.
    ASSERT_TRUE(pumpUntil([&] {
        received += recvAll(server);
        return received.size() >= data.size();
    }));
    EXPECT_EQ(received, data);
}

TEST_F(WinsockTest, DatagramsCarryTheirSender) {
    const Socket a = make(SocketType::Datagram);
    const Socket b = make(SocketType::Datagram);
    ASSERT_EQ(Bind(a, Loopback, 0), 0);
    ASSERT_EQ(Bind(b, Loopback, 0), 0);
    quint16 portA = 0, portB = 0;
    GetSockName(a, nullptr, &portA);
    GetSockName(b, nullptr, &portB);
    ASSERT_EQ(AsyncSelect(b, notes.window, notes.message, FdAll), 0);
    ASSERT_EQ(SendTo(a, "ping", 4, Loopback, portB), 4);
    ASSERT_TRUE(notes.waitFor(b, FdRead));
    char buffer[16];
    quint32 from = 0;
    quint16 fromPort = 0;
    ASSERT_EQ(RecvFrom(b, buffer, sizeof buffer, &from, &fromPort), 4);
    // The received bytes have no terminating zero, so the length is given.
    EXPECT_EQ(QByteArray(buffer, 4), "ping");
    EXPECT_EQ(from, Loopback);
    EXPECT_EQ(fromPort, portA);
    int type = 0;
    EXPECT_EQ(GetSocketOption(b, Option::Type, &type), 0);
    EXPECT_EQ(type, 2);
}

TEST_F(WinsockTest, NameLookUpsReportTheirHandleAndCanBeCancelled) {
    std::vector<std::pair<msgloop::WParam, int>> done;
    const quint32 lookupMessage = msgloop::RegisterWindowMessage(QStringLiteral("tw.test.LookupMessage"));
    // Takes the place of the procedure Notes installed, so notes.all gets nothing more in this
    // test. Here w carries the look-up's handle and the high half of l its error.
    msgloop::SetWindowProcedure(
        notes.window,
        [&](msgloop::WindowHandle, quint32 m, msgloop::WParam w, msgloop::LParam l) -> msgloop::LResult {
            if (m == lookupMessage)
                done.push_back({w, static_cast<int>((static_cast<quint32>(l) >> 16) & 0xFFFF)});
            return 0;
        });

    {
        SCOPED_TRACE("the system resolver finds localhost");
        auto entry = std::make_shared<HostEntry>();
        const LookupHandle h = AsyncGetHostByName(notes.window, lookupMessage, "localhost", entry);
        ASSERT_NE(h, 0);
        ASSERT_TRUE(pumpUntil([&] { return !done.empty(); }));
        EXPECT_EQ(done.back(), (std::pair<msgloop::WParam, int>{static_cast<msgloop::WParam>(h), 0}));
        EXPECT_FALSE(entry->name.isEmpty());
        EXPECT_TRUE(entry->addresses.contains(Loopback));
    }
    {
        SCOPED_TRACE("an unknown name reports the resolver's error");
        seam::SetResolver([](const QByteArray&, HostEntry*) { return code::HostNotFound; });
        const LookupHandle h =
            AsyncGetHostByName(notes.window, lookupMessage, "nowhere", std::make_shared<HostEntry>());
        // done keeps the results of the earlier block, so the second entry is this look-up's.
        ASSERT_TRUE(pumpUntil([&] { return done.size() == 2; }));
        EXPECT_EQ(done.back(), (std::pair<msgloop::WParam, int>{static_cast<msgloop::WParam>(h), 11001}));
    }
    {
        SCOPED_TRACE("a cancelled look-up never reports and never writes its result");
        // The two semaphores hold the resolver at a known point: entered tells that it is running,
        // release lets it finish. The cancel thus falls in the middle of the look-up.
        QSemaphore entered, release;
        seam::SetResolver([&](const QByteArray&, HostEntry* out) {
            entered.release();
            release.acquire();
            out->name = "late";
            out->addresses = {Loopback};
            return 0;
        });
        auto entry = std::make_shared<HostEntry>();
        const LookupHandle h = AsyncGetHostByName(notes.window, lookupMessage, "slow", entry);
        ASSERT_TRUE(entered.tryAcquire(1, 10000));
        EXPECT_EQ(PendingLookups(), 1);
        EXPECT_EQ(CancelAsyncRequest(h), 0);
        EXPECT_EQ(PendingLookups(), 0);
        release.release();
        // The resolver uses the semaphores of this block by reference, so it must be done before
        // they go. Only then can the checks show that its late result was dropped.
        QThreadPool::globalInstance()->waitForDone(10000);
        pumpAWhile();
        EXPECT_EQ(done.size(), 2u);
        EXPECT_TRUE(entry->name.isEmpty());
        EXPECT_EQ(CancelAsyncRequest(h), SocketError);
        EXPECT_EQ(LastError(), code::InvalidArgument);
    }
}

TEST_F(WinsockTest, ReverseLookUpOfLoopbackFindsAName) {
    // The name depends on the machine's own set-up, so only its presence is checked.
    QByteArray name;
    EXPECT_EQ(GetHostByAddr(Loopback, &name), 0);
    EXPECT_FALSE(name.isEmpty());
}

TEST(WinsockAddresses, OnlyStrictDottedQuadsAreAddresses) {
    EXPECT_EQ(InetAddr(QStringLiteral("127.0.0.1")), htonl(0x7F000001));
    // Read from the high byte down, 0x0A000102 is 10, 0, 1, 2.
    EXPECT_EQ(InetNtoa(htonl(0x0A000102)), QStringLiteral("10.0.1.2"));
    EXPECT_TRUE(IsDottedAddress(QStringLiteral("255.255.255.255")));
    EXPECT_TRUE(IsDottedAddress(QStringLiteral("0.0.0.0")));
    for (const char* bad :
         {"localhost", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1..2.3", "1.2.3.4 ", "a.b.c.d", "", "1.2.3.-4"})
        EXPECT_FALSE(IsDottedAddress(QString::fromLatin1(bad))) << bad;
}

} // namespace
