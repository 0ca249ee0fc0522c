#pragma once

#include "platform/msgloop/MessageLoop.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

// Non-blocking IPv4 sockets with window-message notification, over POSIX sockets.
//
// Socket handles are small positive numbers of our own, never reused while the process runs, so a
// notification still queued for a closed socket can never be mistaken for one of a newer socket.
// After AsyncSelect a socket reports its network events as messages to a message window
// (platform/msgloop): wParam is the socket handle, lParam holds the event in its low 16 bits and
// the error code in its high 16 bits. Events are posted in the order they occur:
//  - FdRead once when data is waiting; again only after the application has called Recv (or
//    RecvFrom) and data is still (or again) waiting;
//  - FdWrite after the connection is made or accepted, and after a Send that could not hand over
//    all its bytes once the network takes data again;
//  - FdAccept once per pending connection, re-armed by Accept;
//  - FdConnect once when a connect attempt ends, with the error of a failed attempt;
//  - FdClose once, when the peer has closed, after every FdRead for data that came before the
//    close; a reset connection reports FdClose with its error.
// Failing calls return -1 (or 0 for handles) and leave a Windows Sockets error code in
// LastError(); errno values and resolver errors are mapped to those codes.
namespace platform::winsock {

using Socket = qint32;
inline constexpr Socket InvalidSocket = -1;
inline constexpr int SocketError = -1;

enum class SocketType { Stream = 1, Datagram = 2 };

inline constexpr int FdRead = 1;
inline constexpr int FdWrite = 2;
inline constexpr int FdAccept = 8;
inline constexpr int FdConnect = 16;
inline constexpr int FdClose = 32;
inline constexpr int FdAll = FdRead | FdWrite | FdAccept | FdConnect | FdClose;

enum class ShutdownHow { Receive = 0, Send = 1, Both = 2 };
enum class Option { ReceiveBuffer, SendBuffer, Broadcast, Type };

// Windows Sockets error codes.
namespace code {
inline constexpr int Interrupted = 10004;
inline constexpr int AccessDenied = 10013;
inline constexpr int Fault = 10014;
inline constexpr int InvalidArgument = 10022;
inline constexpr int TooManyOpenFiles = 10024;
inline constexpr int WouldBlock = 10035;
inline constexpr int InProgress = 10036;
inline constexpr int Already = 10037;
inline constexpr int NotSocket = 10038;
inline constexpr int DestinationRequired = 10039;
inline constexpr int MessageSize = 10040;
inline constexpr int ProtocolType = 10041;
inline constexpr int NoProtocolOption = 10042;
inline constexpr int ProtocolNotSupported = 10043;
inline constexpr int SocketTypeNotSupported = 10044;
inline constexpr int OperationNotSupported = 10045;
inline constexpr int ProtocolFamilyNotSupported = 10046;
inline constexpr int AddressFamilyNotSupported = 10047;
inline constexpr int AddressInUse = 10048;
inline constexpr int AddressNotAvailable = 10049;
inline constexpr int NetworkDown = 10050;
inline constexpr int NetworkUnreachable = 10051;
inline constexpr int NetworkReset = 10052;
inline constexpr int ConnectionAborted = 10053;
inline constexpr int ConnectionReset = 10054;
inline constexpr int NoBufferSpace = 10055;
inline constexpr int IsConnected = 10056;
inline constexpr int NotConnected = 10057;
inline constexpr int Shutdown = 10058;
inline constexpr int TimedOut = 10060;
inline constexpr int ConnectionRefused = 10061;
inline constexpr int HostDown = 10064;
inline constexpr int HostUnreachable = 10065;
inline constexpr int SystemNotReady = 10091;
inline constexpr int VersionNotSupported = 10092;
inline constexpr int NotInitialised = 10093;
inline constexpr int SystemCallFailure = 10107;
inline constexpr int HostNotFound = 11001;
inline constexpr int TryAgain = 11002;
inline constexpr int NoRecovery = 11003;
inline constexpr int NoData = 11004;
} // namespace code

int ErrorFromErrno(int errnoValue);
int ErrorFromResolver(int resolverError); // a getaddrinfo/getnameinfo error (EAI_...)

int LastError(); // per thread
void SetLastError(int error);

inline constexpr msgloop::LParam MakeSelectReply(int event, int error) {
    return static_cast<msgloop::LParam>((static_cast<quint32>(error & 0xFFFF) << 16) |
                                        static_cast<quint32>(event & 0xFFFF));
}

// --- service --------------------------------------------------------------------------------

struct StartupData {
    quint16 version = 0; // low byte major, high byte minor
    quint16 highVersion = 0;
    quint16 maxSockets = 0;
    quint16 maxUdpDatagram = 0; // largest UDP payload
    QString description;
};

// Starts the service for one more user. requestedVersion: low byte major, high byte minor
// (1.1 is 0x0101). Returns 0, or an error code (10092 for a version below 1.1).
int Startup(quint16 requestedVersion, StartupData* data);
// Ends one user's use of the service; -1 (10093) when it was not started.
int Cleanup();
bool IsStarted();

// --- sockets --------------------------------------------------------------------------------

// A new IPv4 socket, already non-blocking. InvalidSocket on failure.
Socket CreateSocket(SocketType type);
int CloseSocket(Socket s);
// Asks for the events in `events` as `message` to `window`; events 0 (or window 0) stops the
// notifications. Events that are already due (an accepted socket is writable, data waits) are
// posted at once. Must be called on the thread that owns the window.
int AsyncSelect(Socket s, msgloop::WindowHandle window, quint32 message, int events);

// Addresses are IPv4 in network byte order, ports in host byte order.
int Connect(Socket s, quint32 address, quint16 port);
int Bind(Socket s, quint32 address, quint16 port);
int Listen(Socket s, int backlog);
Socket Accept(Socket s, quint32* address = nullptr, quint16* port = nullptr);
int Send(Socket s, const char* data, int length);
int SendTo(Socket s, const char* data, int length, quint32 address, quint16 port);
int Recv(Socket s, char* buffer, int length);
int RecvFrom(Socket s, char* buffer, int length, quint32* address, quint16* port);
int ShutdownSocket(Socket s, ShutdownHow how);
int GetSockName(Socket s, quint32* address, quint16* port);
int GetPeerName(Socket s, quint32* address, quint16* port);
int GetSocketOption(Socket s, Option option, int* value); // Type gives 1 stream, 2 datagram
int SetSocketOption(Socket s, Option option, int value);

// --- addresses and names --------------------------------------------------------------------

inline constexpr quint32 NoAddress = 0xFFFFFFFFu;
// A strict dotted IPv4 address ("a.b.c.d", each 0..255) in network order; NoAddress otherwise.
quint32 InetAddr(const QString& dotted);
bool IsDottedAddress(const QString& text);
QString InetNtoa(quint32 address);

struct HostEntry {
    QByteArray name;          // official name
    QList<quint32> addresses; // IPv4, network order
};

using LookupHandle = qint32; // 0: none

// Starts resolving `name` on a worker thread. When done, `result` is filled (on success) and
// `message` is posted to `window` with wParam = the handle and lParam = MakeSelectReply(0,
// error). `result` is shared with the look-up, so it stays valid whatever the caller does.
// Returns 0 (and sets LastError) when the look-up cannot be started.
LookupHandle AsyncGetHostByName(msgloop::WindowHandle window, quint32 message, const QByteArray& name,
                                std::shared_ptr<HostEntry> result);
// After a successful cancel no completion is posted for the handle. -1 (10022) for a handle that
// is not pending.
int CancelAsyncRequest(LookupHandle handle);
int PendingLookups();

// Blocking reverse look-up; 0 and the name, or an error code.
int GetHostByAddr(quint32 address, QByteArray* name);

// Seams for tests.
namespace seam {
// Each Send hands at most this many bytes to the network (0: no limit), like a stack with a small
// send buffer.
void SetMaxSendChunk(int bytes);
// Replaces the system resolver (runs on a worker thread; returns 0 or an error code). An empty
// function restores the system resolver.
using Resolver = std::function<int(const QByteArray& name, HostEntry* out)>;
void SetResolver(Resolver resolver);
// The next Startup fails with this code (0: no failure).
void FailNextStartup(int error);
} // namespace seam

} // namespace platform::winsock
