#pragma once

// The plain programs the control client benchmarks compare against: a blocking socket client and
// a server that answers every command with a prepared reply straight from one buffer, so that
// nothing it does shows in the client's figures. Both live on loopback.
#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QtGlobal>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace commbench {

// A blocking socket connected to 127.0.0.1:port, or -1.
inline int ConnectLoopback(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

// What arrives on fd until it ends with `end` or the peer closes. With pollFirst the reader
// sleeps in poll before each read, as a client that waits in an event loop must.
inline QByteArray ReadUntil(int fd, const char* end, bool pollFirst = false) {
    QByteArray got;
    char buffer[65536];
    while (!got.endsWith(end)) {
        pollfd readable{fd, POLLIN, 0};
        if (pollFirst && ::poll(&readable, 1, -1) != 1) break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        got.append(buffer, n);
    }
    return got;
}

// The login line of the benchmarks' account (bench, secret) answering a greeting
// "+00000 <stamp> ...".
inline QByteArray LoginLine(const QByteArray& greeting) {
    const qsizetype open = greeting.indexOf('<');
    const qsizetype close = greeting.indexOf('>', open);
    return "bench\t#" +
           QCryptographicHash::hash(greeting.mid(open, close - open + 1) + "secret", QCryptographicHash::Md5)
               .toHex() +
           "\r\n";
}

// A plain blocking client: one send per command, reads until the reply's end is in.
class PlainClient {
public:
    explicit PlainClient(quint16 port) : fd_(ConnectLoopback(port)) {
        if (fd_ < 0) qFatal("bench: plain connect failed");
        ReadUntil(fd_, "\r\n");
    }
    ~PlainClient() { ::close(fd_); }
    PlainClient(const PlainClient&) = delete;
    PlainClient& operator=(const PlainClient&) = delete;

    QByteArray exchange(const QByteArray& line, const char* end) {
        ::send(fd_, line.constData(), static_cast<size_t>(line.size()), 0);
        return ReadUntil(fd_, end);
    }

private:
    int fd_ = -1;
};

// Answers each command with `reply`; a command line holding `otherMarker` (when one is given) is
// answered with `otherReply` instead. One client at a time, which sends one command at a time;
// when it goes, the next may connect.
class RawReplyServer {
public:
    explicit RawReplyServer(QByteArray reply, QByteArray otherMarker = {}, QByteArray otherReply = {})
        : reply_(std::move(reply)), otherMarker_(std::move(otherMarker)), otherReply_(std::move(otherReply)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 1) != 0)
            qFatal("bench: raw server cannot listen");
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~RawReplyServer() {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    RawReplyServer(const RawReplyServer&) = delete;
    RawReplyServer& operator=(const RawReplyServer&) = delete;

    quint16 port() const { return port_; }

private:
    void Serve() {
        for (;;) {
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) return;
            ServeClient(fd);
        }
    }

    void ServeClient(int fd) {
        const char greeting[] = "+00000 <1.1@bench> Corvane 1.25 CTRL Server\r\n";
        ::send(fd, greeting, sizeof greeting - 1, 0);
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            const bool other =
                !otherMarker_.isEmpty() && QByteArrayView(buffer, n).contains(QByteArrayView(otherMarker_));
            const QByteArray& reply = other ? otherReply_ : reply_;
            for (qsizetype at = 0; at < reply.size();) {
                const ssize_t sent =
                    ::send(fd, reply.constData() + at,
                           static_cast<size_t>(qMin<qsizetype>(reply.size() - at, 1 << 16)), 0);
                if (sent <= 0) break;
                at += sent;
            }
        }
        ::close(fd);
    }

    QByteArray reply_;
    QByteArray otherMarker_;
    QByteArray otherReply_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::thread thread_;
};

// The mailbox list's reply of `lines` accounts, about 62 bytes a line.
inline QByteArray MailboxListReply(int lines) {
    QByteArray reply = "+00000 OK\r\n";
    reply.reserve(lines * 62 + 16);
    for (int i = 0; i < lines; ++i) {
        const QByteArray n = QByteArray::number(i).rightJustified(6, '0');
        reply += "\"domain" + n + ".example.com\"\t\"mailbox" + n + "\"\t\"secret" + n + "\"\t\"U\"\r\n";
    }
    return reply + ".\r\n";
}

} // namespace commbench
