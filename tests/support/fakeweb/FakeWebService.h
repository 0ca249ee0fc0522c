#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace twtest {

// How the fake web service answers one address (path and query).
struct WebRoute {
    // How the body's length is told: a Content-Length header, nothing (the end of the connection
    // ends the body), or chunked.
    enum class Length { Announced, None, Chunked };

    WebRoute() = default;
    WebRoute(int status, QByteArray body, Length length = Length::Announced)
        : status(status), body(std::move(body)), length(length) {}

    int status = 200;
    QByteArray body;
    Length length = Length::Announced;
    // The Content-Length sent; -1 for the body's own size. More than the body makes a short body.
    qint64 announced = -1;
    // A pause of stallMs before the headers (stallAt -1) or after stallAt bytes of the body.
    int stallMs = 0;
    qint64 stallAt = -1;
    // The connection is reset after this many bytes of the body; -1 never.
    qint64 resetAfter = -1;
    // Further header lines, each ended by CR LF.
    QByteArray extraHeaders;
};

// One request as it reached the service: every byte, and its parts.
struct WebRequest {
    QByteArray raw;
    QByteArray method;
    QByteArray target;
    QByteArray version;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    // The value of the first header of that name (letter case ignored); empty when missing.
    QByteArray header(const QByteArray& name) const;
    // The raw header line of that name, without its CR LF.
    QByteArray headerLine(const QByteArray& name) const;
};

// A loopback HTTP server in a thread of its own, on an ephemeral port of 127.0.0.1. It journals
// every request byte for byte and answers by address: the maker's routes are there from the start
// (BugReportPath, UpdatePath, NewsPath, DownloadPath) and each can be replaced; an unknown
// address gets 404. One connection is served at a time and closed after its answer.
class FakeWebService {
public:
    static constexpr const char* BugReportPath = "/trnw/1/bugreport/go.asp";
    static constexpr const char* UpdatePath = "/trnw/1/appupdate/go.asp";
    static constexpr const char* NewsPath = "/trnw/1/news/go.asp?version=153";
    static constexpr const char* DownloadPath = "/trnw/1/download/setup.bin";

    FakeWebService();
    ~FakeWebService();
    FakeWebService(const FakeWebService&) = delete;
    FakeWebService& operator=(const FakeWebService&) = delete;

    quint16 port() const { return port_; }
    // "127.0.0.1:" and the port, as the service host setting takes it.
    QString host() const;
    // "http://", the host and the path.
    QString url(const QString& path) const;

    void setRoute(const QByteArray& target, const WebRoute& route);
    WebRoute route(const QByteArray& target) const;

    QList<WebRequest> journal() const;
    void clearJournal();
    // Connections accepted so far, answered or not.
    int connections() const { return connections_; }

    // A port of 127.0.0.1 on which nothing listens: a refused service.
    static quint16 closedPort();

private:
    void run();
    void serve(int socket);
    bool waitOrStop(int socket, int ms);

    int listener_ = -1;
    int wake_[2] = {-1, -1};
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    QMap<QByteArray, WebRoute> routes_;
    QList<WebRequest> journal_;
    std::thread thread_;
};

} // namespace twtest
