// The main window's connection life cycle: the connected state and what follows it, the orderly
// disconnect, a connection that drops, and the shut-down by close box, Exit or the session.
#include "MainConsole.h"
#include "MainWindowLook.h"
#include "console/foundation/INewObjectDialogs.h"
#include "console/foundation/IViewWindow.h"

#include "Screenshot.h"

#include "console/import/ImportForms.h"
#include "console/import/fImport_Mailbox.h"
#include "platform/ui/FormFactory.h"

#include "console/foundation/ServerConnection.h"
#include "platform/comctl/ListView.h"
#include "platform/registry/RegistryStore.h"
#include "platform/ui/CloseReason.h"
#include "platform/ui/Twips.h"

#include <QEventLoop>
#include <QTimer>
#include <QtEndian>
#include <functional>
#include <optional>
#include <utility>

using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::CloseReason;
using platform::ui::Icon;
using uiseam::text;

namespace {

class fApp_ParentConnectionTest : public MainConsole {
protected:
    void Connect() {
        AddProfile(QStringLiteral("Lab"));
        ASSERT_TRUE(ConnectWith(QStringLiteral("Lab")));
        Settle();
    }
    // The server journals a line on its own thread: it is waited for, within the pump's guard.
    bool Sent(const char* command) const {
        return twtest::PumpUntil([&] {
            for (const QByteArray& line : server.journal())
                if (line.startsWith(command)) return true;
            return false;
        });
    }
    // Runs `command` from an event of a running event loop, as a menu or toolbar command runs.
    // The program calls nothing outside its event loop: what is deleted later waits there until
    // the command has returned, whereas from outside any loop the first nested pass of events
    // would delete it.
    static void AsACommand(const std::function<void()>& command) {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            command();
            loop.quit();
        });
        loop.exec();
    }
    std::optional<qint32> StoredNumber(const char* name) const {
        platform::registry::Value v;
        if (!platform::registry::readValue(platform::registry::Root::CurrentUser,
                                           QStringLiteral("SOFTWARE\\Varnholt\\Tarnwick"),
                                           QString::fromLatin1(name), &v)
                 .ok() ||
            v.data.size() != 4)
            return std::nullopt;
        return qFromLittleEndian<qint32>(v.data.constData());
    }
};

TEST_F(fApp_ParentConnectionTest, TheMenuEntriesAndButtonsFollowTheConnectionState) {
    auto check = [&](bool on) {
        SCOPED_TRACE(on);
        EXPECT_EQ(window->Connected(), on);
        EXPECT_EQ(Menu("mnuFile_Connect")->isEnabled(), !on);
        for (const char* key :
             {"mnuFile_Disconnect", "mnuFile_NewDomain", "mnuFile_NewMailbox", "mnuFile_NewMailingList",
              "mnuFile_NewCustomDomain", "mnuFile_NewCustomMailbox", "mnuTools_ImportMailbox",
              "mnuTools_ServerConfig"})
            EXPECT_EQ(Menu(key)->isEnabled(), on) << key;
        for (const char* key :
             {"mnuWindow_Sep2", "mnuWindow_ViewDomains", "mnuWindow_ViewMailboxes", "mnuWindow_ViewCDomains",
              "mnuWindow_ViewSearch", "mnuWindow_ViewFrozen", "mnuWindow_ViewPOP3Conn"})
            EXPECT_EQ(Menu(key)->isVisible(), on) << key;
        EXPECT_EQ(Button("CONNECT")->isVisible(), !on);
        EXPECT_EQ(Button("DISCONNECT")->isVisible(), on);
        EXPECT_EQ(Button("NEW")->isEnabled(), on);
        EXPECT_EQ(Button("SEARCH")->isEnabled(), on);
    };
    ServerConnection::Current().setState(ConnectionState::Connected);
    window->ShowConnected();
    check(true);
    // Connected leaves the list buttons as they were; any other state disables them.
    Button("REFRESH")->setEnabled(true);
    window->ShowConnected();
    EXPECT_TRUE(Button("REFRESH")->isEnabled());
    // The end under way (its warning up, or the disconnect running) is no longer connected.
    for (ConnectionState state :
         {ConnectionState::Ending, ConnectionState::Disconnecting, ConnectionState::NotConnected}) {
        SCOPED_TRACE(int(state));
        Button("REFRESH")->setEnabled(true);
        ServerConnection::Current().setState(state);
        window->ShowConnected();
        check(false);
        for (const char* key : {"PROPERTIES", "REFRESH", "EXPORTLIST"})
            EXPECT_FALSE(Button(key)->isEnabled()) << key;
    }
}

TEST_F(fApp_ParentConnectionTest, DisconnectReturnsTheConsoleToItsUnconnectedState) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    window->ShowView(QStringLiteral("DOMAINS"));
    window->ShowView(QStringLiteral("MAILBOXSEARCH"));
    LoadLongTask();
    longTask->setIsOnTop(true);
    QPointer<QWidget> domains = platform::ui::loadedForm(ViewWindow::Domains);
    ASSERT_TRUE(domains);
    const auto connected = ServerConnection::Current().Server();
    server.clearJournal();

    // Run from an event, as the menu command runs it: what is deleted later must outlive the whole
    // command, its own event passes included.
    AsACommand([&] {
        window->Disconnect();
        EXPECT_TRUE(Sent("QUIT"));
        EXPECT_TRUE(domains) << "still there for a caller on the stack";
    });
    EXPECT_NE(ServerConnection::Current().Server(), connected);
    EXPECT_EQ(ServerConnection::Current().Server()->PortStatus(), 0);
    EXPECT_EQ(ServerGroup(), nullptr);
    EXPECT_FALSE(Menu("mnuWindow_ViewDomains")->isVisible());
    EXPECT_TRUE(Button("CONNECT")->isVisible());
    EXPECT_FALSE(Button("DISCONNECT")->isVisible());
    EXPECT_EQ(window->StatusBarText(), "Not Connected.");
    EXPECT_EQ(ServerConnection::Current().IdleText(), "Not Connected.");
    EXPECT_EQ(Panel("pnlVersion"), "");
    EXPECT_EQ(window->statusBar()->panel(QStringLiteral("pnlSecurity"))->icon(),
              modGeneral::IconIndex(QStringLiteral("CLEAR")));
    EXPECT_EQ(window->statusBar()->panel(QStringLiteral("pnlSecurity"))->toolTip(), "");
    EXPECT_EQ(window->ViewHistory(), (QStringList{"", "fApp_Welcome"}));
    EXPECT_EQ(window->HistoryIndex(), 1);
    EXPECT_EQ(window->CurrentWindow(), "fApp_Welcome");
    EXPECT_EQ(window->ActionMenuKey(), "mnuActWelcome1");
    EXPECT_FALSE(window->Disconnecting());
    // The server views and the long-task window are unloaded, deleted only later.
    EXPECT_EQ(platform::ui::loadedForm(ViewWindow::Domains), nullptr);
    EXPECT_EQ(platform::ui::loadedForm(ViewWindow::MailboxSearch), nullptr);
    EXPECT_FALSE(platform::ui::isFormLoaded(longTask));
    EXPECT_FALSE(longTask->isOnTop);
    Settle();
    EXPECT_FALSE(domains);
    twtest::saveScreenshot(window, QStringLiteral("fApp_Parent.disconnected"));
}

// The disconnect takes the server's group out of the navigation bar and the bar shows it at once,
// whichever group was open: the server's (a server view in front) or the help group (Back to the
// welcome page first), where the removal moves no selection and the bar would not redraw itself.
TEST_F(fApp_ParentConnectionTest, TheNavigationBarIsDrawnWithoutTheServersGroupAtOnce) {
    AddProfile(QStringLiteral("Lab"));
    const struct {
        const char* what;
        bool back;
    } cases[] = {{"the server's group open", false}, {"Back to the welcome page, the help group open", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ConnectWith(QStringLiteral("Lab")));
        window->ShowView(QStringLiteral("DOMAINS"));
        Settle();
        if (c.back) {
            window->HistoryBack();
            Settle();
            ASSERT_EQ(window->CurrentWindow(), "fApp_Welcome");
        }
        ctxOutlookBar* bar = window->OfficeBar();
        ASSERT_EQ(bar->SelectedGroup()->Key(), c.back ? "HELP" : twtest::FakeCorvane::address());
        // The bar as the screen shows it, the server's group among its groups.
        ASSERT_TRUE(twtest::DrawnAsItHolds(*bar));
        ui.message(text("Are you sure you want to disconnect from the server?"), Answer::Yes);
        AsACommand([&] { window->RunMenuKey(QStringLiteral("mnuFile_Disconnect")); });
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(ServerGroup(), nullptr);
        EXPECT_TRUE(twtest::DrawnAsItHolds(*bar)) << "the server's group still drawn";
        EXPECT_EQ(bar->SelectedGroup()->Key(), "HELP");
        if (c.back) twtest::saveScreenshot(window, QStringLiteral("fApp_Parent.disconnectedAfterBack"));
    }
}

// The end of a connection runs the disconnect once: a request while it runs, or once it has run
// (through the facade's link, as a window that met the loss too would ask, the main window's own,
// the lost-connection check),
// logs nothing out, replaces no server object, resets no access security and redraws no view.
TEST_F(fApp_ParentConnectionTest, ASecondDisconnectRequestDoesNothing) {
    const std::pair<const char*, std::function<void()>> requests[] = {
        {"the facade's link", [] { modStartup::MainWindow.Disconnect(); }},
        {"the main window's", [this] { window->Disconnect(); }},
        {"the lost-connection check", [this] { window->ConnectionTick(); }},
    };
    AddProfile(QStringLiteral("Lab"));
    for (const bool lost : {true, false}) {
        SCOPED_TRACE(lost ? "a call met the lost connection" : "the administrator disconnected");
        ASSERT_TRUE(ConnectWith(QStringLiteral("Lab")));
        Settle();
        const auto connected = ServerConnection::Current().Server();
        server.clearJournal();
        // A request made while the disconnect runs, from the first event it lets run.
        std::optional<bool> nestedReplaced;
        const auto requestWhileItRuns = [&] {
            QTimer::singleShot(0, [&] {
                const auto before = ServerConnection::Current().Server();
                EXPECT_TRUE(window->Disconnecting()) << "the first run is under way";
                modStartup::MainWindow.Disconnect();
                nestedReplaced = ServerConnection::Current().Server() != before;
            });
        };
        if (lost) {
            server.dropConnections();
            ASSERT_TRUE(twtest::PumpUntil([&] { return connected->PortStatus() != 7; }));
            // The facade's warning comes first; the disconnect follows once it is answered.
            bool warned = false;
            whileBoxOpen = [&] {
                if (!std::exchange(warned, true)) requestWhileItRuns();
            };
            ui.message(text("The connection to the server has been lost."));
            EXPECT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Lost);
            whileBoxOpen = nullptr;
        } else {
            AsACommand([&] {
                requestWhileItRuns();
                window->Disconnect();
            });
            EXPECT_TRUE(Sent("QUIT"));
        }
        EXPECT_TRUE(ui.done());
        ASSERT_TRUE(nestedReplaced.has_value());
        EXPECT_FALSE(*nestedReplaced);
        const auto fresh = ServerConnection::Current().Server();
        ASSERT_NE(fresh, connected);
        EXPECT_EQ(ServerConnection::Current().State(), ConnectionState::NotConnected);

        // Afterwards the administrator goes on without a connection: the update page in front,
        // a filter of the access security set up.
        window->ShowView(QStringLiteral("UPDATE"));
        ASSERT_EQ(window->CurrentWindow(), "fUpdate_View");
        const QStringList history = window->ViewHistory();
        modStartup::AccessSecurity->Add(QStringLiteral("kept.com"), 0);
        Settle();
        server.clearJournal();
        const std::size_t boxes = ui.shown().size();
        for (const auto& [name, request] : requests) {
            SCOPED_TRACE(name);
            AsACommand(request);
            EXPECT_EQ(ServerConnection::Current().Server(), fresh) << "the fresh server object stays";
            EXPECT_EQ(modStartup::AccessSecurity->Count(), 1) << "no second reset";
            EXPECT_EQ(window->CurrentWindow(), "fUpdate_View") << "no view redrawn";
            EXPECT_EQ(window->ViewHistory(), history);
            EXPECT_EQ(window->StatusBarText(), "Not Connected.");
            EXPECT_EQ(ServerConnection::Current().State(), ConnectionState::NotConnected);
        }
        EXPECT_EQ(ui.shown().size(), boxes) << "nothing asked or told";
        EXPECT_TRUE(server.journal().isEmpty()) << "nothing sent";
        modStartup::AccessSecurity->Remove(QStringLiteral("kept.com"), 0);
        window->ShowView(ViewWindow::Welcome);
    }
}

TEST_F(fApp_ParentConnectionTest, TheFacadeReachesTheRealDisconnect) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(modStartup::MainWindow.Disconnect);
    modStartup::MainWindow.Disconnect();
    EXPECT_FALSE(window->Connected());
    EXPECT_EQ(ServerGroup(), nullptr);
}

TEST_F(fApp_ParentConnectionTest, ADroppedConnectionIsReportedOnceThenDisconnected) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    server.dropConnections();
    ASSERT_TRUE(twtest::PumpUntil([] { return ServerConnection::Current().Server()->PortStatus() != 7; }));

    // While the warning is open, further ticks start no second one.
    whileBoxOpen = [this] {
        window->ConnectionTick();
        window->ConnectionTick();
    };
    ui.message(text("Connection to the server was lost.")).icon(Icon::Exclamation).buttons(Buttons::OK);
    window->ConnectionTick();
    EXPECT_EQ(ui.shown().size(), 1u);
    EXPECT_FALSE(window->Connected());
    EXPECT_EQ(window->StatusBarText(), "Not Connected.");
    EXPECT_EQ(ServerGroup(), nullptr);
    window->ConnectionTick(); // not connected any more: quiet
    EXPECT_EQ(ui.shown().size(), 1u);
}

// The mailbox import wizard holds the domains and rows of the server it was opened on: any end of
// the connection unloads it, and the import command opens a fresh one on the next connection.
TEST_F(fApp_ParentConnectionTest, TheMailboxImportWizardGoesWithItsConnection) {
    ImportForms::Register();
    ASSERT_NO_FATAL_FAILURE(Connect());
    const auto openWizard = [this] {
        window->ImportMailboxes(QString());
        return qobject_cast<fImport_Mailbox*>(platform::ui::loadedForm(IMailboxImport::WindowName));
    };
    QPointer<fImport_Mailbox> wizard = openWizard();
    ASSERT_TRUE(wizard);
    wizard->txtFileLoc()->setText(QStringLiteral("old.txt"));
    EXPECT_EQ(openWizard(), wizard) << "while loaded the command leaves it alone";

    window->Disconnect();
    EXPECT_EQ(platform::ui::loadedForm(IMailboxImport::WindowName), nullptr);
    Settle();
    EXPECT_FALSE(wizard);

    ASSERT_TRUE(ConnectWith(QStringLiteral("Lab")));
    Settle();
    wizard = openWizard();
    ASSERT_TRUE(wizard);
    EXPECT_EQ(wizard->CurrentPage(), 0);
    EXPECT_EQ(wizard->txtFileLoc()->text(), "");

    // A dropped connection, once warned about, unloads it the same way.
    server.dropConnections();
    ASSERT_TRUE(twtest::PumpUntil([] { return ServerConnection::Current().Server()->PortStatus() != 7; }));
    ui.message(text("Connection to the server was lost."));
    window->ConnectionTick();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(platform::ui::loadedForm(IMailboxImport::WindowName), nullptr);
    Settle();
    EXPECT_FALSE(wizard);
    ASSERT_TRUE(ConnectWith(QStringLiteral("Lab")));
    Settle();
    wizard = openWizard();
    ASSERT_TRUE(wizard);
    EXPECT_EQ(wizard->CurrentPage(), 0);
    platform::ui::unload(wizard);
    platform::ui::registerFormCreator(IMailboxImport::WindowName, {});
}

TEST_F(fApp_ParentConnectionTest, TheCloseBoxWhileConnectedAsksNothingAndShutsDownInOrder) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    window->showMaximized();
    server.clearJournal();
    platform::ui::closeWindow(window, CloseReason::User);
    EXPECT_TRUE(window->ShuttingDown());
    EXPECT_TRUE(window->isVisible()) << "the close waits for the refresh tick";
    EXPECT_TRUE(ui.shown().empty());

    window->RefreshTick();
    EXPECT_TRUE(Sent("QUIT"));
    EXPECT_FALSE(window->tmrRefresh().isActive());
    EXPECT_EQ(modStartup::Preferences, nullptr);
    EXPECT_EQ(modStartup::Profiles, nullptr);
    EXPECT_EQ(ServerConnection::Current().Server(), nullptr);
    // The maximised window stored zeros and state 2, and the preferences went to the registry.
    EXPECT_EQ(StoredNumber("WindowAppState"), 2);
    EXPECT_EQ(StoredNumber("WindowAppWidth"), 0);
    EXPECT_EQ(StoredNumber("WindowAppHeight"), 0);
    Phonebook saved;
    saved.Load();
    EXPECT_EQ(saved.Count(), 1) << "the profiles were written";
    EXPECT_TRUE(platform::ui::forms().isEmpty()) << "every window unloaded";
    Settle();
    EXPECT_FALSE(window) << "the main window is gone, which ends the program";
}

TEST_F(fApp_ParentConnectionTest, ExitAsksOnlyWhileConnected) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    ui.message(text("Are you sure you want to disconnect and exit?"), Answer::No)
        .buttons(Buttons::YesNo)
        .icon(Icon::None);
    window->Quit();
    EXPECT_FALSE(window->ShuttingDown());
    EXPECT_TRUE(window->Connected());
    ui.message(text("Are you sure you want to disconnect and exit?"), Answer::Yes);
    window->Quit();
    EXPECT_TRUE(window->ShuttingDown());
}

TEST_F(fApp_ParentConnectionTest, ExitWhileNotConnectedAsksNothingAndANormalWindowStoresItsPlace) {
    window->showNormal();
    window->setGeometry(100, 120, 700, 500);
    window->Quit();
    EXPECT_TRUE(window->ShuttingDown());
    const QRect outer = window->frameGeometry();
    window->RefreshTick();
    EXPECT_EQ(StoredNumber("WindowAppState"), 0);
    EXPECT_EQ(StoredNumber("WindowAppWidth"), qRound(platform::ui::toTwips(outer.width())));
    EXPECT_EQ(StoredNumber("WindowAppLeft"), qRound(platform::ui::toTwips(outer.x())));
}

TEST_F(fApp_ParentConnectionTest, AMinimisedWindowStillEndsWhenAskedToClose) {
    window->showMinimized();
    window->resize(window->width() + 40, window->height() + 40); // a size the tick has not laid out
    platform::ui::closeWindow(window, CloseReason::User);
    window->RefreshTick();
    EXPECT_FALSE(window->tmrRefresh().isActive());
    EXPECT_EQ(modStartup::Preferences, nullptr) << "the shut-down ran";
    EXPECT_EQ(StoredNumber("WindowAppState"), 2);
    Settle();
    EXPECT_FALSE(window);
}

TEST_F(fApp_ParentConnectionTest, AnyOtherCloseLetsTheWindowGoAtOnce) {
    for (CloseReason reason : {CloseReason::Session, CloseReason::Program}) {
        window->tmrRefresh().start();
        window->tmrConnection().start();
        window->show();
        platform::ui::closeWindow(window, reason);
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(window->ShuttingDown());
        EXPECT_FALSE(window->tmrRefresh().isActive());
        EXPECT_FALSE(window->tmrConnection().isActive());
        EXPECT_NE(modStartup::Preferences, nullptr) << "no shut-down sequence";
    }
}

TEST_F(fApp_ParentConnectionTest, TheRefreshTickFollowsTheCurrentViewsSelection) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    window->ShowView(QStringLiteral("DOMAINS"));
    auto* view = StandInViews::loaded("fDomain_List");
    ASSERT_NE(view, nullptr);
    view->list->addItem(QStringLiteral("a.com"), QStringLiteral("a.com"));
    const auto help = window->OfficeBar()->Groups()->Item(QStringLiteral("HELP"));
    help->GroupItems()->Item(QStringLiteral("HELP.UPDATE"))->setSelected(true);

    window->RefreshTick();
    ASSERT_NE(window->OfficeBar()->SelectedItem(), nullptr);
    EXPECT_EQ(window->OfficeBar()->SelectedItem()->Key(), "DOMN.DOMAINS");
    EXPECT_FALSE(Button("PROPERTIES")->isEnabled());
    view->list->item(0)->setSelected(true);
    window->RefreshTick();
    EXPECT_TRUE(Button("PROPERTIES")->isEnabled());

    // The mailbox view has no navigation item: the selection is left alone.
    StandInViews::chooserAnswer().clear();
    standIns_.answer = QStringLiteral("a.com");
    window->ShowView(QStringLiteral("MAILBOXES"));
    ASSERT_EQ(window->CurrentWindow(), "fUser_List");
    help->GroupItems()->Item(QStringLiteral("HELP.UPDATE"))->setSelected(true);
    window->RefreshTick();
    EXPECT_EQ(window->OfficeBar()->SelectedItem()->Key(), "HELP.UPDATE");
    EXPECT_FALSE(Button("PROPERTIES")->isEnabled());

    // The welcome page always disables Properties.
    window->ShowView(QStringLiteral("WELCOME"));
    Button("PROPERTIES")->setEnabled(true);
    window->RefreshTick();
    EXPECT_FALSE(Button("PROPERTIES")->isEnabled());
    EXPECT_EQ(window->OfficeBar()->SelectedItem()->Key(), "HELP.WELCOME");
}

} // namespace
