/*
 * Connects Winsock's asynchronous notifications to socket objects through one hidden window. A
 * socket object first calls InitWinsockService, then RegisterSocket, which creates the window when
 * needed and asks for events on the handle; ResolveHost starts a name look-up that reports to the
 * same window. NotifyWindowProc finds the object for a handle in the tables and passes the event
 * or the look-up result on. The window goes with the last registered socket, and Winsock stops
 * when the last object is released and no handle remains.
 */
#include "modSocket.h"

#include "CSocket.h"
#include "platform/codepage/CodePage.h"
#include "platform/com/ComError.h"
#include "platform/winsock/Winsock.h"

#include <QHash>
#include <cstring>

namespace cvcomm121::modSocket {

namespace msgloop = platform::msgloop;
namespace winsock = platform::winsock;
using platform::com::ComError;

namespace {

// The raw address serves for comparison only; the weak pointer is what reaches the object. Neither
// keeps the socket alive, so an entry may outlast its object.
struct Entry {
    const CSocket* address = nullptr;
    std::weak_ptr<CSocket> object;
};

struct LookupBlock {
    // Tells which look-up the block belongs to, so an answer to an older one cannot take it.
    qint32 handle = 0;
    std::shared_ptr<winsock::HostEntry> block;
};

// One instance serves the whole process and no lock guards it, so calls belong on the thread that
// handles the window's messages.
struct State {
    bool started = false;
    int objects = 0; // live socket objects, each holding the service from creation to release
    qint32 maxDatagramSize = 0;
    quint32 socketMessage = 0;
    quint32 resolveMessage = 0;
    msgloop::WindowHandle window = 0;
    msgloop::WindowProcedure previousProcedure;
    QHash<qint32, Entry> sockets;                    // socket handle -> object
    QHash<qint32, Entry> lookups;                    // look-up handle -> object
    QHash<const CSocket*, LookupBlock> lookupBlocks; // object -> its result block
    ErrorState err;
};

State& state() {
    // Never destroyed: it may still be used while the process exits.
    static auto* s = new State;
    return *s;
}

// The component's own name, which the registered message names begin with.
const QString ComponentName = QStringLiteral("cvcomm121");

void setErr(int number, const QString& source) {
    auto& e = state().err;
    e.number = number;
    e.description = WinsockErrorText(number);
    e.source = source;
}

// Empty when the object is null or not owned by a shared_ptr; notifications for such an entry are
// dropped, since there is nothing to lock.
std::weak_ptr<CSocket> weakOf(CSocket* object) {
    return object ? object->weak_from_this() : std::weak_ptr<CSocket>();
}

} // namespace

const ErrorState& Err() {
    return state().err;
}

void ClearErr() {
    state().err = ErrorState{};
}

// Each call counts one object, but only the first starts Winsock. A failed start throws before the
// state is touched, so nothing is counted and the next call tries again. The result is the largest
// datagram size, remembered for later calls.
qint32 InitWinsockService() {
    auto& s = state();
    if (s.started) {
        ++s.objects;
        return s.maxDatagramSize;
    }
    winsock::StartupData data;
    // Asks for Winsock 1.1, one version number in each byte.
    const int rc = winsock::Startup(0x0101, &data);
    if (rc != 0) {
        QString text;
        // At startup these codes have a narrower meaning than in WinsockErrorText: 10022 is an
        // unsupported version here, not just an invalid argument. Other codes are thrown with an
        // empty text.
        switch (rc) {
        case 10022:
            text = QStringLiteral(
                "The Windows Sockets version specified by the application is not supported by this DLL.");
            break;
        case 10091:
            text = QStringLiteral("The underlying network subsystem is not ready for network communication.");
            break;
        case 10092:
            text =
                QStringLiteral("The version of Windows Sockets API support requested is not provided by this "
                               "particular Windows Sockets implementation.");
            break;
        default:
            break;
        }
        throw ComError(rc, text, QStringLiteral("MSocketSupport.InitWinsockService"));
    }
    s.started = true;
    s.objects = 1;
    s.maxDatagramSize = WordToUnsigned(data.maxUdpDatagram);
    // Windows gives the same number for the same name, so the two suffixes are what keep socket
    // events and look-up answers apart.
    s.socketMessage = msgloop::RegisterWindowMessage(ComponentName + QStringLiteral(".WinsockMessage"));
    s.resolveMessage = msgloop::RegisterWindowMessage(ComponentName + QStringLiteral(".ResolveMessage"));
    return s.maxDatagramSize;
}

void ShutdownWinsockService() {
    // Stopped only when no socket object is left: a newer object that exists but has no handle
    // yet (the exchange creates the next socket before it releases the old) still needs the
    // service for its connect.
    auto& s = state();
    // The floor at zero keeps a surplus release from upsetting the count for later objects.
    if (s.objects > 0) --s.objects;
    // A handle still registered keeps Winsock running even at a count of zero. ForgetSocket does
    // not stop the service itself, so handles have to be forgotten before the last release.
    if (s.started && s.objects == 0 && s.sockets.isEmpty()) {
        winsock::Cleanup();
        s.started = false;
    }
}

// Returns false when the window cannot be made, the handle is already registered or Winsock
// refuses the event request. The first and last of these fill Err.
bool RegisterSocket(qint32 socketHandle, CSocket* object) {
    auto& s = state();
    if (!s.window && !CreateNotifyWindow()) {
        setErr(10004, QStringLiteral("MSocketSupport.RegisterSocket"));
        s.err.description = QStringLiteral("The operation was canceled.");
        return false;
    }
    // The existing owner keeps the handle, and Err is left as it was, so it does not explain this
    // refusal.
    if (s.sockets.contains(socketHandle)) return false;
    // Entered before events are requested, so that a notification finds its object from the start.
    s.sockets.insert(socketHandle, Entry{object, weakOf(object)});
    if (winsock::AsyncSelect(socketHandle, s.window, s.socketMessage, winsock::FdAll) != 0) {
        // The error code is read first, because the clean-up below makes further system calls that
        // could replace it.
        setErr(winsock::LastError(), QStringLiteral("MSocketSupport.RegisterSocket"));
        // The caller closes a socket it could not register; an entry left behind would keep the
        // window (and the service) alive for a handle that no longer exists.
        s.sockets.remove(socketHandle);
        if (s.sockets.isEmpty()) DestroyNotifyWindow();
        return false;
    }
    return true;
}

// False for handle -1 or an empty table. While other sockets remain the result is true, even if
// this handle was not in the table; after the last one it tells whether the window was taken down
// properly.
bool ForgetSocket(qint32 socketHandle) {
    auto& s = state();
    if (s.sockets.isEmpty() || socketHandle == -1) return false;
    // An empty event mask stops further notifications. A message already queued can still arrive;
    // with the entry gone, NotifyWindowProc ignores it.
    winsock::AsyncSelect(socketHandle, 0, 0, 0);
    s.sockets.remove(socketHandle);
    if (!s.sockets.isEmpty()) return true;
    return DestroyNotifyWindow();
}

// Starts a look-up and returns its handle, or 0 with Err filled. It does not create the
// notification window, so a socket has to be registered beforehand for the answer to have
// somewhere to go.
qint32 ResolveHost(const QString& hostName, CSocket* object) {
    auto& s = state();
    auto block = std::make_shared<winsock::HostEntry>();
    // An object has at most one look-up: the previous one is cancelled before the new one starts,
    // and stays cancelled if the new one fails.
    ForgetLookupBuffer(object);
    const qint32 handle =
        winsock::AsyncGetHostByName(s.window, s.resolveMessage, platform::codepage::toAnsi(hostName), block);
    if (handle == 0) {
        setErr(winsock::LastError(), QStringLiteral("MSocketSupport.ResolveHost"));
        return 0;
    }
    s.lookupBlocks.insert(object, LookupBlock{handle, std::move(block)});
    s.lookups.insert(handle, Entry{object, weakOf(object)});
    return handle;
}

// For both messages wParam is the handle and the high word of lParam the error; for socket events
// the low word is the event. An lParam of 0x27460020 gives event 32 (close) and error 10054
// (connection reset).
msgloop::LResult NotifyWindowProc(msgloop::WindowHandle window, quint32 message, msgloop::WParam wParam,
                                  msgloop::LParam lParam) {
    auto& s = state();
    const quint32 param = static_cast<quint32>(lParam);
    // The test against 0 matters before registration: the stored number is then 0 and would match
    // the empty window message 0.
    if (message == s.socketMessage && s.socketMessage != 0) {
        // No exception may leave a window procedure, since the system's dispatch code lies between
        // it and the message loop.
        try {
            auto it = s.sockets.constFind(static_cast<qint32>(wParam));
            if (it == s.sockets.constEnd()) return 0;
            // Held for the whole notification: a handler may release its socket object.
            std::shared_ptr<CSocket> object = it->object.lock();
            if (!object) return 0;
            object->pPostSocketEvent(static_cast<qint32>(LowWordOf(param)),
                                     static_cast<qint32>(HighWordOf(param)));
        } catch (...) {
        }
        return 0;
    }
    if (message == s.resolveMessage && s.resolveMessage != 0) {
        try {
            const qint32 handle = static_cast<qint32>(wParam);
            qint32 error = static_cast<qint32>(HighWordOf(param));
            auto it = s.lookups.find(handle);
            if (it == s.lookups.end()) return 0;
            // Copied because the erase ends the iterator. The entry goes before the handler runs,
            // so the handler can start a new look-up without meeting the old one.
            const Entry entry = *it;
            s.lookups.erase(it);
            std::shared_ptr<winsock::HostEntry> block;
            auto b = s.lookupBlocks.find(entry.address);
            // If look-up 7 was replaced by look-up 8, the block carries handle 8 and an answer for
            // 7 leaves it alone.
            if (b != s.lookupBlocks.end() && b->handle == handle) {
                block = b->block;
                s.lookupBlocks.erase(b);
            }
            std::shared_ptr<CSocket> object = entry.object.lock();
            if (!object) return 0;
            QString name;
            quint32 address = 0;
            qint32 reported = handle;
            // A look-up that succeeded but brought no address is turned into the no-data error, so
            // the handler does not see success without an address.
            if (error == 0 && (!block || block->addresses.isEmpty())) error = winsock::code::NoData;
            if (error == 0) {
                name = AnsiTextAt(block->name.constData());
                address = block->addresses.first();
            } else {
                // Handle 0 tells the handler that the look-up failed; the name stays empty and the
                // address 0.
                reported = 0;
            }
            // Name and address are already copied, so the block need not live through the handler.
            block.reset();
            object->pPostGetHostEvent(reported, address, name, error);
        } catch (...) {
        }
        return 0;
    }
    // Messages other than these two keep the standard behaviour of the window's class.
    return msgloop::CallWindowProcedure(s.previousProcedure, window, message, wParam, lParam);
}

// Fixed English texts, independent of the system's language; setErr uses them for Err. A code not
// listed, such as 10059, gives the default text.
QString WinsockErrorText(qint32 errorCode) {
    switch (errorCode) {
    case 10004:
        return QStringLiteral("Interrupted function call.");
    case 10013:
        return QStringLiteral("Permission denied.");
    case 10014:
        return QStringLiteral("Bad address.");
    case 10022:
        return QStringLiteral("Invalid argument.");
    case 10024:
        return QStringLiteral("Too many open files.");
    case 10035:
        return QStringLiteral("Resource temporarily unavailable.");
    case 10036:
        return QStringLiteral("Operation now in progress.");
    case 10037:
        return QStringLiteral("Operation already in progress.");
    case 10038:
        return QStringLiteral("Socket operation on nonsocket.");
    case 10039:
        return QStringLiteral("Destination address required.");
    case 10040:
        return QStringLiteral("Message too long.");
    case 10041:
        return QStringLiteral("Protocol wrong type for socket.");
    case 10042:
        return QStringLiteral("Bad protocol option.");
    case 10043:
        return QStringLiteral("Protocol not supported.");
    case 10044:
        return QStringLiteral("Socket type not supported.");
    case 10045:
        return QStringLiteral("Operation not supported.");
    case 10046:
        return QStringLiteral("Protocol family not supported.");
    case 10047:
        return QStringLiteral("Address family not supported by protocol family.");
    case 10048:
        return QStringLiteral("Address already in use.");
    case 10049:
        return QStringLiteral("Cannot assign requested address.");
    case 10050:
        return QStringLiteral("Network is down.");
    case 10051:
        return QStringLiteral("Network is unreachable.");
    case 10052:
        return QStringLiteral("Network dropped connection on reset.");
    case 10053:
        return QStringLiteral("Software caused connection abort.");
    case 10054:
        return QStringLiteral("Connection reset by peer.");
    case 10055:
        return QStringLiteral("No buffer space available.");
    case 10056:
        return QStringLiteral("Socket is already connected.");
    case 10057:
        return QStringLiteral("Socket is not connected.");
    case 10058:
        return QStringLiteral("Cannot send after socket shutdown.");
    case 10060:
        return QStringLiteral("Connection timed out.");
    case 10061:
        return QStringLiteral("Connection refused.");
    case 10064:
        return QStringLiteral("Host is down.");
    case 10065:
        return QStringLiteral("No route to host.");
    case 10067:
        return QStringLiteral("Too many processes.");
    case 10091:
        return QStringLiteral("Network subsystem is unavailable.");
    case 10092:
        return QStringLiteral("Winsock.dll version out of range.");
    case 10093:
        return QStringLiteral("Successful WSAStartup not yet performed.");
    case 10101:
        return QStringLiteral("Graceful shutdown in progress.");
    case 10107:
        return QStringLiteral("System call failure.");
    case 10109:
        return QStringLiteral("Class type not found.");
    case 11001:
        return QStringLiteral("Host not found.");
    case 11002:
        return QStringLiteral("Nonauthoritative host not found.");
    case 11003:
        return QStringLiteral("This is a nonrecoverable error.");
    case 11004:
        return QStringLiteral("Valid name, no data record of requested type.");
    default:
        return QStringLiteral("Unknown error.");
    }
}

msgloop::WindowHandle CreateNotifyWindow() {
    auto& s = state();
    const msgloop::WindowHandle window =
        msgloop::CreateMessageWindow(QStringLiteral("STATIC"), QStringLiteral("SOCKET_WINDOW"));
    if (!window) return 0;
    // The old procedure is kept for two uses: NotifyWindowProc forwards other messages to it, and
    // DestroyNotifyWindow puts it back.
    s.previousProcedure = msgloop::SetWindowProcedure(window, &NotifyWindowProc);
    s.window = window;
    return window;
}

// Returns false without a window or when a step fails. The state is cleared even after a failure,
// so the next registration makes a new window.
bool DestroyNotifyWindow() {
    auto& s = state();
    if (!s.window) return false;
    bool ok = true;
    // Restored first, so the messages sent during destruction no longer reach NotifyWindowProc.
    if (s.previousProcedure)
        ok = static_cast<bool>(msgloop::SetWindowProcedure(s.window, s.previousProcedure));
    // The call stands before && so that the window is destroyed even if the procedure could not be
    // restored.
    ok = msgloop::DestroyMessageWindow(s.window) && ok;
    s.window = 0;
    s.previousProcedure = nullptr;
    return ok;
}

// The pointer is compared but not followed, so it may belong to an object that no longer exists;
// entries whose object has gone are skipped. Finds objects with a registered handle or a pending
// look-up.
std::shared_ptr<CSocket> SocketFromAddress(const CSocket* object) {
    auto& s = state();
    for (const auto* table : {&s.sockets, &s.lookups})
        for (const Entry& e : *table)
            if (e.address == object)
                if (auto strong = e.object.lock()) return strong;
    return {};
}

void ForgetLookupBuffer(const CSocket* object) {
    auto& s = state();
    auto b = s.lookupBlocks.find(object);
    if (b == s.lookupBlocks.end()) return;
    // Cancelled first, so the look-up can no longer report; then its block is let go.
    winsock::CancelAsyncRequest(b->handle);
    // An answer already in the message queue now finds no entry and is dropped.
    s.lookups.remove(b->handle);
    s.lookupBlocks.erase(b);
}

// Reads up to the terminating zero and copies, so the result does not depend on the source buffer;
// null gives an empty string.
QString AnsiTextAt(const char* text) {
    if (!text) return {};
    return platform::codepage::fromAnsi(QByteArrayView(text, static_cast<qsizetype>(std::strlen(text))));
}

// 0x27460020 gives 0x2746, which is 10054.
quint32 HighWordOf(quint32 value) {
    return (value >> 16) & 0xFFFFu;
}

quint32 LowWordOf(quint32 value) {
    return value & 0xFFFFu;
}

// Widens without a sign: 65467 stays 65467, where a signed 16-bit reading would give -69.
qint32 WordToUnsigned(quint16 value) {
    return static_cast<qint32>(value);
}

// Accepts 0 to 65535. Beyond that it raises an overflow error, as a plain cast would wrap: 65536
// would become port 0.
quint16 PortToWord(qint32 value) {
    if (value < 0 || value > 65535)
        platform::com::RaiseRuntimeError(platform::com::err::Overflow,
                                         QStringLiteral("MSocketSupport.PortToWord"));
    return static_cast<quint16>(value);
}

bool WinsockStarted() {
    return state().started;
}
quint32 SocketMessage() {
    return state().socketMessage;
}
quint32 ResolveMessage() {
    return state().resolveMessage;
}
// 0 before the window is created and again once it is destroyed.
msgloop::WindowHandle NotifyWindow() {
    return state().window;
}
int RegisteredSocketCount() {
    return static_cast<int>(state().sockets.size());
}
// A look-up counts from ResolveHost until its answer is handled or it is cancelled.
int PendingLookupCount() {
    return static_cast<int>(state().lookups.size());
}
int LookupBufferCount() {
    return static_cast<int>(state().lookupBlocks.size());
}

} // namespace cvcomm121::modSocket
