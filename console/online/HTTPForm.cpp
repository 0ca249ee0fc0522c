/*
 * Keeps named text fields in order and posts them as one body, turning text into ANSI bytes on the
 * way out and the answer back into text on the way in. Lookups by name share indexOf, which Add
 * also uses to keep names unique. Post empties the old response, builds the body, splits the
 * address and takes one request through start, connection, answer and reading, announcing its
 * steps through Raise. Failures up to the connection return at once; later ones are held until the
 * request is closed and "Done." is announced.
 */
#include "HTTPForm.h"

#include "platform/codepage/CodePage.h"
#include "platform/com/ComError.h"
#include "platform/inet/HttpRequest.h"
#include "platform/msgloop/MessageLoop.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr qint64 kReadSize = 1024;

// The 64 characters sent as they are; every other byte is escaped.
bool isSafe(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
           byte == '_' || byte == '-';
}

} // namespace

HTTPForm::HTTPForm(QObject* parent) : QObject(parent) {}

HTTPForm::~HTTPForm() = default;

// At most one element can match, since Add refuses a name that differs only in case. -1 means
// none.
qsizetype HTTPForm::indexOf(const QString& name) const {
    for (size_t i = 0; i < elements_.size(); ++i)
        if (elements_[i]->Element().compare(name, Qt::CaseInsensitive) == 0) return qsizetype(i);
    return -1;
}

HTTPFormElement& HTTPForm::Item(const QString& name) {
    const qsizetype i = indexOf(name);
    if (i < 0)
        platform::com::RaiseRuntimeError(platform::com::err::InvalidCall, QStringLiteral("HTTPForm.Item"));
    return *elements_[size_t(i)];
}

// The pointers are borrowed: the form keeps ownership, so they dangle after Remove or Clear.
QList<HTTPFormElement*> HTTPForm::NewEnum() const {
    QList<HTTPFormElement*> list;
    for (const auto& e : elements_)
        list.append(e.get());
    return list;
}

void HTTPForm::Add(const QString& name, const QString& value) {
    if (indexOf(name) >= 0)
        platform::com::RaiseRuntimeError(platform::com::err::KeyAlreadyAssociated,
                                         QStringLiteral("HTTPForm.Add"));
    elements_.push_back(std::make_unique<HTTPFormElement>(name, value));
}

void HTTPForm::Clear() {
    elements_.clear();
}

void HTTPForm::Remove(const QString& name) {
    const qsizetype i = indexOf(name);
    if (i < 0)
        platform::com::RaiseRuntimeError(platform::com::err::InvalidCall, QStringLiteral("HTTPForm.Remove"));
    elements_.erase(elements_.begin() + i);
}

QString HTTPForm::URLEncode(const QString& value) {
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    for (const char c : platform::codepage::toAnsi(value)) {
        // The unsigned byte keeps the table index in 0 to 15; a signed char above 127 would shift
        // to a negative one. A space is byte 20 hex and gives "%20", not "+".
        const auto byte = static_cast<unsigned char>(c);
        if (isSafe(byte)) {
            out += QLatin1Char(char(byte));
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[byte >> 4]);
            out += QLatin1Char(hex[byte & 0x0F]);
        }
    }
    return out;
}

// Names go in unescaped, so they must not contain "&" or "=". Fields a = "1 2" and b = "" give
// "a=1%202&b=".
QString HTTPForm::BuildBody() const {
    QStringList pairs;
    for (const auto& e : elements_)
        pairs.append(e->Element() + QLatin1Char('=') + URLEncode(e->Value()));
    return pairs.join(QLatin1Char('&'));
}

QString HTTPForm::CutAtNul(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

void HTTPForm::Raise(const QString& state, qint32 index) {
    emit StateChange(state, index, MaxIndex);
    platform::msgloop::DoEvents();
}

qint32 HTTPForm::Post() {
    Response_.clear();
    const QString body = BuildBody();
    // Only a form without fields has an empty body, because even an empty name and value leave an
    // "=".
    if (body.isEmpty()) return Success;

    // "http://", a host of at least one character, then the path from its "/" on.
    const QString scheme = QStringLiteral("http://");
    const qsizetype slash = RemoteURL_.indexOf(QLatin1Char('/'), scheme.size());
    if (!RemoteURL_.startsWith(scheme, Qt::CaseInsensitive) || slash <= scheme.size()) return ConnectFailed;
    const QString host = RemoteURL_.mid(scheme.size(), slash - scheme.size());
    const QString path = RemoteURL_.mid(slash);

    platform::inet::RequestOptions options;
    options.userAgent = platform::ui::productName();
    options.timeoutMs = Timeout_;
    // A redirect is therefore a status other than 200 and ends as SendFailed.
    options.followRedirects = false;
    options.http10 = true;
    options.headers = {QByteArrayLiteral("Content-Type: application/x-www-form-urlencoded")};

    Raise(QStringLiteral("Opening Internet Connection..."), 1);
    platform::inet::HttpRequest request;
    Raise(QStringLiteral("Connecting To Server..."), 2);
    if (!request.startPost(scheme + host + path, platform::codepage::toAnsi(body), options))
        return request.failure() == platform::inet::Failure::Handle ? HandleFailed : ConnectFailed;
    if (!request.waitConnected()) return ConnectFailed;

    Raise(QStringLiteral("Sending Information..."), 3);
    // The status is asked for only once an answer has arrived.
    bool refused = !request.waitResponse() || request.status() != 200;
    if (refused) request.close();

    Raise(QStringLiteral("Retrieving Results..."), 4);
    bool readFailed = false;
    if (!refused) {
        QByteArray answer;
        char buffer[kReadSize];
        for (;;) {
            // Events are handled before each block of up to 1024 bytes, so windows stay responsive
            // during a long answer.
            platform::msgloop::DoEvents();
            const qint64 n = request.read(buffer, kReadSize);
            if (n < 0) readFailed = true;
            if (n <= 0) break;
            answer.append(buffer, n);
        }
        // What arrived before a failed read is kept too; only the result ReadFailed tells it from
        // a whole answer.
        Response_ = platform::codepage::fromAnsi(answer);
    }

    Raise(QStringLiteral("Closing Connection..."), 5);
    request.close();
    const qint32 result = refused ? SendFailed : readFailed ? ReadFailed : Success;
    Raise(QStringLiteral("Done."), 5);
    return result;
}
