/*
 * Offers Winsock-style calls on top of POSIX sockets, with integer handles that lead to shared
 * records in a mutex-guarded table. AsyncSelect ties a handle to a window: two socket notifiers
 * watch the descriptor, and onReadable and onWritable turn their signals into posted messages. A
 * read notice is not repeated until Recv, RecvFrom or Accept re-arms it. Stream data is read into
 * the record's inbox on notification and served from there by Recv. Name look-ups run on the
 * thread pool and post their outcome as messages too. Socket calls that fail return SocketError
 * and leave the code in lastError.
 */
#include "Winsock.h"

#include "platform/numbers/DottedNumbers.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSocketNotifier>
#include <QStringList>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::winsock {

namespace {

// One value per thread, so a failure on one thread does not overwrite the code another is about to
// read. Success does not clear it.
thread_local int lastError = 0;

// Returns SocketError so that a caller can record the code and leave in one statement.
int fail(int error) {
    lastError = error;
    return SocketError;
}

// Call it straight after the failing system call. Where something else runs in between, the
// callers save errno first and use fail().
int failErrno() {
    return fail(ErrorFromErrno(errno));
}

// The table and the running calls share a record through shared_ptr, so CloseSocket can drop the
// entry while a handler still holds it.
struct SocketRecord {
    int fd = -1;
    SocketType type = SocketType::Stream;
    // AsyncSelect keeps window and events zero together; zero means that no notices are wanted.
    msgloop::WindowHandle window = 0;
    quint32 message = 0;
    int events = 0;
    std::unique_ptr<QSocketNotifier> readNotifier;
    std::unique_ptr<QSocketNotifier> writeNotifier;
    bool listening = false;
    // True from a Connect that is still under way until onWritable fetches its outcome.
    bool connecting = false;
    bool connected = false;
    bool readPending = false; // FdRead/FdAccept posted, not yet re-armed by Recv/Accept
    bool readMuted = false;   // the read notifier fired again while a notice was pending
    bool writeWanted = false; // a Send could not hand over everything
    bool closePosted = false;
    // Lets Send tell the program's own shutdown from a lost peer, as both give EPIPE.
    bool sendShutdown = false;
    // Bytes the notification already took from the stream socket, served to Recv before the
    // socket is read again: one read per arrival instead of a peek and a read.
    QByteArray inbox;
    qsizetype inboxAt = 0; // the first byte not yet handed to Recv
    // It stays -1 until then, because 0 already means an orderly close.
    int endError = -1;     // the peer's close (0) or the connection's error, seen behind the inbox
};

struct Service {
    QMutex mutex;
    QHash<Socket, std::shared_ptr<SocketRecord>> sockets;
    // Handles are counted up rather than taken from the descriptor, whose number the system soon
    // reuses; a closed handle can only come back after the count wraps.
    Socket next = 100;
    std::atomic<int> users{0};
    // 0 means no cap.
    std::atomic<int> maxSendChunk{0};
    std::atomic<int> failStartup{0};
};

Service& service() {
    // Never destroyed: it may still be used while the process exits.
    static auto* s = new Service;
    return *s;
}

// An unknown handle gives a null pointer, which the socket calls report as NotSocket and the
// notifier handlers ignore. The returned pointer keeps the record alive after the lock is gone.
std::shared_ptr<SocketRecord> recordOf(Socket s) {
    auto& svc = service();
    QMutexLocker lock(&svc.mutex);
    return svc.sockets.value(s);
}

// Sends nothing unless the window selected this event. The message carries the socket handle, with
// event and error packed into one value.
void post(Socket s, const SocketRecord& rec, int event, int error) {
    if (rec.window && (rec.events & event))
        msgloop::PostMessage(rec.window, rec.message, static_cast<msgloop::WParam>(s),
                             MakeSelectReply(event, error));
}

// Derives the on/off state of both notifiers from the record's flags, so code that changes one of
// those flags must call this afterwards. Before the first AsyncSelect there are no notifiers and
// it does nothing.
void updateNotifiers(SocketRecord& rec) {
    const bool selected = rec.window != 0 && rec.events != 0;
    if (rec.readNotifier) {
        const bool readable = rec.listening || rec.connected || rec.type == SocketType::Datagram;
        // The notifier stays on while a notice is pending and is only switched off if it fires
        // again before the read: switching it off and on for every notice costs the event loop
        // a wake-up each time, and the read mostly comes before the next poll.
        const bool muted = rec.readPending && rec.readMuted;
        // After the close is reported reading stays off: a closed connection remains readable, and
        // the notifier would fire without end.
        rec.readNotifier->setEnabled(selected && readable && !muted && !rec.closePosted && !rec.connecting);
    }
    // A socket is writable most of the time, so watching it without a pending connect or an
    // unfinished send would keep the event loop busy.
    if (rec.writeNotifier) rec.writeNotifier->setEnabled(selected && (rec.connecting || rec.writeWanted));
}

void postClose(Socket s, SocketRecord& rec, int error) {
    if (rec.closePosted) return;
    // Set even when FdClose is not selected and nothing is posted, because it also switches the
    // read notifier off.
    rec.closePosted = true;
    post(s, rec, FdClose, error);
}

// The most that fillInbox asks for in one read.
constexpr qsizetype kInboxBytes = 256 * 1024;

// With 1000 bytes in the inbox and inboxAt at 600, 400 are still waiting.
qsizetype inboxSize(const SocketRecord& rec) {
    return rec.inbox.size() - rec.inboxAt;
}

// Reads what the stream socket holds into the record's inbox: the bytes read (> 0), 0 at the
// peer's close or a connection error (kept in endError), -1 when nothing waits.
int fillInbox(SocketRecord& rec) {
    // Once the end has been seen the socket is not read again.
    if (rec.endError >= 0) return 0;
    if (rec.inboxAt == rec.inbox.size()) {
        // Emptied: start again at the front, keeping the allocation.
        rec.inbox.resize(0);
        rec.inboxAt = 0;
    }
    const qsizetype used = rec.inbox.size();
    // Grown first so that recv writes straight into the inbox, then cut back to what arrived:
    // starting empty, a read of 1500 bytes takes the size from 0 to 262144 to 1500.
    rec.inbox.resize(used + kInboxBytes);
    const ssize_t n = ::recv(rec.fd, rec.inbox.data() + used, static_cast<size_t>(kInboxBytes), MSG_DONTWAIT);
    // Saved at once, because later calls may change errno.
    const int e = errno;
    rec.inbox.resize(used + (n > 0 ? n : 0));
    if (n > 0) return static_cast<int>(n);
    if (n == 0) {
        rec.endError = 0;
        return 0;
    }
    // An interrupted read counts as nothing waiting; the notifier stays on and fires again if
    // there is data.
    if (e == EAGAIN || e == EWOULDBLOCK || e == EINTR) return -1;
    rec.endError = ErrorFromErrno(e);
    return 0;
}

// Posts at most one notice per call. It gets the handle, not the record, so a socket closed in the
// meantime is simply not found.
void onReadable(Socket s) {
    auto rec = recordOf(s);
    if (!rec) return;
    if (rec->readPending) {
        // Not read yet: nothing new to report until it is.
        rec->readMuted = true;
    } else if (rec->listening) {
        rec->readPending = true;
        post(s, *rec, FdAccept, 0);
    } else if (rec->type == SocketType::Datagram) {
        rec->readPending = true;
        post(s, *rec, FdRead, 0);
    } else {
        // Data before the close: FdRead while bytes wait, FdClose only once they are gone.
        const int got = fillInbox(*rec);
        // A result of 0 with bytes still in the inbox means that the end came behind unread data:
        // the data is announced first, and Recv posts the close after the last byte.
        if (got > 0 || (got == 0 && inboxSize(*rec) > 0)) {
            rec->readPending = true;
            post(s, *rec, FdRead, 0);
        } else if (got == 0) {
            postClose(s, *rec, rec->endError);
        }
    }
    updateNotifiers(*rec);
}

// Being writable has two meanings here: a pending connect has ended, or there is room again after
// a Send that fell short.
void onWritable(Socket s) {
    auto rec = recordOf(s);
    if (!rec) return;
    if (rec->connecting) {
        int err = 0;
        socklen_t len = sizeof err;
        // A failed connect makes the socket writable too, so only SO_ERROR tells the outcome. If
        // the query itself fails, its errno is used instead.
        if (::getsockopt(rec->fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
        rec->connecting = false;
        if (err != 0) {
            post(s, *rec, FdConnect, ErrorFromErrno(err));
        } else {
            rec->connected = true;
            // The FdWrite posted below already answers any Send that was waiting.
            rec->writeWanted = false;
            post(s, *rec, FdConnect, 0);
            post(s, *rec, FdWrite, 0);
        }
    } else if (rec->writeWanted) {
        // Cleared first, so one shortfall gives one FdWrite; the next Send that falls short asks
        // again.
        rec->writeWanted = false;
        post(s, *rec, FdWrite, 0);
    }
    updateNotifiers(*rec);
}

// Search and insertion share one lock, so two threads cannot pick the same handle. With next at
// 100 and handles 100 and 101 open, the new one is 102 and next becomes 103; after INT_MAX the
// count goes back to 100.
Socket addRecord(std::shared_ptr<SocketRecord> rec) {
    auto& svc = service();
    QMutexLocker lock(&svc.mutex);
    Socket h = svc.next;
    while (svc.sockets.contains(h))
        h = h == INT_MAX ? 100 : h + 1;
    svc.next = h == INT_MAX ? 100 : h + 1;
    svc.sockets.insert(h, std::move(rec));
    return h;
}

// The address is expected in network byte order and goes in unchanged, while the port is in host
// order and is converted.
sockaddr_in makeAddress(quint32 address, quint16 port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = address;
    a.sin_port = htons(port);
    return a;
}

// The reverse of makeAddress, with the same byte orders. Either pointer may be null if that part
// is not wanted.
void readAddress(const sockaddr_in& a, quint32* address, quint16* port) {
    if (address) *address = a.sin_addr.s_addr;
    if (port) *port = ntohs(a.sin_port);
}

// --- name look-up ---------------------------------------------------------------------------

struct LookupJob {
    LookupHandle handle = 0;
    msgloop::WindowHandle window = 0;
    quint32 message = 0;
    QByteArray name;
    // Shared with the caller; runLookup fills it only on success and only while the job is still
    // pending.
    std::shared_ptr<HostEntry> result;
};

struct Lookups {
    QMutex mutex;
    // A job stays here from the request until it reports or is cancelled; being in the table is
    // its permission to report.
    QHash<LookupHandle, std::shared_ptr<LookupJob>> pending;
    LookupHandle next = 1;
    // While empty, systemResolve is used.
    seam::Resolver resolver;
};

Lookups& lookups() {
    // Never destroyed: it may still be used while the process exits.
    static auto* l = new Lookups;
    return *l;
}

// Blocks until the resolver answers, which is why it runs on a pool thread. It asks for IPv4 only,
// as the sockets here are all AF_INET.
int systemResolve(const QByteArray& name, HostEntry* out) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps getaddrinfo from listing an address once per type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* list = nullptr;
    const int rc = ::getaddrinfo(name.constData(), nullptr, &hints, &list);
    if (rc != 0) return ErrorFromResolver(rc);
    // The canonical name comes with the first entry; without one the requested name stands in.
    out->name = list->ai_canonname ? QByteArray(list->ai_canonname) : name;
    for (addrinfo* ai = list; ai; ai = ai->ai_next) {
        if (ai->ai_family != AF_INET) continue;
        const quint32 a = reinterpret_cast<const sockaddr_in*>(ai->ai_addr)->sin_addr.s_addr;
        if (!out->addresses.contains(a)) out->addresses.append(a);
    }
    ::freeaddrinfo(list);
    return out->addresses.isEmpty() ? code::NoData : 0;
}

void runLookup(std::shared_ptr<LookupJob> job) {
    seam::Resolver resolver;
    {
        auto& l = lookups();
        QMutexLocker lock(&l.mutex);
        // Copied under the lock but called outside it, so a slow look-up does not hold up new
        // requests or cancellations.
        resolver = l.resolver;
    }
    // Resolved into a local entry first, because the caller's result must stay untouched if the
    // request is cancelled meanwhile.
    HostEntry entry;
    const int error = resolver ? resolver(job->name, &entry) : systemResolve(job->name, &entry);
    auto& l = lookups();
    QMutexLocker lock(&l.mutex);
    // A cancelled look-up has left the table: it neither writes its result nor reports.
    if (l.pending.take(job->handle) != job) return;
    // Written before the message is posted, so the window finds it complete. Both happen under the
    // lock: after a successful cancel nothing is written or posted any more.
    if (error == 0) *job->result = std::move(entry);
    msgloop::PostMessage(job->window, job->message, static_cast<msgloop::WParam>(job->handle),
                         MakeSelectReply(0, error));
}

} // namespace

// Translates errno values into the codes of this interface. A value without a case of its own
// becomes SystemCallFailure.
int ErrorFromErrno(int e) {
    switch (e) {
    case 0:
        return 0;
    case EINTR:
        return code::Interrupted;
    case EACCES:
    case EPERM:
        return code::AccessDenied;
    case EFAULT:
        return code::Fault;
    case EINVAL:
        return code::InvalidArgument;
    case EMFILE:
    case ENFILE:
        return code::TooManyOpenFiles;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    // Compiled only where the two constants differ, since a repeated case value would not compile.
    case EWOULDBLOCK:
#endif
    case EINPROGRESS:
        return code::WouldBlock;
    case EALREADY:
        return code::Already;
    case ENOTSOCK:
    case EBADF:
        return code::NotSocket;
    case EDESTADDRREQ:
        return code::DestinationRequired;
    case EMSGSIZE:
        return code::MessageSize;
    case EPROTOTYPE:
        return code::ProtocolType;
    case ENOPROTOOPT:
        return code::NoProtocolOption;
    case EPROTONOSUPPORT:
        return code::ProtocolNotSupported;
    case ESOCKTNOSUPPORT:
        return code::SocketTypeNotSupported;
    case EOPNOTSUPP:
        return code::OperationNotSupported;
    case EPFNOSUPPORT:
        return code::ProtocolFamilyNotSupported;
    case EAFNOSUPPORT:
        return code::AddressFamilyNotSupported;
    case EADDRINUSE:
        return code::AddressInUse;
    case EADDRNOTAVAIL:
        return code::AddressNotAvailable;
    case ENETDOWN:
        return code::NetworkDown;
    case ENETUNREACH:
        return code::NetworkUnreachable;
    case ENETRESET:
        return code::NetworkReset;
    case ECONNABORTED:
        return code::ConnectionAborted;
    case ECONNRESET:
        return code::ConnectionReset;
    case ENOBUFS:
    case ENOMEM:
        return code::NoBufferSpace;
    case EISCONN:
        return code::IsConnected;
    case ENOTCONN:
        return code::NotConnected;
    case ESHUTDOWN:
        return code::Shutdown;
    case ETIMEDOUT:
        return code::TimedOut;
    case ECONNREFUSED:
        return code::ConnectionRefused;
    case EHOSTDOWN:
        return code::HostDown;
    case EHOSTUNREACH:
        return code::HostUnreachable;
    default:
        return code::SystemCallFailure;
    }
}

// Takes the EAI_ results of getaddrinfo and getnameinfo, which are a different set of numbers from
// errno.
int ErrorFromResolver(int e) {
    switch (e) {
    case 0:
        return 0;
    case EAI_NONAME:
        return code::HostNotFound;
    case EAI_AGAIN:
        return code::TryAgain;
    case EAI_FAIL:
        return code::NoRecovery;
#ifdef EAI_NODATA
    // Not every C library defines this constant or the next one, hence the guards.
    case EAI_NODATA:
        return code::NoData;
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
        return code::NoData;
#endif
    case EAI_MEMORY:
        return code::NoBufferSpace;
    case EAI_SYSTEM:
        // EAI_SYSTEM says that the cause is in errno, so this must run before anything else
        // changes it.
        return ErrorFromErrno(errno);
    default:
        return code::NoRecovery;
    }
}

int LastError() {
    return lastError;
}
void SetLastError(int error) {
    lastError = error;
}

// Returns the error code itself instead of SocketError and leaves lastError alone. Each success
// adds a user that one Cleanup takes away.
int Startup(quint16 requestedVersion, StartupData* data) {
    auto& svc = service();
    // The exchange resets the forced error, so it fails a single call.
    if (const int forced = svc.failStartup.exchange(0)) return forced;
    // The major version is in the low byte and the minor in the high one: 0x0101 is 1.1, and
    // 0x0001 is 1.0, which is refused.
    const int major = requestedVersion & 0xFF;
    const int minor = (requestedVersion >> 8) & 0xFF;
    if (major < 1 || (major == 1 && minor < 1)) return code::VersionNotSupported;
    ++svc.users;
    if (data) {
        // Requests above 2.2 are lowered to it and the others granted as asked: 0x0003 (3.0) gives
        // 0x0202, while 0x0002 (2.0) stays.
        data->version = major > 2 || (major == 2 && minor > 2) ? 0x0202 : requestedVersion;
        data->highVersion = 0x0202;
        data->maxSockets = 32767;
        data->maxUdpDatagram = 65507;
        data->description = QStringLiteral("POSIX sockets");
    }
    return 0;
}

int Cleanup() {
    auto& svc = service();
    int users = svc.users.load();
    // Lowers the count only while it is above 0, so a surplus Cleanup cannot make it negative. A
    // failed exchange reloads users, so the test is repeated on the current count.
    while (users > 0 && !svc.users.compare_exchange_weak(users, users - 1)) {
    }
    if (users <= 0) return fail(code::NotInitialised);
    return 0;
}

bool IsStarted() {
    return service().users.load() > 0;
}

Socket CreateSocket(SocketType type) {
    // Checked when a socket is created; calls on an existing socket check only the handle.
    if (!IsStarted()) return fail(code::NotInitialised);
    const int kind = type == SocketType::Stream ? SOCK_STREAM : SOCK_DGRAM;
    // Non-blocking from the start, so that calls do not stall the event loop, and close-on-exec,
    // so that child programs do not inherit the descriptor.
    const int fd = ::socket(AF_INET, kind | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return failErrno();
    auto rec = std::make_shared<SocketRecord>();
    rec->fd = fd;
    rec->type = type;
    return addRecord(std::move(rec));
}

int CloseSocket(Socket s) {
    std::shared_ptr<SocketRecord> rec;
    {
        auto& svc = service();
        QMutexLocker lock(&svc.mutex);
        // Taken out of the table first, so a late notifier signal or a second close finds nothing.
        rec = svc.sockets.take(s);
    }
    if (!rec) return fail(code::NotSocket);
    // The notifiers go before the descriptor is closed; otherwise they could watch a number the
    // system has already given to something else.
    for (auto* n : {rec->readNotifier.release(), rec->writeNotifier.release()}) {
        if (!n) continue;
        n->setEnabled(false);
        // A notifier belongs to the thread that created it, so from another thread its deletion is
        // left to that thread's event loop.
        if (n->thread() == QThread::currentThread())
            delete n;
        else
            n->deleteLater();
    }
    // After EINTR the descriptor counts as closed: Linux has released it by then, and a second
    // close could hit a reused number.
    if (::close(rec->fd) != 0 && errno != EINTR) return failErrno();
    return 0;
}

// Replaces any earlier selection; a window of 0 or no events ends it.
int AsyncSelect(Socket s, msgloop::WindowHandle window, quint32 message, int events) {
    auto rec = recordOf(s);
    if (!rec) return fail(code::NotSocket);
    if (window != 0 && !msgloop::IsWindow(window)) return fail(code::InvalidArgument);
    rec->window = events ? window : 0;
    rec->message = message;
    rec->events = window ? events : 0;
    // Made once and kept for later selections. They belong to the calling thread, whose event loop
    // has to run for notices to arrive.
    if (rec->window && !rec->readNotifier) {
        rec->readNotifier = std::make_unique<QSocketNotifier>(rec->fd, QSocketNotifier::Read);
        rec->writeNotifier = std::make_unique<QSocketNotifier>(rec->fd, QSocketNotifier::Write);
        // Captures the handle, not the record: the record owns the notifier, so holding it here
        // would keep both alive for good.
        QObject::connect(rec->readNotifier.get(), &QSocketNotifier::activated, rec->readNotifier.get(),
                         [s] { onReadable(s); });
        QObject::connect(rec->writeNotifier.get(), &QSocketNotifier::activated, rec->writeNotifier.get(),
                         [s] { onWritable(s); });
    }
    // An accepted (or already connected) socket can be written to at once.
    if (rec->window && rec->connected && !rec->closePosted) post(s, *rec, FdWrite, 0);
    updateNotifiers(*rec);
    return 0;
}

int Connect(Socket s, quint32 address, quint16 port) {
    auto rec = recordOf(s);
    if (!rec) return fail(code::NotSocket);
    const sockaddr_in a = makeAddress(address, port);
    if (::connect(rec->fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) {
        // On a datagram socket connect only sets the peer, and reading is watched there anyway.
        rec->connected = rec->type == SocketType::Stream;
        post(s, *rec, FdConnect, 0);
        post(s, *rec, FdWrite, 0);
        updateNotifiers(*rec);
        return 0;
    }
    const int e = errno;
    switch (e) {
    case EINPROGRESS:
        // From here the write notifier waits for the outcome, which onWritable posts.
        rec->connecting = true;
        updateNotifiers(*rec);
        return fail(code::WouldBlock);
    case ECONNREFUSED:
    case ENETUNREACH:
    case EHOSTUNREACH:
    case ETIMEDOUT:
        // The outcome of an attempt is always reported through FdConnect, never by the call.
        post(s, *rec, FdConnect, ErrorFromErrno(e));
        return fail(code::WouldBlock);
    default:
        // Other errors are returned at once, for example IsConnected for a second connect.
        return fail(ErrorFromErrno(e));
    }
}

// Port 0 lets the system choose one, which GetSockName then tells.
int Bind(Socket s, quint32 address, quint16 port) {
    auto rec = recordOf(s);
    if (!rec) return fail(code::NotSocket);
    const sockaddr_in a = makeAddress(address, port);
    if (::bind(rec->fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) return failErrno();
    updateNotifiers(*rec);
    return 0;
}

int Listen(Socket s, int backlog) {
    auto rec = recordOf(s);
    if (!rec) return fail(code::NotSocket);
    if (rec->type != SocketType::Stream) return fail(code::OperationNotSupported);
    if (::listen(rec->fd, backlog) != 0) return failErrno();
    // From now on onReadable posts FdAccept instead of reading data.
    rec->listening = true;
    updateNotifiers(*rec);
    return 0;
}

Socket Accept(Socket s, quint32* address, quint16* port) {
    auto rec = recordOf(s);
    if (!rec) return fail(code::NotSocket);
    // Re-armed even if accept fails below, so the next waiting connection is announced.
    rec->readPending = false;
    rec->readMuted = false;
    sockaddr_in a{};
    socklen_t len = sizeof a;
    const int fd = ::accept4(rec->fd, reinterpret_cast<sockaddr*>(&a), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    const int e = errno;
    updateNotifiers(*rec);
    if (fd < 0) return fail(ErrorFromErrno(e));
    readAddress(a, address, port);
    auto accepted = std::make_shared<SocketRecord>();
    accepted->fd = fd;
    accepted->type = SocketType::Stream;
    // The new socket takes no window or events from the listener; it needs its own AsyncSelect,
    // which then posts the first FdWrite.
    accepted->connected = true;
    return addRecord(std::move(accepted));
}

// May take fewer bytes than given. The caller sends the rest, from data plus the returned count,
// after the next FdWrite.
int Send(Socket s, const char* data, int length) {
    auto rec = recordOf(s);
    if (!rec) return fail(code::NotSocket);
    if (length < 0) return fail(code::InvalidArgument);
    int n = length;
    // With a cap of 10 and a length of 25, 10 bytes go out, and the shortfall is handled below as
    // if the socket's buffer were full.
    if (const int cap = service().maxSendChunk.load(); cap > 0 && n > cap) n = cap;
    // MSG_NOSIGNAL turns a write to a broken connection into EPIPE; without it SIGPIPE would end
    // the program by default.
    const ssize_t sent = ::send(rec->fd, data, static_cast<size_t>(n), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) {
        const int e = errno;
        if (e == EAGAIN || e == EWOULDBLOCK) {
            rec->writeWanted = true;
            updateNotifiers(*rec);
            return fail(code::WouldBlock);
        }
        if (e == EPIPE) return fail(rec->sendShutdown ? code::Shutdown : code::ConnectionReset);
        return fail(ErrorFromErrno(e));
    }
    if (sent < length) {
        // The rest has to wait until the network takes data again: that is what FdWrite is for.
        rec->writeWanted = true;
        updateNotifiers(*rec);
    }
    return static_cast<int>(sent);
}

// A datagram goes out whole or not at all, so there is no short count to handle as in Send.
int SendTo(Socket s, const char* data, int length, quint32 address, quint16 port) {
    auto rec = recordOf(s);
    if (!rec) return fail(code::NotSocket);
    if (length < 0) return fail(code::InvalidArgument);
    const sockaddr_in a = makeAddress(address, port);
    const ssize_t sent = ::sendto(rec->fd, data, static_cast<size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT,
                                  reinterpret_cast<const sockaddr*>(&a), sizeof a);
    if (sent < 0) {
        const int e = errno;
        if (e == EAGAIN || e == EWOULDBLOCK) {
            rec->writeWanted = true;
            updateNotifiers(*rec);
        }
        return fail(ErrorFromErrno(e));
    }
    // A datagram socket can be read from once it has sent (it is bound now).
    updateNotifiers(*rec);
    return static_cast<int>(sent);
}

// Serves the inbox first and reads the socket only when it is empty, which keeps the bytes of a
// stream in order.
int Recv(Socket s, char* buffer, int length) {
    auto rec = recordOf(s);
    if (!rec) return fail(code::NotSocket);
    if (length < 0) return fail(code::InvalidArgument);
    // Cleared before anything else, so even a failing read lets the next arrival be announced.
    rec->readPending = false;
    rec->readMuted = false;
    if (const qsizetype held = inboxSize(*rec); held > 0) {
        // With 5000 bytes held and a length of 4096, this call returns 4096 and posts another
        // FdRead for the remaining 904.
        const int n = static_cast<int>(qMin<qsizetype>(held, length));
        memcpy(buffer, rec->inbox.constData() + rec->inboxAt, static_cast<size_t>(n));
        rec->inboxAt += n;
        if (inboxSize(*rec) > 0) {
            // Data is still waiting: that is announced again, as the socket itself would.
            rec->readPending = true;
            post(s, *rec, FdRead, 0);
        } else if (rec->endError >= 0) {
            // The close was already seen behind the bytes just handed out, so it is reported now.
            postClose(s, *rec, rec->endError);
        }
        updateNotifiers(*rec);
        return n;
    }
    // Reached with nothing in the inbox, as for a datagram socket or a read made without a notice.
    // On a stream a result of 0 is the peer's close.
    const ssize_t n = ::recv(rec->fd, buffer, static_cast<size_t>(length), MSG_DONTWAIT);
    const int e = errno;
    updateNotifiers(*rec);
    if (n < 0) return fail(ErrorFromErrno(e));
    return static_cast<int>(n);
}

// Reads the socket directly and does not look at the inbox, which is filled for stream sockets
// only.
int RecvFrom(Socket s, char* buffer, int length, quint32* address, quint16* port) {
    auto rec = recordOf(s);
    if (!rec) return fail(code::NotSocket);
    if (length < 0) return fail(code::InvalidArgument);
    sockaddr_in a{};
    socklen_t len = sizeof a;
    const ssize_t n = ::recvfrom(rec->fd, buffer, static_cast<size_t>(length), MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr*>(&a), &len);
    const int e = errno;
    rec->readPending = false;
    rec->readMuted = false;
    updateNotifiers(*rec);
    if (n < 0) return fail(ErrorFromErrno(e));
    readAddress(a, address, port);
    return static_cast<int>(n);
}

int ShutdownSocket(Socket s, ShutdownHow how) {
    auto rec = recordOf(s);
    if (!rec) return fail(code::NotSocket);
    const int h = how == ShutdownHow::Receive ? SHUT_RD : how == ShutdownHow::Send ? SHUT_WR : SHUT_RDWR;
    if (::shutdown(rec->fd, h) != 0) return failErrno();
    if (how != ShutdownHow::Receive) rec->sendShutdown = true;
    return 0;
}

namespace {

// One end of a socket's connection: getsockname for the local end, getpeername for the peer.
int endPointOf(Socket s, int (*query)(int, sockaddr*, socklen_t*), quint32* address, quint16* port) {
    auto rec = recordOf(s);
    if (!rec) return fail(code::NotSocket);
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (query(rec->fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return failErrno();
    readAddress(a, address, port);
    return 0;
}

} // namespace

int GetSockName(Socket s, quint32* address, quint16* port) {
    return endPointOf(s, ::getsockname, address, port);
}

// Without a connection this fails with NotConnected.
int GetPeerName(Socket s, quint32* address, quint16* port) {
    return endPointOf(s, ::getpeername, address, port);
}

int GetSocketOption(Socket s, Option option, int* value) {
    auto rec = recordOf(s);
    if (!rec) return fail(code::NotSocket);
    if (!value) return fail(code::Fault);
    // Answered from the record, without asking the system.
    if (option == Option::Type) {
        *value = rec->type == SocketType::Stream ? 1 : 2;
        return 0;
    }
    // Whatever is neither buffer is taken as SO_BROADCAST, so a new Option needs its own branch
    // here and in SetSocketOption.
    const int name = option == Option::ReceiveBuffer ? SO_RCVBUF
                     : option == Option::SendBuffer  ? SO_SNDBUF
                                                     : SO_BROADCAST;
    socklen_t len = sizeof *value;
    // Linux reports double the buffer size that was set: 8192 reads back as 16384.
    if (::getsockopt(rec->fd, SOL_SOCKET, name, value, &len) != 0) return failErrno();
    return 0;
}

int SetSocketOption(Socket s, Option option, int value) {
    auto rec = recordOf(s);
    if (!rec) return fail(code::NotSocket);
    // The type is fixed when the socket is created.
    if (option == Option::Type) return fail(code::NoProtocolOption);
    const int name = option == Option::ReceiveBuffer ? SO_RCVBUF
                     : option == Option::SendBuffer  ? SO_SNDBUF
                                                     : SO_BROADCAST;
    if (::setsockopt(rec->fd, SOL_SOCKET, name, &value, sizeof value) != 0) return failErrno();
    return 0;
}

// DottedAddress yields host order; the result is in network order, as makeAddress expects. Text
// that is no address gives NoAddress.
quint32 InetAddr(const QString& dotted) {
    const std::optional<quint32> hostOrder = DottedAddress(dotted);
    return hostOrder ? htonl(*hostOrder) : NoAddress;
}

bool IsDottedAddress(const QString& text) {
    // 255.255.255.255 is a valid address even though it equals NoAddress.
    return InetAddr(text) != NoAddress || text == QLatin1String("255.255.255.255");
}

QString InetNtoa(quint32 address) {
    // In host order the first part is the top byte: 0xC0A8010A becomes 192.168.1.10.
    const quint32 h = ntohl(address);
    return QStringLiteral("%1.%2.%3.%4")
        .arg(h >> 24)
        .arg((h >> 16) & 0xFF)
        .arg((h >> 8) & 0xFF)
        .arg(h & 0xFF);
}

// Returns at once with a handle above 0, or with 0 and the code in lastError. The outcome comes
// later as a message carrying that handle.
LookupHandle AsyncGetHostByName(msgloop::WindowHandle window, quint32 message, const QByteArray& name,
                                std::shared_ptr<HostEntry> result) {
    if (!IsStarted()) {
        fail(code::NotInitialised);
        return 0;
    }
    if (!result || !msgloop::IsWindow(window)) {
        fail(code::InvalidArgument);
        return 0;
    }
    auto job = std::make_shared<LookupJob>();
    job->window = window;
    job->message = message;
    job->name = name;
    job->result = std::move(result);
    {
        auto& l = lookups();
        QMutexLocker lock(&l.mutex);
        LookupHandle h = l.next;
        while (h <= 0 || l.pending.contains(h))
            h = h >= INT_MAX - 1 ? 1 : h + 1;
        // Handles run from 1 to INT_MAX - 1 and then start over, so 0 stays free to mean failure.
        l.next = h >= INT_MAX - 1 ? 1 : h + 1;
        job->handle = h;
        // Entered before the pool starts the job; otherwise a quick look-up would not find itself
        // in the table and would drop its result.
        l.pending.insert(h, job);
    }
    QThreadPool::globalInstance()->start([job] { runLookup(job); });
    return job->handle;
}

// Does not interrupt the resolver; runLookup finds its job gone and discards the answer. It fails
// once the outcome has been posted, and that message may still be waiting in the queue.
int CancelAsyncRequest(LookupHandle handle) {
    auto& l = lookups();
    QMutexLocker lock(&l.mutex);
    if (!l.pending.remove(handle)) return fail(code::InvalidArgument);
    return 0;
}

// A cancelled look-up no longer counts, even while its resolver is still running.
int PendingLookups() {
    auto& l = lookups();
    QMutexLocker lock(&l.mutex);
    return static_cast<int>(l.pending.size());
}

// Blocks until the resolver answers, and returns the error code itself without setting lastError.
int GetHostByAddr(quint32 address, QByteArray* name) {
    if (!IsStarted()) return code::NotInitialised;
    const sockaddr_in a = makeAddress(address, 0);
    char host[NI_MAXHOST];
    // NI_NAMEREQD makes a missing name an error; without it the dotted address would come back as
    // the name.
    const int rc = ::getnameinfo(reinterpret_cast<const sockaddr*>(&a), sizeof a, host, sizeof host, nullptr,
                                 0, NI_NAMEREQD);
    if (rc != 0) return ErrorFromResolver(rc);
    if (name) *name = QByteArray(host);
    return 0;
}

namespace seam {

// Zero or a negative number removes the cap.
void SetMaxSendChunk(int bytes) {
    service().maxSendChunk.store(bytes > 0 ? bytes : 0);
}

// Applies to look-ups that have not yet copied their resolver; an empty function brings
// systemResolve back.
void SetResolver(Resolver resolver) {
    auto& l = lookups();
    QMutexLocker lock(&l.mutex);
    l.resolver = std::move(resolver);
}

// Only the next Startup uses it up; storing 0 before then withdraws it.
void FailNextStartup(int error) {
    service().failStartup.store(error);
}

} // namespace seam

} // namespace platform::winsock
