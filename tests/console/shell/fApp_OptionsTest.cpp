/*
 * Drives the preferences window through its own widgets and checks what reaches the running
 * preferences, the registry store files and the security file on the fake server. The fixture
 * redirects both registry roots into a temporary folder before it connects, then gives the program
 * a fresh Configuration and a Security object that the tests share with the window. Security tests
 * write a file to the server and load it, open the window, and answer its dialogs through
 * expectations queued on ui before the click that raises them. What the window holds is compared
 * before and after OK or Cancel, because most changes must wait for OK while some act at once.
 */
#include "console/shell/fApp_Options.h"
#include "ConnectedConsole.h"
#include "Screenshot.h"
#include "console/foundation/CCommands125.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/Security.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/fApp_Icons.h"
#include "console/foundation/modGeneral.h"
#include "console/shell/GeneralDialogs.h"
#include "console/shell/fApp_Parent.h"
#include "console/shell/fApp_PasswordVerify.h"
#include "console/shell/fSecurity_FiltersAdd.h"
#include "console/shell/fSecurity_Password.h"
#include "console/shell/fSecurity_Setup.h"
#include "controlclient/shared/CryptoAPI.h"
#include "platform/comctl/ListItem.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/TabStrip.h"
#include "platform/registry/RegistryStore.h"
#include "platform/ui/CloseReason.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Twips.h"
#include "tests/support/fakeserver/ServerFiles.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <QtEndian>
#include <optional>

using platform::comctl::ListItem;
using platform::comctl::ListView;
using platform::ui::Answer;
using platform::ui::Icon;
using twtest::ServerState;
using uiseam::text;
namespace reg = platform::registry;

namespace {

// secureServer writes this file and securityFile reads it back, so both sides have to go through
// the same constant.
const char* kSecurityPath = "\\trnwkv_security.tab";
const char* kRestoreQuestion = "This will reset your settings to their default state, and may\r\n"
                               "effect other users.  These changes can not be canceled.\r\n"
                               "Are you sure you want to proceed?";

// Expected locks are computed instead of written out. The tests compare results of separate calls,
// so the same password must give the same lock each time.
QString lockOf(const QString& password) {
    return cvcomm121::CryptoAPI().CVEncrypt(password);
}

// A view of the main window as far as the preferences reach it: its list and its refresh.
class ViewStandIn : public QWidget, public IViewWindow {
public:
    ViewStandIn(const QString& name, const QString& listName, int context, QStringList& log)
        : context_(context), log_(log) {
        setObjectName(name);
        list = new ListView(this);
        list->setObjectName(listName);
        platform::ui::registerForm(this);
    }
    ~ViewStandIn() override { platform::ui::unload(this); }
    int SecurityContext() const override { return context_; }
    // Refills nothing and only records who was asked and how: a call with false on fDomain_List
    // adds "fDomain_List:held", one with true adds "fDomain_List:full".
    void RefreshList(bool full) override { log_ << objectName() + (full ? ":full" : ":held"); }
    ListView* List() const override { return list; }

    ListView* list;

private:
    int context_;
    QStringList& log_;
};

// A failed ASSERT inside one of the helpers leaves that helper alone and the calling test runs on,
// so a broken set-up shows as several failures. The first one reported is the one to read.
class OptionsTest : public ConnectedConsole {
protected:
    void SetUp() override {
        ASSERT_TRUE(registryDir_.isValid());
        // Both roots are redirected before the base class sets up, so that nothing done there or
        // later can read or write the store of the person running the tests.
        reg::setStoreFile(reg::Root::CurrentUser, registryDir_.filePath(QStringLiteral("user.registry")));
        reg::setStoreFile(reg::Root::LocalMachine, registryDir_.filePath(QStringLiteral("machine.registry")));
        ConnectedConsole::SetUp();
        // The operations object has to be in place first, since the next line reaches the server
        // through it.
        ServerConnection::Current().setOperations(std::make_shared<CCommands125>());
        ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
        // The lambda reads the flag each time it is called, so a test may change UserIsAdmin after
        // set-up and the same Configuration object sees the new value.
        modStartup::Preferences = std::make_shared<Configuration>([] { return modStartup::UserIsAdmin; });
        // The program and the fixture hold the same object. What the window does to the security
        // is visible through `security`, and a test can lock or unlock it without going through
        // the window.
        modStartup::AccessSecurity = security;
    }
    void TearDown() override {
        // The window goes first, while the connection, the preferences and the security it works
        // with still exist. A test that ended with OK or Cancel may already have unloaded it.
        if (window) platform::ui::unload(window);
        // A deferred delete normally waits for the event loop, which does not run here. Sending
        // the event by hand destroys an unloaded window now instead of at some later test's event
        // processing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ConnectedConsole::TearDown(); // the preferences save themselves into the temporary store
        // The redirection is lifted after the base class has torn down. Any earlier, the save that
        // happens there would go to a file outside the temporary folder.
        reg::setStoreFile(reg::Root::CurrentUser, QString());
        reg::setStoreFile(reg::Root::LocalMachine, QString());
    }

    // The fixture remembers one window at a time, so the previous one must be unloaded before this
    // is called again. The reference stays usable after OK or Cancel until the deferred delete is
    // processed; the QPointer then turns null by itself.
    fApp_Options& open() {
        window = new fApp_Options;
        window->show();
        return *window;
    }

    // The server's security file with the lock of `password` and these filter lines, loaded.
    void secureServer(const QString& password, const QByteArray& filters) {
        // The filter lines follow the lock directly, so each must carry its own line end; an empty
        // array gives a secured server without filters. For "DOMAIN=b.com\n" the file has three
        // lines: version, LOCK and DOMAIN.
        const QByteArray file = "#SECURITY VERSION 1.0\nLOCK=" + lockOf(password).toLatin1() + "\n" + filters;
        State([&](ServerState& s) { return twtest::serverfiles::write(s, kSecurityPath, file); });
        security->LoadSecurity();
        // Loading must end locked even if the object was unlocked before, which happens in the
        // tests that secure the server again on each pass of a loop.
        ASSERT_EQ(security->CurrentMode(), Security::Locked);
    }
    // A file that does not exist reads as "(none)", so a comparison can tell it from an empty
    // file.
    QByteArray securityFile() {
        return State(
            [](ServerState& s) { return twtest::serverfiles::read(s, kSecurityPath).value_or("(none)"); });
    }

    // The security login answered with `password`; a wrong one is told as information.
    void unlock(const QString& password, bool wrong = false) {
        // The answer is queued before the click because the login runs modally inside it: click()
        // returns only when the dialog has closed. The password is captured by value since the
        // lambda runs later than the line that creates it.
        ui.modal("fSecurity_Password", [password](QWidget* w) {
            auto* login = static_cast<fSecurity_Password*>(w);
            login->txtPassword()->setText(password);
            login->cmdOk()->click();
        });
        if (wrong) ui.message(text("You password is invalid.")).icon(Icon::Information);
        window->cmdSecUnLock()->click();
    }

    // The window open on a server secured with two filters, unlocked, the domain filter removed;
    // the security file as it stood before.
    QByteArray unlockAndRemoveAFilter() {
        secureServer(QStringLiteral("sesame"), "DOMAIN=b.com\nUSER=zed\n");
        // Read before the removal. The removal changes the running security alone, so a test that
        // finds this same text after leaving the window knows that nothing was written.
        const QByteArray file = securityFile();
        open();
        unlock(QStringLiteral("sesame"));
        // Row keys join the filter's kind and its word with a colon, so the same word can be
        // listed under two kinds.
        window->lvFilters()->item(QStringLiteral("DOMAIN:b.com"))->setSelected(true);
        window->cmdSecDel()->click();
        return file;
    }

    // Keys come in display order, so comparing this list checks the sorting as well as the
    // contents.
    QStringList filterRows() const {
        QStringList rows;
        for (int i = 0; i < window->lvFilters()->count(); ++i)
            rows << window->lvFilters()->item(i)->key();
        return rows;
    }
    // Visibility is judged relative to the window, but a hidden parent between the page and the
    // window still counts as hidden. The tests therefore select the security tab before they ask.
    // The result is the index of the first visible page, or -1 if none of the three shows.
    int shownPage() const {
        for (int i = 0; i < 3; ++i)
            if (window->pbSecurity()[i]->isVisibleTo(window)) return i;
        return -1;
    }
    // Callers use the result without testing it, so the key must be in the list. The GLB_ rows are
    // there for an administrator alone.
    ListItem* row(const char* key) const { return window->lvOptions()->item(QLatin1String(key)); }

    // Reads the store itself and not the Configuration object, which proves that a value was
    // really saved. A value that cannot be read gives nullopt, which equals no number, so it
    // cannot pass for a stored 0. The data must hold at least four bytes, lowest byte first.
    static std::optional<qint32> savedUser(const char* name) {
        reg::Value v;
        if (!reg::readValue(reg::Root::CurrentUser, QStringLiteral("SOFTWARE\\Varnholt\\Tarnwick"),
                            QString::fromLatin1(name), &v)
                 .ok())
            return std::nullopt;
        return qFromLittleEndian<qint32>(v.data.constData());
    }

    // Removed with the fixture, which is after TearDown has run, so the folder still exists when
    // the preferences save themselves there.
    QTemporaryDir registryDir_;
    std::shared_ptr<Security> security = std::make_shared<Security>();
    QPointer<fApp_Options> window;
    QStringList refreshLog;
};

// --- the preference list -------------------------------------------------------------------

TEST_F(OptionsTest, ListsElevenRowsForAnAdministratorAndEightOtherwise) {
    const QStringList user = {"USR_AlwaysRefresh",       "USR_DisplayDomains",     "USR_DisplayExtraDomain",
                              "USR_DisplayExtraMailbox", "USR_DisplaySearchCount", "USR_NavbarIconSize",
                              "USR_ShowGridLines",       "USR_ToolbarIconSize"};
    const QStringList machine = {"GLB_ForceLowerCase", "GLB_UpdateContent", "GLB_UpdateProduct"};
    for (bool admin : {true, false}) {
        SCOPED_TRACE(admin);
        modStartup::UserIsAdmin = admin;
        fApp_Options& w = open();
        QStringList keys;
        for (int i = 0; i < w.lvOptions()->count(); ++i)
            keys << w.lvOptions()->item(i)->key();
        // Order counts too: the eight USR_ rows come first in alphabetical order, then an
        // administrator's three GLB_ rows, which makes eleven.
        EXPECT_EQ(keys, admin ? user + machine : user);
        EXPECT_EQ(w.windowTitle(), "Tarnwick Preferences");
        EXPECT_EQ(row("USR_NavbarIconSize")->text(), "Use large icons in Navigation Bar. (Require Restart)");
        EXPECT_EQ(row("USR_ToolbarIconSize")->text(), "Use small toolbar icons. (Requires Restart)");
        // First-run defaults: extra domain information and the search count on, the rest off.
        EXPECT_FALSE(row("USR_AlwaysRefresh")->checked());
        EXPECT_TRUE(row("USR_DisplayExtraDomain")->checked());
        EXPECT_TRUE(row("USR_DisplaySearchCount")->checked());
        // The second pass has no machine rows, so the lookup itself has to be skipped and not just
        // the expectation.
        if (admin) {
            EXPECT_TRUE(row("GLB_ForceLowerCase")->checked());
        }
        EXPECT_EQ(w.tcPreferences()->selectedKey(), "tabGeneral");
        EXPECT_TRUE(w.panels()[0]->isVisible());
        EXPECT_FALSE(w.panels()[1]->isVisible());
        if (admin) twtest::saveScreenshot(&w, ShellWindow::Options);
        w.cmdCancel()->click();
        EXPECT_FALSE(platform::ui::isFormLoaded(window));
    }
}

TEST_F(OptionsTest, ADoubleClickTurnsACheckOverAndNothingReachesThePreferencesBeforeOk) {
    fApp_Options& w = open();
    ListItem* refresh = row("USR_AlwaysRefresh");
    refresh->setSelected(true);
    QAbstractItemView* view = w.lvOptions()->itemView();
    const QRect at = view->visualRect(view->model()->index(refresh->index(), 0));
    // visualRect gives the cell of the first column. A quarter of its width right of the centre is
    // three quarters across, about x = 150 in a cell 200 wide, which keeps the click off a check
    // box at the left edge. The change then comes from the double click.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at.center() + QPoint(at.width() / 4, 0));
    EXPECT_TRUE(refresh->checked());
    // The check has turned in the list, while the preferences still hold the old value. The same
    // must be true after Cancel.
    EXPECT_FALSE(modStartup::Preferences->AlwaysRefresh());
    w.cmdCancel()->click();
    EXPECT_FALSE(modStartup::Preferences->AlwaysRefresh());
}

TEST_F(OptionsTest, OkStoresEveryRowAndWritesTheRegistry) {
    struct Case {
        bool check;
        qint32 navbar, toolbar;
    };
    // The two size rows work in opposite directions. A checked navigation row asks for large
    // icons, so 48 instead of 32; a checked toolbar row asks for small ones, so 16 instead of 24.
    // The second pass starts from what the first one stored, so each value has to change back.
    for (const Case c : {Case{true, 48, 16}, Case{false, 32, 24}}) {
        SCOPED_TRACE(c.check);
        modStartup::UserIsAdmin = false;
        QStringList log;
        ViewStandIn domains(ViewWindow::Domains, QStringLiteral("lvDomains"), 2, log);
        ViewStandIn frozen(ViewWindow::FrozenList, QStringLiteral("lvMessages"), 2, log);
        fApp_Options& w = open();
        for (int i = 0; i < w.lvOptions()->count(); ++i)
            w.lvOptions()->item(i)->setChecked(c.check);
        w.cmdOkay()->click();
        Configuration& p = *modStartup::Preferences;
        EXPECT_EQ(p.AlwaysRefresh(), c.check);
        EXPECT_EQ(p.DisplayDomains(), c.check);
        EXPECT_EQ(p.DisplayExtraDomain(), c.check);
        EXPECT_EQ(p.DisplayExtraMailbox(), c.check);
        EXPECT_EQ(p.DisplaySearchCount(), c.check);
        EXPECT_EQ(p.NavbarIconSize(), c.navbar);
        EXPECT_EQ(p.ShowGridLines(), c.check);
        EXPECT_EQ(p.ToolbarIconSize(), c.toolbar);
        // The second pass clears every row on show, yet this value stays at its default of true. A
        // loop over the visible rows must not touch settings that have no row.
        EXPECT_TRUE(p.ForceLowerCase()) << "a user who is not an administrator has no machine rows";
        EXPECT_EQ(savedUser("NavbarIconSize"), c.navbar);
        EXPECT_EQ(savedUser("ToolbarIconSize"), c.toolbar);
        EXPECT_EQ(savedUser("DisplayExtraMailbox"), c.check ? 1 : 0);
        EXPECT_EQ(domains.list->gridLines(), c.check);
        EXPECT_EQ(frozen.list->gridLines(), c.check);
        EXPECT_TRUE(log.isEmpty());
        EXPECT_FALSE(platform::ui::isFormLoaded(window));
    }
    // Checked before the administrator's part below, which is the first thing in this test that
    // may create the file. Two saves by an ordinary user must not have done so.
    EXPECT_FALSE(QFile::exists(registryDir_.filePath(QStringLiteral("machine.registry"))));

    modStartup::UserIsAdmin = true;
    fApp_Options& w = open();
    row("GLB_UpdateProduct")->setChecked(false);
    w.cmdOkay()->click();
    EXPECT_FALSE(modStartup::Preferences->UpdateProduct());
    EXPECT_TRUE(QFile::exists(registryDir_.filePath(QStringLiteral("machine.registry"))));
}

TEST_F(OptionsTest, OkWithARegistryThatCannotBeWrittenWarnsKeepsThePreferencesAndCloses) {
    fApp_Options& w = open();
    // A plain file takes the name that the store path needs as a folder. "blocked/user.registry"
    // then cannot be created, whatever rights the test runs with.
    QFile blocker(registryDir_.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    reg::setStoreFile(reg::Root::CurrentUser, registryDir_.filePath(QStringLiteral("blocked/user.registry")));
    row("USR_DisplayDomains")->setChecked(true);
    ui.message(testing::HasSubstr("registry")).icon(Icon::Exclamation);
    w.cmdOkay()->click();
    EXPECT_TRUE(ui.done());
    // The failed save costs the stored copy and not the setting: the running preferences keep the
    // new value until the program ends.
    EXPECT_TRUE(modStartup::Preferences->DisplayDomains());
    EXPECT_FALSE(platform::ui::isFormLoaded(window));
    // The preferences save themselves again in TearDown and need a store that can be written by
    // then.
    reg::setStoreFile(reg::Root::CurrentUser, registryDir_.filePath(QStringLiteral("user.registry")));
}

TEST_F(OptionsTest, RestoreDefaultsAskedNoChangesNothingAndYesResetsAtOnceEvenWhenCancelled) {
    modStartup::UserIsAdmin = true;
    Configuration& p = *modStartup::Preferences;
    // The values that a reset covers are set against their defaults, so each one has to move
    // visibly. The icon size and the grid lines are changed as well, to show that the reset leaves
    // them alone.
    p.setAlwaysRefresh(true);
    p.setDisplayDomains(true);
    p.setDisplayExtraDomain(false);
    p.setDisplayExtraMailbox(true);
    p.setDisplaySearchCount(false);
    p.setImportBetaSettings(false);
    p.setNavbarIconSize(48);
    p.setShowGridLines(true);
    p.setForceLowerCase(false);
    // The main window shows the navigation bar narrower than the preferences say.
    fApp_Parent main;
    ASSERT_TRUE(main.Load(&p));
    // Set after the main window has loaded, so the window does not follow yet. Its width differs
    // from 4000 until something applies the preference, which makes the effect of Yes measurable.
    p.setNavbarWidth(4000);

    fApp_Options& w = open();
    ui.message(text(kRestoreQuestion), Answer::No).buttons(platform::ui::Buttons::YesNo).icon(Icon::None);
    w.cmdRestoreDefaults()->click();
    EXPECT_TRUE(p.AlwaysRefresh());
    EXPECT_FALSE(p.ImportBetaSettings());
    // Answering No must not apply the width either.
    EXPECT_NE(main.ContainerWidth(), 4000);

    // A pending change in the list that OK never confirms. The reset works on the preferences
    // directly and must not store this check along the way, so ShowGridLines is still true at the
    // end.
    row("USR_ShowGridLines")->setChecked(false);
    ui.message(text(kRestoreQuestion), Answer::Yes);
    w.cmdRestoreDefaults()->click();
    EXPECT_TRUE(ui.done());
    // Cancel follows the reset on purpose: it drops what is pending in the list, but the reset has
    // already happened and is not taken back.
    w.cmdCancel()->click();
    EXPECT_FALSE(p.AlwaysRefresh());
    EXPECT_FALSE(p.DisplayDomains());
    EXPECT_TRUE(p.DisplayExtraDomain());
    EXPECT_FALSE(p.DisplayExtraMailbox());
    EXPECT_TRUE(p.DisplaySearchCount());
    EXPECT_TRUE(p.ImportBetaSettings());
    EXPECT_TRUE(p.ForceLowerCase());
    EXPECT_EQ(p.NavbarIconSize(), 48) << "the window's values stay";
    EXPECT_TRUE(p.ShowGridLines());
    EXPECT_EQ(main.ContainerWidth(), 4000);
    // Both positions derive from the width just applied: 4000 - 45 = 3955 for the bar and 4000 -
    // 75 = 3925 for the splitter.
    EXPECT_EQ(main.OfficeBarWidth(), 4000 - 45);
    EXPECT_EQ(main.SplitterLeft(), 4000 - 75);
}

TEST_F(OptionsTest, RestoreDefaultsReloadsTheChecksAndLeavesTheMachineRowsToAnAdministrator) {
    modStartup::UserIsAdmin = false;
    modStartup::Preferences->setForceLowerCase(false);
    modStartup::Preferences->setDisplayExtraDomain(false);
    fApp_Options& w = open();
    EXPECT_FALSE(row("USR_DisplayExtraDomain")->checked());
    ui.message(text(kRestoreQuestion), Answer::Yes);
    w.cmdRestoreDefaults()->click();
    // The row was unchecked a moment ago, so the list has been filled again from the reset
    // preferences. Had it kept the old check, a following OK would have stored false once more.
    EXPECT_TRUE(row("USR_DisplayExtraDomain")->checked());
    // Its default is true, so the value still being false shows that the reset passed over the
    // machine settings.
    EXPECT_FALSE(modStartup::Preferences->ForceLowerCase());
}

// --- opening ------------------------------------------------------------------------------

TEST_F(OptionsTest, AnOpenWindowIsSwitchedToItsSecurityTabAndFocusedByName) {
    GeneralDialogs::Register();
    window = qobject_cast<fApp_Options*>(platform::ui::createForm(ShellWindow::Options));
    ASSERT_TRUE(window);
    window->show();
    // What the status bar's security panel and the welcome page's "app_options" ask of it.
    QWidget* loaded = platform::ui::loadedForm(ShellWindow::Options);
    ASSERT_EQ(loaded, window.data());
    // The call goes by name at run time. Renaming the method or changing its parameter would still
    // compile, and would show up here as a false result.
    ASSERT_TRUE(
        QMetaObject::invokeMethod(loaded, "TabSelect", Q_ARG(QString, QStringLiteral("tabSecurity"))));
    EXPECT_EQ(window->tcPreferences()->selectedKey(), "tabSecurity");
    EXPECT_TRUE(window->panels()[1]->isVisible());
    EXPECT_FALSE(window->panels()[0]->isVisible());
    EXPECT_FALSE(window->panels()[2]->isVisible());

    // Another window takes the activation and the preferences are hidden, so SetFocus has to show
    // the window as well as activate it. Without this step the checks below could pass on the
    // state left from before.
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    window->hide();
    ASSERT_TRUE(QMetaObject::invokeMethod(loaded, "SetFocus"));
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), window.data());
    EXPECT_EQ(window->tcPreferences()->selectedKey(), "tabSecurity");

    // A click on a tab shows its panel.
    window->tcPreferences()->tabBar()->setCurrentIndex(2);
    EXPECT_TRUE(window->panels()[2]->isVisible());
    EXPECT_FALSE(window->panels()[1]->isVisible());
}

// --- the security pages --------------------------------------------------------------------

TEST_F(OptionsTest, TheSecurityPageFollowsTheConnectionAndTheMode) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int page;
        bool enabled;
    };
    const Case cases[] = {
        {"not configured", [] {}, 0, true},
        {"locked", [this] { secureServer(QStringLiteral("sesame"), ""); }, 1, true},
        {"unlocked",
         [this] {
             secureServer(QStringLiteral("sesame"), "");
             security->UnlockSecurity(QStringLiteral("sesame"));
         },
         2, true},
        {"disconnected",
         [] {
             ServerConnection::Current().Server()->Disconnect();
             ServerConnection::Current().setServer(nullptr);
         },
         0, false},
    };
    // The cases share one connection and one security object, so their order matters. The
    // disconnected case comes last because it drops the server that the others write to; it also
    // finds the security still unlocked, and must show the first page all the same.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        fApp_Options& w = open();
        w.TabSelect(QStringLiteral("tabSecurity"));
        EXPECT_EQ(shownPage(), c.page);
        EXPECT_EQ(w.lblInfo_Security()->isEnabled(), c.enabled);
        // Server configuration depends on the connection alone and stays available in all three
        // modes.
        EXPECT_EQ(w.cmdConfig()->isEnabled(), c.enabled);
        EXPECT_EQ(w.lblInfo_Config()->isEnabled(), c.enabled);
        if (c.page == 0) {
            EXPECT_EQ(w.fraSecurity()[0]->isEnabled(), c.enabled);
            EXPECT_EQ(w.cmdSecConfig()->isEnabled(), c.enabled);
        }
        if (!c.enabled) twtest::saveScreenshot(&w, QStringLiteral("fApp_Options.disconnected"));
        platform::ui::unload(window);
    }
}

TEST_F(OptionsTest, AFirstSetUpLocksTheSecurityAndItsLockIsTheOneOkWrites) {
    fApp_Options& w = open();
    w.TabSelect(QStringLiteral("tabSecurity"));
    ASSERT_EQ(shownPage(), 0);
    ui.modal("fSecurity_Setup", [](QWidget* form) {
        auto* setup = static_cast<fSecurity_Setup*>(form);
        setup->txtPassword()[0]->setText(QStringLiteral("sesame"));
        setup->txtPassword()[1]->setText(QStringLiteral("sesame"));
        setup->cmdOk()->click();
    });
    ui.message(text("Security has been applied."));
    w.cmdSecConfig()->click();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(shownPage(), 1);
    // The window keeps the new lock itself until OK sends it to the server.
    EXPECT_EQ(w.HeldLock(), lockOf(QStringLiteral("sesame")));
    EXPECT_FALSE(platform::ui::findForm<fSecurity_Setup>());
    w.cmdOkay()->click();
    EXPECT_EQ(securityFile(),
              "#SECURITY VERSION 1.0\nLOCK=" + lockOf(QStringLiteral("sesame")).toLatin1() + "\n");
}

TEST_F(OptionsTest, ServerConfigurationOpensTheSettingsEditorOfTheServersEdition) {
    // The editor's name is chosen by the server's version, so the stub below is reached only if
    // the fake server reports 125.
    ASSERT_EQ(ServerConnection::Current().Server()->ServerVersionNumeric(), 125);
    const QString name = SettingsWindow::Main125;
    platform::ui::registerFormCreator(name, [] { return new QWidget; });
    fApp_Options& w = open();
    w.TabSelect(QStringLiteral("tabServer"));
    w.cmdConfig()->click();
    QWidget* opened = platform::ui::loadedForm(name);
    // An EXPECT and not an ASSERT, so the lines below still run after a failure and the stub
    // creator does not leak into later tests.
    EXPECT_TRUE(opened && opened->isVisible());
    platform::ui::registerFormCreator(name, {});
    if (opened) platform::ui::unload(opened);
}

TEST_F(OptionsTest, TheWindowAndTheSettingsEditorStayAboveTheMainWindow) {
    const QString name = SettingsWindow::Main125;
    platform::ui::registerFormCreator(name, [] { return new platform::ui::Form; });
    QWidget main;
    main.show();
    window = new fApp_Options;
    platform::ui::showModeless(window, &main);
    // A widget has a window handle only once its native window exists, so this is settled before
    // the handle is used.
    ASSERT_TRUE(window->windowHandle());
    // The transient parent is what tells the window system to keep this window above the main one.
    EXPECT_EQ(window->windowHandle()->transientParent(), main.windowHandle());
    // The editor opened from here belongs to the main window too, so it outlives this window.
    window->TabSelect(QStringLiteral("tabServer"));
    window->cmdConfig()->click();
    QPointer<QWidget> editor = platform::ui::loadedForm(name);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    ASSERT_TRUE(editor->windowHandle());
    EXPECT_EQ(editor->windowHandle()->transientParent(), main.windowHandle());
    window->cmdOkay()->click();
    // Completes the deletion of the closed window. An editor owned by it would be destroyed along
    // with it, and the check on `editor` below would fail.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    EXPECT_TRUE(editor && editor->isVisible());
    platform::ui::registerFormCreator(name, {});
    if (editor) platform::ui::unload(editor);
}

TEST_F(OptionsTest, EscapeIsCancelWhereverTheFocusIs) {
    const char* focused[] = {"lvOptions", "tcPreferences", "lvFilters", "cmdOkay"};
    for (const char* where : focused) {
        SCOPED_TRACE(where);
        const QByteArray file = unlockAndRemoveAFilter();
        fApp_Options& w = *window;
        ASSERT_EQ(security->Count(), 1);
        const bool was = modStartup::Preferences->AlwaysRefresh();
        row("USR_AlwaysRefresh")->setChecked(!was);
        // A hidden widget cannot take the focus, so the filter list needs its own tab in front.
        // The other three are tried with the general tab showing.
        w.TabSelect(QLatin1String(where) == QLatin1String("lvFilters") ? QStringLiteral("tabSecurity")
                                                                       : QStringLiteral("tabGeneral"));
        auto* target = w.findChild<QWidget*>(QLatin1String(where));
        ASSERT_NE(target, nullptr);
        w.activateWindow();
        QApplication::processEvents();
        target->setFocus();
        QApplication::processEvents();
        // The key goes where the user's would: to the widget holding the focus.
        QWidget* focus = QApplication::focusWidget();
        // A compound control may pass the focus to a widget inside it, so a descendant of the
        // target is accepted as well.
        ASSERT_TRUE(focus && (focus == target || target->isAncestorOf(focus)))
            << (focus ? focus->objectName().toStdString() + " " + focus->metaObject()->className() : "none");
        QTest::keyClick(focus, Qt::Key_Escape);
        // As Cancel: the window goes, the filters come back, the check is dropped, nothing written.
        EXPECT_FALSE(platform::ui::isFormLoaded(window));
        EXPECT_EQ(security->Count(), 2);
        EXPECT_EQ(security->CurrentMode(), Security::Unlocked);
        EXPECT_EQ(modStartup::Preferences->AlwaysRefresh(), was);
        EXPECT_EQ(securityFile(), file);
        // The next pass opens a window of the same name, so the old one is really destroyed first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(OptionsTest, FiltersAreListedByKindAndSortedByTheClickedColumn) {
    modStartup::CommonControls6 = true;
    // The lines stand in an order that matches neither column, so the sorted rows cannot come from
    // the file's own order.
    secureServer(QStringLiteral("sesame"), "USER=zed\nDOMAIN=b.com\nPASSWORD=pw1\n");
    security->UnlockSecurity(QStringLiteral("sesame"));
    fApp_Options& w = open();
    EXPECT_EQ(filterRows(), (QStringList{"DOMAIN:b.com", "PASSWORD:pw1", "USER:zed"}));
    struct Row {
        const char* key;
        const char* text;
        const char* icon;
        const char* type;
        const char* tag;
    };
    for (const Row& r : {Row{"DOMAIN:b.com", "b.com", "DOMAIN", "Domain", "0"},
                         Row{"USER:zed", "zed", "MAILBOX", "Mailbox", "1"},
                         Row{"PASSWORD:pw1", "pw1", "PASSWORD", "Password", "2"}}) {
        const ListItem* item = w.lvFilters()->item(QLatin1String(r.key));
        ASSERT_TRUE(item) << r.key;
        EXPECT_EQ(item->text(), r.text);
        EXPECT_EQ(item->icon(), modGeneral::IconIndex(QLatin1String(r.icon)));
        // The comparison above would also hold if both sides were the same negative number, so the
        // index is checked on its own.
        EXPECT_GE(item->icon(), 0);
        EXPECT_EQ(item->text(1), r.type);
        // The tag is the filter's kind as a number in text form: 0 for a domain, 1 for a mailbox,
        // 2 for a password.
        EXPECT_EQ(item->tag(), r.tag);
    }
    EXPECT_EQ(w.lvFilters()->icons(), fApp_Icons::instance().list(32, true));
    EXPECT_EQ(w.lvFilters()->smallIcons(), fApp_Icons::instance().list(16, true));

    w.TabSelect(QStringLiteral("tabSecurity"));
    // The list's signal is emitted directly, which tests the window's sorting without depending on
    // where the header is drawn.
    auto clickHeader = [&](int column) { emit w.lvFilters()->columnClick(column); };
    clickHeader(0); // ascending at first: the first click turns it over
    EXPECT_EQ(filterRows(), (QStringList{"USER:zed", "PASSWORD:pw1", "DOMAIN:b.com"}));
    // The second column holds the type names, so ascending means Domain, Mailbox, Password, and
    // USER:zed moves between the other two.
    clickHeader(1); // never sorted: ascending
    EXPECT_EQ(filterRows(), (QStringList{"DOMAIN:b.com", "USER:zed", "PASSWORD:pw1"}));
    EXPECT_EQ(w.lvFilters()->highlightedColumn(), 1);
    clickHeader(1);
    EXPECT_EQ(filterRows(), (QStringList{"PASSWORD:pw1", "USER:zed", "DOMAIN:b.com"}));
    twtest::saveScreenshot(&w, QStringLiteral("fApp_Options.filters"));
}

TEST_F(OptionsTest, UnlockWithTheWrongPasswordStaysLockedAndTheRightOneRefreshesTheViews) {
    secureServer(QStringLiteral("sesame"), "DOMAIN=b.com\n");
    ViewStandIn search(ViewWindow::MailboxSearch, QStringLiteral("lvUsers"), 1, refreshLog);
    ViewStandIn domains(ViewWindow::Domains, QStringLiteral("lvDomains"), 1, refreshLog);
    ViewStandIn custom(ViewWindow::CustomDomains, QStringLiteral("lvCDomains"), 0, refreshLog);
    ViewStandIn frozen(ViewWindow::FrozenList, QStringLiteral("lvMessages"), 1, refreshLog);
    fApp_Options& w = open();
    w.TabSelect(QStringLiteral("tabSecurity"));

    // Differs from the right password only in its capital letter, so the comparison has to respect
    // case.
    unlock(QStringLiteral("Sesame"), true);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(security->CurrentMode(), Security::Locked);
    EXPECT_EQ(shownPage(), 1);
    // Only a view filled under another mode is filled again.
    EXPECT_EQ(refreshLog, QStringList{"fCustDomain_List:held"});
    refreshLog.clear();

    unlock(QStringLiteral("sesame"));
    EXPECT_EQ(security->CurrentMode(), Security::Unlocked);
    EXPECT_EQ(shownPage(), 2);
    EXPECT_EQ(panelText, "Extended Security disabled.");
    // In their order; a view already filled under the new mode and one that is no list stay.
    EXPECT_EQ(refreshLog, (QStringList{"fDomain_List:held", "fUser_Search:held"}));

    refreshLog.clear();
    // Locking needs no password. The views are compared with the new mode again, and this time the
    // one built as filled while unlocked is out of date.
    w.cmdSecLock()->click();
    EXPECT_EQ(security->CurrentMode(), Security::Locked);
    EXPECT_EQ(shownPage(), 1);
    EXPECT_EQ(panelText, "Extended Security enabled.");
    EXPECT_EQ(refreshLog, (QStringList{"fCustDomain_List:held"}));
}

TEST_F(OptionsTest, CancelAndTheCloseBoxBringBackTheServersFiltersInTheModeItWasLeftIn) {
    const std::pair<const char*, std::function<void(fApp_Options&)>> ways[] = {
        {"Cancel", [](fApp_Options& w) { w.cmdCancel()->click(); }},
        {"the close box",
         [](fApp_Options& w) { platform::ui::closeWindow(&w, platform::ui::CloseReason::User); }},
    };
    // Two ways out, each with and without locking first, give four passes that must all end with
    // the server's filters.
    for (const auto& [how, leave] : ways)
        for (bool lockBeforeCancel : {false, true}) {
            SCOPED_TRACE(std::string(how) + (lockBeforeCancel ? ", locked first" : ""));
            const QByteArray file = unlockAndRemoveAFilter();
            fApp_Options& w = *window;
            // One filter of the server's removed, one of its own added.
            ui.modal("fSecurity_FiltersAdd", [](QWidget* form) {
                auto* dialog = static_cast<fSecurity_FiltersAdd*>(form);
                dialog->findChild<QRadioButton*>(QStringLiteral("optUsername"))->click();
                dialog->txtUsername()->setText(QStringLiteral("ann"));
                dialog->cmdOk()->click();
            });
            w.cmdSecAdd()->click();
            ASSERT_TRUE(ui.done());
            // One removed and one added gives two again, the same number as on the server. A count
            // could not tell the edited set from the restored one, so the filters are compared by
            // content below.
            ASSERT_EQ(security->Count(), 2);
            if (lockBeforeCancel) w.cmdSecLock()->click();
            // Status texts and commands from the set-up are dropped here, so the checks below see
            // only what leaving the window caused.
            statusLog.clear();
            SentCommands();
            leave(w);
            EXPECT_FALSE(platform::ui::isFormLoaded(window));
            // The running security is the server's again, and nothing was written there.
            QStringList filters;
            for (const auto& filter : security->NewEnum())
                filters << QString::number(filter->KeyType()) + ":" + filter->KeyWord();
            // Sorted because the order in which the security holds its filters is not what is
            // tested.
            filters.sort();
            EXPECT_EQ(filters, (QStringList{"0:b.com", "1:zed"}));
            EXPECT_EQ(security->CurrentMode(), lockBeforeCancel ? Security::Locked : Security::Unlocked);
            EXPECT_EQ(panelText,
                      lockBeforeCancel ? "Extended Security enabled." : "Extended Security disabled.");
            EXPECT_TRUE(statusLog.contains("Applying security settings..."));
            EXPECT_EQ(statusText, "Connected.");
            EXPECT_TRUE(SentCommands().filter(QStringLiteral("CFGFILESET")).isEmpty());
            EXPECT_EQ(securityFile(), file);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
}

TEST_F(OptionsTest, ALockChangedElsewhereKeepsTheSecurityLockedAfterCancel) {
    secureServer(QStringLiteral("sesame"), "DOMAIN=b.com\n");
    fApp_Options& w = open();
    // Unlocked against the old lock. Cancel reads the file again and finds another lock, which the
    // earlier login does not open, so the mode must fall back to locked.
    unlock(QStringLiteral("sesame"));
    // Another console sets a new security password meanwhile.
    const QByteArray changed =
        "#SECURITY VERSION 1.0\nLOCK=" + lockOf(QStringLiteral("other")).toLatin1() + "\n";
    State([&](ServerState& s) { return twtest::serverfiles::write(s, kSecurityPath, changed); });
    w.cmdCancel()->click();
    EXPECT_TRUE(ui.done()) << "no password question and no message";
    EXPECT_EQ(security->CurrentMode(), Security::Locked);
    // The changed file has no filter lines, so zero shows that the new file was read and the old
    // filter was not kept.
    EXPECT_EQ(security->Count(), 0);
    EXPECT_EQ(panelText, "Extended Security enabled.");
}

TEST_F(OptionsTest, OkAndCancelWhileAnotherServerOperationRunsSayWhyAndKeepTheWindowOpen) {
    secureServer(QStringLiteral("sesame"), "DOMAIN=b.com\n");
    fApp_Options& w = open();
    // Marks the connection as busy without starting anything, so the state lasts until ShowIdle.
    // The server has to be secured before this, since loading the security needs a free
    // connection.
    ServerConnection::Current().ShowWork(QStringLiteral("Retrieving Domain List..."));
    const int sent = server.journalSize();
    // Queues one expected box, so it is called again before each of the three attempts to leave.
    const auto busy = [this] {
        ui.message(uiseam::text(QStringLiteral(
            "The server is still busy with another operation.  Please try again once it has finished.")));
    };
    busy();
    w.cmdCancel()->click();
    EXPECT_TRUE(platform::ui::isFormLoaded(window));
    // The close box alike.
    busy();
    platform::ui::closeWindow(&w, platform::ui::CloseReason::User);
    EXPECT_TRUE(platform::ui::isFormLoaded(window));
    EXPECT_TRUE(w.isVisible());
    // The refusal comes before any command is sent, so the journal has not grown.
    EXPECT_EQ(server.journalSize(), sent);
    // OK, whose security goes to the server, waits too, with everything as set.
    row("USR_AlwaysRefresh")->setChecked(true);
    busy();
    w.cmdOkay()->click();
    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(platform::ui::isFormLoaded(window));
    EXPECT_TRUE(row("USR_AlwaysRefresh")->checked());
    EXPECT_EQ(server.journalSize(), sent);
    // Once the other operation has ended, OK does it all.
    ServerConnection::Current().ShowIdle();
    // The check set before the refusal is still in the list, so this second OK stores it without
    // the user setting it again.
    w.cmdOkay()->click();
    EXPECT_TRUE(modStartup::Preferences->AlwaysRefresh());
    EXPECT_FALSE(platform::ui::isFormLoaded(window));
}

TEST_F(OptionsTest, ANewPasswordReachesTheServerOnOkAndTheSecurityStaysUnlocked) {
    secureServer(QStringLiteral("sesame"), "DOMAIN=b.com\n");
    fApp_Options& w = open();
    unlock(QStringLiteral("sesame"));
    ui.modal("fApp_PasswordVerify", [](QWidget* form) {
        auto* dialog = static_cast<fApp_PasswordVerify*>(form);
        dialog->txtPassword()[0]->setText(QStringLiteral("opensesame"));
        dialog->txtPassword()[1]->setText(QStringLiteral("opensesame"));
        dialog->cmdOk()->click();
    });
    w.cmdSecChangePass()->click();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(w.HeldLock(), lockOf(QStringLiteral("opensesame")));
    EXPECT_EQ(security->SecurityLock(), lockOf(QStringLiteral("sesame"))) << "nothing before OK";
    w.cmdOkay()->click();
    // OK replaces the lock and keeps the filter line, so a change of password loses no filters.
    EXPECT_EQ(securityFile(), "#SECURITY VERSION 1.0\nLOCK=" +
                                  lockOf(QStringLiteral("opensesame")).toLatin1() + "\nDOMAIN=b.com\n");
    // Whoever set the new password counts as logged in; the changed lock does not ask for a new
    // login.
    EXPECT_EQ(security->CurrentMode(), Security::Unlocked);
    EXPECT_TRUE(statusLog.contains("Saving security information..."));
    EXPECT_EQ(statusText, "Connected.");
}

TEST_F(OptionsTest, OkWithoutASecurityOnTheServerWritesNoFile) {
    const QByteArray unreadable = "#SECURITY VERSION 1.0\nLOCK=00\n";
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QByteArray fileAfter;
    };
    const Case cases[] = {
        // The lock of another server of this run is still held.
        {"no security file", [] {}, "(none)"},
        {"a security file that could not be read",
         [&] {
             State([&](ServerState& s) { return twtest::serverfiles::write(s, kSecurityPath, unreadable); });
             // Set up before the load, so it is this load that fails. The security then counts as
             // not configured although a file exists, and OK must not overwrite what it could not
             // read.
             FailFileCommand("CFGFILEGET");
             security->LoadSecurity();
         },
         unreadable},
    };
    // The case without a file has to run first, because the second one leaves a file on the
    // server.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A lock left over from elsewhere gives OK something it could write by mistake. The mode
        // has to decide, not the presence of a lock.
        security->SecurityLock(lockOf(QStringLiteral("elsewhere")));
        c.arrange();
        ASSERT_EQ(security->CurrentMode(), Security::NotConfigured);
        fApp_Options& w = open();
        w.cmdOkay()->click();
        EXPECT_TRUE(ui.done()) << "no box";
        EXPECT_FALSE(platform::ui::isFormLoaded(window));
        EXPECT_EQ(securityFile(), c.fileAfter);
    }
}

TEST_F(OptionsTest, AddRefusesADuplicateFilterAndListsANewOne) {
    secureServer(QStringLiteral("sesame"), "DOMAIN=a.com\n");
    fApp_Options& w = open();
    unlock(QStringLiteral("sesame"));
    // Queues the answer and opens nothing; the click on Add that follows runs it. Both values are
    // captured by copy because the helper has returned by then.
    auto addFilter = [this](const char* option, const QString& name) {
        ui.modal("fSecurity_FiltersAdd", [option, name](QWidget* form) {
            auto* dialog = static_cast<fSecurity_FiltersAdd*>(form);
            dialog->findChild<QRadioButton*>(QLatin1String(option))->click();
            // Filled in for a domain filter too, where the word comes from the domain box and this
            // text plays no part.
            dialog->txtUsername()->setText(name);
            dialog->cmdOk()->click();
        });
    };
    addFilter("optDomain", QString()); // the domain box offers a.com first
    ui.message(text("The filter already exists.")).icon(Icon::Information);
    w.cmdSecAdd()->click();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(filterRows(), QStringList{"DOMAIN:a.com"});

    addFilter("optUsername", QStringLiteral("joe"));
    w.cmdSecAdd()->click();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(filterRows(), (QStringList{"DOMAIN:a.com", "USER:joe"}));
    EXPECT_EQ(w.lvFilters()->item(QStringLiteral("USER:joe"))->text(1), "Mailbox");
    EXPECT_EQ(security->Count(), 2);
    // The dialog must be gone after a refusal as well as after a success, or the next Add could
    // meet a leftover one.
    EXPECT_FALSE(platform::ui::findForm<fSecurity_FiltersAdd>());
}

TEST_F(OptionsTest, SelectedFiltersGoAtOnceByKeyOrByTheFilterMenu) {
    secureServer(QStringLiteral("sesame"), "DOMAIN=a.com\nDOMAIN=b.com\nUSER=zed\nPASSWORD=pw\n");
    fApp_Options& w = open();
    w.TabSelect(QStringLiteral("tabSecurity"));
    unlock(QStringLiteral("sesame"));
    QWidget* list = w.lvFilters()->itemView();
    list->setFocus();

    // Ctrl+A then Delete: every row, no question.
    w.lvFilters()->item(0)->setSelected(true);
    // The rows are sorted, so the first two are a.com and b.com. Delete removes just these, which
    // leaves pw and zed and brings the security from four filters to two without waiting for OK.
    w.lvFilters()->item(1)->setSelected(true);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(filterRows(), (QStringList{"PASSWORD:pw", "USER:zed"}));
    EXPECT_EQ(security->Count(), 2);
    // Selects the remaining rows without deleting them; the steps below still need both.
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w.lvFilters()->selectedItems().size(), 2);

    // The context-menu key opens the menu 8 pixels into the selected row; Delete is there.
    w.lvFilters()->item(0)->setSelected(false);
    ListItem* selected = w.lvFilters()->item(1);
    ui.popup(QString());
    QTest::keyClick(list, Qt::Key_Menu);
    ASSERT_TRUE(ui.done());
    // Refers to the latest entry of a list that grows with each box or menu. It is used up before
    // the next popup, and later code asks for the last entry again.
    const uiseam::Shown& shown = ui.shown().back();
    const QPoint corner = w.lvFilters()->mapToGlobal(QPoint(0, 0));
    // The row's position is in twips and the screen's in pixels, so it is converted before the
    // offset is added. At 15 twips to the pixel, a top of 300 becomes 20, and the menu opens 28
    // pixels below the list's corner.
    EXPECT_EQ(shown.popup.screenPos, corner + QPoint(platform::ui::toPixels(selected->left()) + 8,
                                                     platform::ui::toPixels(selected->top()) + 8));
    QStringList visible;
    for (const platform::ui::PopupEntry& e : shown.popup.entries)
        if (e.visible) visible << e.key;
    EXPECT_EQ(visible, (QStringList{"mnuFilterNew", "mnuFilterSep1", "mnuFilterDelete"}));

    // The right button below the rows: no Delete. Over a row: Delete removes the selection.
    QAbstractItemView* view = w.lvFilters()->itemView();
    ui.popup(QString());
    // Three pixels above the bottom edge of the viewport, which is below the two rows as long as
    // the list is taller than they are.
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, QPoint(5, view->viewport()->height() - 3));
    ASSERT_TRUE(ui.done());
    visible.clear();
    for (const platform::ui::PopupEntry& e : ui.shown().back().popup.entries)
        if (e.visible) visible << e.key;
    EXPECT_EQ(visible, QStringList{"mnuFilterNew"});

    ui.popup(QStringLiteral("mnuFilterDelete"));
    const QRect first = view->visualRect(view->model()->index(0, 0));
    // The event goes to the viewport because visualRect gives viewport coordinates; sent to the
    // list itself, the point would be off by any frame or header.
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, first.center());
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(filterRows().size(), 1);
    EXPECT_EQ(security->Count(), 1);
}

} // namespace
