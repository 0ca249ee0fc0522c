#include "ParentConnection.h"

#include "ParentViews.h"
#include "fApp_Parent.h"

#include "ServerLogin.h"
#include "UnsavedWindows.h"
#include "fApp_Welcome.h"
#include "fPhonebook_Connect.h"

#include "console/foundation/Configuration.h"
#include "console/foundation/ILongTask.h"
#include "console/foundation/IOnlineServices.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/Phonebook.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/ServerWait.h"
#include "console/foundation/UnsentUploads.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "cvcomm121/IZARivovi.h"
#include "navbar/OBButton.h"
#include "navbar/OBButtons.h"
#include "navbar/ctxOutlookBar.h"
#include "platform/com/ComError.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/comctl/ReBar.h"
#include "platform/comctl/StatusBar.h"
#include "platform/comctl/Toolbar.h"
#include "platform/msgloop/MessageLoop.h"
#include "platform/ui/CloseReason.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MdiHost.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Twips.h"

#include <QLineEdit>
#include <QScopeGuard>
#include <exception>

using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Icon;

namespace {

const QString kConnected = QStringLiteral("Connected.");
const QString kNotConnected = QStringLiteral("Not Connected.");

// One step of a sequence that must reach its end: a failure skips the step only.
template <class Step> void SkipOnFailure(Step step) {
    try {
        step();
    } catch (const std::exception&) {
    }
}

// Closes a login that the set-up cannot finish, and starts the next attempt afresh.
void abandonLogin(const std::shared_ptr<cvcomm121::IZARivovi>& server) {
    if (!server || ServerConnection::Current().Server() != server) return;
    try {
        ServerLogin::LogOut(*server);
        server->ResetResponse();
    } catch (const platform::com::ComError&) {
        // the object is replaced below whatever state it is in
    }
    try {
        ServerConnection::Current().ReplaceServer();
    } catch (const platform::com::ComError&) {
    }
}

// The profiles as the console closes, its window gone. A save that cannot be made while changes of
// this session wait for it (the lock held by another console, a write that fails) is told before
// the console goes, naming them: Retry saves again, Cancel closes without them. A save that finds
// nothing of this session to write fails in silence: nothing is lost.
void SaveProfilesAtClose() {
    Phonebook* profiles = modStartup::Profiles.get();
    if (!profiles) return;
    for (;;) {
        const QString setAsideBefore = profiles->SetAsideFile();
        try {
            profiles->SaveAtClose();
            return;
        } catch (const platform::com::ComError& e) {
            const QStringList unsaved = profiles->UnsavedChanges();
            if (unsaved.isEmpty()) {
                // Written, to a new file: where the unreadable one went is told.
                if (profiles->SetAsideFile() != setAsideBefore) platform::ui::warning(e.description());
                return;
            }
            QString text =
                e.description() +
                QStringLiteral("\r\n\r\nThese changes to the server profiles are not saved:\r\n\r\n");
            for (const QString& change : unsaved)
                text += QStringLiteral("    ") + change + QStringLiteral("\r\n");
            text += QStringLiteral("\r\nChoose Retry to save them again, or Cancel to close the console "
                                   "without them.");
            if (platform::ui::msgBox(text, Buttons::RetryCancel, Icon::Exclamation) != Answer::Retry) return;
        }
    }
}

} // namespace

ParentConnection::ParentConnection(fApp_Parent& window, ParentViews& views) : window_(window), views_(views) {
    tmrConnection_.setInterval(1000);
    QObject::connect(&tmrConnection_, &QTimer::timeout, &window_, &fApp_Parent::ConnectionTick);
    tmrConnection_.start();
}

bool ParentConnection::Connected() {
    return ServerConnection::Current().IsConnected();
}

bool ParentConnection::Disconnecting() {
    return ServerConnection::Current().State() == ConnectionState::Disconnecting;
}

void ParentConnection::ShowConnected() {
    const bool connected = Connected();
    // The welcome page follows: its guard lets the connected page in only while connected.
    fApp_Welcome* welcome = views_.Welcome();
    if (connected && welcome && platform::ui::isFormLoaded(welcome) &&
        welcome->Reference() != QLatin1String("connected"))
        welcome->ShowPage(QStringLiteral("connected"), QStringLiteral("connected.htm"));
    platform::comctl::PopupMenu* menu = window_.MenuBar_;
    platform::comctl::Toolbar* toolbar = window_.Toolbar_;
    menu->item(QStringLiteral("mnuFile_Connect"))->setEnabled(!connected);
    for (const char* key : {"mnuFile_Disconnect", "mnuFile_NewDomain", "mnuFile_NewMailbox",
                            "mnuFile_NewMailingList", "mnuFile_NewCustomDomain", "mnuFile_NewCustomMailbox",
                            "mnuTools_ImportMailbox", "mnuTools_ServerConfig"})
        menu->item(QString::fromLatin1(key))->setEnabled(connected);
    views_.ShowServerGoEntries(connected);
    toolbar->button(QStringLiteral("CONNECT"))->setVisible(!connected);
    toolbar->button(QStringLiteral("DISCONNECT"))->setVisible(connected);
    toolbar->button(QStringLiteral("NEW"))->setEnabled(connected);
    toolbar->button(QStringLiteral("SEARCH"))->setEnabled(connected);
    if (!connected)
        for (const char* key : ToolbarKey::ListButtons)
            toolbar->button(QString::fromLatin1(key))->setEnabled(false);
}

void ParentConnection::StartDisconnected() {
    ServerConnection::Current().setState(ConnectionState::NotConnected);
    ShowConnected();
}

void ParentConnection::ConnectionTick() {
    // Only a connection that no one has found ended yet: ticks go on while its warning is open.
    if (!ServerConnection::Current().IsConnected()) return;
    // A server call under way meets the loss itself and reports it: one warning, not two.
    if (ServerConnection::Current().IsBusy()) return;
    if (!ServerConnection::Current().Server() ||
        ServerConnection::Current().Server()->PortStatus() == cvcomm121::PortConnected)
        return;
    modGeneral::ConnectionEnded(QStringLiteral("Connection to the server was lost."));
}

void ParentConnection::ClearServerVersion() {
    if (platform::comctl::StatusPanel* panel = window_.StatusBar_->panel(QStringLiteral("pnlVersion")))
        panel->setText(QString());
}

void ParentConnection::AddServerGroup(const QString& address) {
    const auto groups = window_.OfficeBar_->Groups();
    // A group left under this address would make the new one fail; it goes first.
    groups->Remove(address);
    const auto group = groups->Add(address, nullptr, nullptr, address, QVariant(), QStringLiteral("HELP"));
    ServerConnection::Current().setAddress(address);
    group->setIconsType(1);
    group->setSelected(true);
    for (const ParentViews::NavigationItem& item : ParentViews::ServerItems())
        window_.AddNavigationItem(group, item.caption, item.icon, item.key);
}

bool ParentConnection::SetUpConnection(const std::shared_ptr<cvcomm121::IZARivovi>& server, QWidget* dialog,
                                       const std::shared_ptr<PhonebookEntry>& profile,
                                       const QString& password) {
    // Events run in the calls below, so anything may happen meanwhile: the login is the
    // console's only while the dialog that made it and this window are there, no shut-down is
    // asked, and the server object is still the one logged in. From here on every stop closes
    // the login again.
    const platform::ui::FormGuard guard(dialog);
    const QPointer<fApp_Parent> main(&window_);
    auto stillOurs = [&] {
        return guard && main && !ShuttingDownFlag_ && ServerConnection::Current().Server() == server;
    };
    if (!stillOurs()) {
        abandonLogin(server);
        return false;
    }
    if (profile) profile->Password(password);

    // The operations of the server's edition.
    ServerConnection::Current().setOperations(modStartup::CommandsForServer(server->ServerVersionNumeric()));

    // The domain list; a lost connection (Lost) has already been disconnected by the facade.
    if (ServerConnection::Current().IsBusy()) {
        abandonLogin(server);
        return false;
    }
    ServerResult result = ServerResult::Retry;
    while (result == ServerResult::Retry) {
        result = ServerConnection::Current().Operations()->DomainList();
        if (!stillOurs()) {
            abandonLogin(server);
            return false;
        }
    }
    if (result != ServerResult::Done || ServerConnection::Current().IsBusy()) {
        abandonLogin(server);
        return false;
    }

    // The access security of this server.
    ServerConnection::Current().ShowWork(QStringLiteral("Applying Security..."));
    platform::ui::setMousePointer(platform::ui::MousePointer::Hourglass);
    platform::msgloop::DoEvents();
    if (modStartup::AccessSecurity) modStartup::AccessSecurity->LoadSecurity();
    modGeneral::UpdateSecurityPanel();
    ServerConnection::Current().ShowIdle();
    platform::ui::setMousePointer(platform::ui::MousePointer::Default);
    platform::msgloop::DoEvents();
    if (!stillOurs() || server->PortStatus() != cvcomm121::PortConnected) {
        abandonLogin(server);
        return false;
    }

    const QString address = server->Address();
    try {
        AddServerGroup(address);
    } catch (const platform::com::ComError&) {
        // the navigation bar is no reason to refuse the connection
    }

    ServerConnection::Current().setIdleText(kConnected);
    ServerConnection::Current().setState(ConnectionState::Connected);
    // The end of the last connection, by whomever, says nothing of this one.
    ServerConnection::Current().setWaitEndedByUser(false);
    ServerConnection::Current().ShowIdle();
    if (platform::comctl::StatusPanel* panel = window_.StatusBar_->panel(QStringLiteral("pnlVersion")))
        panel->setText(QStringLiteral("Corvane Server ") + server->ServerVersion());

    // The domain list, when the administrator wants it at once; it talks to the server.
    if (modStartup::Preferences && modStartup::Preferences->DisplayDomains()) {
        window_.ClickOfficeButton(address, ParentViews::NavItemOfView(QLatin1String(ViewKey::Domains)));
        if (!main) return false;
        if (ServerConnection::Current().Server() != server || !ServerConnection::Current().IsConnected() ||
            server->PortStatus() != cvcomm121::PortConnected) {
            // The connection went while the list loaded: the disconnect has tidied up, or runs now
            // for a socket that closed after the list's last call.
            if (ServerConnection::Current().Server() == server) Disconnect();
            return false;
        }
        if (!guard) {
            // The dialog went meanwhile: the console is connected, the profile not stamped.
            ShowConnected();
            return false;
        }
    }

    ShowConnected();
    platform::ui::setMousePointer(platform::ui::MousePointer::Default);

    // The profile becomes the most recent one.
    if (modStartup::Profiles) {
        modStartup::Profiles->CurrentConnectId(modStartup::Profiles->CurrentConnectId() + 1);
        if (profile) profile->ConnectionId(modStartup::Profiles->CurrentConnectId());
        try {
            modStartup::Profiles->Save();
        } catch (const platform::com::ComError& e) {
            // The connection stands; the administrator learns that the profiles, or the file
            // they were in, need a look. The stamp waits, with every other change, for the next
            // save: another connect's, or the close's, which tells what it cannot save.
            platform::ui::warning(e.description());
        }
    }

    // Files a connection to this server ended under while they were being written.
    UnsentUploads::OfferAfterLogin();
    return true;
}

bool ParentConnection::ServerLive() const {
    return ServerConnection::Current().IsConnected() && ServerConnection::Current().Server() &&
           ServerConnection::Current().Server()->PortStatus() == cvcomm121::PortConnected;
}

void ParentConnection::Disconnect() {
    // Once per end of a connection. A request while it runs, or once it has run, finds nothing
    // to end: a second run would log out and replace the fresh server object, reset the access
    // security and redraw the views again. A login being set up (not yet connected, its socket
    // open) is ended.
    if (Disconnecting()) return;
    const bool socketOpen = ServerConnection::Current().Server() &&
                            ServerConnection::Current().Server()->PortStatus() == cvcomm121::PortConnected;
    if (ServerConnection::Current().State() == ConnectionState::NotConnected && !socketOpen) return;
    const platform::ui::FormGuard guard(&window_);
    // An end no loss led to (Disconnect, the close box, Exit, another login) is the
    // administrator's own: a call or a run it ends tells it so, as after Cancel in the waiting
    // window, not as a lost connection.
    if (ServerConnection::Current().State() == ConnectionState::Connected)
        ServerConnection::Current().setWaitEndedByUser(true);
    // The end of the connection is under way: the check and every caller see it from here on,
    // and however the run ends (the main window may go beneath its events) it has run.
    ServerConnection::Current().setState(ConnectionState::Disconnecting);
    const auto ran = qScopeGuard([] {
        if (ServerConnection::Current().State() == ConnectionState::Disconnecting)
            ServerConnection::Current().setState(ConnectionState::NotConnected);
    });
    // Questions asked over the main window or a window of the connection (or over no window,
    // when none was active) are pointless now: each is answered by its cancelling button (a
    // Disconnect question: No).
    SkipOnFailure([&] {
        platform::ui::dismissBoxes([&](const QWidget* w) {
            return !w || (platform::ui::isFormLoaded(w) && (w == &window_ || BelongsToConnection(w)));
        });
    });
    SkipOnFailure([&] {
        ServerConnection::Current().ShowWork(QStringLiteral("Disconnecting..."));
        platform::ui::setMousePointer(platform::ui::MousePointer::Hourglass);
        platform::msgloop::DoEvents();
    });
    if (!guard) return;
    SkipOnFailure([] {
        if (const auto server = ServerConnection::Current().Server()) {
            // QUIT waits for the server like any call; a silent one is left by Cancel.
            ServerLogin::LogOut(*server);
            server->ResetResponse();
        }
    });
    SkipOnFailure([] { ServerConnection::Current().ReplaceServer(); });
    SkipOnFailure([] {
        if (modStartup::AccessSecurity) modStartup::AccessSecurity->Reset();
    });
    SkipOnFailure([&] { ShowConnected(); });
    SkipOnFailure([&] {
        if (!ServerConnection::Current().Address().isEmpty())
            window_.OfficeBar_->Groups()->Remove(ServerConnection::Current().Address());
        // The bar redraws itself only when the removal moved its selection (the server's group
        // was open); with the help group open the server's would stay drawn until clicked.
        window_.OfficeBar_->RefreshControl();
    });
    SkipOnFailure([&] { views_.HistoryClear(); });
    SkipOnFailure([&] { views_.ShowDefaultWelcome(); });
    SkipOnFailure([&] { views_.setCurrentWindow(ViewWindow::Welcome); });
    if (!guard) return;
    // The server views go, in the order the view table gives them with the long-task window and
    // the mailbox import wizard among them; deleted later, so a view whose command led here is
    // still there when its call returns.
    for (const ParentViews::UnloadStep& step : ParentViews::UnloadedOnDisconnect()) {
        SkipOnFailure([&] {
            const QString& window = step.window;
            QWidget* form = platform::ui::loadedForm(window);
            if (!form) return;
            if (auto* task = dynamic_cast<ILongTask*>(form)) task->setIsOnTop(false);
            form->hide();
            platform::ui::unload(form);
        });
    }
    // Then every other window of the connection (property windows, dialogs, editors, wizards,
    // the settings editor), the last opened first, so a dialog goes before the window it was
    // opened from: each one's modal run ends, and its caller finds it unloaded.
    SkipOnFailure([&] {
        const QList<QWidget*> loaded = platform::ui::forms();
        for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
            if (BelongsToConnection(*it)) {
                (*it)->hide();
                platform::ui::unload(*it);
            }
    });
    SkipOnFailure([&] {
        ServerConnection::Current().setIdleText(kNotConnected);
        ServerConnection::Current().setState(ConnectionState::NotConnected);
        ServerConnection::Current().ShowIdle();
    });
    SkipOnFailure([&] {
        window_.StatusBar_->panel(QStringLiteral("pnlVersion"))->setText(QString());
        platform::comctl::StatusPanel* security = window_.StatusBar_->panel(QStringLiteral("pnlSecurity"));
        security->setIcon(modGeneral::IconIndex(QStringLiteral("CLEAR")));
        security->setToolTip(QString());
    });
    platform::ui::setMousePointer(platform::ui::MousePointer::Default);
    platform::msgloop::DoEvents();
}

bool ParentConnection::BelongsToConnection(const QWidget* form) const {
    return modGeneral::BelongsToConnection(form, &window_);
}

void ParentConnection::Quit() {
    if (!ServerConnection::Current().IsConnected()) {
        if (UnsavedWindows::LetGo()) RequestShutdown();
        return;
    }
    if (platform::ui::msgBox(QStringLiteral("Are you sure you want to disconnect and exit?"),
                             Buttons::YesNo) == Answer::Yes &&
        UnsavedWindows::LetGo())
        RequestShutdown();
}

void ParentConnection::RequestShutdown() {
    ShuttingDownFlag_ = true;
    // Now, not on a later tick: the close may have come while work runs beneath the tick itself,
    // and no tick comes until that work has returned.
    ServerWait::StopWork();
}

void ParentConnection::ConnectOnStartup() {
    QString name;
    if (modStartup::Profiles) {
        for (const auto& entry : modStartup::Profiles->NewEnum()) {
            if (entry->ConnectOnStartup()) {
                name = entry->Profile();
                break;
            }
        }
    }
    ConnectProfile(name);
}

void ParentConnection::ConnectProfile(const QString& name) {
    if (name.isEmpty()) return;
    const QPointer<fApp_Welcome> welcome(views_.Welcome());
    if (welcome) welcome->setEnabled(false);
    QPointer<fPhonebook_Connect> dialog = platform::ui::findForm<fPhonebook_Connect>();
    if (!dialog) dialog = new fPhonebook_Connect(&window_, &window_);
    dialog->setCurrentEntry(name);
    if (!dialog->txtPassword()->text().isEmpty()) {
        dialog->Connect();
        if (dialog) {
            dialog->hide();
            platform::ui::unload(dialog);
        }
    } else {
        platform::ui::showModeless(dialog, &window_);
        dialog->txtPassword()->setFocus();
    }
    if (welcome) welcome->setEnabled(true);
}

void ParentConnection::RunShutdown() {
    const platform::ui::FormGuard guard(&window_);
    // The window's layout for the next start.
    SkipOnFailure([&] {
        Configuration* config = window_.config_;
        if (!config) return;
        config->setNavbarWidth(window_.containerWidth_);
        if (!(window_.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
            const QRect outer = window_.frameGeometry();
            using platform::ui::toTwips;
            config->setWindowAppHeight(qint32(qRound(toTwips(outer.height()))));
            config->setWindowAppLeft(qint32(qRound(toTwips(outer.x()))));
            config->setWindowAppState(0);
            config->setWindowAppTop(qint32(qRound(toTwips(outer.y()))));
            config->setWindowAppWidth(qint32(qRound(toTwips(outer.width()))));
        } else {
            config->setWindowAppHeight(0);
            config->setWindowAppLeft(0);
            config->setWindowAppState(2);
            config->setWindowAppTop(0);
            config->setWindowAppWidth(0);
        }
    });
    SkipOnFailure([&] {
        ServerConnection::Current().ShowWork(QStringLiteral("Shutting down..."));
        platform::ui::setMousePointer(platform::ui::MousePointer::Hourglass);
        platform::msgloop::DoEvents();
    });
    if (!guard) return;
    SkipOnFailure([&] {
        if (ServerConnection::Current().Server() &&
            ServerConnection::Current().Server()->PortStatus() == cvcomm121::PortConnected)
            Disconnect();
    });
    if (!guard) return;
    SkipOnFailure([] { modGeneral::HideAllForms(); });
    SkipOnFailure([] { SaveProfilesAtClose(); });
    // What the list of kept uploads has not taken yet is tried once more; what it cannot take
    // is told, since no console of this session will offer or drop it after this.
    SkipOnFailure([] { UnsentUploads::AtShutDown(); });
    // The automatic update check and the news download, when due, unless an update is being
    // installed; any failure is passed over.
    if (!modStartup::UpdateInProgress) {
        const Configuration* config = modStartup::Preferences.get();
        SkipOnFailure([&] {
            if (!config || !config->UpdateProduct() || !OnlineServices::NewAppUpdate) return;
            const std::unique_ptr<IAppUpdate> update = OnlineServices::NewAppUpdate();
            update->Load();
            if (update->NeedsCheck()) update->CheckUpdate();
        });
        SkipOnFailure([&] {
            if (!config || !config->UpdateContent() || !OnlineServices::NewRecentNews) return;
            const std::unique_ptr<IRecentNews> news = OnlineServices::NewRecentNews();
            news->Load();
            if (news->NeedsCheck() && news->UpdateNews() == 5) news->Save();
        });
    }
    if (!guard) return;
    SkipOnFailure([&] {
        if (window_.ReBar_) window_.ReBar_->tearDown();
    });
    // The preferences write themselves as they go.
    SkipOnFailure([&] {
        ServerConnection::Current().setServer(nullptr);
        ServerConnection::Current().setOperations(nullptr);
        window_.config_ = nullptr;
        modStartup::Preferences.reset();
        modStartup::Profiles.reset();
        modStartup::AccessSecurity.reset();
    });
    // The program ends with its last window.
    SkipOnFailure([&] {
        platform::ui::closeWindow(&window_, platform::ui::CloseReason::Program);
        platform::ui::unload(&window_);
    });
    SkipOnFailure([] { modGeneral::UnloadAllForms(); });
}

void ParentConnection::ShutDownIfAsked() {
    // Also while minimised: a close asked for then must not wait for the window to be restored.
    if (ShuttingDownFlag_ && !shutdownStarted_) {
        // Not beneath anything that waits for the server: a call is left to end, and a later tick
        // shuts down once everything has returned. The close asked the work under way to stop;
        // work begun since is asked here.
        if (ServerWait::UnderWay()) {
            ServerWait::StopWork();
            return;
        }
        shutdownStarted_ = true;
        window_.tmrRefresh_.stop();
        RunShutdown();
    }
}
