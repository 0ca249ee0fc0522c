// tarnwick-demo-setup: prepares the preferences of a demo run of the console, with the console's
// own classes, in whatever configuration folders the environment names (the demo script points
// them into the build tree). The console then starts without its first-run wizard and without
// offering an older server list, and opens the domain list once connected.
#include "console/foundation/Configuration.h"
#include "platform/com/ComError.h"
#include "platform/registry/RegistryStore.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarnwick"));
    try {
        Configuration configuration(
            [] { return platform::registry::canWrite(platform::registry::Root::LocalMachine); });
        configuration.setAppFirstRun(false);
        configuration.setAppFirstRunUser(false);
        configuration.setImportBetaSettings(false);
        configuration.setDisplayDomains(true);
        configuration.Save();
    } catch (const platform::com::ComError& e) {
        std::fprintf(stderr, "tarnwick-demo-setup: %s\n", qPrintable(e.description()));
        return 1;
    }
    return 0;
}
