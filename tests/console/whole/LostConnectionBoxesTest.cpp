// The connection lost under every window with the boxes left up, on the sample server with the
// windows of every area.
#include "LostConnectionFixture.h"
#include "console/foundation/ServerConnection.h"

using namespace losttest;

namespace {

// An administrator leaves a box up for a second or two, and the console's timers (the one-second
// lost-connection check among them) run meanwhile. Each way the connection ends while a box is up
// or a call waits, on every window: the console lives, the end is told once (not at all when the
// administrator ended it), no window of the connection is left, and the server holds what the
// console said.

// Long enough that the question is up before the waiting window would show.
constexpr int kWaitingDelayMs = 500;
const QString kDisconnectQuestion = QStringLiteral("Are you sure you want to disconnect from the server?");

enum class Ending {
    CutWarningLeftUp, // the connection ends during the work; its warning stays up across two checks
    SilentCancel,     // the server stops answering the work; Cancel in the waiting window
    DisconnectYes,    // the server silent; Disconnect pressed, its question left up, then Yes
    DisconnectNo,     // the same, then No, and Cancel in the waiting window that follows
    CutUnderQuestion, // the connection cut while the window's own question is up
};

struct BoxCase {
    const Window* window;
    Ending ending;
};

std::string BoxCaseName(const ::testing::TestParamInfo<BoxCase>& info) {
    static const char* const endings[] = {"CutWarningLeftUp", "SilentCancel", "DisconnectYes", "DisconnectNo",
                                          "CutUnderQuestion"};
    return info.param.window->name + "_" + endings[int(info.param.ending)];
}

std::vector<BoxCase> BoxCases() {
    std::vector<BoxCase> cases;
    for (const Window& w : Windows())
        for (Ending e : {Ending::CutWarningLeftUp, Ending::SilentCancel, Ending::DisconnectYes,
                         Ending::DisconnectNo, Ending::CutUnderQuestion}) {
            if (e == Ending::CutUnderQuestion ? !w.ask : !*w.command) continue;
            cases.push_back({&w, e});
        }
    return cases;
}

// The lines of `command` the server has received (the word may come in quotes).
int Received(const FakeCorvane& server, const char* command) {
    int n = 0;
    const QByteArray word(command);
    for (QByteArray line : server.journal()) {
        if (line.startsWith('"')) line.remove(0, 1);
        if (line.startsWith(word + '\t') || line.startsWith(word + '\r') || line.startsWith(word + '"')) ++n;
    }
    return n;
}

class BoxesLeftUp : public LostConnectionTest, public ::testing::WithParamInterface<BoxCase> {
protected:
    void SetUp() override {
        LostConnectionTest::SetUp();
        delay_ = ServerWait::Delay();
        RunTheCheck();
    }
    void TearDown() override {
        log.keep = nullptr;
        log.shown = nullptr;
        log.answering = nullptr;
        ServerWait::setDelay(delay_);
        LostConnectionTest::TearDown();
    }
    // Cancel in the waiting window, once it shows.
    static bool CancelWaiting() {
        fApp_Progress* waiting = WaitingWindow();
        if (!waiting) return false;
        QTest::mouseClick(waiting->cmdCancel(), Qt::LeftButton);
        return true;
    }

    int delay_ = 0;
};

TEST_P(BoxesLeftUp, EndsTheConnectionOnceWithNothingLeftOrLost) {
    const BoxCase c = GetParam();
    const Window& w = *c.window;
    ASSERT_FALSE(w.changed && w.changed(*this));
    const auto isLossWarning = IsLossWarning;
    // Loss warnings stay up across two checks; the questions until they are answered or closed.
    log.keep = [&](const QString& text) -> std::optional<BoxLog::Keep> {
        if (isLossWarning(text)) return BoxLog::Keep{kTwoChecksMs, platform::ui::Answer::OK};
        if (text == kDisconnectQuestion)
            return BoxLog::Keep{kTwoChecksMs, c.ending == Ending::DisconnectNo ? platform::ui::Answer::No
                                                                               : platform::ui::Answer::Yes};
        if (!w.question.isEmpty() && text == w.question)
            return BoxLog::Keep{3 * kTwoChecksMs, platform::ui::Answer::No};
        return std::nullopt;
    };
    bool waitingOverQuestion = false;
    log.answering = [&](const QString&) { waitingOverQuestion = waitingOverQuestion || WaitingWindow(); };
    // What the administrator does while the work waits, run every few milliseconds until it has acted.
    std::function<bool()> step;
    QTimer driver;
    driver.setInterval(5);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (step && step()) step = nullptr;
    });
    const auto pressDisconnect = [&] {
        if (Received(server, w.command) < w.occurrence) return false;
        QTimer::singleShot(0, window.data(), [&] {
            window->RunMenuKey(QStringLiteral("mnuFile_Disconnect"));
            // No leaves the wait as it was; the administrator ends it in its window.
            if (c.ending == Ending::DisconnectNo) step = CancelWaiting;
        });
        return true;
    };

    // The case itself, on the window once it shows; a window left showing fails it.
    const bool reached = RunOnWindow(
        w,
        [&](QWidget* form) {
            if (w.prepare) w.prepare(form);
            Settle();
            server.clearJournal();
            driver.start();
            switch (c.ending) {
            case Ending::CutWarningLeftUp:
                server.interruptAt(w.command, w.occurrence, FakeCorvane::Interruption::Cut);
                w.work(*this, form);
                break;
            case Ending::SilentCancel:
                ServerWait::setDelay(0);
                server.interruptAt(w.command, w.occurrence, FakeCorvane::Interruption::Hold);
                // The waiting window of the held call, not of one before it.
                step = [&] { return Received(server, w.command) >= w.occurrence && CancelWaiting(); };
                w.work(*this, form);
                break;
            case Ending::DisconnectYes:
            case Ending::DisconnectNo:
                ServerWait::setDelay(kWaitingDelayMs);
                server.interruptAt(w.command, w.occurrence, FakeCorvane::Interruption::Hold);
                step = pressDisconnect;
                w.work(*this, form);
                break;
            case Ending::CutUnderQuestion:
                // The check finds the cut on its own while the question is up.
                log.shown = [&](const QString& text) {
                    if (text == w.question) server.dropConnections();
                };
                w.ask(form);
                break;
            }
        },
        "the end");
    ASSERT_TRUE(reached) << w.form << " never showed";
    // Whatever the test still had to do is done by now.
    ASSERT_TRUE(twtest::PumpUntil([&] { return !step; }, 10000)) << "the work never waited";
    driver.stop();
    Settle();

    const bool told = c.ending == Ending::CutWarningLeftUp || c.ending == Ending::CutUnderQuestion;
    const QString report = log.saveReport();
    // An import ended by the connection says how far it got, once.
    const QString imported = log.importReport();
    if (!imported.isEmpty()) {
        EXPECT_EQ(std::count_if(log.texts.begin(), log.texts.end(),
                                [&](const QString& text) { return text.endsWith(imported); }),
                  1);
    }
    for (const QString& text : log.texts)
        EXPECT_TRUE(isLossWarning(text) || text == report || text == imported ||
                    text == kDisconnectQuestion || text == w.question || text == w.confirm)
            << text.toStdString();
    // A cut is one box: the loss warning says what became of the work under way.
    if (told) {
        QStringList boxes = log.texts;
        boxes.removeAll(w.confirm);
        boxes.removeAll(w.question);
        EXPECT_EQ(boxes.size(), 1) << boxes.join(QStringLiteral(" | ")).toStdString();
    }
    EXPECT_EQ(LossWarnings(), told ? 1 : 0) << log.texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(waitingOverQuestion) << "the waiting window came up over the question";
    // A question made pointless by the end went with it; the test answered only those still asked.
    for (const QString& text : log.answeredByTest)
        EXPECT_TRUE(isLossWarning(text) || (text == kDisconnectQuestion)) << text.toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(ServerWait::UnderWay());
    EXPECT_FALSE(window->Connected());
    EXPECT_EQ(window->StatusBarText(), "Not Connected.");
    EXPECT_EQ(ConnectionWindows(), QStringList{}) << "windows of the connection left";
    EXPECT_EQ(ServerConnection::Current().State(), ConnectionState::NotConnected);

    // Nothing the server did not carry out is claimed, and the cut or held line was not carried
    // out: a run holds the rows before it.
    const Moment moment = c.ending == Ending::CutUnderQuestion ? Moment::Idle : Moment::BeforeWork;
    if (w.holds) w.holds(*this, moment);
    if (w.changed) {
        EXPECT_FALSE(w.changed(*this));
        EXPECT_EQ(ClaimOf(report, w.change), moment == Moment::Idle ? Claim::None : Claim::Unknown)
            << report.toStdString();
    }
    // The console connects again and works.
    log.keep = nullptr;
    ServerWait::setDelay(delay_);
    ASSERT_TRUE(ConnectWith(QStringLiteral("Sample")));
    Settle();
    IViewWindow* domains = Show("DOMAINS");
    ASSERT_NE(domains, nullptr);
    EXPECT_NE(domains->List()->item(QStringLiteral("example.com")), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, BoxesLeftUp, ::testing::ValuesIn(BoxCases()), BoxCaseName);

} // namespace
