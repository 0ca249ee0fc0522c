#pragma once

// The plain programs the control client benchmarks compare against: a blocking socket client and
// a server that answers every command with a prepared reply straight from one buffer, so that
// nothing it does shows in the client's figures. Both live on loopback.
#include <QByteArray>
#include <QList>
#include <QtGlobal>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace commbench {

// A plain blocking client: one send per command, reads until the reply's end is in.
class PlainClient {
public:
    explicit PlainClient(quint16 port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            qFatal("bench: plain connect failed");
        readUntil("\r\n");
    }
    ~PlainClient() { ::close(fd_); }
    PlainClient(const PlainClient&) = delete;
    PlainClient& operator=(const PlainClient&) = delete;

    QByteArray exchange(const QByteArray& line, const char* end) {
        ::send(fd_, line.constData(), static_cast<size_t>(line.size()), 0);
        return readUntil(end);
    }

private:
    QByteArray readUntil(const char* end) {
        QByteArray got;
        char buffer[65536];
        while (!got.endsWith(end)) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            got.append(buffer, n);
        }
        return got;
    }

    int fd_ = -1;
};

// Answers each command with `reply`; a command line holding `otherMarker` (when one is given) is
// answered with `otherReply` instead. One client, which sends one command at a time.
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
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) return;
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
