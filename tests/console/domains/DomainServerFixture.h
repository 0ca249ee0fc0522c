#pragma once

#include "ConnectedConsole.h"
#include "ScratchRegistry.h"
#include "StandIns.h"
#include "console/foundation/CCommands125.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/Security.h"
#include "console/foundation/ServerConnection.h"
#include "platform/comctl/PopupMenu.h"
#include "tests/support/fakeserver/ReplyCatalog.h"
#include "tests/support/fakeserver/ServerFiles.h"
#include "tests/support/fakeserver/ServerObjectHandlers.h"

#include <memory>

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{' << l.join(" | ").toStdString() << '}';
}

// The access security with domain filters in force.
class LockedSecurity : public Security {
public:
    explicit LockedSecurity(const QString& hiddenDomain) : LockedSecurity(QStringList{hiddenDomain}) {}
    explicit LockedSecurity(const QStringList& hiddenDomains) {
        for (const QString& domain : hiddenDomains)
            Add(domain, SecurityKey::Domain);
        mode_ = Locked;
    }
};

// The console connected to a fake server (edition 1.25) with the server operations, fresh
// preferences in a registry of the test's own, a stand-in menu bar holding the domain Actions
// menu, and scripted stand-ins for the mail-processing editors.
class DomainServerFixture : public ConnectedConsole {
protected:
    void SetUp() override {
        ASSERT_TRUE(registry_.isValid());
        ConnectedConsole::SetUp();
        twtest::installServerObjectHandlers(server);
        ServerConnection::Current().setOperations(std::make_shared<CCommands125>());
        modStartup::Preferences = std::make_shared<Configuration>([] { return false; });
        // Each test turns on what it needs.
        modStartup::Preferences->setForceLowerCase(false);
        modStartup::Preferences->setDisplayExtraDomain(false);
        modStartup::Preferences->setAlwaysRefresh(false);
        modStartup::MainWindow.MenuBar = [this] { return &menuBar; };
        modStartup::MainWindow.CurrentWindow = [this] { return currentWindow; };
        modStartup::MainWindow.SetCurrentWindow = [this](const QString& name) { currentWindow = name; };
        const int root = menuBar.add("_MnuActDomain", -1, -1, "mnuActDomain");
        for (const char* key : {"mnuActDomain_NewDomain", "mnuActDomain_Explore", "mnuActDomain_New",
                                "mnuActDomain_ImportMailboxHere", "mnuActDomain_Sep2",
                                "mnuActDomain_ShowExtra", "mnuActDomain_Delete", "mnuActDomain_Sep4",
                                "mnuActDomain_Properties", "mnuActDomain_ViewSep", "mnuActDomain_View"})
            menuBar.add(QString(key).endsWith("Sep2") || QString(key).endsWith("Sep4") ? "-" : key, root, -1,
                        key);
        server.clearJournal(); // the login is no part of any test
    }
    void Reconnect() {
        ASSERT_NO_FATAL_FAILURE(Connect());
        server.clearJournal();
    }
    // The command lines the server received since the last call, without their line ends and
    // without the data lines of uploads.
    QStringList sent() { return SentCommands(); }
    // The data of the last upload, line ends included; "(none)" without one.
    QByteArray lastUpload() {
        return State([](twtest::ServerState& s) {
            return s.uploads.isEmpty() ? QByteArray("(none)") : s.uploads.last().data;
        });
    }
    void putFile(const QString& path, const QByteArray& bytes) {
        ASSERT_TRUE(
            State([&](twtest::ServerState& s) { return twtest::serverfiles::write(s, path, bytes); }));
    }
    QByteArray fileOnServer(const QString& path) {
        return State(
            [&](twtest::ServerState& s) { return twtest::serverfiles::read(s, path).value_or("(missing)"); });
    }
    QByteArray failure(twtest::Known which) { return twtest::knownReply(which, server.edition()); }

    ScratchRegistry registry_;
    platform::comctl::PopupMenu menuBar;
    QString currentWindow;
    standin::Editors editors;
    standin::Registered registered{editors};
};
