// tarnwick-demo-setup: prepares the preferences of a demo run of the console, with the console's
// own classes, in whatever configuration folders the environment names (the demo script points
// them into the build tree). The console then starts without its first-run wizard and without
// offering an older server list, and opens the domain list once connected. Given the demo
// server's port (--port N), it also leaves a ready server profile, "Demo Server", that remembers
// the password and connects at start. Every other profile stays as it was, but for connecting at
// start, which is the demo's alone (the console connects one profile at start).
#include "console/foundation/Configuration.h"
#include "console/foundation/Phonebook.h"
#include "platform/com/ComError.h"
#include "platform/registry/RegistryStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarnwick"));
    QCommandLineParser arguments;
    const QCommandLineOption portOption(
        QStringLiteral("port"), QStringLiteral("The demo server's control port."), QStringLiteral("N"));
    arguments.addOption(portOption);
    arguments.process(app);
    bool portGiven = false;
    const qint32 port = arguments.value(portOption).toInt(&portGiven);
    try {
        Configuration configuration(
            [] { return platform::registry::canWrite(platform::registry::Root::LocalMachine); });
        configuration.setAppFirstRun(false);
        configuration.setAppFirstRunUser(false);
        configuration.setImportBetaSettings(false);
        configuration.setDisplayDomains(true);
        configuration.Save();

        if (portGiven) {
            const QString name = QStringLiteral("Demo Server");
            const QString host = QStringLiteral("127.0.0.1");
            Phonebook profiles;
            profiles.Load();
            for (const auto& entry : profiles.NewEnum())
                entry->ConnectOnStartup(false);
            // The demo's profile of an earlier run keeps its place in the list and its stamp; the
            // server's port is new each run.
            const auto demo =
                profiles.Exists(name) ? profiles.Item(name) : profiles.Add(name, host, port, true, true);
            demo->HostAddress(host);
            demo->Port(port);
            demo->UseMD5(true);
            demo->SavePassword(true);
            demo->Username(QStringLiteral("admin"));
            demo->Password(QStringLiteral("demo"));
            demo->ConnectOnStartup(true);
            profiles.Save();
        }
    } catch (const platform::com::ComError& e) {
        std::fprintf(stderr, "tarnwick-demo-setup: %s\n", qPrintable(e.description()));
        return 1;
    }
    return 0;
}
