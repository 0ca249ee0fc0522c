#pragma once

#include "ConnectedConsole.h"
#include "ScratchRegistry.h"
#include "console/foundation/CCommands125.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/Security.h"
#include "console/foundation/ServerConnection.h"
#include "platform/ui/Forms.h"
#include "tests/support/Pump.h"
#include "tests/support/fakeserver/ReplyCatalog.h"

#include <QCoreApplication>

// The access security in a chosen mode, with filters that hide while it is locked.
class SecurityInMode : public Security {
public:
    explicit SecurityInMode(Mode mode, const QList<std::pair<QString, qint32>>& filters = {}) {
        for (const auto& [keyword, kind] : filters)
            Add(keyword, kind);
        mode_ = mode;
    }
};

// The console connected to the fake server with the domain a.com (mailbox joe, lists staff and
// team), its preferences in a registry of their own (names forced to lower case, the default)
// and the access security not configured. The domain and its accounts are listed, so the
// dialogs find their objects; the journal starts empty after that.
class MailboxDialogFixture : public ConnectedConsole {
protected:
    void SetUp() override {
        ASSERT_TRUE(registryDir_.isValid());
        ConnectedConsole::SetUp();
        server.withState([](twtest::ServerState& s) {
            s.accounts.addMailbox(QStringLiteral("a.com"), QStringLiteral("team"), QString(),
                                  QStringLiteral("M"));
        });
        modStartup::Preferences = std::make_shared<Configuration>([] { return false; });
        modStartup::AccessSecurity = std::make_shared<Security>();
        ServerConnection::Current().setOperations(std::make_shared<CCommands125>());
        ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
        ASSERT_EQ(ServerConnection::Current().Operations()->UserList(QStringLiteral("a.com")),
                  ServerResult::Done);
        server.clearJournal();
        statusLog.clear();
    }
    void TearDown() override {
        // Forms a test left behind go before the state they read.
        platform::ui::unloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ConnectedConsole::TearDown();
    }

    // The lines the console sent since set-up, without their line ends.
    QList<QByteArray> sent() const {
        QList<QByteArray> lines = server.journal();
        for (QByteArray& line : lines)
            line.chop(2);
        return lines;
    }

    // The server's next answer to `command` is the failure line of `which`.
    void refuseNext(const QByteArray& command, twtest::Known which) {
        server.scriptReply(command, twtest::Reply::text(twtest::knownReply(which, server.edition())));
    }

    // Cuts the connection; the console notices at its next command.
    void loseConnection() {
        server.dropConnections();
        ASSERT_TRUE(
            twtest::PumpUntil([] { return ServerConnection::Current().Server()->PortStatus() != 7; }));
        server.clearJournal();
    }

    // The variables the server holds for joe of a.com, as "name=value" in their order.
    QStringList variables() {
        return State([](twtest::ServerState& s) {
            QStringList out;
            for (const auto& v :
                 s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("joe"))->variables)
                out << v.name + u'=' + v.value;
            return out;
        });
    }

    // Deferred deletions run, as they would once the caller returns to the event loop.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private:
    ScratchRegistry registryDir_;
};
