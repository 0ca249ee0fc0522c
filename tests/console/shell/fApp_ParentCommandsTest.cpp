// The main window's command dispatch with recording stand-ins for the windows of other
// subsystems: every menu key, the toolbar and its drop-downs, the navigation bar, the status
// bar and the commands on the current view.
#include "CommandConsole.h"

#include "console/foundation/ServerConnection.h"
#include "console/shell/fApp_Welcome.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QWindow>

using platform::ui::Answer;
using platform::ui::Icon;
using uiseam::text;

namespace {

using fApp_ParentCommandsTest = CommandConsole;

// Runs one table of menu keys through the dispatcher. Each row optionally brings a view to the
// front, chooses its key and then looks for the expected text inside the whole of what was
// observed: the call log, the opened links and the current window. Because it is a substring
// search, other entries may stand around the expected one.
TEST_F(fApp_ParentCommandsTest, EveryMenuKeyReachesItsTarget) {
    struct Row {
        QString key;
        const char* before; // the view made current first, nullptr: none
        QString expected;   // found in what was observed
    };
    // A row names a view when its command works on the current one, or when the result would
    // otherwise hold already: ViewWelcome and Back start from DOMAINS because each row begins on
    // the welcome page. An expected text with two calls, as for ImportMailboxHere, also fixes
    // their order and that nothing is logged between them.
    QList<Row> rows = {
        {"mnuFile_NewDomain", nullptr, "fDomain_Add.AddDomain"},
        {"mnuActDomain_NewDomain", nullptr, "fDomain_Add.AddDomain"},
        {"mnuFile_NewMailbox", nullptr, "fUser_AddStd.AddUser"},
        {"mnuActDomain_NewMailbox", nullptr, "fUser_AddStd.AddUser"},
        {"mnuActMbx_NewMailbox", nullptr, "fUser_AddStd.AddUser"},
        {"mnuFile_NewMailingList", nullptr, "fUser_AddMl.AddMailingList"},
        {"mnuActDomain_NewMailingList", nullptr, "fUser_AddMl.AddMailingList"},
        {"mnuActMbx_NewMailingList", nullptr, "fUser_AddMl.AddMailingList"},
        {"mnuFile_NewCustomDomain", nullptr, "fCustDomain_Info.EditCustom()"},
        {"mnuActCDomain_NewCDomain", nullptr, "fCustDomain_Info.EditCustom()"},
        {"mnuFile_NewCustomMailbox", nullptr, "fUser_Custom.EditCustom"},
        {"mnuActDomain_NewCustomMailbox", nullptr, "fUser_Custom.EditCustom"},
        {"mnuActMbx_NewCustomMailbox", nullptr, "fUser_Custom.EditCustom"},
        {"mnuFile_Options", nullptr, "fApp_Options.show"},
        {"mnuActDomain_Explore", "DOMAINS", "fDomain_List.ViewSelected"},
        {"mnuActDomain_ImportMailboxHere", "DOMAINS",
         "fImport_Mailbox.setDomain(b.com) fImport_Mailbox.show"},
        {"mnuActMbx_ImportMailboxHere", "MAILBOXES", "fImport_Mailbox.setDomain(a.com) fImport_Mailbox.show"},
        {"mnuActDomain_ShowExtra", "DOMAINS", "fDomain_List.ShowExtra(b.com)"},
        {"mnuActMbx_ShowExtra", "MAILBOXES", "fUser_List.ShowExtra(b.com,true)"},
        {"mnuActDomain_Delete", "DOMAINS", "fDomain_List.DeleteSelected"},
        {"mnuActMbx_Delete", "MAILBOXES", "fUser_List.DeleteSelected"},
        {"mnuActCDomain_Delete", "CUSTOMDOMAINS", "fCustDomain_List.DeleteSelected"},
        {"mnuActFrozen_Delete", "FROZENLIST", "fFroz_List.DeleteSelected"},
        {"mnuActPOP3Conn_Delete", "POP3CONN", "fPop3Conn_List.DeleteSelected"},
        {"mnuActDomain_Refresh", "DOMAINS", "fDomain_List.RefreshList(true)"},
        {"mnuActMbx_Refresh", "MAILBOXES", "fUser_List.RefreshList(true)"},
        {"mnuActCDomain_Refresh", "CUSTOMDOMAINS", "fCustDomain_List.RefreshList(true)"},
        {"mnuActFrozen_Refresh", "FROZENLIST", "fFroz_List.RefreshList(true)"},
        {"mnuActPOP3Conn_Refresh", "POP3CONN", "fPop3Conn_List.RefreshList(true)"},
        {"mnuActDomain_Properties", "DOMAINS", "fDomain_List.ViewProperties(0)"},
        {"mnuActMbx_Properties", "MAILBOXES", "fUser_List.ViewSelected"},
        {"mnuActCDomain_Properties", "CUSTOMDOMAINS", "fCustDomain_List.ViewSelected"},
        {"mnuActSearch_Properties", "MAILBOXSEARCH", "fUser_Search.ViewSelected"},
        {"mnuActFrozen_Properties", "FROZENLIST", "fFroz_List.ViewSelected"},
        {"mnuActPOP3Conn_Properties", "POP3CONN", "fPop3Conn_List.ViewSelected"},
        {"mnuActSearch_Search", nullptr, "fUser_GoSearch.ChooseSearch"},
        {"mnuActSearch_Reset", "MAILBOXSEARCH", "fUser_Search.ResetList"},
        {"mnuActFrozen_RetryDelivery", "FROZENLIST", "fFroz_List.Reschedule"},
        {"mnuActFrozen_DeleteAll", "FROZENLIST", "fFroz_List.DeleteAll"},
        {"mnuActPOP3Conn_NewPOP3Conn", nullptr, "fPop3Conn_Wizard125.GetConnector"},
        {"mnuActUpdate_Check", "UPDATE", "fUpdate_View.UpdateRun"},
        {"mnuActWelcome2_Domains", nullptr, "current=fDomain_List"},
        {"mnuWindow_ViewDomains", nullptr, "current=fDomain_List"},
        {"mnuActWelcome2_CDomains", nullptr, "current=fCustDomain_List"},
        {"mnuWindow_ViewCDomains", nullptr, "current=fCustDomain_List"},
        {"mnuActWelcome2_Frozen", nullptr, "current=fFroz_List"},
        {"mnuWindow_ViewFrozen", nullptr, "current=fFroz_List"},
        {"mnuActWelcome2_Search", nullptr, "current=fUser_Search"},
        {"mnuWindow_ViewSearch", nullptr, "current=fUser_Search"},
        {"mnuWindow_ViewMailboxes", nullptr, "current=fUser_List"},
        {"mnuWindow_ViewWelcome", "DOMAINS", "current=fApp_Welcome"},
        {"mnuWindow_ViewUpdate", nullptr, "current=fUpdate_View"},
        {"mnuHelp_Update", nullptr, "current=fUpdate_View"},
        {"mnuWindow_ViewPOP3Conn", nullptr, "current=fPop3Conn_List"},
        {"mnuWindow_Back", "DOMAINS", "current=fApp_Welcome"},
        {"mnuTools_ServerConfig", nullptr, "fConfig_Main125.show"},
        {"mnuHelp_BugReport", nullptr, "fBugReport_Wizard.ReportError(Entire Application)"},
        {"mnuHelp_ReleaseNotes", nullptr, "open=" + HelpLink(104)},
        {"mnuHelp_WhatsNew", nullptr, "open=" + HelpLink(101)},
        {"mnuHelp_VarnholtHome", nullptr, "open=" + HelpLink(102)},
        {"mnuHelp_CorvaneOfficalHome", nullptr, "open=" + HelpLink(103)},
        {"mnuHelp_About", nullptr, "fApp_About.show"},
    };
    // These three open the same import window without a domain. The expected text alone could not
    // show that, so the end of the loop also checks that setDomain is absent.
    for (const char* key :
         {"mnuActDomain_ImportMailboxes", "mnuActMbx_ImportMailboxes", "mnuTools_ImportMailbox"})
        rows.append({QString::fromLatin1(key), nullptr, "fImport_Mailbox.show"});
    // The list styles of the six list menus and of the View menu.
    const std::pair<const char*, const char*> lists[] = {
        {"mnuActDomain", "DOMAINS"},       {"mnuActMbx", "MAILBOXES"},     {"mnuActCDomain", "CUSTOMDOMAINS"},
        {"mnuActSearch", "MAILBOXSEARCH"}, {"mnuActFrozen", "FROZENLIST"}, {"mnuActPOP3Conn", "POP3CONN"}};
    // The numbers are the values setListStyle receives, and they do not follow the order of the
    // menu: Detail is 1, Small is 2.
    const std::pair<const char*, int> styles[] = {{"Large", 0}, {"Small", 2}, {"List", 3}, {"Detail", 1}};
    // Six menus times four styles add 24 rows. For example, mnuActMbx with Small gives the key
    // mnuActMbx_ViewSmall, run on MAILBOXES and expecting setListStyle(2).
    for (const auto& [menu, view] : lists)
        for (const auto& [style, number] : styles)
            rows.append({QString::fromLatin1(menu) + "_View" + style, view,
                         QStringLiteral("setListStyle(%1)").arg(number)});
    // The View menu has no view of its own and acts on the current one, so with DOMAINS in front
    // the call must be logged under fDomain_List.
    for (const auto& [style, number] : styles)
        rows.append({QStringLiteral("mnuView_") + style, "DOMAINS",
                     QStringLiteral("fDomain_List.setListStyle(%1)").arg(number)});

    // Answer() gives access to one shared value, so this single assignment holds for the dialogs
    // of all rows.
    RecordingDialog::Answer() = false;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key.toStdString());
        // Each row starts from the welcome page with nothing open but the views.
        window->ShowView(QStringLiteral("WELCOME"));
        // Several rows open the same window. One left loaded by an earlier row would be reused
        // rather than opened afresh, so each row closes them first; names that are not loaded are
        // skipped.
        for (const QString& name : RecordingForms::dialogs())
            if (QWidget* open = platform::ui::loadedForm(name)) platform::ui::unload(open);
        // Lets the unloading and the view change finish now, so that their late events cannot log
        // anything into this row.
        Settle();
        if (row.before) Current(row.before);
        // Cleared only after the starting view is in place, because bringing it forward may log
        // calls and change what is observed. From here on the entries come from the chosen key.
        CallLog::entries().clear();
        opened.clear();
        Choose(row.key);
        Settle();
        const QString seen = Observed();
        EXPECT_TRUE(seen.contains(row.expected)) << seen.toStdString();
        // The ending matches the import entries of the domain and mailbox menus but not the two
        // ImportMailboxHere keys, which must hand over a domain. The Tools key is spelled in the
        // singular and has to be named separately.
        if (row.key.endsWith(QLatin1String("ImportMailboxes")) ||
            row.key == QLatin1String("mnuTools_ImportMailbox")) {
            EXPECT_FALSE(seen.contains(QLatin1String("setDomain"))) << "no domain handed over";
        }
    }
}

// Opens each window twice and checks both times that its native window has the main window as
// transient parent, the relation by which the window system keeps it above its owner.
TEST_F(fApp_ParentCommandsTest, ModelessWindowsStayAboveTheMainWindow) {
    struct Row {
        const char* how;
        std::function<void()> open;
        QString window;
    };
    // The options window appears twice because it has two ways in, the File menu and the security
    // panel, and each must set the owner.
    const Row rows[] = {
        {"File, Preferences", [this] { Choose("mnuFile_Options"); }, "fApp_Options"},
        {"the security panel",
         [this] { window->StatusBar_PanelClick(window->statusBar()->panel("pnlSecurity")->index()); },
         "fApp_Options"},
        {"Tools, Server Configuration", [this] { Choose("mnuTools_ServerConfig"); }, "fConfig_Main125"},
        {"Help, About", [this] { Choose("mnuHelp_About"); }, "fApp_About"},
        {"Tools, Import Mailboxes", [this] { Choose("mnuTools_ImportMailbox"); }, "fImport_Mailbox"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        // Without this the second row would find the options window of the first still loaded and
        // would only test reopening it.
        for (const QString& name : RecordingForms::dialogs())
            if (QWidget* open = platform::ui::loadedForm(name)) platform::ui::unload(open);
        Settle();
        row.open();
        Settle();
        QWidget* shown = platform::ui::loadedForm(row.window);
        ASSERT_TRUE(shown && shown->isVisible());
        // A widget has no window handle until its native window has been created, so this is
        // checked before the handle is used below.
        ASSERT_TRUE(shown->windowHandle());
        EXPECT_EQ(shown->windowHandle()->transientParent(), window->windowHandle());
        // Opened again, it comes to the front and stays owned.
        row.open();
        Settle();
        // The same pointer means that the loaded window was reused and no second instance was
        // made.
        EXPECT_EQ(platform::ui::loadedForm(row.window), shown);
        EXPECT_EQ(shown->windowHandle()->transientParent(), window->windowHandle());
    }
}

// Separates two kinds of key without a target: one the dispatcher does not know, which brings up a
// message box naming it, and known ones that are accepted silently.
TEST_F(fApp_ParentCommandsTest, UnknownKeysAreReportedAndTheUnbuiltOnesDoNothing) {
    // The expected box is announced before the command, since it is answered while the command is
    // still running.
    ui.message(text("Menu Error.  UnIdentified Key: mnuNoSuchThing")).title(testing::Eq("Tarnwick"));
    window->RunMenuKey(QStringLiteral("mnuNoSuchThing"));
    EXPECT_TRUE(ui.done());

    // Taken after the unknown key has been handled, so the comparison below covers just the five
    // silent keys.
    const QString before = Observed();
    for (const char* key : {"mnuView_Customize", "mnuTools_ServerBackup", "mnuTools_ServerRestore",
                            "mnuTools_SecondaryExport", "mnuTools_SecondaryImport"})
        Choose(QString::fromLatin1(key));
    Settle();
    EXPECT_EQ(Observed(), before);
    // The one box counted here is that of the unknown key above.
    EXPECT_TRUE(ui.shown().size() == 1) << "no box for the keys that do nothing";

    // A toolbar key nobody handles.
    const int unknown = window->toolbar()->addButton(QStringLiteral("MYSTERY"), QStringLiteral("?"))->index();
    // The handler is given the button's index and the box must show its key, MYSTERY, not its
    // caption.
    ui.message(text("UNKNOWN: MYSTERY"));
    window->Toolbar_ButtonClick(unknown);
    EXPECT_TRUE(ui.done());
}

TEST_F(fApp_ParentCommandsTest, FileMenuConnectDisconnectAndViewToggles) {
    // A chosen menu entry arrives through the menu bar's own signal.
    Menu("mnuHelp_About")->click();
    // The whole log is compared, so a click that ran the command twice would fail here.
    EXPECT_EQ(CallLog::entries(), QStringList{"fApp_About.show"});
    Choose(QStringLiteral("mnuFile_Connect"));
    EXPECT_NE(platform::ui::findForm<fPhonebook_Connect>(), nullptr);

    // The question is reached once from the toolbar and once from the menu. No comes first because
    // it must leave the connection up for the second round, where Yes ends it.
    ui.message(text("Are you sure you want to disconnect from the server?"), Answer::No)
        .buttons(platform::ui::Buttons::YesNo);
    window->Toolbar_ButtonClick(Button("DISCONNECT")->index());
    EXPECT_TRUE(window->Connected());
    ui.message(text("Are you sure you want to disconnect from the server?"), Answer::Yes);
    Choose(QStringLiteral("mnuFile_Disconnect"));
    EXPECT_FALSE(window->Connected());

    // The tick is read before and after each choice, so this part checks the change itself and
    // does not depend on the starting state.
    for (const char* key : {"mnuView_StatusBar", "mnuView_Navigation"}) {
        const bool ticked = Menu(key)->isTicked();
        Choose(QString::fromLatin1(key));
        EXPECT_NE(Menu(key)->isTicked(), ticked) << key;
    }
    EXPECT_FALSE(window->statusBar()->isVisible());
    EXPECT_FALSE(modStartup::Preferences->NavbarVisible());
}

// The NEW button repeats the kind last chosen from its drop-down, so the test presses it before
// and after such a choice.
TEST_F(fApp_ParentCommandsTest, TheNewButtonRemembersTheLastKindFromItsDropDown) {
    RecordingDialog::Answer() = false;
    window->Toolbar_ButtonClick(Button("NEW")->index());
    EXPECT_EQ(CallLog::entries(), QStringList{"fUser_AddStd.AddUser"}) << "the button starts as New Mailbox";

    CallLog::entries().clear();
    // Choosing an entry does two things: it runs the command at once and makes that kind the
    // button's own, with its caption, tool tip and image.
    window->mnuNew()->item(QStringLiteral("mnuNewCustomDomain"))->click();
    EXPECT_EQ(Button("NEW")->caption(), "New Custom Domain");
    EXPECT_EQ(Button("NEW")->toolTip(), "New Custom Domain");
    EXPECT_EQ(Button("NEW")->image(), modGeneral::IconIndex(QStringLiteral("CUSTOMDOMAIN")));
    window->Toolbar_ButtonClick(Button("NEW")->index());
    Settle();
    // The first entry comes from the drop-down choice, the second from pressing the button
    // afterwards. Had the button kept its old kind, the second would be fUser_AddStd.AddUser.
    EXPECT_EQ(CallLog::entries(),
              (QStringList{"fCustDomain_Info.EditCustom()", "fCustDomain_Info.EditCustom()"}));

    // The drop-down arrow of NEW pops up the New menu; of CONNECT the server list without recent
    // profiles.
    ui.popup(QString());
    window->Toolbar_ButtonDropDown(Button("NEW")->index());
    // Stops the test here on an empty list, since first() may not be called on one.
    ASSERT_FALSE(ui.lastPopup().isEmpty());
    EXPECT_EQ(ui.lastPopup().first().key, "mnuNewDomain");
    ui.popup(QString());
    window->Toolbar_ButtonDropDown(Button("CONNECT")->index());
    const QList<platform::ui::PopupEntry> level = ui.lastPopup();
    // The profiles decide what the drop-down holds: if recent place 0 is filled the entry Recent1
    // is looked for, otherwise ServerList. Places count from 0, the entry keys from 1.
    const bool recent = !modStartup::Profiles->GetRecentPlace(0).isEmpty();
    EXPECT_TRUE(std::any_of(level.begin(), level.end(), [&](const platform::ui::PopupEntry& e) {
        return e.key == (recent ? "mnuWelcome1_Recent1" : "mnuWelcome1_ServerList");
    }));
}

// Covers the bar's item clicks while busy and idle, its mouse buttons and the status bar panels.
// The steps build on each other: the later counts rely on what the earlier ones logged.
TEST_F(fApp_ParentCommandsTest, NavigationBarClicksMouseButtonsAndTheSecurityPanel) {
    const auto group = ServerGroup();
    ASSERT_TRUE(group);
    // Busy: nothing, in the server's group and in the Help group alike.
    ServerConnection::Current().ShowWork(QStringLiteral("Working..."));
    window->OfficeBar_ButtonClick(group->GroupItems()->Item(QStringLiteral("DOMN.DOMAINS")));
    window->OfficeBar_ButtonClick(window->OfficeBar()
                                      ->Groups()
                                      ->Item(QStringLiteral("HELP"))
                                      ->GroupItems()
                                      ->Item(QStringLiteral("HELP.VARNHOLT")));
    // The two checks belong to the two clicks: an accepted domains click would have changed the
    // window, an accepted Help click would have opened a link.
    EXPECT_EQ(window->CurrentWindow(), "fApp_Welcome");
    EXPECT_TRUE(opened.isEmpty());
    // Clicks are ignored for as long as the connection shows work, so it must be idle again before
    // the ones below.
    ServerConnection::Current().ShowIdle();

    window->OfficeBar_ButtonClick(group->GroupItems()->Item(QStringLiteral("DOMN.FROZLIST")));
    EXPECT_EQ(window->CurrentWindow(), "fFroz_List");
    // Finds the item by the keys of its group and itself instead of being handed the object; the
    // server's group is keyed by the server's address.
    window->ClickOfficeButton(twtest::FakeCorvane::address(), QStringLiteral("DOMN.CUSTOM"));
    Settle(); // the view reports itself as it becomes active
    EXPECT_EQ(window->CurrentWindow(), "fCustDomain_List");
    window->OfficeBar_ButtonClick(window->OfficeBar()
                                      ->Groups()
                                      ->Item(QStringLiteral("HELP"))
                                      ->GroupItems()
                                      ->Item(QStringLiteral("HELP.VARNHOLT")));
    // Exactly one link also shows that the click made while busy was dropped and not carried out
    // later.
    EXPECT_EQ(opened, QStringList{HelpLink(102)});

    // Only the right button opens the bar's menu; its one entry hides the bar.
    window->OfficeBar_MouseUp(1);
    EXPECT_TRUE(ui.shown().empty());
    ui.popup(QStringLiteral("mnuOfficeBarHide"));
    window->OfficeBar_MouseUp(2);
    EXPECT_TRUE(ui.done());
    // Hiding the bar from its own menu must leave the same traces as the View menu's toggle: the
    // entry unticked and the preference off.
    EXPECT_FALSE(Menu("mnuView_Navigation")->isTicked());
    EXPECT_FALSE(modStartup::Preferences->NavbarVisible());

    // The security panel opens the options on their security tab, also when already open.
    const int panel = window->statusBar()->panel(QStringLiteral("pnlSecurity"))->index();
    window->StatusBar_PanelClick(panel);
    window->StatusBar_PanelClick(panel);
    // Two clicks select the tab twice but show the window once, so the second click reached the
    // window already open.
    EXPECT_EQ(CallLog::entries().filter(QStringLiteral("fApp_Options.TabSelect(tabSecurity)")).size(), 2);
    EXPECT_EQ(CallLog::entries().filter(QStringLiteral("fApp_Options.show")).size(), 1) << "one window";
    // A panel other than the security one must not lead to the options: the number of tab
    // selections stays at 2.
    window->StatusBar_PanelClick(window->statusBar()->panel(QStringLiteral("pnlVersion"))->index());
    EXPECT_EQ(CallLog::entries().filter(QStringLiteral("TabSelect")).size(), 2);
}

TEST_F(fApp_ParentCommandsTest, AWebPageNoProgramShowsIsReportedWithItsAddress) {
    // The desktop has no program for web pages.
    platform::shell::setShellOpenHandler([this](const QString& target) {
        // The address is recorded even though the opening fails, so each row can check what was
        // asked for as well as what was reported.
        opened << target;
        return false;
    });
    // Qt delivers a keyboard shortcut only to the active window, so the F1 row depends on this and
    // on the wait that follows.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const QString news = QStringLiteral("https://www.varnholt.example/news/1.4");
    const struct {
        const char* how;
        QString address;
        std::function<void()> act;
    } rows[] = {
        {"F1", HelpLink(102), [&] { QTest::keySequence(window, QKeySequence(Qt::Key_F1)); }},
        {"the toolbar's website button", HelpLink(102),
         [&] { window->Toolbar_ButtonClick(Button("VARNHOLTWEB")->index()); }},
        {"the navigation bar's website item", HelpLink(102),
         [&] {
             window->OfficeBar_ButtonClick(window->OfficeBar()
                                               ->Groups()
                                               ->Item(QStringLiteral("HELP"))
                                               ->GroupItems()
                                               ->Item(QStringLiteral("HELP.VARNHOLT")));
         }},
        {"the Help menu's release notes", HelpLink(104),
         [&] { Choose(QStringLiteral("mnuHelp_ReleaseNotes")); }},
        {"a link of the welcome page", news,
         [&] { window->Welcome()->Execute(QStringLiteral("link:") + news); }},
    };
    // Each way of opening a page must end in the same box with its own address. The welcome page's
    // command carries a link: prefix, which must be gone from both the opened address and the box.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        opened.clear();
        // The box names what failed and carries the whole address, which its text lets be copied.
        ui.message(text(QStringLiteral("Could not open the web page.  No program is set up to show web pages."
                                       "\r\n\r\n") +
                        row.address))
            .icon(Icon::Exclamation)
            .title("Tarnwick");
        row.act();
        Settle();
        EXPECT_TRUE(ui.done());
        // One entry per row means that the failed opening was tried once and not repeated.
        EXPECT_EQ(opened, QStringList{row.address});
    }
}

TEST_F(fApp_ParentCommandsTest, TheMenuBarDropAsksTheCurrentViewForItsActions) {
    window->tbMenu_MenuDropDown();
    EXPECT_TRUE(CallLog::entries().isEmpty()) << "the welcome page has no Actions to update";
    Current("DOMAINS");
    // Shown beforehand so that the submenu has an entry in view before the drop; the last check
    // then finds mnuActDomain_View hidden after it.
    Menu("mnuActDomain_ViewLarge")->setVisible(true);
    // Bringing the view forward may log calls of its own, and the check below compares the entire
    // log.
    CallLog::entries().clear();
    window->tbMenu_MenuDropDown();
    EXPECT_EQ(CallLog::entries(), QStringList{"fDomain_List.UpdateActionMenu"});
    EXPECT_FALSE(Menu("mnuActDomain_View")->isVisible());
}

TEST_F(fApp_ParentCommandsTest, ExportingAMailboxListMapsTypesAndHiddenPasswords) {
    Current("MAILBOXES");
    auto* view = StandInViews::loaded("fUser_List");
    ASSERT_NE(view, nullptr);
    view->list->clear();
    for (const char* c : {"Mailbox", "Password", "Account Type"})
        view->list->addColumn(QString::fromLatin1(c));
    // The first cell becomes the item's text, which is column 0, and the others go to columns 1
    // and up. At least one cell must be given, as the first is read without a check.
    const auto row = [&](const char* key, std::initializer_list<const char*> cells) {
        auto it = cells.begin();
        platform::comctl::ListItem* item =
            view->list->addItem(QString::fromLatin1(key), QString::fromLatin1(*it++));
        for (int c = 1; it != cells.end(); ++it, ++c)
            item->setText(c, QString::fromLatin1(*it));
    };
    // The masked password must be written as an empty field and Standard Mailbox as U.
    row("joe", {"joe", "************", "Standard Mailbox"});
    // The dash in the password column must also come out empty, and Mailing List as M.
    row("staff", {"staff", "-", "Mailing List"});
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("mailboxes.csv"));
    // The save dialog is answered with a path in the temporary directory, which is removed with
    // its contents when the test ends.
    ui.saveFile("Export List...", path);
    window->Toolbar_ButtonClick(Button("EXPORTLIST")->index());
    QFile file(path);
    // Opened without text mode, so that the line ends are compared exactly as written: CR LF after
    // every line, the last included.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\"Mailbox\",\"Password\",\"Account Type\"\r\n"
                                         "\"joe\",\"\",\"U\"\r\n"
                                         "\"staff\",\"\",\"M\"\r\n"));

    // On the welcome page there is no list to export: no dialog.
    window->ShowView(QStringLiteral("WELCOME"));
    window->ExportCurrentList();
    EXPECT_TRUE(ui.done());
    // The one dialog counted is the save dialog of the export above.
    EXPECT_EQ(ui.shown().size(), 1u);
}

} // namespace
