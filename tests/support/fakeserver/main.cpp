// fake-corvane: the tests' fake Corvane server as a program, to point the console at by hand.
//   fake-corvane --port N --root DIR [--edition 1.23|1.24|1.25] [--account NAME:PASSWORD ...]
//                [--sample]
#include "tests/support/fakeserver/AccountHandlers.h"
#include "tests/support/fakeserver/FakeCorvane.h"
#include "tests/support/fakeserver/SampleServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

// Options are all checked before a server object exists, so a bad one ends the program with 2 and
// nothing to undo. Failures after that, in the sample data or in listening, give 1. Handlers,
// accounts and sample data go in before start(), so the first client already meets the complete
// server.
int main(int argc, char** argv) {
    // The program answers from Qt's own poll loop, as a plain server would: glib's main loop,
    // which Qt takes by default where glib is present, makes every round trip of a client longer.
    qputenv("QT_NO_GLIB", "1");
    // Has to come after the qputenv above: the constructor makes the main thread's event
    // dispatcher, and a later change of the variable would have no effect on it.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fake-corvane"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A fake Corvane server on 127.0.0.1 for trying the console."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("TCP port (0: any free port)."), QStringLiteral("N"),
                                        QStringLiteral("6017"));
    const QCommandLineOption rootOption(QStringLiteral("root"), QStringLiteral("The server's root folder."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption editionOption(QStringLiteral("edition"),
                                           QStringLiteral("Server edition: 1.23, 1.24 or 1.25."),
                                           QStringLiteral("VERSION"), QStringLiteral("1.25"));
    const QCommandLineOption accountOption(
        QStringLiteral("account"),
        QStringLiteral("A control account for the login (repeatable). Without any, no login is asked."),
        QStringLiteral("NAME:PASSWORD"));
    const QCommandLineOption sampleOption(
        QStringLiteral("sample"),
        QStringLiteral(
            "Start with a sample server to look at (domains, mailboxes, lists, frozen messages, ...) "
            "and the control account %1:%2.")
            .arg(twtest::SampleAccount, twtest::SamplePassword));
    parser.addOptions({portOption, rootOption, editionOption, accountOption, sampleOption});
    // Ends the program itself for --help and for options it does not know.
    parser.process(app);

    bool portOk = false;
    // Text and negative numbers leave portOk false. The upper limit matters because of the cast to
    // quint16 below: 65536 would turn into 0, which asks for any free port.
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "fake-corvane: --port takes a number 0..65535\n");
        return 2;
    }
    const QString edition = parser.value(editionOption);
    if (edition != QLatin1String("1.23") && edition != QLatin1String("1.24") &&
        edition != QLatin1String("1.25")) {
        std::fprintf(stderr, "fake-corvane: --edition takes 1.23, 1.24 or 1.25\n");
        return 2;
    }
    QString root;
    if (parser.isSet(rootOption)) {
        root = QDir(parser.value(rootOption)).absolutePath();
        if (!QDir(root).exists()) {
            std::fprintf(stderr, "fake-corvane: root folder %s does not exist\n", qPrintable(root));
            return 2;
        }
    }

    QHash<QString, QString> accounts;
    for (const QString& account : parser.values(accountOption)) {
        // Refuses both a missing colon (-1) and an empty name (0). Only the first colon divides,
        // so "joe:a:b" is the name "joe" with the password "a:b", and "joe:" has an empty
        // password.
        const qsizetype colon = account.indexOf(QLatin1Char(':'));
        if (colon <= 0) {
            std::fprintf(stderr, "fake-corvane: --account takes NAME:PASSWORD\n");
            return 2;
        }
        // A name given twice keeps its last password.
        accounts.insert(account.left(colon), account.mid(colon + 1));
    }

    twtest::FakeCorvane server({static_cast<quint16>(port), root, edition});
    twtest::installAccountHandlers(server);
    // Replaces the whole table, so it stands before the sample is loaded; afterwards it would drop
    // the sample's own control account.
    server.withState([&](twtest::ServerState& state) { state.controlAccounts = accounts; });
    QString failure;
    if (parser.isSet(sampleOption) && !twtest::loadSampleServer(server, &failure)) {
        std::fprintf(stderr, "fake-corvane: the sample server could not be made: %s\n", qPrintable(failure));
        return 1;
    }
    if (!server.start()) {
        std::fprintf(stderr, "fake-corvane: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    // Prints the server's port and not the option's, which may be 0.
    std::printf("fake-corvane %s listening on 127.0.0.1:%u\n", qPrintable(edition), server.port());
    // Output to a pipe or file is buffered in blocks, and exec() does not return while the server
    // runs; without the flush a script waiting for this line would not see it.
    std::fflush(stdout);
    return app.exec();
}
