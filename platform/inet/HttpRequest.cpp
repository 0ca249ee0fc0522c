/*
 * Runs an HTTP or HTTPS transfer on libcurl's multi interface while the caller sees plain waiting
 * calls. start sets up the handles; nothing moves until waitConnected, waitResponse or read runs
 * pumpUntil, which alternates between libcurl and the event loop until its condition holds or the
 * transfer is finished. libcurl answers through the static callbacks, which set the state flags
 * and fill buffer_ for read to empty.
 */
#include "HttpRequest.h"

#include "platform/msgloop/MessageLoop.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>

namespace platform::inet {

namespace {

// The body waiting to be read is held to this size; beyond it the transfer pauses until the
// reader has taken what is there.
constexpr qsizetype kBufferLimit = 256 * 1024;
// The longest a wait blocks on the sockets before it runs the event loop again.
constexpr int kPollMs = 5;

void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyCleanup {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiCleanup {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

bool startsWithNoCase(const QByteArray& line, const char* prefix) {
    return line.left(qsizetype(std::strlen(prefix))).compare(prefix, Qt::CaseInsensitive) == 0;
}

} // namespace

// Declared so that they go in the order libcurl asks for: the easy handle leaves the multi handle,
// then the easy handle, the multi handle and last the header list it used are freed.
struct HttpRequest::Handles {
    std::unique_ptr<curl_slist, ListFree> headers;
    std::unique_ptr<CURLM, MultiCleanup> multi{curl_multi_init()};
    std::unique_ptr<CURL, EasyCleanup> easy{curl_easy_init()};
    bool added = false;

    ~Handles() {
        if (added) curl_multi_remove_handle(multi.get(), easy.get());
    }
};

HttpRequest::HttpRequest() = default;

HttpRequest::~HttpRequest() {
    close();
}

bool HttpRequest::startGet(const QString& url, const RequestOptions& options) {
    return start(url, nullptr, options);
}

bool HttpRequest::startPost(const QString& url, const QByteArray& body, const RequestOptions& options) {
    return start(url, &body, options);
}

bool HttpRequest::start(const QString& url, const QByteArray* body, const RequestOptions& options) {
    close();
    failure_ = Failure::None;
    errorText_.clear();
    const QString scheme = url.section(QLatin1Char(':'), 0, 0).toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        fail(Failure::Address, QStringLiteral("Only http and https addresses can be opened."));
        return false;
    }
    initialiseOnce();
    handles_ = std::make_unique<Handles>();
    if (!handles_->multi || !handles_->easy) {
        fail(Failure::Handle, QStringLiteral("No HTTP handle could be made."));
        close();
        return false;
    }
    CURL* e = handles_->easy.get();
    timeoutMs_ = options.timeoutMs > 0 ? options.timeoutMs : DefaultTimeoutMs;
    // Redirects are followed only for a GET; for a POST the 3xx answer itself is the response.
    // onHeader reads follow_ to tell which headers are final.
    follow_ = options.followRedirects && !body;
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(e, CURLOPT_URL, address.constData());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, follow_ ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(e, CURLOPT_PROXY, "");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(timeoutMs_));
    const QByteArray agent = options.userAgent.toUtf8();
    curl_easy_setopt(e, CURLOPT_USERAGENT, agent.constData());
    if (options.http10) curl_easy_setopt(e, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    for (const QByteArray& header : options.headers) {
        // On failure curl_slist_append leaves the list as it was and the header is not sent.
        if (curl_slist* longer = curl_slist_append(handles_->headers.get(), header.constData())) {
            (void)handles_->headers.release();
            // From the second header on, longer is the head already held, and reset without the
            // release above would free the very list it is to keep.
            handles_->headers.reset(longer);
        }
    }
    if (handles_->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, handles_->headers.get());
    if (body) {
        // libcurl copies string options such as the address, but not the POST data: it reads from
        // body_ while sending, so body_ must stay unchanged until the handles are gone.
        body_ = *body;
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, body_.constData());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body_.size()));
    }
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &HttpRequest::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpRequest::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    // libcurl calls this once the connection is ready and before it sends the request, which
    // separates Connect failures from Send failures.
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &HttpRequest::onConnected);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, this);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &HttpRequest::onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    if (curl_multi_add_handle(handles_->multi.get(), e) != CURLM_OK) {
        fail(Failure::Handle, QStringLiteral("The HTTP request could not be started."));
        close();
        return false;
    }
    handles_->added = true;
    touch();
    return true;
}

bool HttpRequest::waitConnected() {
    pumpUntil([this] { return connected_; });
    return connected_;
}

bool HttpRequest::waitResponse() {
    pumpUntil([this] { return headersDone_; });
    return headersDone_;
}

// Gives the number of bytes copied, 0 at the end of the body, or -1 after a failure; what arrived
// before the failure is handed out first. With 1000 bytes buffered, reads of 400 give 400, 400 and
// 200 by moving bufferStart_, and only then is more fetched.
qint64 HttpRequest::read(char* data, qint64 max) {
    if (!headersDone_ && !waitResponse()) return -1;
    if (bufferStart_ >= buffer_.size() && !finished_) {
        buffer_.clear();
        bufferStart_ = 0;
        if (paused_) {
            // The flag is cleared first because curl_easy_pause may call onBody before it returns,
            // and onBody may set it again.
            paused_ = false;
            touch();
            curl_easy_pause(handles_->easy.get(), CURLPAUSE_CONT);
        }
        pumpUntil([this] { return bufferStart_ < buffer_.size(); });
    }
    const qint64 available = buffer_.size() - bufferStart_;
    if (available > 0) {
        const qint64 n = qMin(max, available);
        std::memcpy(data, buffer_.constData() + bufferStart_, size_t(n));
        bufferStart_ += n;
        return n;
    }
    return failure_ == Failure::None ? 0 : -1;
}

void HttpRequest::close() {
    // The handles go first, since libcurl may point into body_ until they are freed. failure_ and
    // errorText_ are left alone, so a failed start can call close and still report why.
    handles_.reset();
    body_.clear();
    buffer_.clear();
    bufferStart_ = 0;
    connected_ = headersDone_ = finished_ = paused_ = false;
    pendingStatus_ = 0;
    pendingLength_ = -1;
    pendingChunked_ = pendingLocation_ = false;
    uploaded_ = downloaded_ = 0;
}

template <class Done> void HttpRequest::pumpUntil(Done done) {
    if (!handles_) return;
    while (!done() && !finished_) {
        performOnce();
        if (done() || finished_) break;
        // The limit is on silence, not on the whole transfer. Before the connection libcurl's own
        // connect timeout applies, and a paused transfer is waiting for the reader, not the
        // server.
        if (connected_ && !paused_ && idle_.elapsed() > timeoutMs_) {
            fail(headersDone_ ? Failure::Receive : Failure::Send,
                 QStringLiteral("The server sent nothing for %1 ms.").arg(timeoutMs_));
            break;
        }
        // Returns early when a socket is ready. DoEvents then lets other handlers of the program
        // run in the middle of the wait.
        curl_multi_poll(handles_->multi.get(), nullptr, 0, kPollMs, nullptr);
        platform::msgloop::DoEvents();
    }
}

void HttpRequest::performOnce() {
    int running = 0;
    curl_multi_perform(handles_->multi.get(), &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(handles_->multi.get(), &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        const CURLcode code = message->data.result;
        if (code == CURLE_OK) {
            finished_ = true;
            // A transfer that ended well counts as answered even if no header block was taken as
            // final, so waitResponse does not report a failure.
            headersDone_ = true;
            if (status_ == 0) {
                status_ = pendingStatus_;
                contentLength_ = pendingChunked_ ? -1 : pendingLength_;
            }
            continue;
        }
        // The stage is how far the request got: a refused connection gives Connect, a break before
        // the final headers Send, one after them Receive.
        Failure stage = Failure::Connect;
        if (headersDone_)
            stage = Failure::Receive;
        else if (connected_)
            stage = Failure::Send;
        fail(stage, QString::fromUtf8(curl_easy_strerror(code)));
    }
}

void HttpRequest::fail(Failure failure, const QString& text) {
    // Only the first failure is kept; a later one still ends the wait.
    if (failure_ == Failure::None) {
        failure_ = failure;
        errorText_ = text;
    }
    finished_ = true;
}

size_t HttpRequest::onHeader(char* data, size_t size, size_t count, void* self) {
    auto* r = static_cast<HttpRequest*>(self);
    const QByteArray line(data, qsizetype(size * count));
    r->touch();
    // Each answer in a chain starts with a status line, so the values of the one before are
    // dropped here. A followed 301 with a length of 178 and then a chunked 200 ends as status 200
    // and length -1.
    if (startsWithNoCase(line, "HTTP/")) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        r->pendingStatus_ = parts.size() > 1 ? parts[1].toInt() : 0;
        r->pendingLength_ = -1;
        r->pendingChunked_ = r->pendingLocation_ = false;
    } else if (startsWithNoCase(line, "Content-Length:")) {
        bool ok = false;
        const qint64 length = line.mid(15).trimmed().toLongLong(&ok);
        r->pendingLength_ = ok ? length : -1;
    } else if (startsWithNoCase(line, "Transfer-Encoding:")) {
        r->pendingChunked_ = line.mid(18).toLower().contains("chunked");
    } else if (startsWithNoCase(line, "Location:")) {
        r->pendingLocation_ = true;
    } else if (line.trimmed().isEmpty()) {
        // A blank line ends a header block. Interim 1xx answers and redirects that libcurl follows
        // are passed over, as another block is due; a 3xx without Location is final. Once
        // headersDone_ is set, trailers after the body do not change the result.
        const int code = r->pendingStatus_;
        const bool interim = code >= 100 && code < 200;
        const bool redirected = r->follow_ && r->pendingLocation_ && code >= 300 && code < 400;
        if (!interim && !redirected && !r->headersDone_) {
            r->headersDone_ = true;
            r->status_ = code;
            r->contentLength_ = r->pendingChunked_ ? -1 : r->pendingLength_;
        }
    }
    return size * count;
}

size_t HttpRequest::onBody(char* data, size_t size, size_t count, void* self) {
    auto* r = static_cast<HttpRequest*>(self);
    const qsizetype n = qsizetype(size * count);
    // Tested before adding, so the buffer can pass the limit by one block: 262143 waiting bytes
    // plus 16384 make 278527. libcurl keeps the refused block and delivers it again after the
    // pause.
    if (r->buffer_.size() - r->bufferStart_ >= kBufferLimit) {
        r->paused_ = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    r->touch();
    r->buffer_.append(data, n);
    return size_t(n);
}

int HttpRequest::onConnected(void* self, char*, char*, int, int) {
    auto* r = static_cast<HttpRequest*>(self);
    r->connected_ = true;
    r->touch();
    return CURL_PREREQFUNC_OK;
}

int HttpRequest::onProgress(void* self, qint64, qint64 downloaded, qint64, qint64 uploaded) {
    auto* r = static_cast<HttpRequest*>(self);
    // libcurl also calls this when nothing has moved, so only changed counts are taken as
    // progress. Sent bytes count too, so a long upload is not mistaken for silence.
    if (downloaded != r->downloaded_ || uploaded != r->uploaded_) {
        r->downloaded_ = downloaded;
        r->uploaded_ = uploaded;
        r->touch();
    }
    return 0;
}

} // namespace platform::inet
