#pragma once

#include "ConsoleState.h"
#include "console/foundation/ServerConnection.h"
#include "cvcomm121/cvcomm121.h"
#include "platform/com/ComponentLoader.h"
#include "tests/support/fakeserver/AccountHandlers.h"
#include "tests/support/fakeserver/FakeCorvane.h"
#include "tests/support/fakeserver/ReplyCatalog.h"

#include <QStringList>

// The console connected to a fake server that holds the domain a.com with the mailbox joe and
// the mailing list staff (or what a fixture's PrepareServer puts there). The server object is
// created by class name, as start-up does.
class ConnectedConsole : public ConsoleState {
protected:
    void SetUp() override {
        ConsoleState::SetUp();
        twtest::installAccountHandlers(server);
        ASSERT_NO_FATAL_FAILURE(PrepareServer());
        ASSERT_TRUE(server.start());
        ASSERT_NO_FATAL_FAILURE(Connect());
    }
    // The server's data and control account before it starts.
    virtual void PrepareServer() {
        server.withState([this](twtest::ServerState& s) {
            s.controlAccounts.insert(account, password);
            s.accounts.addMailbox(QStringLiteral("a.com"), QStringLiteral("joe"), QStringLiteral("pw"));
            s.accounts.addMailbox(QStringLiteral("a.com"), QStringLiteral("staff"), QString(),
                                  QStringLiteral("M"));
        });
    }
    void TearDown() override {
        if (ServerConnection::Current().Server()) ServerConnection::Current().Server()->Disconnect();
        ConsoleState::TearDown();
    }

    // A fresh server object connected to the server, as the shared one, and the console
    // connected, as after a login.
    void Connect() {
        if (ServerConnection::Current().Server()) ServerConnection::Current().Server()->Disconnect();
        auto root = platform::com::CreateObjectAs<cvcomm121::IZARivovi>(QStringLiteral("cvcomm121.ZARivovi"));
        root->Address(twtest::FakeCorvane::address());
        root->Port(server.port());
        root->UserName(account);
        root->Password(password);
        root->KeepAlive(false);
        root->Connect();
        ASSERT_EQ(root->PortStatus(), 7) << root->Response().toStdString();
        ServerConnection::Current().setServer(root);
        ServerConnection::Current().setState(ConnectionState::Connected);
        ServerConnection::Current().setIdleText(QStringLiteral("Connected."));
        ServerConnection::Current().ShowIdle();
        statusLog.clear();
    }

    // The server's next reply to the file command (CFGFILEGET, CFGFILESET) says it cannot open
    // the file; the facade's warning about it is expected.
    void FailFileCommand(const char* command) {
        server.scriptReply(command, twtest::Reply::text(
                                        twtest::knownReply(twtest::Known::CannotOpenFile, server.edition())));
        ui.message(uiseam::text(QStringLiteral("The file could not be located on the server.")));
    }

    // What the console says, after the loss, of a change whose call never got its answer: the
    // server may or may not have carried it out. `cancelled`: the administrator ended the wait.
    static QString NotKnown(const QString& change, bool cancelled = false) {
        return (cancelled ? QStringLiteral("Saving was cancelled before all changes had been sent.")
                          : QStringLiteral(
                                "The connection to the server was lost before all changes had been sent.")) +
               QStringLiteral("\r\n\r\nNot known whether saved (it was being sent): ") + change +
               QLatin1Char('.');
    }

    // The loss warning of a connection cut under a change sent alone: the loss, and the change as
    // not known, in one box.
    static QString LostNotKnown(const QString& change) {
        return QStringLiteral("The connection to the server has been lost.\r\n\r\nNot known whether saved "
                              "(it was being sent): ") +
               change + QLatin1Char('.');
    }

    // The command lines the server received since the last call, without their line ends and
    // without the data lines of uploads.
    QStringList SentCommands() {
        QStringList out;
        bool upload = false;
        for (const QByteArray& line : server.journal()) {
            const QString text = QString::fromLatin1(line).chopped(2);
            if (upload) {
                upload = text != QLatin1String(".");
                continue;
            }
            out << text;
            upload = text.startsWith("CFGFILESET");
        }
        server.clearJournal();
        return out;
    }

    template <class F> auto State(F read) {
        decltype(read(std::declval<twtest::ServerState&>())) out{};
        server.withState([&](twtest::ServerState& s) { out = read(s); });
        return out;
    }

    twtest::FakeCorvane server;
    QString account = QStringLiteral("admin"); // the control account the console logs in with
    QString password = QStringLiteral("s3cret");
};
