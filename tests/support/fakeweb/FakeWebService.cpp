/*
 * Answers HTTP requests on a loopback port from a table of prepared routes, and keeps a journal of
 * what clients sent. One thread accepts a connection, reads its request, records it and plays the
 * route back, with the delays, false lengths or resets the route asks for; the next connection
 * waits until that is done. Routes and journal are shared with the calling threads under one
 * mutex. A stop flag and a pipe end the thread's waits when the object is destroyed.
 */
#include "FakeWebService.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace twtest {

namespace {

using Clock = std::chrono::steady_clock;

// Other codes still need some reason text for the status line, so they get a neutral word.
QByteArray reasonOf(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// Sends all of `data`; false when the peer has gone.
bool sendAll(int socket, const char* data, qint64 size) {
    while (size > 0) {
        // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed connection into an error return; otherwise SIGPIPE would end the whole test
        // process.
        const ssize_t n = ::send(socket, data, size_t(size), MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= n;
    }
    return true;
}

bool sendAll(int socket, const QByteArray& data) {
    return sendAll(socket, data.constData(), data.size());
}

void resetConnection(int socket) {
    // Lingering switched on with a time of zero makes close() drop unsent data and send a reset,
    // so the client sees a broken connection and not an orderly end.
    linger hard{1, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    ::close(socket);
}

// The version file and the news page the maker's services answer with.
QByteArray versionFile() {
    return "productname\tTarnwick\r\nversionmajor\t1\r\nversionminor\t5\r\nversionrevision\t3\r\n"
           "versionrelease\t0\r\nreleasenotes\thttp://example.invalid/notes\r\n"
           "downloadurl\thttp://example.invalid/setup.bin\r\n";
}

QByteArray downloadBody() {
    QByteArray body(4096, '\0');
    // Gives 3, 10, 17 and so on, modulo 256. As 7 is odd, each run of 256 bytes holds every byte
    // value once, zero, CR and LF among them, so a client that treats the download as text shows
    // up.
    for (int i = 0; i < body.size(); ++i)
        body[i] = char(i * 7 + 3);
    return body;
}

} // namespace

// The first of several equal headers wins. An empty result stands for a missing header as well as
// for one without a value.
QByteArray WebRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

// Looks through the raw bytes to give the name in the client's own spelling. The colon is part of
// the comparison, so "Content" does not find "Content-Type: ...".
QByteArray WebRequest::headerLine(const QByteArray& name) const {
    for (const QByteArray& line : raw.split('\n'))
        if (line.left(name.size() + 1).compare(name + ':', Qt::CaseInsensitive) == 0) return line.trimmed();
    return {};
}

// The routes need no lock here because the thread starts last. The socket listens before that, so
// clients can connect as soon as the constructor returns.
FakeWebService::FakeWebService() {
    routes_.insert(BugReportPath, WebRoute{200, "OK"});
    routes_.insert(UpdatePath, WebRoute{200, versionFile()});
    routes_.insert(NewsPath, WebRoute{200, "<!-- TRNW NEWS FILE -->\r\n<p>No news.</p>\r\n"});
    routes_.insert(DownloadPath, WebRoute{200, downloadBody()});

    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one; getsockname() below reads back which.
    address.sin_port = 0;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 16);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    if (::pipe2(wake_, O_CLOEXEC) != 0) wake_[0] = wake_[1] = -1;
    thread_ = std::thread([this] { run(); });
}

FakeWebService::~FakeWebService() {
    // Set before the write, so that the woken thread finds the flag. The byte is never read: the
    // pipe stays readable and later polls return at once too. The descriptors are closed only
    // after the join, as the thread uses them until then.
    stop_ = true;
    if (wake_[1] >= 0) (void)!::write(wake_[1], "x", 1);
    thread_.join();
    ::close(listener_);
    if (wake_[0] >= 0) ::close(wake_[0]);
    if (wake_[1] >= 0) ::close(wake_[1]);
}

QString FakeWebService::host() const {
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

QString FakeWebService::url(const QString& path) const {
    return QStringLiteral("http://") + host() + path;
}

// Counts from the next request on; an answer under way works with its own copy of the route.
void FakeWebService::setRoute(const QByteArray& target, const WebRoute& route) {
    std::lock_guard lock(mutex_);
    routes_.insert(target, route);
}

WebRoute FakeWebService::route(const QByteArray& target) const {
    std::lock_guard lock(mutex_);
    // The target is compared byte for byte with its query, so "/a?x=1" does not find a route for
    // "/a".
    return routes_.value(target, WebRoute{404, "<html><body>Not Found</body></html>"});
}

QList<WebRequest> FakeWebService::journal() const {
    std::lock_guard lock(mutex_);
    return journal_;
}

void FakeWebService::clearJournal() {
    std::lock_guard lock(mutex_);
    journal_.clear();
}

// The port is bound but never listened on, then released. Connecting to it is refused as long as
// no other program takes it.
quint16 FakeWebService::closedPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    return ntohs(address.sin_port);
}

void FakeWebService::run() {
    while (!stop_) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        if (stop_) break;
        if (!(fds[0].revents & POLLIN)) continue;
        const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) continue;
        // Also counts connections that never send a complete request and so do not reach the
        // journal.
        ++connections_;
        serve(socket);
    }
}

// Waits up to `ms`; false when the service stops or the client has gone meanwhile.
bool FakeWebService::waitOrStop(int socket, int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!stop_ && Clock::now() < end) {
        pollfd fds[2] = {{socket, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, 10) > 0) {
            if (fds[1].revents) return false;
            char probe;
            // Peeking leaves request bytes in place. A result of 0 means that the client has
            // closed its sending side, which counts as gone.
            if (fds[0].revents && ::recv(socket, &probe, 1, MSG_PEEK | MSG_DONTWAIT) <= 0) return false;
        }
    }
    return !stop_;
}

void FakeWebService::serve(int socket) {
    WebRequest request;
    qsizetype headerEnd = -1;
    qint64 bodyLength = 0;
    char chunk[4096];
    // Reads the request: its headers, then as many body bytes as it announces.
    while (!stop_) {
        // With headers ending at byte 40 and a Content-Length of 5, reading stops at 45 bytes.
        // Without that header the body length is 0 and the headers alone complete the request.
        if (headerEnd >= 0 && request.raw.size() >= headerEnd + bodyLength) break;
        pollfd fds[2] = {{socket, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, 1000) <= 0) continue;
        if (fds[1].revents) break;
        const ssize_t n = ::recv(socket, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        request.raw.append(chunk, n);
        if (headerEnd < 0) {
            // Searches everything received so far, since the blank line may be split between two
            // reads.
            const qsizetype end = request.raw.indexOf("\r\n\r\n");
            if (end < 0) continue;
            headerEnd = end + 4;
            const QList<QByteArray> lines = request.raw.left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.target = first.value(1);
            request.version = first.value(2);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon < 0) continue;
                request.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
            }
            bodyLength = request.header("Content-Length").toLongLong();
        }
    }
    // Without complete headers there is no answer and no journal entry. A body cut short is still
    // recorded and answered.
    if (headerEnd < 0) {
        ::close(socket);
        return;
    }
    request.body = request.raw.mid(headerEnd, bodyLength);
    {
        // Recorded before any byte of the answer goes out, so a test that has its reply finds the
        // request in the journal. The block frees the mutex before route() takes it.
        std::lock_guard lock(mutex_);
        journal_.append(request);
    }

    const WebRoute r = route(request.target);
    // A stall without a position comes before the status line.
    if (r.stallAt < 0 && r.stallMs > 0 && !waitOrStop(socket, r.stallMs)) return resetConnection(socket);

    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reasonOf(r.status) + "\r\n";
    head += "Content-Type: text/html\r\nConnection: close\r\n";
    // An announced value of 0 or more overrides the true size, so the header can promise more or
    // less than is sent.
    if (r.length == WebRoute::Length::Announced)
        head +=
            "Content-Length: " + QByteArray::number(r.announced >= 0 ? r.announced : r.body.size()) + "\r\n";
    else if (r.length == WebRoute::Length::Chunked)
        head += "Transfer-Encoding: chunked\r\n";
    // Extra headers must bring their own line ends; only the closing blank line is added here.
    head += r.extraHeaders + "\r\n";
    if (!sendAll(socket, head)) return resetConnection(socket);

    const bool chunked = r.length == WebRoute::Length::Chunked;
    qint64 sent = 0;
    const qint64 total = r.body.size();
    while (sent < total && !stop_) {
        qint64 step = qMin<qint64>(chunked ? 1000 : 65536, total - sent);
        // Shortens a step so that it ends exactly on a mark. A chunked body with resetAfter 1500
        // goes out as 1000 and 500 bytes, then the connection is reset.
        for (const qint64 mark : {r.stallAt, r.resetAfter})
            if (mark > sent && mark < sent + step) step = mark - sent;
        if (r.resetAfter >= 0 && sent >= r.resetAfter) return resetConnection(socket);
        if (r.stallAt >= 0 && sent == r.stallAt && r.stallMs > 0 && !waitOrStop(socket, r.stallMs))
            return resetConnection(socket);
        bool ok = true;
        if (chunked) ok = sendAll(socket, QByteArray::number(step, 16) + "\r\n");
        ok = ok && sendAll(socket, r.body.constData() + sent, step);
        if (chunked) ok = ok && sendAll(socket, "\r\n");
        if (!ok) return resetConnection(socket);
        sent += step;
    }
    // Catches a reset mark equal to the body size, which the loop ends too early to see.
    if (r.resetAfter >= 0 && sent >= r.resetAfter) return resetConnection(socket);
    if (chunked) sendAll(socket, "0\r\n\r\n");
    ::shutdown(socket, SHUT_WR);
    // Lets the client read to the end before the socket goes.
    waitOrStop(socket, 2000);
    ::close(socket);
}

} // namespace twtest
