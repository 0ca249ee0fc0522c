#include "CComm.h"

#include "CSocket.h"
#include "CTimer.h"
#include "platform/codepage/CodePage.h"
#include "platform/msgloop/MessageLoop.h"

#include <QCoreApplication>
#include <QVariant>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cvcomm121 {

namespace {

constexpr qint32 kTickMs = 1000;
// The connect timer's ticks before a connect without greeting is given up.
constexpr qint32 kConnectTicks = 10;
// The longest greeting taken; a server that sends more is not one.
constexpr qsizetype kMaxGreeting = 4096;
// The keep-alive timer's idle ticks after which NOOP goes out (on the next one).
constexpr qint32 kIdleTicks = 30;
// The longest a waiting pass blocks before it looks at its reply again. The socket, the timers and
// every window event wake a pass at once, so the bound only matters for a cancel that comes from
// outside the event loop; a short one would only wake an idle wait for nothing.
constexpr int kPassMs = 1000;

QString clientReply(const char* text) {
    return QString::fromLatin1(text);
}

// The first offset of needle (2 to 5 bytes) in bytes, or -1. The end of a reply is looked for in
// every chunk, so this runs over every byte of a list: candidates are the places where two
// bytes of the needle stand side by side (LF and the dot of a list's closing line, which list
// text seldom has), sixteen places at a time, and each is then compared whole.
qsizetype FindIn(const char* bytes, qsizetype size, const char* needle, qsizetype length) {
    qsizetype i = 0;
#if defined(__SSE2__)
    const qsizetype k = length >= 3 ? 1 : 0;
    const __m128i first = _mm_set1_epi8(needle[k]);
    const __m128i second = _mm_set1_epi8(needle[k + 1]);
    for (; i + k + 17 <= size; i += 16) {
        const auto* at = reinterpret_cast<const __m128i*>(bytes + i + k);
        const __m128i pairs = _mm_and_si128(
            _mm_cmpeq_epi8(_mm_loadu_si128(at), first),
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + k + 1)), second));
        for (unsigned mask = unsigned(_mm_movemask_epi8(pairs)); mask != 0; mask &= mask - 1) {
            const qsizetype start = i + __builtin_ctz(mask);
            if (start + length <= size && std::memcmp(bytes + start, needle, size_t(length)) == 0)
                return start;
        }
    }
#endif
    for (; i + length <= size; ++i)
        if (bytes[i] == needle[0] && std::memcmp(bytes + i, needle, size_t(length)) == 0) return i;
    return -1;
}

// Makes one byte of the ANSI code page a character.
inline char16_t CharOf(char byte) {
    const auto b = static_cast<unsigned char>(byte);
    return b >= 0x80 && b <= 0x9F ? platform::codepage::charOf(b) : char16_t(b);
}

// Makes bytes characters of the ANSI code page: Latin-1 but for 0x80..0x9F.
void Decode(char16_t* out, const char* bytes, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i)
        out[i] = CharOf(bytes[i]);
}

#if defined(__SSE2__)
// Widens 16 bytes to 16 characters by zeros; a block with a byte above 0x7F is put right.
inline void Widen16(char16_t* out, const char* bytes, __m128i block) {
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(block, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(block, zero));
    if (_mm_movemask_epi8(block) != 0) Decode(out, bytes, 16);
}

// The first candidate of mask (bit j: a needle may start at from + j) that is one, or -1.
[[gnu::noinline]] qsizetype FirstOf(unsigned mask, const char* bytes, qsizetype from, qsizetype n,
                                    const char* needle, qsizetype length) {
    for (; mask != 0; mask &= mask - 1) {
        const qsizetype start = from + __builtin_ctz(mask);
        if (start + length <= n && std::memcmp(bytes + start, needle, size_t(length)) == 0) return start;
    }
    return -1;
}
#endif

// Makes the n bytes characters into out (room for n) and looks for needle (2 to 5 bytes, or
// null for none) among them in the same pass, so each byte of a list is read once: thirty-two
// at a time, widened by zeros, with the rare block holding a byte above 0x7F put right after,
// and the needle's candidates found as in FindIn. Returns the offset just after the first
// needle, or -1; out holds at least the characters up to that offset.
qsizetype DecodeFinding(char16_t* out, const char* bytes, qsizetype n, const char* needle, qsizetype length) {
    qsizetype i = 0;
    qsizetype end = -1;
#if defined(__SSE2__)
    if (!needle) {
        for (; i + 16 <= n; i += 16)
            Widen16(out + i, bytes + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)));
    } else {
        const qsizetype k = length >= 3 ? 1 : 0;
        const __m128i first = _mm_set1_epi8(needle[k]);
        const __m128i second = _mm_set1_epi8(needle[k + 1]);
        const auto pairsAt = [&](const char* at) {
            return _mm_and_si128(
                _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), first),
                _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1)), second));
        };
        for (; i + k + 33 <= n; i += 32) {
            const char* at = bytes + i;
            Widen16(out + i, at, _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
            Widen16(out + i + 16, at + 16, _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16)));
            const unsigned mask = unsigned(_mm_movemask_epi8(pairsAt(at + k))) |
                                  unsigned(_mm_movemask_epi8(pairsAt(at + k + 16))) << 16;
            if (mask == 0) continue;
            const qsizetype start = FirstOf(mask, bytes, i, n, needle, length);
            if (start >= 0) {
                end = start + length;
                i += 32;
                break;
            }
        }
    }
#endif
    if (end < 0 && needle) {
        const qsizetype at = FindIn(bytes + i, n - i, needle, length);
        if (at >= 0) end = i + at + length;
    }
    const qsizetype decoded = end >= 0 ? end : n;
    if (i < decoded) Decode(out + i, bytes + i, decoded - i);
    return end;
}

} // namespace

// One awaited reply. It lives on the stack of the call that waits for it.
struct CComm::Reply {
    explicit Reply(ParseMethods method, bool isKeepAlive = false)
        : parseMethod(method), keepAlive(isKeepAlive) {}

    // Takes the bytes of one chunk up to the end of the reply and returns what follows it,
    // which belongs to the next reply. The end is searched for wherever it lies in the chunk,
    // and a terminator split over chunks still counts: the last bytes of the earlier chunks
    // are kept for that.
    QByteArray Append(QByteArrayView chunk) {
        if (chunk.isEmpty() || done) return chunk.toByteArray();
        ++chunkCount;
        if (parseMethod == CV_PARSEDATA && !headDecided) {
            // The start of a list is held until it shows whether it begins with a stray line;
            // a chunk that shows it at once is not copied.
            if (!head.isEmpty()) head.append(chunk);
            const QByteArrayView start = head.isEmpty() ? chunk : QByteArrayView(head);
            const qsizetype drop = StrayPrefix(start);
            if (drop < 0) {
                if (head.isEmpty()) head = chunk.toByteArray();
                return {};
            }
            headDecided = true;
            if (head.isEmpty()) return AppendBody(chunk.sliced(drop));
            const QByteArray held = std::exchange(head, QByteArray());
            return AppendBody(QByteArrayView(held).sliced(drop));
        }
        return AppendBody(chunk);
    }

    // The reply as received, as text. Its spare room (a quarter at most) is given back only
    // when it is large: a block given back smaller than it grew makes the allocator map every
    // later reply of that size afresh, and each of its pages then costs a fault.
    QString Text() {
        if (text.capacity() > kSqueezeAbove) text.squeeze();
        return std::move(text);
    }

    // The reply as received, as text, keeping its block in `kept` for the next reply (see
    // CComm::kept_) while it is no larger than kKeepChars: the block is then shared with the
    // caller, and no block is given back smaller than it grew. A reply that leaves most of a
    // kept block (beyond kSmallBlock) empty goes to the caller as a copy of its own size, so that
    // a short reply never holds a large block; the block stays kept.
    QString Text(QString& kept) {
        const qsizetype capacity = text.capacity();
        if (capacity > kKeepChars) {
            kept = QString();
            return Text();
        }
        // A larger block of an earlier reply whose caller still holds it stays the one kept: a
        // refresh that asks twice while holding the first reply must not leave the next list only
        // the second reply's block.
        if (kept.capacity() > capacity) return Text();
        if (size >= capacity / 4 || capacity <= kSmallBlock) {
            kept = text;
            return std::move(text);
        }
        QString own(reinterpret_cast<const QChar*>(text.constData()), size);
        kept = std::move(text);
        return own;
    }

    // The block of an earlier reply to write this one into; nobody else holds it.
    void Adopt(QString block) {
        text = std::move(block);
        text.resize(0);
    }

    // The largest text block kept from one reply for the next (characters, two bytes each).
    static constexpr qsizetype kKeepChars = 32 * 1024 * 1024;
    static constexpr qsizetype kSqueezeAbove = 16 * 1024 * 1024; // characters
    static constexpr qsizetype kLargeStep = 1024 * 1024;         // characters
    static constexpr qsizetype kSmallBlock = 512;                // characters: shared whatever the reply

    qsizetype Size() const { return size; }

    ParseMethods parseMethod;
    // How many of the first bytes were here before the command went out: nothing of its own
    // reply is among them.
    qsizetype earlier = 0;
    bool keepAlive;         // the keep-alive NOOP: a command may take its reply over
    bool claimed = false;   // a command is finishing this reply before its own goes out
    bool abandoned = false; // the command that finished it lost the connection instead
    bool done = false;
    qint32 chunkCount = 0;

private:
    // A list reply begins with its status line "+00100". A status line of another kind that is
    // followed by a second status line is a late reply to an earlier command (the server
    // answered after the exchange had given up): it is dropped, so it cannot become the list's
    // status and the real status line a bogus item. A positive line is such a candidate
    // wherever it stands, as a list's own reply never begins with one. An error line is one
    // only when it had come before the command went out: the server had not read the command
    // then, so our own reply is still to come behind it. One that comes later is the list's
    // own reply, which is that one line. Returns the length of the stray lines at the start of
    // what arrived so far, or -1 while more bytes are needed.
    qsizetype StrayPrefix(QByteArrayView start) const {
        qsizetype drop = 0;
        for (;;) {
            const QByteArrayView rest = start.sliced(drop);
            if (rest.isEmpty()) return -1;
            const bool candidate =
                rest.front() == '+' ? !rest.startsWith("+00100") : rest.front() == '-' && drop < earlier;
            if (!candidate) return drop;
            const qsizetype eol = rest.indexOf("\r\n");
            if (eol < 0) return rest.size() > kLongestStray ? drop : -1;
            const qsizetype next = eol + 2;
            if (rest.size() <= next) return -1;
            if (rest[next] != '+' && rest[next] != '-') return drop;
            if (rest.size() < next + 7) return -1;
            if (!IsStatusStart(rest.sliced(next, 7))) return drop;
            drop += next;
        }
    }

    // "+" or "-", five digits and a blank: how every status line begins.
    static bool IsStatusStart(QByteArrayView s) {
        if (s.size() < 7 || (s[0] != '+' && s[0] != '-') || s[6] != ' ') return false;
        for (int i = 1; i < 6; ++i)
            if (s[i] < '0' || s[i] > '9') return false;
        return true;
    }

    // Each chunk becomes text as it arrives and its bytes go, so a reply is held once; the end
    // is looked for in the same pass. The text grows by a quarter at a time, in place where the
    // allocator can, and stays within kKeepChars while the reply does.
    QByteArray AppendBody(QByteArrayView chunk) {
        if (chunk.isEmpty()) return {};
        if (size == 0) first = chunk.front();
        const char* terminator = Terminator();
        const qsizetype length = terminator ? qsizetype(qstrlen(terminator)) : 0;
        const qsizetype needed = size + chunk.size();
        if (needed > text.capacity()) {
            // Beyond kKeepChars the text has a mapping of its own, which grows in place without a
            // copy: small steps there keep the spare room, and so the peak, small.
            const qsizetype grown = needed > kKeepChars
                                        ? needed + kLargeStep
                                        : qMin(text.capacity() + text.capacity() / 4 + 256, kKeepChars);
            text.reserve(qMax(needed, grown));
        }
        text.resize(needed);
        char16_t* const out = reinterpret_cast<char16_t*>(text.data()) + size;
        qsizetype end = terminator ? EndInSeam(chunk, terminator, length) : -1;
        if (end >= 0)
            Decode(out, chunk.constData(), end);
        else
            end = DecodeFinding(out, chunk.constData(), chunk.size(), terminator, length);
        QByteArray rest;
        if (end >= 0) {
            rest = chunk.sliced(end).toByteArray();
            chunk = chunk.first(end);
            done = true;
        } else {
            KeepTail(chunk);
        }
        size += chunk.size();
        text.resize(size);
        return rest;
    }

    // What ends the reply: one line, or a list or file closed by a line holding only "."
    // (data lines that begin with "." come doubled, so no data line looks like it). An error
    // reply is one line. Null for a parse method that never completes.
    const char* Terminator() const {
        switch (parseMethod) {
        case CV_PARSERESTR:
        case CV_PARSECONNECT:
            return "\r\n";
        case CV_PARSEDATA:
            return first == '-' ? "\r\n" : "\r\n.\r\n";
        default:
            return nullptr;
        }
    }

    // The offset in chunk just after a terminator that began in an earlier chunk, or -1. The
    // chunk's own bytes are searched while they become text; what arrived before never again.
    qsizetype EndInSeam(QByteArrayView chunk, const char* terminator, qsizetype length) const {
        if (tailSize == 0) return -1;
        char seam[2 * kTail];
        const qsizetype more = qMin(length - 1, chunk.size());
        std::memcpy(seam, tail, size_t(tailSize));
        std::memcpy(seam + tailSize, chunk.constData(), size_t(more));
        const qsizetype at = FindIn(seam, tailSize + more, terminator, length);
        return at < 0 ? -1 : at + length - tailSize;
    }

    void KeepTail(QByteArrayView chunk) {
        const qsizetype n = chunk.size();
        if (n >= kTail) {
            std::memcpy(tail, chunk.constData() + n - kTail, kTail);
            tailSize = kTail;
            return;
        }
        const qsizetype drop = qMax<qsizetype>(0, tailSize + n - kTail);
        std::memmove(tail, tail + drop, size_t(tailSize - drop));
        tailSize -= drop;
        std::memcpy(tail + tailSize, chunk.constData(), size_t(n));
        tailSize += n;
    }

    QString text;
    qsizetype size = 0;
    char first = 0;
    // The last bytes of the earlier chunks: a terminator less its last byte.
    static constexpr qsizetype kTail = 4;
    char tail[kTail] = {};
    qsizetype tailSize = 0;
    // The start of a list reply while it may still begin with a stray line.
    QByteArray head;
    bool headDecided = false;
    static constexpr qsizetype kLongestStray = 4096;
};

CComm::CComm() : timer_(CTimer::Create()), timerConnect_(CTimer::Create()) {
    timer_->Interval(kTickMs);
    timerConnect_->Interval(kTickMs);
    // The timers' registry keeps a running timer alive after we are gone; the destructor
    // unhooks and stops both, so a late tick never reaches a released exchange.
    timer_->Timer = [this] { OnKeepAliveTick(); };
    timerConnect_->Timer = [this] { OnConnectTick(); };
    NewSocket();
}

CComm::~CComm() {
    timer_->Timer = nullptr;
    timerConnect_->Timer = nullptr;
    StopTimer(*timer_);
    StopTimer(*timerConnect_);
    if (winsock_) {
        winsock_->OnDataArrival = nullptr;
        winsock_->OnClose = nullptr;
    }
}

void CComm::NewSocket() {
    // The next socket exists before the old one goes, so the socket service stays up.
    auto fresh = CSocket::Create();
    fresh->OnDataArrival = [this](qint32) { dataArrived_ = true; };
    fresh->OnClose = [this] { peerClosed_ = true; };
    if (winsock_) {
        winsock_->OnDataArrival = nullptr;
        winsock_->OnClose = nullptr;
        winsock_->CloseSocket();
    }
    winsock_ = std::move(fresh);
    carry_.clear();
    kept_ = QString();
    peerClosed_ = false;
}

void CComm::StopTimer(CTimer& timer) {
    if (timer.Enabled()) timer.Enabled(false);
}

void CComm::CancelProcess() {
    cancelRequested_ = true;
}

void CComm::Release() {
    released_ = true;
    kept_ = QString();
    StopTimer(*timer_);
    StopTimer(*timerConnect_);
    // The connection goes with its owner, also while a call below still waits on it (the
    // keep-alive NOOP a command was queued behind): that call ends with the lost-connection reply.
    winsock_->CloseSocket();
}

qsizetype CComm::HeldBytes() const {
    return carry_.size() + winsock_->ReceivedBytes().size();
}

bool CComm::Busy() const {
    return current_ && (!current_->keepAlive || current_->claimed);
}

QString CComm::ServerConnect(const QString& Address, qint32 Port, bool KeepAlive) {
    if (current_) return clientReply(reply::CommandInProgress);
    if (released_) return clientReply(reply::NoConnection);
    // A second connect would wait for a greeting the open session never sends.
    if (winsock_->State() == SocketState::Connected) return clientReply(reply::AlreadyConnected);
    // The owner may let go of us from an event while we wait.
    const auto self = weak_from_this().lock();

    Reply greeting(CV_PARSECONNECT);
    current_ = &greeting;
    chunkCount_ = 0;
    struct Restore {
        CComm* comm;
        ~Restore() { comm->current_ = nullptr; }
    } restore{this};

    try {
        isExecuting_ = true;
        connectTicks_ = 0;
        timerConnect_->Enabled(true);
        dataArrived_ = false;
        cancelRequested_ = false;
        peerClosed_ = false;
        carry_.clear();

        winsock_->RemoteHost(Address);
        winsock_->RemotePort(Port);
        winsock_->Connect();

        for (;;) {
            if (greeting.done) {
                if (KeepAlive) timer_->Enabled(true);
                if (winsock_->State() != SocketState::Connected)
                    winsock_->CloseSocket(); // a refusal that came with the server's close
                isExecuting_ = false;
                StopTimer(*timerConnect_);
                return greeting.Text();
            }
            if (released_) {
                StopTimer(*timerConnect_);
                return clientReply(reply::NoConnection);
            }
            if (connectTicks_ >= kConnectTicks) {
                StopTimer(*timerConnect_);
                NewSocket();
                return clientReply(reply::NoConnection);
            }
            if (cancelRequested_) {
                StopTimer(*timerConnect_);
                NewSocket();
                return clientReply(reply::ConnectionCanceled);
            }
            // What the socket holds is read before its state counts, so a greeting that came
            // together with the server's close is not lost.
            if (dataArrived_) {
                FetchChunk(greeting);
                if (greeting.Size() > kMaxGreeting) {
                    // No server greets at such length: whatever answers is no control server,
                    // and one that keeps sending would otherwise be read for as long as it
                    // sends. The connection goes at once, and nothing more of it is read.
                    StopTimer(*timerConnect_);
                    NewSocket();
                    return clientReply(reply::NoConnection);
                }
                continue;
            }
            // A server that closed without a greeting has said all it will.
            if (peerClosed_ || winsock_->State() > SocketState::Connected) {
                StopTimer(*timerConnect_);
                return clientReply(reply::NoConnection);
            }
            WaitPass();
        }
    } catch (...) {
        StopTimer(*timerConnect_);
        return clientReply(reply::NoConnection);
    }
}

QString CComm::Execute(const QString& Command, ParseMethods ParseMethod) {
    return Exchange(Command, ParseMethod, false);
}

QString CComm::ExecuteLogout(const QString& Command) {
    return Exchange(Command, CV_PARSERESTR, false, true);
}

bool CComm::WaitingReplyAnswered() {
    if (!current_ || current_->keepAlive || current_->claimed || current_->parseMethod == CV_PARSECONNECT)
        return false;
    while (!current_->done && (dataArrived_ || !winsock_->ReceivedBytes().isEmpty()))
        FetchChunk(*current_);
    return current_->done;
}

QString CComm::Exchange(const QString& command, ParseMethods parseMethod, bool keepAlive, bool logout) {
    // A command started from an event while another waits would share its reply. The
    // keep-alive NOOP is one exception: its reply is finished first, then ours goes out. The
    // logout is the other, behind a reply that is complete (its caller beneath takes it as it
    // returns): ours is read after it.
    Reply* noop = nullptr;
    if (current_ && !(logout && WaitingReplyAnswered())) {
        if (!current_->keepAlive || current_->claimed) return clientReply(reply::CommandInProgress);
        if (!current_->done) noop = current_;
    }
    if (released_) return clientReply(reply::NoConnection);
    const auto self = weak_from_this().lock();

    try {
        isExecuting_ = true;
        // The keep-alive timer stops while a command runs, and starts again, a full interval
        // from the end of the command, once it is done.
        bool restartKeepAlive = false;
        const auto stopKeepAlive = [&] {
            if (!timer_->Enabled()) return;
            idleTicks_ = 0;
            timer_->Enabled(false);
            restartKeepAlive = true;
        };

        if (noop) {
            stopKeepAlive();
            noop->claimed = true;
            if (AwaitReply(*noop) != WaitEnd::Complete) {
                noop->abandoned = true;
                return clientReply(reply::NoConnection);
            }
        }

        Reply reply(parseMethod, keepAlive);
        // The keep-alive NOOP comes after a long idle time: the kept block goes then, so an idle
        // session does not hold the memory of its last list.
        if (keepAlive)
            kept_ = QString();
        else
            reply.Adopt(TakeKept());
        Reply* const outer = current_;
        current_ = &reply;
        chunkCount_ = 0;
        struct Restore {
            CComm* comm;
            Reply* outer;
            ~Restore() { comm->current_ = outer; }
        } restore{this, outer};
        dataArrived_ = false;

        // Nothing goes out on a connection that is not up.
        if (winsock_->State() != SocketState::Connected) {
            stopKeepAlive();
            return clientReply(reply::NoConnection);
        }
        reply.earlier = HeldBytes();
        try {
            winsock_->SendData(QVariant(command));
        } catch (...) {
            stopKeepAlive();
            throw;
        }
        // Stopped only now that the command is out, so that the server is already at work on it;
        // no event has been handled in between, so no tick can tell the difference.
        stopKeepAlive();

        if (AwaitReply(reply) != WaitEnd::Complete) return clientReply(reply::NoConnection);
        if (restartKeepAlive) timer_->Enabled(true);
        if (winsock_->State() != SocketState::Connected)
            winsock_->CloseSocket(); // the server closed after replying, as after QUIT
        isExecuting_ = false;
        return keepAlive ? reply.Text() : reply.Text(kept_);
    } catch (...) {
        return clientReply(reply::NoConnection);
    }
}

QString CComm::TakeKept() {
    // Still held by the caller of an earlier exchange: that text is left alone, and the block is
    // taken by a later reply once the caller has let go of it.
    if (!kept_.isDetached()) return {};
    return std::exchange(kept_, QString());
}

CComm::WaitEnd CComm::AwaitReply(Reply& reply) {
    // What followed the last reply in its packet begins this one.
    if (!carry_.isEmpty()) {
        const QByteArray earlier = std::move(carry_);
        carry_ = reply.Append(earlier);
        chunkCount_ = reply.chunkCount;
    }
    for (;;) {
        if (reply.done) return WaitEnd::Complete;
        if (reply.abandoned || released_ || cancelRequested_) return WaitEnd::Lost;
        // What the socket holds is read before its state counts, so a reply that came
        // together with the server's close is not lost.
        if (dataArrived_) {
            FetchChunk(reply);
            continue;
        }
        if (winsock_->State() != SocketState::Connected) return WaitEnd::Lost;
        WaitPass();
    }
}

void CComm::FetchChunk(Reply& reply) {
    dataArrived_ = false;
    // Read in place: the socket's buffer is neither copied nor given up, so the one block that
    // grows while a reply arrives is the reply's own text.
    QByteArray rest = reply.Append(winsock_->ReceivedBytes());
    winsock_->DiscardReceived();
    if (!rest.isEmpty()) carry_.append(rest);
    chunkCount_ = reply.chunkCount;
}

void CComm::WaitPass() {
    // Blocks until the socket, a timer or a posted message wakes us, at most one pass long,
    // and runs what is pending (our own socket and timer events among it).
    platform::msgloop::WaitForEvents(kPassMs);
}

void CComm::OnKeepAliveTick() {
    ++idleTicks_;
    if (idleTicks_ <= kIdleTicks) return;
    idleTicks_ = 0;
    // A command that waits is traffic enough.
    if (current_ || released_) return;
    auto self = weak_from_this().lock();
    Exchange(QStringLiteral("NOOP\r\n"), CV_PARSERESTR, true);
    // Let go of during the wait: we are inside our own timer's event, so the exchange goes
    // once the event loop has it back, not here.
    if (self && self.use_count() == 1)
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [last = std::move(self)] {}, Qt::QueuedConnection);
}

void CComm::OnConnectTick() {
    ++connectTicks_;
}

} // namespace cvcomm121
