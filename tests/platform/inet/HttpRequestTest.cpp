/*
 * Drives HttpRequest against local fake web servers and checks both the answer the caller gets and
 * what the servers saw. Each request follows the same order: start it with a GET or POST, wait for
 * the response, then read the body to its end. The servers' journals and connection counts show
 * whether an extra request went out, which the caller's result alone could not reveal. Helpers
 * build common options and redirect routes, and set environment variables for a limited scope.
 */
#include "platform/inet/HttpRequest.h"
#include "tests/support/fakeweb/FakeWebService.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using platform::inet::Failure;
using platform::inet::HttpRequest;
using platform::inet::RequestOptions;
using twtest::FakeWebService;
using twtest::WebRoute;

namespace {

RequestOptions options() {
    RequestOptions o;
    o.userAgent = QStringLiteral("Tarnwick");
    o.timeoutMs = 10000;
    return o;
}

// The whole body, or nothing when reading it failed.
std::optional<QByteArray> readAll(HttpRequest& request) {
    // An empty body comes back as an empty array, which stays distinct from the nullopt of a
    // failed read.
    QByteArray body;
    char chunk[1024];
    for (;;) {
        const qint64 n = request.read(chunk, sizeof chunk);
        // Bytes already gathered are dropped on an error, so a truncated body can't pass for a
        // whole one.
        if (n < 0) return std::nullopt;
        if (n == 0) return body;
        body.append(chunk, n);
    }
}

WebRoute redirectTo(int status, const QByteArray& location) {
    WebRoute route{status, "moved"};
    // The header line carries its own CRLF. The body "moved" set above lets a test tell the
    // redirect's own answer from the target's.
    route.extraHeaders = "Location: " + location + "\r\n";
    return route;
}

// Sets an environment variable for the life of the object and puts back what was there.
class EnvironmentVariable {
public:
    // The old state is captured in the initializers, before the body overwrites the variable.
    EnvironmentVariable(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name_, value);
    }
    ~EnvironmentVariable() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    // A copy would restore the variable a second time, at the end of its own life.
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* name_;
    // Needed beside old_ because qgetenv returns an empty array both for an unset variable and for
    // one set to nothing.
    bool had_;
    QByteArray old_;
};

} // namespace

// A GET follows a redirect within http; a redirect to any other scheme is refused without
// touching what it names: no file is read and no other server is asked.
TEST(HttpRequestRedirect, AGetFollowsHttpAndRefusesEveryOtherScheme) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString secretPath = dir.filePath(QStringLiteral("secret.txt"));
    QFile secret(secretPath);
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("not for the web");
    // Closing flushes the text to disk, so a client that did follow the file URL would find
    // something to read.
    secret.close();

    FakeWebService web;
    const QByteArray here = QByteArray::number(web.port());
    web.setRoute("/moved/here", WebRoute{200, "the resource"});
    const struct {
        const char* name;
        QByteArray location;
        bool followed;
    } cases[] = {
        {"http, absolute", "http://127.0.0.1:" + here + "/moved/here", true},
        {"http, relative", "/moved/here", true},
        {"file", "file://" + secretPath.toUtf8(), false},
        {"file, letter case", "FILE://" + secretPath.toUtf8(), false},
        {"ftp to the same host and port", "ftp://127.0.0.1:" + here + "/moved/here", false},
        {"dict to the same host and port", "dict://127.0.0.1:" + here + "/moved/here", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        web.clearJournal();
        // The cases share one server, so connections are compared as a difference from this point.
        const int connectionsBefore = web.connections();
        web.setRoute("/start", redirectTo(302, c.location));
        HttpRequest request;
        // Starting succeeds even for the refused cases, since the redirect is only met later; the
        // refusal shows in waitResponse.
        ASSERT_TRUE(request.startGet(web.url(QStringLiteral("/start")), options()));
        if (c.followed) {
            ASSERT_TRUE(request.waitResponse()) << request.errorText().toStdString();
            EXPECT_EQ(request.status(), 200);
            EXPECT_EQ(readAll(request), std::optional<QByteArray>("the resource"));
            // Two entries: /start, then the redirect's target.
            ASSERT_EQ(web.journal().size(), 2);
            EXPECT_EQ(web.journal()[1].target, QByteArray("/moved/here"));
        } else {
            EXPECT_FALSE(request.waitResponse());
            EXPECT_NE(request.failure(), Failure::None);
            EXPECT_FALSE(request.errorText().isEmpty());
            // After a refusal, reading reports an error, not an empty body.
            EXPECT_EQ(readAll(request), std::nullopt);
            ASSERT_EQ(web.journal().size(), 1);
            EXPECT_EQ(web.journal()[0].target, QByteArray("/start"));
            // The ftp and dict locations name this same server, so an attempt to follow them would
            // raise the difference to 2 even if it left no journal entry.
            EXPECT_EQ(web.connections() - connectionsBefore, 1);
        }
    }
}

// A POST is never sent again, nor turned into a GET, by a redirect: the redirect is its answer.
// A GET told not to follow gets the same.
TEST(HttpRequestRedirect, APostTakesTheRedirectAsItsAnswer) {
    FakeWebService web;
    web.setRoute("/elsewhere", WebRoute{200, "the other resource"});
    // The POST cases with follow set cover both kinds of redirect: 303 normally asks for a GET,
    // while 307 and 308 ask for the same method and body again.
    const struct {
        bool post;
        bool follow;
        int status;
    } cases[] = {
        {true, true, 301}, {true, true, 302},  {true, true, 303},   {true, true, 307},
        {true, true, 308}, {true, false, 302}, {false, false, 301}, {false, false, 303},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.post ? "POST " : "GET ") << c.status << " follow " << c.follow);
        web.clearJournal();
        web.setRoute("/form", redirectTo(c.status, "/elsewhere"));
        RequestOptions o = options();
        o.followRedirects = c.follow;
        HttpRequest request;
        const QString url = web.url(QStringLiteral("/form"));
        ASSERT_TRUE(c.post ? request.startPost(url, "field=value", o) : request.startGet(url, o));
        ASSERT_TRUE(request.waitResponse()) << request.errorText().toStdString();
        EXPECT_EQ(request.status(), c.status);
        // "moved" is the redirect's own body; "the other resource" here would mean it had been
        // followed.
        EXPECT_EQ(readAll(request), std::optional<QByteArray>("moved"));
        EXPECT_EQ(request.failure(), Failure::None);
        const auto journal = web.journal();
        ASSERT_EQ(journal.size(), 1);
        EXPECT_EQ(journal[0].method, QByteArray(c.post ? "POST" : "GET"));
        EXPECT_EQ(journal[0].target, QByteArray("/form"));
        EXPECT_EQ(journal[0].body, QByteArray(c.post ? "field=value" : ""));
    }
}

// The layer never goes through a proxy: whichever proxy variable the environment sets, the
// request goes straight to the host and the proxy sees no connection.
TEST(HttpRequestProxy, TheEnvironmentsProxyVariablesAreIgnored) {
    FakeWebService web;
    // Stands in as the proxy and has no routes, as only its connections and journal matter.
    FakeWebService proxy;
    web.setRoute("/page", WebRoute{200, "direct"});
    const QByteArray proxyUrl = "http://127.0.0.1:" + QByteArray::number(proxy.port());
    const char* variables[] = {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"};
    for (const char* variable : variables) {
        SCOPED_TRACE(variable);
        web.clearJournal();
        // Lives for one pass of the loop, so each variable is tried without the ones set before
        // it.
        const EnvironmentVariable set(variable, proxyUrl);
        const EnvironmentVariable noExceptions("no_proxy", "");
        for (const bool post : {false, true}) {
            HttpRequest request;
            const QString url = web.url(QStringLiteral("/page"));
            ASSERT_TRUE(post ? request.startPost(url, "a=1", options()) : request.startGet(url, options()));
            ASSERT_TRUE(request.waitResponse()) << request.errorText().toStdString();
            EXPECT_EQ(request.status(), 200);
            EXPECT_EQ(readAll(request), std::optional<QByteArray>("direct"));
        }
        // One GET and one POST for this variable, both received by the host itself.
        EXPECT_EQ(web.journal().size(), 2);
        EXPECT_EQ(proxy.connections(), 0);
        EXPECT_TRUE(proxy.journal().isEmpty());
    }
}
