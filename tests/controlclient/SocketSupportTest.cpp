// The support module behind CSocket: error texts, word helpers, the notification window and the
// registries that lead notifications back to their socket objects.
#include "CSocket.h"
#include "modSocket.h"
#include "platform/com/ComError.h"
#include "platform/winsock/Winsock.h"
#include "tests/support/Pump.h"

#include <QSemaphore>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <netinet/in.h>

using namespace cvcomm121;
using platform::com::ComError;
using twtest::PumpPasses;
using twtest::PumpUntil;
namespace msgloop = platform::msgloop;
namespace winsock = platform::winsock;

namespace {

// Each test runs between two checks of state that the whole process shares, because a socket left
// registered would falsify the counts of the next one. Locals of a test body are destroyed before
// TearDown runs, so the zeros expected there show that releasing the last reference is enough to
// clean up.
class SocketSupportTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs on top of leftovers.
    void SetUp() override { ASSERT_EQ(modSocket::RegisteredSocketCount(), 0); }
    void TearDown() override {
        // A gated resolver holds references to semaphores of the finished test body, so it must
        // not stay installed for a later look-up.
        winsock::seam::SetResolver({});
        EXPECT_EQ(modSocket::RegisteredSocketCount(), 0);
        EXPECT_EQ(modSocket::PendingLookupCount(), 0);
        EXPECT_EQ(modSocket::LookupBufferCount(), 0);
        EXPECT_EQ(modSocket::NotifyWindow(), 0u);
    }

    // Look-ups that signal `entered` when they start and finish only once `release` is given.
    static void gateResolver(QSemaphore& entered, QSemaphore& release) {
        // Both semaphores are captured by reference and must live until the look-up has returned.
        // That is why the tests wait for the thread pool before they end.
        winsock::seam::SetResolver([&](const QByteArray&, winsock::HostEntry* out) {
            entered.release();
            // This blocks the thread of the look-up, not the test thread, which meanwhile waits on
            // `entered` or inspects the counts.
            release.acquire();
            out->name = "late.example";
            out->addresses = {htonl(0x7F000001)};
            return 0;
        });
    }

    // A socket looking up "slow.example" to connect; `reached` turns true on any outcome.
    static std::shared_ptr<CSocket> connectingSocket(bool& reached) {
        auto s = CSocket::Create();
        // The handlers are set before Connect so that no outcome slips by. They refer to the
        // caller's flag, which therefore has to be declared before the socket.
        s->OnConnect = [&reached] { reached = true; };
        s->OnError = [&reached](qint16, QString&, qint32, const QString&, const QString&, qint32, bool&) {
            reached = true;
        };
        s->Connect(QStringLiteral("slow.example"), 6017);
        return s;
    }

    // A socket object with a registered handle (bound to an ephemeral loopback port).
    static std::shared_ptr<CSocket> registered() {
        auto s = CSocket::Create();
        // Binding is what creates and registers the handle; Create alone does neither. The empty
        // QVariant stands for a port that the system picks.
        s->Bind(QVariant(), QStringLiteral("127.0.0.1"));
        return s;
    }

    // Queues a notification as the socket layer would: the handle travels in the WParam, event and
    // error packed together in the LParam. Nothing happens until the caller pumps, and some socket
    // must be registered, since otherwise there is no window to post to.
    static void post(qint32 handle, int event, int error) {
        msgloop::PostMessage(modSocket::NotifyWindow(), modSocket::SocketMessage(),
                             static_cast<msgloop::WParam>(handle), winsock::MakeSelectReply(event, error));
    }
};

TEST(WinsockErrorText, EveryListedCodeHasItsTextAndEverythingElseIsUnknown) {
    const struct {
        int code;
        const char* text;
    } table[] = {
        {10004, "Interrupted function call."},
        {10013, "Permission denied."},
        {10014, "Bad address."},
        {10022, "Invalid argument."},
        {10024, "Too many open files."},
        {10035, "Resource temporarily unavailable."},
        {10036, "Operation now in progress."},
        {10037, "Operation already in progress."},
        {10038, "Socket operation on nonsocket."},
        {10039, "Destination address required."},
        {10040, "Message too long."},
        {10041, "Protocol wrong type for socket."},
        {10042, "Bad protocol option."},
        {10043, "Protocol not supported."},
        {10044, "Socket type not supported."},
        {10045, "Operation not supported."},
        {10046, "Protocol family not supported."},
        {10047, "Address family not supported by protocol family."},
        {10048, "Address already in use."},
        {10049, "Cannot assign requested address."},
        {10050, "Network is down."},
        {10051, "Network is unreachable."},
        {10052, "Network dropped connection on reset."},
        {10053, "Software caused connection abort."},
        {10054, "Connection reset by peer."},
        {10055, "No buffer space available."},
        {10056, "Socket is already connected."},
        {10057, "Socket is not connected."},
        {10058, "Cannot send after socket shutdown."},
        {10060, "Connection timed out."},
        {10061, "Connection refused."},
        {10064, "Host is down."},
        {10065, "No route to host."},
        {10067, "Too many processes."},
        {10091, "Network subsystem is unavailable."},
        {10092, "Winsock.dll version out of range."},
        {10093, "Successful WSAStartup not yet performed."},
        {10101, "Graceful shutdown in progress."},
        {10107, "System call failure."},
        {10109, "Class type not found."},
        {11001, "Host not found."},
        {11002, "Nonauthoritative host not found."},
        {11003, "This is a nonrecoverable error."},
        {11004, "Valid name, no data record of requested type."},
    };
    // Guards the table itself: a row lost in an edit would otherwise go unnoticed by the loop.
    EXPECT_EQ(std::size(table), 44u);
    for (const auto& row : table)
        EXPECT_EQ(modSocket::WinsockErrorText(row.code), QString::fromLatin1(row.text)) << row.code;
    // Most of these sit in gaps or at edges of the list, such as 10059 between 10058 and 10060, or
    // 11000 and 11005 around 11001 to 11004. 40006 is a number that SendData raises, but with a
    // text of its own.
    for (int unlisted : {0, -1, 6, 10000, 10059, 10062, 10108, 11000, 11005, 40006})
        EXPECT_EQ(modSocket::WinsockErrorText(unlisted), QStringLiteral("Unknown error.")) << unlisted;
}

TEST(SocketWords, WordsAndPorts) {
    EXPECT_EQ(modSocket::HighWordOf(0xABCD1234u), 0xABCDu);
    EXPECT_EQ(modSocket::LowWordOf(0xABCD1234u), 0x1234u);
    // The word is read as unsigned; the same sixteen bits read as signed would give -1.
    EXPECT_EQ(modSocket::WordToUnsigned(0xFFFF), 65535);
    EXPECT_EQ(modSocket::PortToWord(0), 0);
    EXPECT_EQ(modSocket::PortToWord(6017), 6017);
    EXPECT_EQ(modSocket::PortToWord(65535), 0xFFFF);
    // Plain truncation would hide these values: the low word of 65536 is 0 and that of -1 is
    // 65535, both valid ports.
    for (qint32 bad : {65536, -1, 1 << 30}) {
        try {
            modSocket::PortToWord(bad);
            ADD_FAILURE() << bad << " was accepted";
        } catch (const ComError& e) {
            EXPECT_EQ(e.number(), 6);
            EXPECT_EQ(e.description(), QStringLiteral("Overflow"));
        }
    }
    // The byte E9 is é in the single-byte code page, while alone it would not be valid UTF-8.
    EXPECT_EQ(modSocket::AnsiTextAt("caf\xe9"), QStringLiteral("caf\u00e9"));
    EXPECT_EQ(modSocket::AnsiTextAt(nullptr), QString());
}

TEST_F(SocketSupportTest, StartupFailureIsRaisedWithItsText) {
    // The injected failure only shows when a start-up really runs, so the service must be down
    // before the first case, and again after each failed one.
    ASSERT_FALSE(modSocket::WinsockStarted());
    // Start-up failures have texts of their own: 10022 reads "Invalid argument." in the general
    // table but names the version here. 10050 has a general text, yet start-up gives it an empty
    // description.
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {10022, "The Windows Sockets version specified by the application is not supported by this DLL."},
        {10091, "The underlying network subsystem is not ready for network communication."},
        {10092,
         "The version of Windows Sockets API support requested is not provided by this particular Windows "
         "Sockets implementation."},
        {10050, ""},
    };
    for (const auto& c : cases) {
        // Arms a single failure, so it is set anew for each case, and the start-up after the loop
        // succeeds without any reset.
        winsock::seam::FailNextStartup(c.code);
        try {
            CSocket::Create();
            ADD_FAILURE() << c.code;
        } catch (const ComError& e) {
            EXPECT_EQ(e.number(), c.code);
            EXPECT_EQ(e.description(), QString::fromLatin1(c.text));
            // The source names the start-up routine, although the caller only used Create.
            EXPECT_EQ(e.source(), QStringLiteral("MSocketSupport.InitWinsockService"));
        }
        EXPECT_FALSE(modSocket::WinsockStarted());
    }
    EXPECT_GT(modSocket::InitWinsockService(), 0) << "the next start-up succeeds and gives the datagram size";
    // This start-up was made by hand and belongs to no socket, so it has to be undone by hand too.
    modSocket::ShutdownWinsockService();
    EXPECT_FALSE(modSocket::WinsockStarted());
}

TEST_F(SocketSupportTest, MessagesAreRegisteredUnderTheComponentsName) {
    auto s = CSocket::Create();
    // Registering the same string again returns the same number, which lets the test compare names
    // through their ids.
    EXPECT_EQ(modSocket::SocketMessage(),
              msgloop::RegisterWindowMessage(QStringLiteral("cvcomm121.WinsockMessage")));
    EXPECT_EQ(modSocket::ResolveMessage(),
              msgloop::RegisterWindowMessage(QStringLiteral("cvcomm121.ResolveMessage")));
    // One window receives both kinds of message, so equal numbers would make them impossible to
    // tell apart.
    EXPECT_NE(modSocket::SocketMessage(), modSocket::ResolveMessage());
}

TEST_F(SocketSupportTest, LastSocketTakesTheWindowAndTheServiceWithItAndTheNextMakesNewOnes) {
    auto a = CSocket::Create();
    EXPECT_EQ(modSocket::NotifyWindow(), 0u) << "no window before a socket registers";
    a->Bind(QVariant(), QStringLiteral("127.0.0.1"));
    // Kept so that the old window can still be asked about after the module has dropped it.
    const msgloop::WindowHandle first = modSocket::NotifyWindow();
    ASSERT_NE(first, 0u);
    EXPECT_EQ(msgloop::WindowClassName(first), QStringLiteral("STATIC"));
    EXPECT_EQ(msgloop::WindowName(first), QStringLiteral("SOCKET_WINDOW"));

    auto b = registered();
    EXPECT_EQ(modSocket::NotifyWindow(), first) << "one window for every socket";
    EXPECT_EQ(modSocket::RegisteredSocketCount(), 2);
    // Never bound, so it has no place in the registry. Its release below must not take the service
    // away from b.
    auto unregistered = CSocket::Create();

    a.reset();
    EXPECT_TRUE(msgloop::IsWindow(first));
    unregistered.reset();
    EXPECT_TRUE(modSocket::WinsockStarted()) << "a registered socket keeps the service";
    // b is the last registered socket, so the window and the service go with it.
    b.reset();
    EXPECT_FALSE(msgloop::IsWindow(first));
    EXPECT_EQ(modSocket::NotifyWindow(), 0u);
    EXPECT_FALSE(modSocket::WinsockStarted());

    // Starting from nothing again, the module has to build a new window rather than hand out the
    // stale handle.
    auto c = registered();
    const msgloop::WindowHandle second = modSocket::NotifyWindow();
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_TRUE(modSocket::WinsockStarted());
}

TEST_F(SocketSupportTest, NotificationForASocketThatLeftTheRegistryIsDropped) {
    auto keeper = registered(); // keeps the window while the others come and go
    auto s = registered();
    int raised = 0;
    s->OnError = [&](qint16, QString&, qint32, const QString&, const QString&, qint32, bool&) { ++raised; };
    s->OnDataArrival = [&](qint32) { ++raised; };
    s->OnClose = [&] { ++raised; };

    // Delivered while the handle is registered: the error path runs.
    auto control = registered();
    int controlErrors = 0;
    control->OnError = [&](qint16 n, QString&, qint32, const QString&, const QString&, qint32, bool&) {
        EXPECT_EQ(n, 10054);
        ++controlErrors;
    };
    // This message proves that posted notifications are delivered at all. Without it, a count of
    // zero for s could simply mean that nothing was pumped.
    post(control->SocketHandle(), winsock::FdClose, 10054);

    // Queued for s, then s closes its handle (it leaves the registry) before the message runs.
    const qint32 handle = s->SocketHandle();
    post(handle, winsock::FdClose, 10054);
    post(handle, winsock::FdRead, 0);
    // Unlike a connected socket, which waits for its peer, a merely bound one is closed at once.
    s->CloseSocket();
    EXPECT_EQ(s->SocketHandle(), -1);

    // Queued for an object that is released before the message runs.
    auto gone = registered();
    std::weak_ptr<CSocket> goneRef = gone;
    post(gone->SocketHandle(), winsock::FdClose, 10054);
    // The release has to come before the first pump, or the queued message would still find its
    // socket.
    gone.reset();
    // Neither the registry nor the queued message may hold an owning reference.
    EXPECT_TRUE(goneRef.expired());

    ASSERT_TRUE(PumpUntil([&] { return controlErrors == 1; }));
    // The messages for s and the released object were queued after the control message, so they
    // need further passes to get their turn.
    PumpPasses();
    EXPECT_EQ(control->State(), SocketState::Error);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(s->State(), SocketState::Closed);
}

TEST_F(SocketSupportTest, PendingLookUpOfAReleasedSocketIsDroppedAndItsBlockFreed) {
    QSemaphore entered, release;
    gateResolver(entered, release);
    bool reached = false;
    auto s = connectingSocket(reached);
    EXPECT_EQ(s->State(), SocketState::ResolvingHost);
    // Waits until the look-up is running, so that the release below meets one in progress. The
    // time limit turns a look-up that never starts into a failure instead of a hang.
    ASSERT_TRUE(entered.tryAcquire(1, twtest::PumpGuardMs));
    EXPECT_EQ(modSocket::PendingLookupCount(), 1);
    EXPECT_EQ(modSocket::LookupBufferCount(), 1);

    std::weak_ptr<CSocket> ref = s;
    s.reset();
    // The pending entry must not own the socket, or an unanswered look-up would keep it alive.
    EXPECT_TRUE(ref.expired());
    EXPECT_EQ(modSocket::PendingLookupCount(), 0);
    EXPECT_EQ(modSocket::LookupBufferCount(), 0);
    EXPECT_EQ(winsock::PendingLookups(), 0) << "the look-up itself is cancelled";

    // The order matters: let the late answer finish, wait for its thread, then pump whatever it
    // may have queued. Only after that does an unset flag mean that the answer was dropped.
    release.release();
    QThreadPool::globalInstance()->waitForDone(twtest::PumpGuardMs);
    PumpPasses();
    EXPECT_FALSE(reached);
}

TEST_F(SocketSupportTest, ClosingDuringALookUpCancelsIt) {
    QSemaphore entered, release;
    gateResolver(entered, release);
    bool reached = false;
    auto s = connectingSocket(reached);
    ASSERT_TRUE(entered.tryAcquire(1, twtest::PumpGuardMs));
    // Here the object survives its look-up, so the late answer could still find a living socket.
    s->CloseSocket();
    EXPECT_EQ(s->State(), SocketState::Closed);
    EXPECT_EQ(modSocket::PendingLookupCount(), 0);
    release.release();
    QThreadPool::globalInstance()->waitForDone(twtest::PumpGuardMs);
    PumpPasses();
    EXPECT_FALSE(reached);
    // Checked a second time because a late answer that got through would move the state on from
    // closed.
    EXPECT_EQ(s->State(), SocketState::Closed);
}

TEST_F(SocketSupportTest, OtherMessagesGoToTheWindowsPreviousProcedure) {
    auto s = registered();
    // The window's own procedure answers 0 to what the module does not handle.
    EXPECT_EQ(modSocket::NotifyWindowProc(modSocket::NotifyWindow(), 0x0400, 1, 2), 0);
    // A socket message for a handle nobody registered is dropped quietly.
    EXPECT_EQ(modSocket::NotifyWindowProc(modSocket::NotifyWindow(), modSocket::SocketMessage(), 999999,
                                          winsock::MakeSelectReply(winsock::FdRead, 0)),
              0);
    // A null address gives an empty pointer, while the address of a registered socket leads back
    // to a shared pointer to the same object.
    EXPECT_FALSE(modSocket::SocketFromAddress(nullptr));
    EXPECT_EQ(modSocket::SocketFromAddress(s.get()), s);
}

} // namespace
