// Closing the console while a modeless window holds unsaved changes: each such window is brought
// up and asked once, in its own words; Yes lets the close go on without the changes, No keeps
// the console and the window. The end of the desktop session asks nothing.
#include "LostConnectionFixture.h"
#include "UnsavedEditors.h"

#include "console/foundation/Configuration.h"
#include "console/foundation/IUnsavedChanges.h"
#include "console/foundation/modGeneral.h"
#include "platform/ui/CloseReason.h"

#include <QApplication>

using namespace losttest;
using namespace unsavedtest;

namespace {

const QString kExit = QStringLiteral("Are you sure you want to disconnect and exit?");

// How the administrator closes the console.
enum class How { CloseBox, Exit, SessionEnds };

struct Case {
    const char* name;
    QList<const Editor*> editors;
    How how;
    // The answers given, one per question, each after the box was up for a while.
    QList<platform::ui::Answer> answers;
    // Whether the console shuts down, and the editors still open with their changes afterwards
    // (not looked at when the session ends: the desktop ends them).
    bool ends;
    std::optional<QStringList> open;
};

using platform::ui::Answer;

const Case kCases[] = {
    {"SettingsYes", {&kSettings}, How::CloseBox, {Answer::Yes}, true, QStringList{}},
    {"SettingsNo", {&kSettings}, How::CloseBox, {Answer::No}, false, QStringList{"fConfig_Main125"}},
    {"PreferencesYes", {&kPreferences}, How::CloseBox, {Answer::Yes}, true, QStringList{}},
    {"PreferencesNo", {&kPreferences}, How::CloseBox, {Answer::No}, false, QStringList{"fApp_Options"}},
    // One question per window, in the order they were loaded; the second's No keeps the
    // console, the first has gone.
    {"BothYesThenNo",
     {&kSettings, &kPreferences},
     How::CloseBox,
     {Answer::Yes, Answer::No},
     false,
     QStringList{"fApp_Options"}},
    {"BothYes", {&kSettings, &kPreferences}, How::CloseBox, {Answer::Yes, Answer::Yes}, true, QStringList{}},
    {"ExitYes", {&kSettings}, How::Exit, {Answer::Yes}, true, QStringList{}},
    {"ExitNo", {&kSettings}, How::Exit, {Answer::No}, false, QStringList{"fConfig_Main125"}},
    {"SessionEnds", {&kSettings, &kPreferences}, How::SessionEnds, {}, false, std::nullopt},
};

class UnsavedWindowsTest : public LostConnectionTest, public testing::WithParamInterface<Case> {};

} // namespace

TEST_P(UnsavedWindowsTest, EachWindowIsAskedOnceInItsOwnWords) {
    const Case& c = GetParam();
    // The timers run as in the program: the connection check every second, the refresh tick.
    RunTheCheck();
    window->tmrRefresh().start();
    const std::shared_ptr<Configuration> preferences = modStartup::Preferences;
    const bool refreshBefore = preferences->AlwaysRefresh();
    QList<QPointer<QWidget>> editors;
    for (const Editor* e : c.editors) {
        InTheEventLoop([&] { window->RunMenuKey(QLatin1String(e->menu)); });
        Settle();
        QPointer<QWidget> form = platform::ui::loadedForm(QLatin1String(e->form));
        ASSERT_NE(form, nullptr) << e->name;
        ASSERT_TRUE(form->isVisible()) << e->name;
        e->change(form);
        editors << form;
    }
    // They are asked in the order they were loaded.
    QStringList fronts;
    for (const QWidget* form : platform::ui::forms())
        for (const QPointer<QWidget>& editor : editors)
            if (editor == form && fronts.size() < c.answers.size()) fronts << form->objectName();
    server.clearJournal();
    log.texts.clear();

    // Each question is left up for two seconds; the window in front while it is up is noted.
    QStringList asked;
    qsizetype answered = 0;
    log.yesTo = kExit;
    log.keep = [&](const QString& text) -> std::optional<BoxLog::Keep> {
        if (text != kDiscard || answered >= c.answers.size()) return std::nullopt;
        QWidget* front = QApplication::activeWindow();
        asked << (front ? front->objectName() : QString());
        return BoxLog::Keep{2000, c.answers[answered++]};
    };
    InTheEventLoop([&] {
        switch (c.how) {
        case How::CloseBox:
            platform::ui::closeWindow(window, platform::ui::CloseReason::User);
            break;
        case How::Exit:
            window->RunMenuKey(QStringLiteral("mnuFile_Exit"));
            break;
        case How::SessionEnds:
            platform::ui::closeWindow(window, platform::ui::CloseReason::Session);
            break;
        }
    });
    EXPECT_EQ(log.count(kDiscard), c.answers.size()) << log.texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(asked.join(u' ').toStdString(), fronts.join(u' ').toStdString())
        << "each window brought up before it is asked";

    if (c.how == How::SessionEnds) {
        // Nothing held the end up: the main window went at once.
        EXPECT_TRUE(!window || !window->isVisible());
        return;
    }
    if (c.ends) {
        EXPECT_TRUE(twtest::PumpUntil([&] {
            Settle();
            return !window;
        })) << "the console shut down";
    } else {
        // Several refresh ticks and a connection check later the console is still there.
        QTest::qWait(1500);
        Settle();
        ASSERT_TRUE(window);
        EXPECT_FALSE(window->ShuttingDown());
        EXPECT_TRUE(window->Connected());
    }
    QStringList open;
    for (const QPointer<QWidget>& form : editors)
        if (form && platform::ui::isFormLoaded(form) && form->isVisible()) open << form->objectName();
    EXPECT_EQ(open.join(u' ').toStdString(), c.open->join(u' ').toStdString());
    if (!c.open->isEmpty()) {
        // The window that said No is in front, its changes kept.
        QWidget* kept = platform::ui::loadedForm(c.open->last());
        EXPECT_EQ(QApplication::activeWindow(), kept);
        EXPECT_TRUE(dynamic_cast<IUnsavedChanges*>(kept)->HoldsUnsavedChanges());
    }
    // Nothing of the discarded changes reached the server or the preferences.
    for (const QByteArray& line : server.journal())
        EXPECT_FALSE(line.startsWith("CFGFILESET")) << line.toStdString();
    EXPECT_EQ(preferences->AlwaysRefresh(), refreshBefore);
}

INSTANTIATE_TEST_SUITE_P(Closes, UnsavedWindowsTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });
