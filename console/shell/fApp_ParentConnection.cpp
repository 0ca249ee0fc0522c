// The main window's connection life cycle and its end: the connected state, the lost-connection
// check, connecting saved profiles, the orderly disconnect, Exit, the close request and the
// shut-down sequence.
#include "fApp_Parent.h"

#include "fApp_Welcome.h"
#include "fPhonebook_Connect.h"

#include "console/foundation/Configuration.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "navbar/OBButtons.h"
#include "navbar/ctxOutlookBar.h"
#include "platform/comctl/ReBar.h"
#include "platform/comctl/StatusBar.h"
#include "platform/msgloop/MessageLoop.h"
#include "platform/ui/CloseReason.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MdiHost.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Twips.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <exception>

using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Icon;

namespace {

// These texts are compared as well as shown: ConnectionTick and Quit read the connection state
// from IdleStatusText, so code that sets it must use exactly this wording, full stop included.
const QString kConnected = QStringLiteral("Connected.");
const QString kNotConnected = QStringLiteral("Not Connected.");

// One step of a sequence that must reach its end: a failure skips the step only.
template <class Step> void SkipOnFailure(Step step) {
    // A throw abandons the rest of its step, so actions that must not depend on each other go into
    // separate steps. Exceptions not derived from std::exception still pass through and end the
    // whole sequence.
    try {
        step();
    } catch (const std::exception&) {
    }
}

} // namespace

// Detects a lost link by contradiction: the idle text still says connected while PortStatus has
// left 7, the value this file takes as live. With no server object it returns without a warning.
void fApp_Parent::ConnectionTick() {
    // One warning at a time: ticks go on while it is open.
    if (lostWarningOpen_ || DisconnectingFlag_) return;
    if (modStartup::IdleStatusText != kConnected) return;
    if (!modStartup::ServerObject || modStartup::ServerObject->PortStatus() == 7) return;
    // The message box lets events run, so the window may be destroyed before it returns; the
    // guarded pointer then reads null and no member is touched.
    const QPointer<fApp_Parent> self(this);
    lostWarningOpen_ = true;
    platform::ui::msgBox(QStringLiteral("Connection to the server was lost."), Buttons::OK,
                         Icon::Exclamation);
    if (!self) return;
    // Cleared just before Disconnect, which raises DisconnectingFlag_ first thing, so no tick can
    // slip in between and warn again.
    lostWarningOpen_ = false;
    Disconnect();
}

// False from the start of Disconnect, even while the port still reports 7, so callers do not begin
// work on a link being taken down.
bool fApp_Parent::ServerLive() const {
    return !DisconnectingFlag_ && modStartup::ServerObject && modStartup::ServerObject->PortStatus() == 7;
}

// Runs as a chain of separate steps, so a server that fails to close still leaves the window in
// its unconnected state. DisconnectingFlag_ stays up throughout and silences ConnectionTick.
void fApp_Parent::Disconnect() {
    const QPointer<fApp_Parent> self(this);
    DisconnectingFlag_ = true;
    SkipOnFailure([&] {
        setStatusBarText(QStringLiteral("Disconnecting..."));
        platform::ui::setMousePointer(platform::ui::MousePointer::Hourglass);
        platform::msgloop::DoEvents();
    });
    if (!self) return;
    SkipOnFailure([] {
        if (const auto server = modStartup::ServerObject) {
            server->Disconnect();
            server->ResetResponse();
        }
    });
    // A step of its own, so the server object is replaced even when closing the old one has
    // thrown.
    SkipOnFailure([] { modStartup::ReplaceServerObject(); });
    SkipOnFailure([] {
        if (modStartup::AccessSecurity) modStartup::AccessSecurity->Reset();
    });
    SkipOnFailure([&] { setConnected(false); });
    SkipOnFailure([&] {
        // The navigation bar's group is keyed by the server's address; without a recorded address
        // there is no group to look for.
        if (!modStartup::ConnectedServerAddress.isEmpty())
            OfficeBar_->Groups()->Remove(modStartup::ConnectedServerAddress);
    });
    SkipOnFailure([&] { HistoryClear(); });
    SkipOnFailure([&] {
        // The pointer alone is not enough: a welcome form that is set but no longer loaded is
        // replaced too, and the new one joins the MDI host before it is shown.
        if (!welcome_ || !platform::ui::isFormLoaded(welcome_)) {
            welcome_ = NewWelcome();
            mdi_->addChild(welcome_);
        }
        welcome_->ShowPage(QStringLiteral("default"), QStringLiteral("default.htm"));
        mdi_->showChild(welcome_);
        welcome_->setFocus();
    });
    SkipOnFailure([&] { setCurrentWindow(QStringLiteral("fApp_Welcome")); });
    if (!self) return;
    // The server views go; deleted later, so a view whose command led here is still there when
    // its call returns.
    for (const char* name : {"fDomain_List", "fCustDomain_List", "fUser_List", "fUser_Search",
                             "fApp_LongProcess", "fFroz_List", "fPop3Conn_List"}) {
        SkipOnFailure([&] {
            const QString window = QString::fromLatin1(name);
            QWidget* form = platform::ui::loadedForm(window);
            if (window == QLatin1String("fApp_LongProcess")) {
                // The long-process window may be missing from the lookup by name, so the running
                // task is asked for it. Its on-top state is dropped before it is hidden.
                if (!form && modStartup::LongTask.Window) form = modStartup::LongTask.Window();
                if (!form || !platform::ui::isFormLoaded(form)) return;
                if (modStartup::LongTask.SetIsOnTop) modStartup::LongTask.SetIsOnTop(false);
            }
            if (!form) return;
            form->hide();
            platform::ui::unload(form);
        });
    }
    SkipOnFailure([&] {
        // From here ConnectionTick returns at its text check and Quit asks no question.
        modStartup::IdleStatusText = kNotConnected;
        setStatusBarText(kNotConnected);
    });
    SkipOnFailure([&] {
        StatusBar_->panel(QStringLiteral("pnlVersion"))->setText(QString());
        platform::comctl::StatusPanel* security = StatusBar_->panel(QStringLiteral("pnlSecurity"));
        security->setIcon(modGeneral::IconIndex(QStringLiteral("CLEAR")));
        security->setToolTip(QString());
    });
    platform::ui::setMousePointer(platform::ui::MousePointer::Default);
    // Pending events run with the flag still up, so a tick that queued during the disconnect
    // returns at once. The window may go here too, hence the test before the flag is cleared.
    platform::msgloop::DoEvents();
    if (self) DisconnectingFlag_ = false;
}

// Closes nothing itself; it raises the flag that the refresh tick acts on. Idle texts other than
// "Not Connected." bring the question, and No leaves the flag as it was.
void fApp_Parent::Quit() {
    if (modStartup::IdleStatusText == kNotConnected) {
        ShuttingDownFlag_ = true;
        return;
    }
    if (platform::ui::msgBox(QStringLiteral("Are you sure you want to disconnect and exit?"),
                             Buttons::YesNo) == Answer::Yes)
        ShuttingDownFlag_ = true;
}

void fApp_Parent::ConnectOnStartup() {
    QString name;
    if (modStartup::Profiles) {
        for (const auto& entry : modStartup::Profiles->NewEnum()) {
            // The first marked profile wins and later ones are ignored. If none is marked, the
            // name stays empty and ConnectProfile returns at once.
            if (entry->ConnectOnStartup()) {
                name = entry->Profile();
                break;
            }
        }
    }
    ConnectProfile(name);
}

void fApp_Parent::ConnectProfile(const QString& name) {
    if (name.isEmpty()) return;
    const QPointer<fApp_Welcome> welcome(welcome_);
    if (welcome) welcome->setEnabled(false);
    QPointer<fPhonebook_Connect> dialog = platform::ui::findForm<fPhonebook_Connect>();
    if (!dialog) dialog = new fPhonebook_Connect(this, this);
    dialog->setCurrentEntry(name);
    // Selecting the entry comes first, because the password field is then what decides: filled,
    // the dialog connects without being shown; empty, it opens with the cursor there.
    if (!dialog->txtPassword->text().isEmpty()) {
        dialog->Connect();
        // Connect may end with the dialog already gone, so the guarded pointer is tested again.
        if (dialog) {
            dialog->hide();
            platform::ui::unload(dialog);
        }
    } else {
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
        dialog->txtPassword->setFocus();
    }
    if (welcome) welcome->setEnabled(true);
}

void fApp_Parent::closeEvent(QCloseEvent* event) {
    if (platform::ui::closeReason(this, *event) == platform::ui::CloseReason::User) {
        // The refresh tick shuts down in order.
        event->ignore();
        ShuttingDownFlag_ = true;
        return;
    }
    // The program's own unload, or the session ending: the window goes at once, with its timers.
    event->accept();
    ShuttingDownFlag_ = true;
    tmrConnection_.stop();
    tmrRefresh_.stop();
}

void fApp_Parent::RunShutdown() {
    const QPointer<fApp_Parent> self(this);
    // The window's layout for the next start.
    SkipOnFailure([&] {
        if (!config_) return;
        config_->setNavbarWidth(containerWidth_);
        // Just a normal window stores its outer frame, in twips: at 96 dpi a pixel is 15, so a
        // height of 800 pixels becomes 12000. A maximized, minimized or full-screen window stores
        // state 2 and zeros.
        if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
            const QRect outer = frameGeometry();
            using platform::ui::toTwips;
            config_->setWindowAppHeight(qint32(qRound(toTwips(outer.height()))));
            config_->setWindowAppLeft(qint32(qRound(toTwips(outer.x()))));
            config_->setWindowAppState(0);
            config_->setWindowAppTop(qint32(qRound(toTwips(outer.y()))));
            config_->setWindowAppWidth(qint32(qRound(toTwips(outer.width()))));
        } else {
            config_->setWindowAppHeight(0);
            config_->setWindowAppLeft(0);
            config_->setWindowAppState(2);
            config_->setWindowAppTop(0);
            config_->setWindowAppWidth(0);
        }
    });
    SkipOnFailure([&] {
        setStatusBarText(QStringLiteral("Shutting down..."));
        platform::ui::setMousePointer(platform::ui::MousePointer::Hourglass);
        platform::msgloop::DoEvents();
    });
    if (!self) return;
    SkipOnFailure([&] {
        if (modStartup::ServerObject && modStartup::ServerObject->PortStatus() == 7) Disconnect();
    });
    if (!self) return;
    SkipOnFailure([] { modGeneral::HideAllForms(); });
    // Must come before the profiles are released below.
    SkipOnFailure([] {
        if (modStartup::Profiles) modStartup::Profiles->Save();
    });
    // The update and news checks join here once the online services are part of the console.
    SkipOnFailure([&] {
        if (ReBar_) ReBar_->tearDown();
    });
    // The preferences write themselves as they go.
    SkipOnFailure([&] {
        modStartup::ServerObject.reset();
        modStartup::ServerOperations.reset();
        // Cleared before the preferences are released, so code that tests config_, as the first
        // step does, finds null.
        config_ = nullptr;
        modStartup::Preferences.reset();
        modStartup::Profiles.reset();
        modStartup::AccessSecurity.reset();
    });
    // The program ends with its last window.
    SkipOnFailure([&] {
        // The Program reason matters: with User, closeEvent would ignore the event and merely
        // raise the flag again.
        platform::ui::closeWindow(this, platform::ui::CloseReason::Program);
        platform::ui::unload(this);
    });
    SkipOnFailure([] { modGeneral::UnloadAllForms(); });
}
