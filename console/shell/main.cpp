// tarnwick: the console program.
#include "console/foundation/modStartup.h"
#include "console/mailboxes/MailboxDialogForms.h"
#include "console/shell/GeneralDialogs.h"
#include "console/shell/fApp_Parent.h"
#include "console/shell/fApp_Welcome.h"
#include "controlclient/shared/CryptoAPIBoxes.h"
#include "platform/com/ComError.h"
#include "platform/ui/MdiHost.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarnwick"));
    GeneralDialogs::Register();
    MailboxDialogForms::Register();
    cvcomm121::ShowCryptoAPIMessagesInBoxes();

    std::unique_ptr<fApp_Parent> mainWindow;
    modStartup::Startup.LoadMainWindow = [&mainWindow] {
        mainWindow = std::make_unique<fApp_Parent>();
        if (!mainWindow->Load(modStartup::Preferences.get()))
            throw platform::com::ComError(platform::com::err::CannotCreateObject,
                                          QStringLiteral("The preferences are missing"),
                                          QStringLiteral("fApp_Parent.Load"));
    };
    modStartup::Main(); // a failed start ends the program inside

    // Until the start sequence does it: the window comes up with the welcome page in front.
    mainWindow->show();
    mainWindow->mdiArea()->showChild(mainWindow->Welcome());
    mainWindow->setEnabled(true);
    mainWindow->activateWindow();
    mainWindow->setFocus();
    const int code = app.exec();

    mainWindow.reset();
    // The preferences write themselves as the last reference goes.
    modStartup::ServerOperations.reset();
    modStartup::ServerObject.reset();
    modStartup::Preferences.reset();
    modStartup::Profiles.reset();
    modStartup::AccessSecurity.reset();
    return code;
}
