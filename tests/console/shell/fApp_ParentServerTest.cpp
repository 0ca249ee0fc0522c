// The main window up beside a connected server: the server operations show their progress in its
// status bar, and the console counts as busy exactly while they run.
#include "ConnectedConsole.h"
#include "PrivateFolders.h"

#include "Screenshot.h"

#include "console/foundation/CCommands125.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/ServerConnection.h"
#include "console/shell/fApp_Parent.h"
#include "console/shell/fApp_Welcome.h"
#include "platform/comctl/StatusBar.h"
#include "platform/registry/RegistryStore.h"
#include "platform/ui/MdiHost.h"

#include <QTemporaryDir>
#include <QTimer>

namespace {

class fApp_ParentServerTest : public ConnectedConsole {
protected:
    void SetUp() override {
        ASSERT_TRUE(folders_.isValid());
        ConnectedConsole::SetUp();
    }
    void TearDown() override {
        window_.reset();
        config_.reset();
        ConnectedConsole::TearDown();
    }

    PrivateFolders folders_;
    std::unique_ptr<Configuration> config_;
    std::unique_ptr<fApp_Parent> window_;
};

TEST_F(fApp_ParentServerTest, AServerOperationShowsItsProgressThereAndIsBusyFollowsIt) {
    config_ = std::make_unique<Configuration>([] { return false; });
    window_ = std::make_unique<fApp_Parent>();
    fApp_Parent& w = *window_;
    ASSERT_TRUE(w.Load(config_.get()));
    w.show();
    w.mdiArea()->showChild(w.Welcome()); // as the start sequence brings it up
    w.setStatusBarText(ServerConnection::Current().IdleText());
    statusLog.clear();
    EXPECT_FALSE(ServerConnection::Current().IsBusy());

    // Seen from inside the wait for the server's reply, which the server holds back until then.
    QString shown;
    bool busy = false;
    server.setGated(true);
    QTimer::singleShot(0, [&] {
        shown = w.StatusBarText();
        busy = ServerConnection::Current().IsBusy();
        twtest::saveScreenshot(&w, "fApp_Parent.busy");
        server.setGated(false);
    });
    CCommands125 commands;
    server.clearJournal();
    EXPECT_EQ(commands.DomainList(), ServerResult::Done);

    EXPECT_EQ(shown, "Retrieving Domain List...");
    EXPECT_TRUE(busy);
    EXPECT_EQ(w.StatusBarText(), "Connected.");
    EXPECT_EQ(w.statusBar()->panel(0)->text(), "Connected.");
    EXPECT_FALSE(ServerConnection::Current().IsBusy());
    EXPECT_TRUE(statusLog.isEmpty()) << "the window, not a stand-in, took the text";
    ASSERT_FALSE(server.journal().isEmpty());
    EXPECT_TRUE(server.journal().first().startsWith("DOMAINLIST"));
    QString domain = QStringLiteral("a.com");
    EXPECT_TRUE(ServerConnection::Current().Server()->Domains()->Exists(domain));

    // The security panel follows the access-security state while connected.
    modGeneral::UpdateSecurityPanel();
    platform::comctl::StatusPanel* security = w.statusBar()->panel(1);
    EXPECT_EQ(security->text(), "Extended Security not configured.");
    EXPECT_EQ(security->icon(), modGeneral::IconIndex("SECURITYNOCONFIG"));

    // Once the window has gone, the application state holds the text itself again.
    window_.reset();
    EXPECT_EQ(modStartup::StatusBarText(), "Connected.");
    EXPECT_FALSE(ServerConnection::Current().IsBusy());
}

} // namespace
