// The update wizard and the update page against the fake update service: the refusal, the check
// and its two ticks, the review, the download and Finish, which opens nothing it downloaded.
#include "OnlineFixture.h"
#include "Screenshot.h"
#include "console/foundation/IUpdateWizard.h"
#include "console/foundation/IViewWindow.h"

#include "console/online/OnlineForms.h"
#include "console/online/fUpdate_Main.h"
#include "console/online/fUpdate_View.h"
#include "platform/browser/HtmlNode.h"
#include "platform/browser/WebBrowser.h"
#include "platform/comctl/ListItem.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/ProgressBar.h"
#include "platform/registry/RegistryStore.h"
#include "platform/ui/FormFactory.h"
#include "tests/support/Pump.h"

#include <QLabel>
#include <QPushButton>

#include <sys/stat.h>

using twtest::FakeWebService;
using twtest::WebRoute;
using uiseam::Icon;
using uiseam::text;
using Wizard = fUpdate_Main;

namespace {

// Expected by the refusal test, where RunUpdate must return false with the window still hidden.
const QString kRefusal = QStringLiteral("You must be logged onto your workstation using an account with\r\n"
                                        "Administrator level permissions to perform an update.");
// Expected for a download that fails and equally for an address that is not fetched at all, so the
// user sees one wording for both.
const QString kFailed = QStringLiteral("The update failed to download.");

// findChildren searches the whole subtree and the first hit is taken, so this works only while the
// heading is the first label found in its frame. A label inserted ahead of it would be read
// instead. A frame without labels gives an empty string, which fails the comparison rather than
// crashing.
QString headingOf(Wizard& w, int frame) {
    const auto labels = w.pbFrame(frame)->findChildren<QLabel*>();
    return labels.isEmpty() ? QString() : labels.first()->text();
}

// A test scripts the service with serveVersionFile and offer, then hands run a `drive` that clicks
// through the wizard, usually starting with check. Frames seen from outside are 0 for the start, 1
// during the check, 2 with an offer, 4 after the download and 5 when there is nothing to offer.
// The tick length and the modStartup flags are static, so they outlast a wizard and have to be set
// or restored by hand.
class UpdateWizard : public OnlineFixture {
protected:
    // The settings and the tick are in place before a test creates its wizard. UserIsAdmin is set
    // here for each test, so one that clears it does not affect the next.
    void SetUp() override {
        OnlineFixture::SetUp();
        OnlineForms::Register();
        // A key of settings holds the service's address (its defaults come only without the key).
        store("URL", AppUpdate::DefaultURL(), Registry::REG_SZ);
        store("RequiresAdmin", 1);
        modStartup::UserIsAdmin = true;
        // Kept for TearDown, since TickInterval belongs to the class and the shortened value would
        // otherwise leak into other tests of the same process.
        savedTick = Wizard::TickInterval;
        Wizard::TickInterval = 5;
    }
    // The order matters: forms are unloaded first, then their deferred deletions are carried out,
    // and only then does the base fixture go. No event loop is running here, so without the
    // explicit sendPostedEvents an object waiting on deleteLater would live on past its test.
    void TearDown() override {
        Wizard::TickInterval = savedTick;
        platform::ui::unloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        OnlineFixture::TearDown();
    }

    // A wizard of the form factory run to its end by `drive` inside its modal show.
    bool run(const std::function<void(Wizard&)>& drive) {
        // QPointer turns null if the wizard is deleted during RunUpdate, which the test before
        // unload relies on. The cast gives null when the factory returns another type, and run
        // then ends with false after recording the failure.
        QPointer<Wizard> w = dynamic_cast<Wizard*>(platform::ui::createForm(IUpdateWizard::WindowName));
        EXPECT_NE(w, nullptr);
        if (!w) return false;
        // The driver is registered before RunUpdate because that call does not return until the
        // window is closed. `drive` may capture a test's locals by reference, since it runs while
        // the test is still inside run.
        ui.modal(text(IUpdateWizard::WindowName), [drive](QWidget* f) {
            drive(*static_cast<Wizard*>(f));
            // An ASSERT inside `drive` leaves only that lambda, so a drive that stops early
            // arrives here with the window still up. Hiding it ends the modal show; without that
            // the test would hang instead of failing.
            if (f->isVisible()) {
                ADD_FAILURE() << "the wizard is still open";
                f->hide();
            }
        });
        // True after Finish, false after Cancel, a refusal or a failed download. A caller that
        // expects false therefore also relies on the done check below to prove that the window was
        // shown.
        const bool result = w->RunUpdate();
        EXPECT_TRUE(ui.done());
        if (w) platform::ui::unload(w);
        return result;
    }

    // Next on frame 0: the check, with the timer's ticks counted while frame 1 is up.
    int check(Wizard& w) {
        // Frame 1 is gone by the time the click returns, so its ticks can only be counted from a
        // slot while the click is being handled. Callers read the resulting frame straight after
        // this method.
        int ticksOnFrame1 = 0;
        const auto c = QObject::connect(w.Timer(), &QTimer::timeout, [&] {
            if (w.CurrentFrame() == 1) ++ticksOnFrame1;
        });
        w.cmdNext()->click();
        // The slot refers to a local variable, so it must be disconnected before returning; a
        // later tick would write to a dead stack slot.
        QObject::disconnect(c);
        return ticksOnFrame1;
    }

    int savedTick = 1000;
};

TEST_F(UpdateWizard, AUserWhoIsNoAdministratorIsRefusedBeforeTheWizardShows) {
    modStartup::UserIsAdmin = false;
    // With the key gone there is no RequiresAdmin value either, so the refusal also shows that a
    // missing setting counts as asking for an administrator.
    platform::registry::deleteKey(platform::registry::Root::LocalMachine, AppUpdate::KeyPath);
    QPointer<Wizard> w = new Wizard;
    ui.message(text(kRefusal)).icon(Icon::Exclamation);
    EXPECT_FALSE(w->RunUpdate());
    EXPECT_TRUE(ui.done());
    EXPECT_FALSE(w->isVisible());
    // The refusal comes before any contact with the service, not merely before the window.
    EXPECT_EQ(web.connections(), 0);
    platform::ui::unload(w);

    // Settings that ask for no administrator let the same user in.
    store("RequiresAdmin", 0);
    // False is what Cancel returns; the proof that the user was let in is that run saw its modal
    // window appear.
    EXPECT_TRUE(run([](Wizard& w) { w.cmdCancel()->click(); }) == false);
}

TEST_F(UpdateWizard, AnUpdateIsReviewedDownloadedAndFinishOpensOnlyItsAddress) {
    const QString download = web.url(QString::fromLatin1(FakeWebService::DownloadPath));
    serveVersionFile(offer(1, 4, 2, 0, download, QStringLiteral("https://www.varnholt.example/notes/1.4")));
    // Starts at 1 so that the 0 read at the end can only come from the wizard.
    store("NeedsUpdate", 1);
    // Declared outside the lambda because the wizard is already unloaded when the file is
    // examined.
    QString installer;
    const bool result = run([&](Wizard& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Tarnwick Update"));
        EXPECT_EQ(w.CurrentFrame(), 0);
        EXPECT_FALSE(w.cmdBack()->isEnabled());
        EXPECT_EQ(w.cmdNext()->text(), QStringLiteral("&Next >"));
        twtest::saveScreenshot(&w, IUpdateWizard::WindowName);

        EXPECT_GE(check(w), 2) << "frame 1 stays up for two ticks";
        EXPECT_EQ(w.CurrentFrame(), 2);
        EXPECT_EQ(headingOf(w, 2), QStringLiteral("Review Updates"));
        EXPECT_EQ(w.cmdNext()->text(), QStringLiteral("&Next >"));
        EXPECT_TRUE(w.cmdBack()->isEnabled());
        EXPECT_TRUE(w.cmdCancel()->isEnabled());
        EXPECT_FALSE(w.Timer()->isActive());
        // The check's label and bar keep their last state after the wizard has moved on, so they
        // can still be read here. Back is what sets the bar to 0 again.
        EXPECT_EQ(w.lblStatusUpdates()->text(), QStringLiteral("Checking for updates..."));
        EXPECT_EQ(w.pgbUpdates()->value(), 100);
        EXPECT_EQ(w.lvAvailUpdates()->count(), 1);
        EXPECT_EQ(w.lvAvailUpdates()->item(0)->text(0), QStringLiteral("Tarnwick"));
        EXPECT_EQ(w.lvAvailUpdates()->item(0)->text(1), QStringLiteral("1.4.2"));
        twtest::saveScreenshot(&w, QStringLiteral("fUpdate_Main.review"));

        w.cmdReleaseNotes()->click();
        EXPECT_EQ(opened, QStringList{QStringLiteral("https://www.varnholt.example/notes/1.4")});

        // Back to the start and the check once more.
        w.cmdBack()->click();
        EXPECT_EQ(w.CurrentFrame(), 0);
        EXPECT_EQ(w.pgbUpdates()->value(), 0);
        EXPECT_FALSE(w.cmdBack()->isEnabled());
        check(w);
        // Next means something different on each frame, on frame 5 it is Finish, so going on from
        // the wrong frame would test something else.
        ASSERT_EQ(w.CurrentFrame(), 2);

        w.cmdNext()->click(); // the download
        EXPECT_EQ(w.CurrentFrame(), 4);
        EXPECT_EQ(headingOf(w, 4), QStringLiteral("Installation Ready"));
        EXPECT_EQ(w.cmdNext()->text(), QStringLiteral("&Finish"));
        EXPECT_FALSE(w.cmdBack()->isEnabled());
        EXPECT_EQ(w.lblDownloadStatus()->text(), QStringLiteral("Downloading file..."));
        EXPECT_EQ(w.pgbDownload()->value(), 100);
        // Must be read before Finish, after which run unloads the wizard.
        installer = w.InstallerPath();
        // The frame says what Finish does: it opens the download page, it launches nothing.
        EXPECT_TRUE(w.lblReady()->text().contains(QStringLiteral(
            "Click on the 'Finish' button to open the update's download page in your web browser")))
            << w.lblReady()->text().toStdString();
        EXPECT_TRUE(w.lblReady()->text().contains(QFileInfo(installer).path()));
        EXPECT_FALSE(w.lblReady()->text().contains(QStringLiteral("launch")));
        twtest::saveScreenshot(&w, QStringLiteral("fUpdate_Main.ready"));
        // Still false with the file already downloaded and true after run: Finish sets the flag,
        // not the download.
        EXPECT_FALSE(modStartup::UpdateInProgress);
        w.cmdNext()->click(); // Finish
    });
    EXPECT_TRUE(result);
    // Two requests for two checks: going Back and pressing Next asks the service afresh instead of
    // reusing the first answer.
    EXPECT_EQ(requestsTo(FakeWebService::UpdatePath), 2);
    EXPECT_EQ(requestsTo(FakeWebService::DownloadPath), 1);
    // The setup file lies in a fresh folder of this user's alone; nothing opened or ran it.
    EXPECT_TRUE(installer.endsWith(QStringLiteral("/setup.bin"))) << installer.toStdString();
    QFile setup(installer);
    ASSERT_TRUE(setup.open(QIODevice::ReadOnly));
    // Compared byte for byte with what the service sent, so a truncated or altered file fails.
    EXPECT_EQ(setup.readAll(), web.route(FakeWebService::DownloadPath).body);
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(installer).path()).constData(), &folder), 0);
    // The mask 0777 drops the file type bits from st_mode and keeps the permissions; 0700 leaves
    // read, write and search to the owner and nothing to group or others.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    // The wizard leaves the folder behind after Finish, so the test removes it, once the file and
    // the permissions have been read.
    QDir(QFileInfo(installer).path()).removeRecursively();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("https://www.varnholt.example/notes/1.4"), download}))
        << "Finish hands the update's address to the browser, never the file";
    EXPECT_EQ(disconnects, 0);
    EXPECT_TRUE(modStartup::UpdateInProgress)
        << "the shut-down checks nothing against the version being replaced";
    EXPECT_EQ(stored("NeedsUpdate").toInt(), 0);
}

TEST_F(UpdateWizard, APageThatCannotBeOpenedIsReportedWithItsAddressAndTheUpdateStaysNeeded) {
    const QString download = web.url(QString::fromLatin1(FakeWebService::DownloadPath));
    const QString notes = QStringLiteral("https://www.varnholt.example/notes/1.4");
    serveVersionFile(offer(1, 4, 2, 0, download, notes));
    store("NeedsUpdate", 1);
    // The desktop has no program for web pages until the administrator installs one.
    bool browser = false;
    // `browser` is captured by reference, so changing it in the middle of a run changes the answer
    // to the next attempt. The address is recorded before answering, which means refused attempts
    // count in `opened` too.
    platform::shell::setShellOpenHandler([&](const QString& target) {
        opened << target;
        return browser;
    });
    const auto notOpened = [](const QString& address) {
        return text(
            QStringLiteral("Could not open the web page.  No program is set up to show web pages.\r\n\r\n") +
            address);
    };
    QString installer;
    EXPECT_TRUE(run([&](Wizard& w) {
        check(w);
        ASSERT_EQ(w.CurrentFrame(), 2);
        // Registered ahead of the click because the message appears while the click is being
        // handled; done then confirms that it was shown.
        ui.message(notOpened(notes)).icon(Icon::Exclamation);
        w.cmdReleaseNotes()->click();
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(w.CurrentFrame(), 2);

        w.cmdNext()->click(); // the download
        ASSERT_EQ(w.CurrentFrame(), 4);
        installer = w.InstallerPath();
        ui.message(notOpened(download)).icon(Icon::Exclamation);
        w.cmdNext()->click(); // Finish
        EXPECT_TRUE(ui.done());
        // Nothing was fetched as far as the settings go: the wizard waits on its last page.
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.CurrentFrame(), 4);
        EXPECT_EQ(w.cmdNext()->text(), QStringLiteral("&Finish"));
        EXPECT_TRUE(w.cmdNext()->isEnabled());
        EXPECT_TRUE(w.cmdCancel()->isEnabled());
        // Finish settles NeedsUpdate and UpdateInProgress only once the page has opened. Clearing
        // them on a failed attempt would lose the update, as the user has not reached the download
        // page yet.
        EXPECT_EQ(stored("NeedsUpdate").toInt(), 1);
        EXPECT_FALSE(modStartup::UpdateInProgress);

        // Finish again once a browser is there.
        browser = true;
        w.cmdNext()->click();
    }));
    QDir(QFileInfo(installer).path()).removeRecursively();
    // The notes once and the download address twice: the refused Finish and the one that
    // succeeded.
    EXPECT_EQ(opened, (QStringList{notes, download, download}));
    EXPECT_EQ(stored("NeedsUpdate").toInt(), 0);
    EXPECT_TRUE(modStartup::UpdateInProgress);

    // Cancel after a page that could not be opened leaves the update needed too.
    modStartup::UpdateInProgress = false;
    // The successful Finish above left NeedsUpdate at 0 and UpdateInProgress true; both are put
    // back so that the last checks speak of the cancelled run alone.
    store("NeedsUpdate", 1);
    browser = false;
    EXPECT_FALSE(run([&](Wizard& w) {
        check(w);
        w.cmdNext()->click();
        ASSERT_EQ(w.CurrentFrame(), 4);
        installer = w.InstallerPath();
        ui.message(notOpened(download));
        w.cmdNext()->click();
        w.cmdCancel()->click();
    }));
    QDir(QFileInfo(installer).path()).removeRecursively();
    EXPECT_EQ(stored("NeedsUpdate").toInt(), 1);
    EXPECT_FALSE(modStartup::UpdateInProgress);
}

TEST_F(UpdateWizard, NoUpdateOrNoServiceEndsOnFrame5AfterTwoTicks) {
    // The same version as the running one, 1.3 revision 180, so equal does not count as newer.
    serveVersionFile(offer(1, 3, 180));
    EXPECT_TRUE(run([&](Wizard& w) {
        EXPECT_GE(check(w), 2);
        EXPECT_EQ(w.CurrentFrame(), 5);
        EXPECT_EQ(headingOf(w, 5), QStringLiteral("No Updates Available"));
        EXPECT_EQ(w.cmdNext()->text(), QStringLiteral("&Finish"));
        twtest::saveScreenshot(&w, QStringLiteral("fUpdate_Main.none"));
        w.cmdBack()->click();
        EXPECT_EQ(w.CurrentFrame(), 0);
        EXPECT_EQ(w.pgbUpdates()->value(), 0);
        EXPECT_EQ(w.cmdNext()->text(), QStringLiteral("&Next >"));

        modStartup::ServiceHost = QStringLiteral("127.0.0.1:%1").arg(FakeWebService::closedPort());
        store("URL",
              QStringLiteral("http://127.0.0.1:%1/trnw/1/appupdate/").arg(FakeWebService::closedPort()),
              Registry::REG_SZ);
        // The wizard is already open, so its updater is given the new address directly as well as
        // through the store.
        w.mUpdate()->setURL(stored("URL").toString());
        // A connection that fails at once still keeps frame 1 up for two ticks, as a successful
        // check does.
        EXPECT_GE(check(w), 2);
        EXPECT_EQ(w.CurrentFrame(), 5);
        EXPECT_EQ(headingOf(w, 5), QStringLiteral("Update Check Failed"));
        // Finish on frame 5 makes run return true just as after a download, but it opens no page
        // and leaves UpdateInProgress false.
        w.cmdNext()->click(); // Finish
    }));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(modStartup::UpdateInProgress);
}

TEST_F(UpdateWizard, ACheckThatCannotBeMadeSaysSoAndWhyAndOffersNothing) {
    const QString closed =
        QStringLiteral("http://127.0.0.1:%1/trnw/1/appupdate/").arg(FakeWebService::closedPort());
    // The first two routes carry an offer of 9.0.0, far above the running 1.3.180. A wizard that
    // read the body of a 500 answer would go to frame 2, so ending on frame 5 shows that the
    // status decides. In the first case the address leads to a closed port and the route is not
    // reached.
    const struct {
        const char* what;
        QString url;
        twtest::WebRoute route;
        QString reason;
    } cases[] = {
        {"nothing answers",
         closed,
         {200, offer(9, 0, 0)},
         QStringLiteral("The server could not be reached: ")},
        {"an error page",
         AppUpdate::DefaultURL(),
         {500, offer(9, 0, 0)},
         QStringLiteral("The server answered with the status 500.")},
        {"no such page",
         AppUpdate::DefaultURL(),
         {404, "Not here"},
         QStringLiteral("The server answered with the status 404.")},
    };
    for (const auto& c : cases) {
        // Stored before run, because run creates the wizard that reads it.
        store("URL", c.url, Registry::REG_SZ);
        web.setRoute(FakeWebService::UpdatePath, c.route);
        EXPECT_TRUE(run([&](Wizard& w) {
            check(w);
            EXPECT_EQ(w.CurrentFrame(), 5) << c.what;
            EXPECT_EQ(headingOf(w, 5), QStringLiteral("Update Check Failed")) << c.what;
            const QString said = w.lblNoUpdates()->text();
            EXPECT_TRUE(
                said.startsWith(QStringLiteral("The product update could not retrieve the latest version "
                                               "file, so it cannot tell whether an update is available.")))
                << said.toStdString();
            EXPECT_TRUE(said.contains(c.reason)) << c.what << ": " << said.toStdString();
            // A failed check must not be worded like a successful one that found nothing, or the
            // user would take the installation for current.
            EXPECT_FALSE(said.contains(QStringLiteral("no updates available"))) << c.what;
            EXPECT_EQ(w.lvAvailUpdates()->count(), 0) << "nothing is offered";
            EXPECT_EQ(w.cmdNext()->text(), QStringLiteral("&Finish"));
            EXPECT_TRUE(w.cmdBack()->isEnabled());
            if (c.route.status == 500) twtest::saveScreenshot(&w, QStringLiteral("fUpdate_Main.failed"));
            w.cmdNext()->click(); // Finish
        })) << c.what;
        EXPECT_EQ(stored("NeedsUpdate").toInt(), 0) << c.what;
    }
    EXPECT_EQ(requestsTo(FakeWebService::DownloadPath), 0);
    EXPECT_TRUE(opened.isEmpty());

    // Back and Next try again; a service that answers now tells what it found.
    store("URL", AppUpdate::DefaultURL(), Registry::REG_SZ);
    web.setRoute(FakeWebService::UpdatePath, twtest::WebRoute{500, "busy"});
    EXPECT_TRUE(run([&](Wizard& w) {
                    check(w);
                    EXPECT_EQ(headingOf(w, 5), QStringLiteral("Update Check Failed"));
                    w.cmdBack()->click();
                    // The answer is swapped between Back and Next in the same window, so an
                    // earlier failure must not stick to the wizard.
                    serveVersionFile(offer(1, 3, 180));
                    check(w);
                    EXPECT_EQ(w.CurrentFrame(), 5);
                    EXPECT_EQ(headingOf(w, 5), QStringLiteral("No Updates Available"));
                    EXPECT_TRUE(w.lblNoUpdates()->text().startsWith(
                        QStringLiteral("There are no updates available at this time for the application.")));
                    w.cmdBack()->click();
                    // One revision above the running 1.3.180, the smallest step in this suite that
                    // counts as an update.
                    serveVersionFile(offer(1, 3, 181));
                    check(w);
                    EXPECT_EQ(w.CurrentFrame(), 2);
                    EXPECT_EQ(w.lvAvailUpdates()->count(), 1);
                    w.cmdCancel()->click();
                }) == false);
}

TEST_F(UpdateWizard, AFailedDownloadIsReportedAndClosesTheWizard) {
    // Each address is paired with the number of requests it should cause beyond the version file.
    // The missing page is asked for and answers 404; a file address, a bare path and an empty
    // address are turned down without any request.
    const std::pair<QString, int> cases[] = {
        {web.url(QStringLiteral("/trnw/1/download/missing.bin")), 1}, // 404
        {QStringLiteral("file:///etc/hostname"), 0},
        {QStringLiteral("/usr/bin/setup"), 0},
        {QString(), 0},
    };
    for (const auto& [address, requests] : cases) {
        // Cleared for each case so that the count below covers one run: 2 entries for the missing
        // page, 1 for the others.
        web.clearJournal();
        serveVersionFile(offer(2, 0, 0, 0, address, QStringLiteral("file:///etc/passwd")));
        EXPECT_FALSE(run([&](Wizard& w) {
            check(w);
            ASSERT_EQ(w.CurrentFrame(), 2);
            // The notes address is a file, so this click must open nothing, which the empty
            // `opened` at the end confirms.
            w.cmdReleaseNotes()->click();
            ui.message(text(kFailed)).icon(Icon::Exclamation);
            // There is no Cancel after this: the wizard closes itself once the message is
            // dismissed, and run would report a window left open.
            w.cmdNext()->click();
            EXPECT_TRUE(w.InstallerPath().isEmpty());
        })) << address.toStdString();
        EXPECT_EQ(web.journal().size(), 1 + requests) << address.toStdString();
    }
    EXPECT_TRUE(opened.isEmpty()) << "no path, file: address or failed download reaches the shell";
}

TEST_F(UpdateWizard, ASaveTheStoreRefusesIsPassedOverAndTheCheckStillDecides) {
    store("RequiresAdmin", 0);
    modStartup::UserIsAdmin = false;
    serveVersionFile(offer(1, 3, 181, 0, web.url(QString::fromLatin1(FakeWebService::DownloadPath))));
    EXPECT_TRUE(run([&](Wizard& w) {
        // Done inside `drive`, when the wizard has been created with its settings; blocking
        // earlier would test loading instead of saving.
        blockMachineStore(); // loaded already; every save from here on is refused
        check(w);
        EXPECT_EQ(w.CurrentFrame(), 2);
        w.cmdNext()->click();
        ASSERT_EQ(w.CurrentFrame(), 4);
        // The file is removed before Finish on purpose of tidiness only: Finish hands over the
        // address and does not need the file.
        QDir(QFileInfo(w.InstallerPath()).path()).removeRecursively();
        w.cmdNext()->click();
    }));
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(UpdateWizard, OnlyWebAddressesAreHandedToTheDesktop) {
    const std::pair<const char*, bool> cases[] = {
        {"http://www.varnholt.example/setup", true},
        {"https://www.varnholt.example/setup.exe", true},
        {"HTTPS://WWW.VARNHOLT.EXAMPLE/", true},
        {"file:///usr/bin/xterm", false},
        {"/usr/bin/xterm", false},
        {"C:\\setup.exe", false},
        {"javascript:alert(1)", false},
        {"ftp://www.varnholt.example/setup", false},
        {"http:///nohost", false},
        {"", false},
    };
    // `web` here is the expected result and hides the fixture's fake service inside the loop.
    for (const auto& [address, web] : cases)
        EXPECT_EQ(Wizard::IsWebAddress(QLatin1String(address)), web) << address;
}

// Derives from the wizard's fixture because the link opens a real wizard, which needs the same
// settings, short tick and clean-up.
class UpdatePage : public UpdateWizard {};

TEST_F(UpdatePage, ShowsTheRunningVersionAndItsLinkOpensTheWizard) {
    QPointer<fUpdate_View> page = dynamic_cast<fUpdate_View*>(platform::ui::createForm(ViewWindow::Update));
    ASSERT_NE(page, nullptr);
    page->resize(640, 420);
    page->show();
    // The page loads while events are processed, so its elements can be looked up only when the
    // browser is no longer busy.
    ASSERT_TRUE(twtest::PumpUntil([&] { return !page->wbWindow()->Busy(); }));
    EXPECT_EQ(page->windowTitle(), QStringLiteral("Product Update"));
    const auto* info = page->wbWindow()->getElementById(QStringLiteral("elem:buildinfo"));
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(
        page->wbWindow()->plainText().contains(QStringLiteral("You are Running Tarnwick 1.3 Revision 180")));
    ASSERT_NE(page->wbWindow()->getElementById(QStringLiteral("update_open")), nullptr);
    twtest::saveScreenshot(page, ViewWindow::Update);

    // A click on the link, and the same command typed loosely, open the wizard; others do nothing.
    ui.modal(text(IUpdateWizard::WindowName),
             [](QWidget* f) { static_cast<Wizard*>(f)->cmdCancel()->click(); });
    // The click returns after the wizard has been closed again, so its driver has to be registered
    // beforehand, and once for each opening.
    page->wbWindow()->click(page->wbWindow()->getElementById(QStringLiteral("update_open")));
    EXPECT_TRUE(ui.done());
    ui.modal(text(IUpdateWizard::WindowName),
             [](QWidget* f) { static_cast<Wizard*>(f)->cmdCancel()->click(); });
    // Leading space, capitals and the text from the colon on do not keep the command from being
    // recognised.
    page->Execute(QStringLiteral(" UPDATE_OPEN :x"));
    EXPECT_TRUE(ui.done());
    page->Execute(QStringLiteral("update_close"));
    // The id of an element on the page is not a command, even though it has a colon like the one
    // accepted above.
    page->Execute(QStringLiteral("elem:buildinfo"));
    // Two windows, one from the click and one from the loosely typed command; a third would mean
    // that one of the other two commands had opened something.
    EXPECT_TRUE(ui.shown().size() == 2) << "no other command opens anything";
    EXPECT_FALSE(platform::ui::isFormLoaded(platform::ui::loadedForm(IUpdateWizard::WindowName)))
        << "each wizard is unloaded when it returns";
    platform::ui::unload(page);
}

} // namespace
