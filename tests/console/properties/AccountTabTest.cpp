#include "console/properties/AccountTab.h"
#include "ConsoleState.h"
#include "console/foundation/CVCommands.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

struct Host : IAccountTabHost {
    QString Domain() const override { return QStringLiteral("a.com"); }
    QString Account() const override { return QStringLiteral("joe"); }
    void ConnectionLost() override { ++losses; }
    int losses = 0;
};

// A tab whose one server call answers from a list of results.
class ScriptedTab : public AccountTab {
public:
    using AccountTab::AccountTab;
    bool Load() override { return Call() == ServerResult::Done; }
    QPushButton* DefaultButton() const override { return nullptr; }
    ServerResult Call() {
        return ServerCall([this](ICommands&) {
            ++calls;
            return answers.isEmpty() ? ServerResult::Done : answers.takeFirst();
        });
    }
    QList<ServerResult> answers;
    int calls = 0;
};

class AccountTabTest : public ConsoleState {
protected:
    void SetUp() override {
        ConsoleState::SetUp();
        modStartup::ServerOperations = std::make_shared<CVCommands>();
    }
    Host host;
    ScriptedTab tab{host};
};

TEST_F(AccountTabTest, RetriesUntilTheServerCallSettles) {
    tab.answers = {ServerResult::Retry, ServerResult::Retry, ServerResult::Done};
    EXPECT_EQ(tab.Call(), ServerResult::Done);
    EXPECT_EQ(tab.calls, 3);
    tab.answers = {ServerResult::Retry, ServerResult::Failed};
    EXPECT_EQ(tab.Call(), ServerResult::Failed);
    EXPECT_EQ(tab.calls, 5);
    EXPECT_EQ(host.losses, 0);
    EXPECT_FALSE(tab.Lost());
}

TEST_F(AccountTabTest, ALostConnectionIsToldOnceAndNothingMoreIsSent) {
    tab.answers = {ServerResult::Lost};
    EXPECT_EQ(tab.Call(), ServerResult::Lost);
    EXPECT_EQ(tab.Call(), ServerResult::Lost);
    EXPECT_FALSE(tab.Load());
    EXPECT_EQ(tab.calls, 1);
    EXPECT_EQ(host.losses, 1);
    EXPECT_TRUE(tab.Lost());
}

TEST_F(AccountTabTest, ADisconnectedConsoleCountsAsALoss) {
    // The program's disconnect keeps the server operations: the console's state tells.
    modStartup::MainWindow.Disconnect();
    EXPECT_EQ(tab.Call(), ServerResult::Lost);
    EXPECT_EQ(tab.calls, 0);
    EXPECT_EQ(host.losses, 1);
}

TEST_F(AccountTabTest, NothingIsSentWhileAnotherOperationRuns) {
    modStartup::setStatusBarText(QStringLiteral("Retrieving domains..."));
    EXPECT_EQ(tab.Call(), ServerResult::Failed);
    EXPECT_EQ(tab.calls, 0);
    EXPECT_EQ(host.losses, 0);
    modStartup::setStatusBarText(modStartup::IdleStatusText);
    EXPECT_EQ(tab.Call(), ServerResult::Done);
    EXPECT_EQ(tab.calls, 1);
}

} // namespace
