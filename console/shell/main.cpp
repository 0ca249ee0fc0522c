// tarnwick: the console program.
#include "console/foundation/Configuration.h"
#include "console/shell/fApp_Parent.h"
#include "console/shell/fApp_Welcome.h"
#include "platform/registry/RegistryStore.h"
#include "platform/ui/MdiHost.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarnwick"));

    // The preferences outlive the main window, which reads and writes them until it goes.
    auto configuration = std::make_unique<Configuration>(
        [] { return platform::registry::canWrite(platform::registry::Root::LocalMachine); });
    int code = 0;
    {
        fApp_Parent main;
        if (!main.Load(configuration.get())) return 1;
        main.show();
        main.mdiArea()->showChild(main.Welcome());
        main.setEnabled(true);
        main.activateWindow();
        main.setFocus();
        code = app.exec();
    }
    return code;
}
