/*
 * Checks how the account tabs' shared server call behaves, through a tab whose call returns
 * scripted results and a host that records what it is told. Call runs the scripted step, and the
 * tests then compare three things: the result handed back, how many times the step ran, and what
 * reached the host. They cover repeated attempts, a lost connection, a busy console and an account
 * found missing. The tab remembers a loss or a gone account, so the order of the sends within a
 * test matters.
 */
#include "console/properties/AccountTab.h"
#include "ConsoleState.h"
#include "GoneAnswering.h"
#include "console/foundation/CVCommands.h"
#include "console/foundation/ServerConnection.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

struct Host : IAccountTabHost {
    QString Domain() const override { return QStringLiteral("a.com"); }
    QString Account() const override { return QStringLiteral("joe"); }
    void ConnectionLost() override { ++losses; }
    void AccountGone(const MissingEntry& missing) override { gone.append(missing); }
    int losses = 0;
    QList<MissingEntry> gone;
};

// A tab whose one server call answers from a list of results.
class ScriptedTab : public AccountTab {
public:
    using AccountTab::AccountTab;
    bool Load() override { return Send() == ServerResult::Done; }
    QPushButton* DefaultButton() const override { return nullptr; }
    // Call runs the step again for as long as it returns Retry, so calls counts attempts and not
    // sends. With no answers left the step returns Done, which makes a call that wrongly went out
    // show up as a success.
    CallAnswer Answer() {
        return Call([this](ICommands&) {
            ++calls;
            return answers.isEmpty() ? ServerResult::Done : answers.takeFirst();
        });
    }
    ServerResult Send() { return Answer().result; }
    QList<ServerResult> answers;
    int calls = 0;
};

class AccountTabTest : public ConsoleState {
protected:
    void SetUp() override {
        ConsoleState::SetUp();
        ServerConnection::Current().setOperations(std::make_shared<CVCommands>());
    }
    Host host;
    // Declared after host because it is built with a reference to it.
    ScriptedTab tab{host};
};

TEST_F(AccountTabTest, RetriesUntilTheServerCallSettles) {
    tab.answers = {ServerResult::Retry, ServerResult::Retry, ServerResult::Done};
    EXPECT_EQ(tab.Send(), ServerResult::Done);
    EXPECT_EQ(tab.calls, 3);
    tab.answers = {ServerResult::Retry, ServerResult::Failed};
    EXPECT_EQ(tab.Send(), ServerResult::Failed);
    // The count runs on across both sends: three attempts before, then Retry and Failed.
    EXPECT_EQ(tab.calls, 5);
    EXPECT_EQ(host.losses, 0);
    EXPECT_FALSE(tab.Lost());
}

TEST_F(AccountTabTest, ALostConnectionIsToldOnceAndNothingMoreIsSent) {
    tab.answers = {ServerResult::Lost};
    EXPECT_EQ(tab.Send(), ServerResult::Lost);
    // The script is empty by now, so a call that ran would give Done; Lost shows that the tab
    // answers from what it remembers.
    EXPECT_EQ(tab.Send(), ServerResult::Lost);
    EXPECT_FALSE(tab.Load());
    EXPECT_EQ(tab.calls, 1);
    EXPECT_EQ(host.losses, 1);
    EXPECT_TRUE(tab.Lost());
}

TEST_F(AccountTabTest, ADisconnectedConsoleCountsAsALoss) {
    // The program's disconnect keeps the server operations: the console's state tells.
    modStartup::MainWindow.Disconnect();
    EXPECT_EQ(tab.Send(), ServerResult::Lost);
    EXPECT_EQ(tab.calls, 0);
    EXPECT_EQ(host.losses, 1);
}

TEST_F(AccountTabTest, NothingIsSentWhileAnotherOperationRuns) {
    ServerConnection::Current().ShowWork(QStringLiteral("Retrieving domains..."));
    // Busy counts as Failed, not Lost, so the host hears nothing and the same tab can send again
    // once idle.
    EXPECT_EQ(tab.Send(), ServerResult::Failed);
    EXPECT_EQ(tab.calls, 0);
    EXPECT_EQ(host.losses, 0);
    ServerConnection::Current().ShowIdle();
    EXPECT_EQ(tab.Send(), ServerResult::Done);
    EXPECT_EQ(tab.calls, 1);
}

} // namespace

TEST_F(AccountTabTest, WhatACallFoundGoneIsInItsAnswerAndAGoneAccountIsToldOnce) {
    using Kind = MissingEntry::Kind;
    struct Case {
        const char* what;
        Kind kind;
        bool accountGone;
        QString goneDomain;
    } const cases[] = {
        {"an entry of the account", Kind::Entry, false, {}},
        {"the account", Kind::Account, true, {}},
        {"its domain", Kind::Domain, true, QStringLiteral("a.com")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto operations = std::make_shared<GoneAnswering>();
        operations->missing = MissingOf(c.kind, "The alias info@a.com");
        ServerConnection::Current().setOperations(operations);
        // A new host and tab hide the fixture's in each round, since a tab that found its account
        // gone stays that way.
        Host host;
        ScriptedTab tab{host};

        tab.answers = {ServerResult::Failed};
        const CallAnswer answer = tab.Answer();
        EXPECT_TRUE(answer.Gone());
        EXPECT_EQ(answer.missing.kind, c.kind);
        EXPECT_EQ(answer.missing.named, "The alias info@a.com");
        EXPECT_EQ(tab.FoundGone().kind, c.kind);
        // Stops the test here on a mismatch, because front() below needs an element.
        ASSERT_EQ(host.gone.size(), c.accountGone ? 1 : 0);
        if (c.accountGone) {
            EXPECT_EQ(host.gone.front().GoneDomain(), c.goneDomain);
        }
        EXPECT_EQ(tab.AccountGone(), c.accountGone);

        // Once the account is gone nothing more is sent and the window is not told again; an
        // entry gone leaves the tab working, and the next call that works finds nothing gone.
        operations->missing = MissingEntry();
        EXPECT_EQ(tab.Send(), c.accountGone ? ServerResult::Failed : ServerResult::Done);
        EXPECT_EQ(tab.calls, c.accountGone ? 1 : 2);
        EXPECT_EQ(host.gone.size(), c.accountGone ? 1 : 0);
        if (!c.accountGone) {
            EXPECT_FALSE(tab.FoundGone());
        }
        EXPECT_EQ(host.losses, 0);
    }
}
