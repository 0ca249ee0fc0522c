// What the console does with the online services: the update and news checks of the shut-down,
// the news the welcome page shows from the cache, and the splash window's offer of a waiting
// update. The real online services against the fake web service.
#include "MainConsole.h"

#include "console/foundation/IOnlineServices.h"
#include "console/foundation/IUpdateWizard.h"
#include "console/foundation/Registry.h"
#include "console/online/AppUpdate.h"
#include "console/online/DateNumber.h"
#include "console/online/OnlineForms.h"
#include "console/online/fUpdate_Main.h"
#include "console/shell/fApp_Splash.h"
#include "console/shell/fApp_Welcome.h"
#include "platform/browser/WebBrowser.h"
#include "platform/shell/ShellOpen.h"
#include "tests/support/fakeweb/FakeWebService.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>

using platform::ui::Answer;
using platform::ui::Buttons;
using twtest::FakeWebService;
using twtest::WebRoute;
using uiseam::text;

namespace {

const QString kOffer = QStringLiteral("An update to the application is available.  Do you wish to\r\n"
                                      "update the application now?");

// Runs the main window's shut-down, a welcome page and the splash window against one fake web
// service. The host, date, folder, shell handler and tick interval set here are static or
// process-wide, so each one changed in SetUp has its counterpart in TearDown.
class OnlineChecks : public MainConsole {
protected:
    void SetUp() override {
        MainConsole::SetUp();
        OnlineForms::Register();
        savedHost = modStartup::ServiceHost;
        modStartup::ServiceHost = web.host();
        // Fixes today as 15 March 2026, which the stored dates in the tests are measured against.
        DateNumber::TodayOverride = [] { return QDate(2026, 3, 15); };
        platform::shell::setSpecialFolder(platform::shell::folder::CommonAppData, common.path());
        // Records the target and reports success without starting anything, so a test can assert
        // that nothing was opened.
        platform::shell::setShellOpenHandler([this](const QString& target) {
            opened << target;
            return true;
        });
        savedTick = fUpdate_Main::TickInterval;
        fUpdate_Main::TickInterval = 5;
    }
    void TearDown() override {
        // The windows go first: their links hold lambdas that capture this fixture, and the base
        // TearDown follows last.
        delete welcome;
        if (splash) platform::ui::unload(splash);
        fUpdate_Main::TickInterval = savedTick;
        platform::shell::setShellOpenHandler({});
        platform::shell::setSpecialFolder(platform::shell::folder::CommonAppData, QString());
        DateNumber::TodayOverride = {};
        modStartup::ServiceHost = savedHost;
        OnlineServices::NewAppUpdate = {};
        OnlineServices::NewRecentNews = {};
        MainConsole::TearDown();
    }

    // Quit only begins the shut-down; the refresh tick carries it out, called by hand here instead
    // of waiting for a timer. A failed ASSERT leaves this helper only, and the calling test goes
    // on.
    void ShutDown() {
        window->Quit();
        ASSERT_TRUE(window->ShuttingDown());
        window->RefreshTick();
        Settle();
    }
    // Compares the whole target, so a request with anything appended to the path is not counted.
    int requestsTo(const QByteArray& target) const {
        int n = 0;
        for (const auto& r : web.journal())
            if (r.target == target) ++n;
        return n;
    }
    // Seeds what the update code finds in the registry, so a test calls it before ShutDown or
    // RunSplash.
    static void storeUpdateValue(const char* name, qint32 value) {
        Registry r;
        r.setClassKey(Registry::HKEY_LOCAL_MACHINE);
        r.setSectionKey(AppUpdate::KeyPath);
        r.setValueKey(QLatin1String(name));
        r.setValueType(Registry::REG_DWORD);
        r.setValue(value);
    }
    static qint32 storedUpdateValue(const char* name) {
        Registry r;
        r.setClassKey(Registry::HKEY_LOCAL_MACHINE);
        r.setSectionKey(AppUpdate::KeyPath);
        r.setValueKey(QLatin1String(name));
        // toInt gives 0 for whatever is not a number, so a 0 from here does not tell a cleared
        // value from an absent one.
        return r.Value().toInt();
    }

    // A welcome page of its own, once its first page has been written.
    void OpenWelcome() {
        welcome = new fApp_Welcome;
        fApp_Welcome::MainWindowLink link;
        link.RunCommand = [this](const QString& command, const QString& argument) {
            commands << command + "|" + argument;
        };
        welcome->setLink(link);
        welcome->resize(600, 500);
        welcome->show();
        QSignalSpy done(welcome->wbWindow(), &platform::browser::WebBrowser::DocumentComplete);
        // The page may already be complete, and its signal would then never come again, so only a
        // busy browser is waited for, up to two seconds.
        if (welcome->wbWindow()->Busy()) {
            ASSERT_TRUE(done.wait(2000));
        }
    }
    void ClickOn(const QString& shownText) {
        QTextBrowser* view = welcome->wbWindow()->view();
        QTextCursor cursor = view->document()->find(shownText);
        ASSERT_FALSE(cursor.isNull()) << shownText.toStdString();
        // Moves one character into the match and drops the selection: for "Run me" the click lands
        // between R and u, inside the link rather than on its edge. Text that is not displayed
        // fails the ASSERT above.
        cursor.setPosition(cursor.selectionStart() + 1);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cursorRect(cursor).center());
    }

    // The splash window after start-up, its sequence run by two ticks.
    void RunSplash() {
        // With start-up complete and the beta import and first-run preferences off, the update
        // offer is the only box the splash tests have to answer.
        modStartup::StartupComplete = true;
        modStartup::Preferences->setImportBetaSettings(false);
        modStartup::Preferences->setAppFirstRun(false);
        modStartup::Preferences->setAppFirstRunUser(false);
        fApp_Splash::StartLink link;
        // Both callbacks write to one list, so the tests also check that the main window comes up
        // before the connect on start.
        link.BringUpMainWindow = [this] { calls << "main window"; };
        link.ConnectOnStartup = [this] { calls << "connect on start"; };
        link.ShuttingDown = [] { return false; };
        splash = new fApp_Splash(link);
        splash->tmrSplash_Timer();
        splash->tmrSplash_Timer();
    }

    FakeWebService web;
    QTemporaryDir common;
    QString savedHost;
    int savedTick = 1000;
    QStringList opened;
    QStringList commands;
    QStringList calls;
    // QPointer turns null when its window is destroyed elsewhere, so TearDown does not touch a
    // window that is already gone.
    QPointer<fApp_Welcome> welcome;
    QPointer<fApp_Splash> splash;
};

// No last run is stored and the news cache is empty, so both checks are due. The journal size of 2
// rules out a further request to another path, and the date is stamped as year, month and day
// digits: 15 March 2026 becomes 20260315.
TEST_F(OnlineChecks, TheShutDownRunsEachDueCheckOnce) {
    ShutDown();
    EXPECT_EQ(requestsTo(FakeWebService::UpdatePath), 1);
    EXPECT_EQ(requestsTo(FakeWebService::NewsPath), 1);
    EXPECT_EQ(web.journal().size(), 2);
    EXPECT_EQ(storedUpdateValue("LastRun"), 20260315);
    EXPECT_TRUE(QFile::exists(common.filePath(QStringLiteral("Varnholt/Tarnwick/news.cfg"))));
}

TEST_F(OnlineChecks, TheShutDownChecksNothingWithThePreferencesOffOrAnUpdateUnderWay) {
    modStartup::Preferences->setUpdateProduct(false);
    modStartup::Preferences->setUpdateContent(false);
    ShutDown();
    // Looks at connections rather than the journal, so that one opened without a request would
    // fail the test too.
    EXPECT_EQ(web.connections(), 0);
}

TEST_F(OnlineChecks, TheShutDownChecksNothingWhileAnUpdateIsUnderWay) {
    modStartup::UpdateInProgress = true;
    ShutDown();
    EXPECT_EQ(web.connections(), 0);
}

// The last run is 14 March, one day before the fixed date and short of the interval of 7, so no
// update request goes out. The news check is decided separately, by its own cache, and still runs.
TEST_F(OnlineChecks, TheShutDownChecksNothingThatIsNotDue) {
    storeUpdateValue("LastRun", 20260314);
    storeUpdateValue("Interval", 7);
    ShutDown();
    EXPECT_EQ(requestsTo(FakeWebService::UpdatePath), 0);
    EXPECT_EQ(requestsTo(FakeWebService::NewsPath), 1) << "the news cache was new";
}

TEST_F(OnlineChecks, NewsFetchedAtShutDownShowAsTextThatRunsNothing) {
    // Plain text stands beside a script element, an onclick handler, a file link and two anchors
    // whose ids have the form of a command with its argument.
    const QByteArray page = "<!-- TRNW NEWS FILE -->\r\n<p>Release <b>2.1</b> is out</p>"
                            "<script>alert(1)</script>"
                            "<p onclick=\"run()\">Read <a href=\"file:///usr/bin/xterm\">Run me</a></p>"
                            "<a href=\"\" id=\"link:/usr/bin/xterm\">Open the tool</a>"
                            "<a href=\"\" id=\"phonebook_connect:office\">Connect</a>";
    web.setRoute(FakeWebService::NewsPath, WebRoute{200, page});
    ShutDown();
    QFile cached(common.filePath(QStringLiteral("Varnholt/Tarnwick/news.htm")));
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    EXPECT_EQ(cached.readAll(), page) << "kept as served";

    // An ASSERT inside OpenWelcome returns from that helper only; this wrapper ends the test as
    // well, before the page is used.
    ASSERT_NO_FATAL_FAILURE(OpenWelcome());
    // The cache file and NewsHtml both hold the page unchanged, so the active parts are dropped
    // when the page is displayed, not when it is fetched or stored.
    EXPECT_EQ(welcome->NewsHtml(), QString::fromLatin1(page));
    const QString shown = welcome->wbWindow()->plainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("Release 2.1 is out")));
    EXPECT_FALSE(shown.contains(QStringLiteral("alert")));
    EXPECT_EQ(welcome->wbWindow()->getElementById(QStringLiteral("link:/usr/bin/xterm")), nullptr);
    // ClickOn fails on text it cannot find, so the wording of all three links must still be
    // displayed although clicking them does nothing.
    ClickOn(QStringLiteral("Run me"));
    ClickOn(QStringLiteral("Open the tool"));
    ClickOn(QStringLiteral("Connect"));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(commands.isEmpty());
}

// The user without administrator rights gets no box and the waiting update stays stored, so it can
// still be offered to an administrator later.
TEST_F(OnlineChecks, TheSplashOffersAWaitingUpdateToAnAdministratorOnly) {
    storeUpdateValue("NeedsUpdate", 1);
    storeUpdateValue("RequiresAdmin", 1);
    modStartup::UserIsAdmin = false;
    RunSplash();
    EXPECT_TRUE(ui.shown().empty()) << "no offer to a user who is no administrator";
    EXPECT_EQ(calls, (QStringList{"main window", "connect on start"}));
    EXPECT_EQ(storedUpdateValue("NeedsUpdate"), 1);

    // No clears the waiting update.
    modStartup::UserIsAdmin = true;
    // NeedsUpdate is still 1 from the first half, so the offer is due again without being stored
    // anew; only the call list has to start empty.
    calls.clear();
    ui.message(text(kOffer), Answer::No).buttons(Buttons::YesNo);
    RunSplash();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(storedUpdateValue("NeedsUpdate"), 0);
    EXPECT_EQ(calls, (QStringList{"main window", "connect on start"}));
}

TEST_F(OnlineChecks, YesToTheOfferRunsTheWizardThenTheMainWindowComesUp) {
    storeUpdateValue("NeedsUpdate", 1);
    storeUpdateValue("RequiresAdmin", 1);
    modStartup::UserIsAdmin = true;
    ui.message(text(kOffer), Answer::Yes).buttons(Buttons::YesNo);
    // The cast relies on OnlineForms::Register in SetUp having tied this window name to
    // fUpdate_Main. Cancel closes the wizard at once, so the calls checked below show that
    // start-up goes on even when the update is abandoned.
    ui.modal(text(IUpdateWizard::WindowName),
             [](QWidget* f) { static_cast<fUpdate_Main*>(f)->cmdCancel()->click(); });
    RunSplash();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(calls, (QStringList{"main window", "connect on start"}));
    EXPECT_EQ(platform::ui::loadedForm(IUpdateWizard::WindowName), nullptr) << "the wizard was unloaded";
}

} // namespace
