// tarnwick: the console program.
#include "console/foundation/ProgramIdentity.h"
#include "console/foundation/Version.h"
#include "console/foundation/modStartup.h"
#include "console/shell/ConsoleForms.h"
#include "console/shell/ProgramInfo.h"
#include "console/shell/fApp_Parent.h"
#include "console/shell/fApp_Splash.h"
#include "console/shell/fApp_Welcome.h"
#include "controlclient/shared/CryptoAPIBoxes.h"
#include "platform/browser/WebBrowser.h"
#include "platform/com/ComError.h"
#include "platform/com/ComponentLoader.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MdiHost.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTextStream>
#include <memory>
#include <optional>

namespace {

// `tarnwick --version`: prints what the program says of itself and the versions of the two
// components, each created once from where the program loads them, and opens no window: it runs
// without a display. Fails (1) when a component cannot be created, so an installation can be
// checked without a desktop.
int PrintVersion(const ProgramIdentity& identity) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    identity.PrintVersion();
    const QString folder = platform::shell::programFolder();
    int code = 0;
    for (const char* className : {"cvcomm121.ZARivovi", "cvmime10.Message"}) {
        const QString name = QString::fromLatin1(className);
        const QString file = QStringLiteral("lib%1.so").arg(name.section(QLatin1Char('.'), 0, 0));
        try {
            platform::com::CreateObject(name);
            out << file << ' ' << Version::GetVersion(folder, file) << Qt::endl;
        } catch (const platform::com::ComError& e) {
            err << e.description() << Qt::endl;
            code = 1;
        }
    }
    return code;
}

} // namespace

int main(int argc, char** argv) {
    // Help, the version and arguments the console does not take need no display: no window is
    // made for them.
    const ProgramIdentity identity{QStringLiteral("Tarnwick"), ProgramInfo::Comments()};
    if (const std::optional<int> answered = identity.AnswerArguments(argc, argv, nullptr, [&identity] {
            QCoreApplication::setApplicationName(QStringLiteral("tarnwick"));
            return PrintVersion(identity);
        }))
        return *answered;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarnwick"));
    ConsoleForms::Register();
    cvcomm121::ShowCryptoAPIMessagesInBoxes();

    // The window unloads itself at the end of its shut-down; until then it is the program.
    QPointer<fApp_Parent> mainWindow;
    modStartup::Startup.LoadMainWindow = [&mainWindow] {
        mainWindow = new fApp_Parent;
        if (!mainWindow->Load(modStartup::Preferences.get()))
            throw platform::com::ComError(platform::com::err::CannotCreateObject,
                                          QStringLiteral("The preferences are missing"),
                                          QStringLiteral("fApp_Parent.Load"));
    };

    // The splash window runs the start sequence once start-up has finished; it brings up the
    // main window with the welcome page in front, or the first-start wizard, which does so
    // when it closes.
    const auto bringUpMainWindow = [&mainWindow] {
        if (!mainWindow) return;
        mainWindow->show();
        mainWindow->mdiArea()->showChild(mainWindow->Welcome());
        mainWindow->setEnabled(true);
        mainWindow->activateWindow();
        mainWindow->setFocus();
    };
    fApp_Splash::StartLink start;
    start.BringUpMainWindow = bringUpMainWindow;
    start.ConnectOnStartup = [&mainWindow] {
        if (mainWindow) mainWindow->ConnectOnStartup();
    };
    start.ShuttingDown = [&mainWindow] { return mainWindow && mainWindow->ShuttingDown(); };
    start.FirstStart.BringUpMainWindow = bringUpMainWindow;
    start.FirstStart.ShowWelcomeDefault = [&mainWindow] {
        if (mainWindow && mainWindow->Welcome())
            mainWindow->Welcome()->ShowPage(QStringLiteral("default"), QStringLiteral("default.htm"));
    };
    start.FirstStart.ConnectProfile = [&mainWindow](const QString& profile) {
        if (mainWindow && mainWindow->Welcome())
            mainWindow->Welcome()->Execute(
                fApp_Welcome::ProfileCommand(QStringLiteral("phonebook_connect"), profile));
    };
    QPointer<fApp_Splash> splash;
    modStartup::Startup.LoadSplash = [&splash, &start] {
        splash = new fApp_Splash(start);
        splash->Start();
    };
    modStartup::Startup.SetSplashStatus = [&splash](const QString& text) {
        if (splash) splash->lblStatus()->setText(text);
    };
    modStartup::Startup.UnloadSplash = [&splash] {
        if (splash) platform::ui::unload(splash);
    };
    modStartup::Startup.WelcomeBusy = [&mainWindow] {
        return mainWindow && mainWindow->Welcome() && mainWindow->Welcome()->wbWindow()->Busy();
    };
    modStartup::Main(); // a failed start ends the program inside
    QObject::connect(mainWindow, &QObject::destroyed, &app, [] { QCoreApplication::exit(0); });

    const int code = app.exec();

    delete mainWindow.data();
    modStartup::End();
    return code;
}
