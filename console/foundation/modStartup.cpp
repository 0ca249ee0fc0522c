#include "modStartup.h"

#include "CCommands124.h"
#include "CCommands125.h"
#include "CVCommands.h"
#include "ServerConnection.h"
#include "Version.h"
#include "modGeneral.h"
#include "platform/com/ComError.h"
#include "platform/com/ComponentLoader.h"
#include "platform/msgloop/MessageLoop.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/OleColor.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <cstdlib>

namespace modStartup {

namespace {

// Where the status text lives while no main window has taken it over.
QString& HeldStatusText() {
    static QString text;
    return text;
}

// Runs one step of start-up; a step that raises is over, and the failure remembered.
template <class Step> void Attempt(bool& failed, Step step) {
    try {
        step();
    } catch (...) {
        failed = true;
    }
}

[[noreturn]] void MissingPart(const char* what) {
    throw platform::com::ComError(platform::com::err::CannotCreateObject,
                                  QStringLiteral("%1 is not part of this program").arg(QLatin1String(what)),
                                  QStringLiteral("modStartup.Main"));
}

bool InitCommonControls() {
    // Qt's widgets need no class registration; the call cannot fail here.
    return true;
}

void InitPhonebook() {
    ShowSplashStatus(QStringLiteral("Initalizing Phonebook..."));
    Profiles = Startup.NewPhonebook ? Startup.NewPhonebook() : std::make_shared<Phonebook>();
    if (!Profiles) MissingPart("The server profiles");
    try {
        Profiles->Load();
    } catch (const platform::com::ComError& e) {
        // A profiles file that could not be read but has been set aside leaves the console
        // without profiles, not broken: the administrator is told where the file went.
        if (Profiles->SetAsideFile().isEmpty()) throw;
        platform::ui::warning(e.description());
    }
}

void LoadConfiguration() {
    ShowSplashStatus(QStringLiteral("Loading Configuration..."));
    // The flag is asked at every save: it is set only after the preferences have loaded.
    Preferences = std::make_shared<Configuration>([] { return UserIsAdmin; });
}

void InitSecurity() {
    ShowSplashStatus(QStringLiteral("Initalizing Security..."));
    AccessSecurity = std::make_shared<Security>();
}

void InitServerInterface() {
    ShowSplashStatus(QStringLiteral("Initalizing Corvane Interface Protocol..."));
    ServerConnection::Current().ReplaceServer();
    ServerConnection::Current().setOperations(std::make_shared<CVCommands>());
}

void InitMimeInterface() {
    ShowSplashStatus(QStringLiteral("Initalizing MIME Interface..."));
    // Only proves that the parser library can be created; the object goes at once.
    platform::com::CreateObject(QStringLiteral("cvmime10.Message"));
}

void InitInterface() {
    ShowSplashStatus(QStringLiteral("Initalizing Interface..."));
    int major = 0, minor = 0, build = 0;
    GetCommonControlsVersion(major, minor, build);
    if (major >= 6) {
        CommonControls6 = true;
        AlphaIcons = GetColourDepth() >= 32;
    } else {
        CommonControls6 = false;
    }
    // Qt's style always draws the desktop's own look, so with the controls of version 6 the
    // themed look is in use.
    ThemesActive = CommonControls6;
    ButtonFaceColour = TranslateSystemColour(platform::ui::syscolor::ButtonFace);
    ServerConnection::Current().setIdleText(QStringLiteral("Not Connected."));
    ServerConnection::Current().setState(ConnectionState::NotConnected);

    if (!Startup.LoadMainWindow) MissingPart("The main window");
    Startup.LoadMainWindow();
    while (Startup.WelcomeBusy && Startup.WelcomeBusy()) {
        platform::msgloop::DoEvents();
        QThread::msleep(1);
    }
}

void Fail() {
    if (Startup.UnloadSplash) Startup.UnloadSplash();
    platform::ui::msgBox(QStringLiteral("One or more necessary components could not be loaded. ") +
                             QStringLiteral("Please reinstall the application."),
                         platform::ui::Buttons::OK, platform::ui::Icon::Critical,
                         platform::ui::productName());
    if (Startup.EndProcess)
        Startup.EndProcess();
    else
        std::_Exit(EXIT_FAILURE); // at once: no destructor runs, so nothing is saved
}

} // namespace

std::shared_ptr<ICommands> CommandsForServer(qint32 serverVersionNumeric) {
    if (serverVersionNumeric == 124) return std::make_shared<CCommands124>();
    if (serverVersionNumeric > 124) return std::make_shared<CCommands125>();
    return std::make_shared<CVCommands>();
}

QString StatusBarText() {
    if (MainWindow.StatusBarText) return MainWindow.StatusBarText();
    return HeldStatusText();
}

void setStatusBarText(const QString& text) {
    if (MainWindow.SetStatusBarText)
        MainWindow.SetStatusBarText(text);
    else
        HeldStatusText() = text;
}

void ShowSplashStatus(const QString& text) {
    if (Startup.SetSplashStatus) Startup.SetSplashStatus(QStringLiteral("> ") + text);
    platform::msgloop::DoEvents();
    QThread::msleep(1);
}

bool GetCommonControlsVersion(int& major, int& minor, int& build) {
    // Qt's widgets offer all that the version 6 controls stand for: themed drawing, alpha icons
    // and the list views' extended styles.
    major = 6;
    minor = 0;
    build = 0;
    return true;
}

int GetColourDepth() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 0;
}

quint32 TranslateSystemColour(quint32 colour) {
    const QColor c = platform::ui::toQColor(colour);
    return c.isValid() ? platform::ui::fromQColor(c) : 0;
}

void End() {
    ServerConnection::Current().setOperations(nullptr);
    ServerConnection::Current().setServer(nullptr);
    Preferences.reset();
    Profiles.reset();
    AccessSecurity.reset();
    modGeneral::UnloadAllForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Main() {
    StartupComplete = false;
    AlphaIcons = false;
    CommonControls6 = false;

    bool failed = false;
    InitCommonControls();
    Attempt(failed, [] {
        if (Startup.LoadSplash) Startup.LoadSplash();
    });
    Attempt(failed, InitPhonebook);
    Attempt(failed, LoadConfiguration);
    Attempt(failed, InitSecurity);
    Attempt(failed, InitServerInterface);
    Attempt(failed, InitMimeInterface);
    Attempt(failed, InitInterface);
    Attempt(failed, [] { UserIsAdmin = modGeneral::IsUserAdmin(); });
    Attempt(failed, [] { ShowSplashStatus(QStringLiteral("Version ") + Version::ProgramText()); });

    if (failed) {
        Fail();
        return;
    }
    StartupComplete = true;
    UpdateInProgress = false;
}

} // namespace modStartup
