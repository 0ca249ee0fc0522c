#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <memory>

// One HTTP request on libcurl's multi interface. Every wait (for the connection, for the answer's
// headers, for the next bytes of its body) runs the calling thread's event loop, so timers and
// user input go on while the request is under way. Nothing is raised: a failure is a value, with
// the stage at which it happened.
namespace platform::inet {

// Where a request failed. Handle: no handle could be made; Address: the address is not http or
// https; Connect: no connection to the host (refused, unknown, timed out); Send: the request could not
// be sent or no answer's headers came; Receive: the body broke off or stalled.
enum class Failure { None, Handle, Address, Connect, Send, Receive };

inline constexpr int DefaultTimeoutMs = 30000;

struct RequestOptions {
    // The User-Agent header.
    QString userAgent;
    // Milliseconds for connecting, and for a send or receive that moves no byte; 0 or less stands
    // for the default of 30000, so that no request waits without end.
    int timeoutMs = DefaultTimeoutMs;
    // Redirects of a GET are followed (http and https only); a POST takes the redirect as its answer.
    bool followRedirects = true;
    // HTTP/1.0 instead of HTTP/1.1.
    bool http10 = false;
    // Further request header lines, each "Name: value".
    QList<QByteArray> headers;
};

class HttpRequest {
public:
    HttpRequest();
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // Starts a GET or a POST of `body`. Never connects through a proxy, not even one the
    // environment names (http_proxy, all_proxy and the like). False when the handle
    // cannot be made (Failure::Handle) or the address is not http or https (Failure::Address).
    bool startGet(const QString& url, const RequestOptions& options);
    bool startPost(const QString& url, const QByteArray& body, const RequestOptions& options);

    // Waits until the connection to the host stands; false on a failure.
    bool waitConnected();
    // Waits until the headers of the final answer have come (after any redirects followed);
    // false on a failure.
    bool waitResponse();

    // The final answer's status code and announced length (-1 when it announced none or is
    // chunked), valid after waitResponse.
    int status() const { return status_; }
    qint64 contentLength() const { return contentLength_; }

    // Reads up to `max` bytes of the body, waiting while none are there: the count read, 0 at the
    // end of the body, -1 on a failure (a body that broke off or stalled).
    qint64 read(char* data, qint64 max);

    Failure failure() const { return failure_; }
    QString errorText() const { return errorText_; }

    // Ends the request and frees its handles; also done by the destructor.
    void close();

private:
    bool start(const QString& url, const QByteArray* body, const RequestOptions& options);
    // Runs the transfer and the event loop until `done` holds or the transfer ended.
    template <class Done> void pumpUntil(Done done);
    void performOnce();
    void fail(Failure failure, const QString& text);
    void touch() { idle_.restart(); }

    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static size_t onBody(char* data, size_t size, size_t count, void* self);
    static int onConnected(void* self, char*, char*, int, int);
    static int onProgress(void* self, qint64, qint64 downloaded, qint64, qint64 uploaded);

    // The request's libcurl handles (multi, easy, header list), freed together and in order.
    struct Handles;
    std::unique_ptr<Handles> handles_;
    QByteArray body_;
    QByteArray buffer_;
    qsizetype bufferStart_ = 0;
    int timeoutMs_ = DefaultTimeoutMs;
    bool follow_ = true;
    bool connected_ = false;
    bool headersDone_ = false;
    bool finished_ = false;
    bool paused_ = false;
    // The headers of the answer now arriving.
    int pendingStatus_ = 0;
    qint64 pendingLength_ = -1;
    bool pendingChunked_ = false;
    bool pendingLocation_ = false;
    int status_ = 0;
    qint64 contentLength_ = -1;
    qint64 uploaded_ = 0;
    qint64 downloaded_ = 0;
    QElapsedTimer idle_;
    Failure failure_ = Failure::None;
    QString errorText_;
};

} // namespace platform::inet
