/*
 * Checks a web form from the encoding of one value up to whole posts against a fake web service.
 * The plain tests work on the encoding, the body and the list of elements without any service. The
 * fixture gives each test its own service, form and state log; a test sets the route, fills the
 * form and calls Post, which returns once the exchange is over. It then compares the result, the
 * kept answer, the states raised and what the service recorded.
 */
#include "console/online/HTTPForm.h"
#include "platform/com/ComError.h"
#include "tests/support/fakeweb/FakeWebService.h"

#include <QTimer>

#include <gtest/gtest.h>

using twtest::FakeWebService;
using twtest::WebRoute;

namespace {

const QString kPath = QString::fromLatin1(FakeWebService::BugReportPath);

// Every StateChange of a form, as "index name".
struct StateLog {
    // The connection holds a bare pointer to this log and has no receiver object that would end
    // it, so the log must not be copied or moved while the form can still raise states.
    explicit StateLog(HTTPForm& form) {
        QObject::connect(&form, &HTTPForm::StateChange,
                         [this](const QString& name, qint32 index, qint32 max) {
                             EXPECT_EQ(max, 5);
                             states << QStringLiteral("%1 %2").arg(index).arg(name);
                         });
    }
    QStringList states;
};

// There are six entries but the index ends at 5, because closing and done share it. That is why
// the maximum is 5.
const QStringList kAllStates = {"1 Opening Internet Connection...", "2 Connecting To Server...",
                                "3 Sending Information...",         "4 Retrieving Results...",
                                "5 Closing Connection...",          "5 Done."};

// Gives the number of the ComError that the call raises, or 0 if it returns normally, so a missing
// error fails the comparison too. Other exceptions pass through.
int errorNumber(const std::function<void()>& call) {
    try {
        call();
    } catch (const platform::com::ComError& e) {
        return e.number();
    }
    return 0;
}

} // namespace

// A byte outside the bare set becomes a percent sign and two upper-case hex digits: = is 0x3D and
// gives %3D. A space gives %20 and not a plus sign, and the full stop is encoded as well.
TEST(HTTPFormEncoding, ValuesGoAsCodePageBytesWithOnlyLettersDigitsUnderscoreAndHyphenBare) {
    const std::pair<QString, QString> cases[] = {
        {"a b&c=d", "a%20b%26c%3Dd"},
        {"x_y-Z9", "x_y-Z9"},
        {QString::fromUtf8("\xC3\xA9"), "%E9"},     // é, byte 0xE9 of code page 1252
        {QString::fromUtf8("\xE2\x82\xAC"), "%80"}, // the euro sign, 0x80
        {"1.\r\n2.", "1%2E%0D%0A2%2E"},
        {"~*'()!", "%7E%2A%27%28%29%21"},
        {"", ""},
    };
    for (const auto& [value, encoded] : cases)
        EXPECT_EQ(HTTPForm::URLEncode(value), encoded) << value.toStdString();
}

TEST(HTTPFormEncoding, TheBodyJoinsPairsInOrderAndNeverEncodesANameOrLeavesAStrayAmpersand) {
    HTTPForm form;
    EXPECT_EQ(form.BuildBody(), QString());
    form.Add(QStringLiteral("first name"), QStringLiteral("a b"));
    // An element without a value still sends its name and the equals sign.
    form.Add(QStringLiteral("empty"), QString());
    form.Add(QStringLiteral("z"), QStringLiteral("1"));
    EXPECT_EQ(form.BuildBody(), QStringLiteral("first name=a%20b&empty=&z=1"));
    EXPECT_EQ(HTTPForm::CutAtNul(QStringLiteral("200") + QChar(u'\0') + QStringLiteral("junk")),
              QStringLiteral("200"));
}

TEST(HTTPFormElements, NamesAreKeysWithoutRegardToCaseAndAMissingOrRepeatedNameIsAnError) {
    HTTPForm form;
    form.Add(QStringLiteral("Name"), QStringLiteral("1"));
    form.Add(QStringLiteral("other"), QStringLiteral("2"));
    // The refused Add must change nothing: the count stays 2 and Name keeps its value 1.
    EXPECT_EQ(errorNumber([&] { form.Add(QStringLiteral("NAME"), QStringLiteral("3")); }),
              platform::com::err::KeyAlreadyAssociated);
    EXPECT_EQ(form.Count(), 2);
    EXPECT_EQ(form.Item(QStringLiteral("name")).Value(), QStringLiteral("1"));
    // Item gives access to the stored element itself, so the change shows up in the enumeration,
    // which follows the order of adding.
    form.Item(QStringLiteral("OTHER")).setValue(QStringLiteral("changed"));
    EXPECT_EQ(form.NewEnum().at(1)->Value(), QStringLiteral("changed"));
    EXPECT_EQ(form.NewEnum().at(0)->Element(), QStringLiteral("Name"));
    EXPECT_EQ(errorNumber([&] { form.Item(QStringLiteral("missing")); }), platform::com::err::InvalidCall);
    EXPECT_EQ(errorNumber([&] { form.Remove(QStringLiteral("missing")); }), platform::com::err::InvalidCall);
    form.Remove(QStringLiteral("name"));
    EXPECT_EQ(form.Count(), 1);
    form.Clear();
    EXPECT_EQ(form.Count(), 0);
}

class HTTPFormPost : public ::testing::Test {
protected:
    void SetUp() override {
        form.setRemoteURL(web.url(kPath));
        form.setTimeout(10000);
    }
    void fill() {
        form.Add(QStringLiteral("f1"), QStringLiteral("a b&c=d"));
        form.Add(QStringLiteral("f2"), QStringLiteral("x_y-Z9"));
        form.Add(QStringLiteral("f3"), QString::fromUtf8("\xC3\xA9"));
        form.Add(QStringLiteral("my name"), QStringLiteral("v"));
    }

    FakeWebService web;
    HTTPForm form;
    // Declared after the form because members are built in order and the log connects to the form
    // at once.
    StateLog log{form};
};

TEST_F(HTTPFormPost, SendsOneHttp10PostWithTheFormTypeAndTheProductAsAgentAndKeepsTheWholeAnswer) {
    // Different first and last bytes make a lost beginning or end of the answer visible.
    QByteArray answer(2500, 'r');
    answer[0] = 'S';
    answer[2499] = 'E';
    web.setRoute(FakeWebService::BugReportPath, WebRoute{200, answer});
    fill();
    // A new form's time-out of 0 posts with the default time-out, not with none at all.
    form.setTimeout(0);

    EXPECT_EQ(form.Post(), HTTPForm::Success);

    EXPECT_EQ(log.states, kAllStates);
    EXPECT_EQ(form.Response(), QString::fromLatin1(answer));
    const auto journal = web.journal();
    ASSERT_EQ(journal.size(), 1);
    const twtest::WebRequest& r = journal[0];
    EXPECT_TRUE(r.raw.startsWith("POST /trnw/1/bugreport/go.asp HTTP/1.0\r\n")) << r.raw.toStdString();
    EXPECT_EQ(r.headerLine("Content-Type"), QByteArray("Content-Type: application/x-www-form-urlencoded"));
    EXPECT_EQ(r.header("User-Agent"), QByteArray("Tarnwick"));
    // The space in my name goes out as it is, since only values are encoded.
    EXPECT_EQ(r.body, QByteArray("f1=a%20b%26c%3Dd&f2=x_y-Z9&f3=%E9&my name=v"));
}

TEST_F(HTTPFormPost, AStatusOtherThan200IsRefusedWithNothingReadButEveryStateRaised) {
    for (const int status : {404, 500, 201}) {
        web.setRoute(FakeWebService::BugReportPath, WebRoute{status, "<html>error page</html>"});
        // Adding a name that the form still holds raises KeyAlreadyAssociated, so the form is
        // emptied before fill adds the same four names again.
        form.Clear();
        fill();
        log.states.clear();
        EXPECT_EQ(form.Post(), HTTPForm::SendFailed) << status;
        EXPECT_EQ(form.Response(), QString()) << status;
        EXPECT_EQ(log.states, kAllStates) << status;
    }
}

TEST_F(HTTPFormPost, AnAnswerThatBreaksOffIsAReadFailureKeepingWhatCame) {
    WebRoute broken{200, QByteArray(3000, 'x')};
    broken.resetAfter = 1500;
    web.setRoute(FakeWebService::BugReportPath, broken);
    fill();
    EXPECT_EQ(form.Post(), HTTPForm::ReadFailed);
    // Only an upper bound can be checked, because a reset may discard bytes that were sent but not
    // yet read.
    EXPECT_LE(form.Response().size(), 1500);
    EXPECT_EQ(log.states, kAllStates);
}

TEST_F(HTTPFormPost, ARefusedServiceFailsToConnectAfterTheSecondState) {
    form.setRemoteURL(QStringLiteral("http://127.0.0.1:%1%2").arg(FakeWebService::closedPort()).arg(kPath));
    fill();
    EXPECT_EQ(form.Post(), HTTPForm::ConnectFailed);
    // A failed connection ends the post at once, without the closing and done states that a
    // refused status still raises.
    EXPECT_EQ(log.states, kAllStates.mid(0, 2));
    EXPECT_EQ(form.Response(), QString());
}

TEST_F(HTTPFormPost, AServiceThatNeverAnswersIsGivenUpAfterTheTimeoutWhileTimersRun) {
    WebRoute stalled{200, "late"};
    // Far longer than the 300 ms time-out set below, so the post can end only by giving up.
    stalled.stallMs = 120000;
    web.setRoute(FakeWebService::BugReportPath, stalled);
    form.setTimeout(300);
    fill();
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    EXPECT_EQ(form.Post(), HTTPForm::SendFailed);
    // The timer can tick only if Post runs the event loop while it waits. Other handlers of the
    // program may therefore run in the middle of a post.
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(web.journal().size(), 1);
}

TEST_F(HTTPFormPost, NothingToSendOrAnAddressItCannotTakeNeverTouchesTheNetwork) {
    // An empty form counts as sent, without raising a state.
    EXPECT_EQ(form.Post(), HTTPForm::Success);
    EXPECT_TRUE(log.states.isEmpty());

    fill();
    // In turn: no scheme, https, no path and no host. All are refused before the first state,
    // unlike a service that refuses the connection.
    for (const QString& address : {web.host() + kPath, QStringLiteral("https://") + web.host() + kPath,
                                   QStringLiteral("http://") + web.host(), QStringLiteral("http:///x")}) {
        form.setRemoteURL(address);
        EXPECT_EQ(form.Post(), HTTPForm::ConnectFailed) << address.toStdString();
    }
    EXPECT_TRUE(log.states.isEmpty());
    EXPECT_EQ(web.connections(), 0);
}
