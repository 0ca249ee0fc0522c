// The one way a window calls the server: nothing sent while busy (the user told why) or not
// connected, the call made
// again on Retry, and the entry found gone in the answer, with its row dropped and no second box.
#include "console/foundation/ServerCall.h"
#include "ConsoleState.h"
#include "GoneAnswering.h"
#include "console/foundation/ServerConnection.h"
#include "platform/comctl/ListView.h"

#include <QPointer>
#include <memory>
#include <vector>

namespace {

constexpr ServerResult Done = ServerResult::Done;
constexpr ServerResult Failed = ServerResult::Failed;
constexpr ServerResult Retry = ServerResult::Retry;
constexpr ServerResult Lost = ServerResult::Lost;

// A call answering its script in order, Done once it is spent.
struct ScriptedCall {
    // Consumed by position: the call numbered n, from zero, gets answers[n], and later calls get
    // Done, so an unexpected repeat ends instead of looping.
    std::vector<ServerResult> answers;
    int calls = 0;
    std::function<void()> during = nullptr;
    ServerResult operator()(ICommands&) {
        // Runs before the answer is chosen, so a test can change the surroundings while the call
        // is still under way.
        if (during) during();
        const ServerResult answer = calls < int(answers.size()) ? answers[calls] : Done;
        ++calls;
        return answer;
    }
};

class ServerCallTest : public ConsoleState {
protected:
    void SetUp() override {
        ConsoleState::SetUp();
        // The current operations are the object the test keeps, so setting its missing member
        // decides which entry a failed call reports as gone.
        ServerConnection::Current().setOperations(operations);
        window = new QWidget;
        list = new platform::comctl::ListView(window);
        list->addItem(QStringLiteral("joe"), QStringLiteral("joe"));
    }
    void TearDown() override {
        // The pointer is null if the test has already deleted the window, and deleting null does
        // nothing. The list is a child of the window and goes with it.
        delete window;
        ConsoleState::TearDown();
    }
    std::shared_ptr<GoneAnswering> operations = std::make_shared<GoneAnswering>();
    QPointer<QWidget> window;
    platform::comctl::ListView* list = nullptr;
};

} // namespace

TEST_F(ServerCallTest, SendsNothingWhileBusyOrNotConnected) {
    using State = ConnectionState;
    // Each row combines a connection state with busy work. Failed with a box means busy, while
    // Lost without a box means the connection is ending or gone; in both cases the call count must
    // stay 0.
    struct Case {
        const char* what;
        State state;
        bool busy;
        bool withinBusyWork;
        ServerResult result;
        int calls;
        bool told; // the user is told why nothing was done
    } const cases[] = {
        {"connected and idle", State::Connected, false, false, Done, 1, false},
        {"another operation under way", State::Connected, true, false, Failed, 0, true},
        {"a step of busy work", State::Connected, true, true, Done, 1, false},
        {"the end under way", State::Ending, false, false, Lost, 0, false},
        {"disconnecting", State::Disconnecting, false, false, Lost, 0, false},
        {"disconnected", State::NotConnected, false, false, Lost, 0, false},
        {"disconnected, within busy work", State::NotConnected, true, true, Lost, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // State and busy mark outlive a loop pass, so both are set anew for each row; otherwise
        // one case would inherit the previous one's.
        ServerConnection::Current().setState(c.state);
        if (c.busy)
            ServerConnection::Current().ShowWork(QStringLiteral("Getting Domains..."));
        else
            ServerConnection::Current().ShowIdle();
        ScriptedCall call{{Done}};
        ServerCall server(window);
        // This lifts the refusal for busy work only. The last row shows that a missing connection
        // still gives Lost.
        if (c.withinBusyWork) server.WithinBusyWork();
        if (c.told)
            ui.message(uiseam::text(QStringLiteral("The server is still busy with another operation.  "
                                                   "Please try again once it has finished.")));
        // Passed by reference so that the count is kept in this object; a copy made on the way
        // would leave calls at 0.
        const CallAnswer answer = server.Run(std::ref(call));
        EXPECT_EQ(answer.result, c.result);
        EXPECT_EQ(call.calls, c.calls);
        EXPECT_FALSE(answer.windowGone);
        EXPECT_TRUE(ui.done());
    }
    // Connected and idle again, so that the missing operations are the only reason left for the
    // Failed below.
    ServerConnection::Current().setState(State::Connected);
    ServerConnection::Current().ShowIdle();
    ServerConnection::Current().setOperations(nullptr);
    ScriptedCall call{{Done}};
    EXPECT_EQ(ServerCall(window).Run(std::ref(call)).result, Failed) << "no server operations";
    EXPECT_EQ(call.calls, 0);
    EXPECT_TRUE(ui.done());
}

// The first answer other than Retry ends the loop and becomes the result. For Retry, Retry, Failed
// that means three calls and Failed.
TEST_F(ServerCallTest, RepeatsWhileTheUserRetries) {
    struct Case {
        std::vector<ServerResult> answers;
        int calls;
        ServerResult result;
    } const cases[] = {
        {{Retry, Done}, 2, Done},
        {{Retry, Retry, Failed}, 3, Failed},
        {{Retry, Lost}, 2, Lost},
    };
    for (const Case& c : cases) {
        ScriptedCall call{c.answers};
        EXPECT_EQ(ServerCall(window).Run(std::ref(call)).result, c.result);
        EXPECT_EQ(call.calls, c.calls);
    }
}

// The entry found gone comes back in the answer, its row goes and the window's own warning is
// not shown; any other failure keeps the row and shows the warning once.
TEST_F(ServerCallTest, AnEntryFoundGoneIsInTheAnswerAndItsRowGoes) {
    using Kind = MissingEntry::Kind;
    struct Case {
        const char* what;
        ServerResult result;
        // What the operations report as gone. Left empty, a failure is an ordinary one and brings
        // the window's warning.
        MissingEntry missing;
        bool gone;
        bool rowStays;
        bool warned;
        // Filled only when the domain itself is gone: "The domain a.com" yields "a.com". An
        // account that is gone names no domain, even though its address contains one.
        QString goneDomain;
        bool accountOrDomain;
    } const cases[] = {
        {"done", Done, {}, false, true, false, {}, false},
        {"failed", Failed, {}, false, true, true, {}, false},
        {"the entry gone", Failed, MissingOf(Kind::Entry, "The alias info"), true, false, false, {}, false},
        {"the account gone",
         Failed,
         MissingOf(Kind::Account, "The mailbox joe@a.com"),
         true,
         false,
         false,
         {},
         true},
        {"its domain gone", Failed, MissingOf(Kind::Domain, "The domain a.com"), true, false, false,
         QStringLiteral("a.com"), true},
        {"lost", Lost, {}, false, true, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case that found its entry gone has removed the row, so it is put back before the next
        // one.
        if (!list->item(QStringLiteral("joe"))) list->addItem(QStringLiteral("joe"), QStringLiteral("joe"));
        operations->missing = c.missing;
        // The box is announced only for the plain failure. In the other cases any warning would be
        // one that was not expected.
        if (c.warned) ui.message("Could not read the aliases.").icon(uiseam::Icon::Exclamation);
        ScriptedCall call{{c.result}};
        const CallAnswer answer = ServerCall(window)
                                      .OnRow(*list, QStringLiteral("joe"))
                                      .WarnOnFailure(QStringLiteral("Could not read the aliases."))
                                      .Run(std::ref(call));
        EXPECT_EQ(answer.result, c.result);
        EXPECT_EQ(answer.Gone(), c.gone);
        EXPECT_EQ(bool(answer.missing), c.gone);
        EXPECT_EQ(answer.missing.named, c.gone ? c.missing.named : QString());
        EXPECT_EQ(answer.missing.AccountOrItsDomain(), c.accountOrDomain);
        EXPECT_EQ(answer.missing.GoneDomain(), c.goneDomain);
        EXPECT_EQ(list->item(QStringLiteral("joe")) != nullptr, c.rowStays);
        EXPECT_TRUE(ui.done());
    }
}

// A window unloaded during the call (a lost connection unloads every window of it) is not
// touched: its row stays, and the answer says it went.
TEST_F(ServerCallTest, AWindowGoneDuringTheCallIsLeftAlone) {
    operations->missing = MissingOf(MissingEntry::Kind::Entry, "The alias info");
    ScriptedCall call{{Failed}};
    platform::comctl::ListView* rows = list;
    // Notices if the list is deleted during the call, so that the check afterwards never reads a
    // dead object.
    QPointer<platform::comctl::ListView> watched(rows);
    call.during = [&] {
        // Taking the list out of its window first keeps it alive when the window is deleted, so
        // its row can still be inspected.
        rows->setParent(nullptr); // kept for the check below
        delete window;
    };
    const CallAnswer answer = ServerCall(window)
                                  .OnRow(*rows, QStringLiteral("joe"))
                                  .WarnOnFailure(QStringLiteral("no box"))
                                  .Run(std::ref(call));
    EXPECT_TRUE(answer.windowGone);
    EXPECT_TRUE(answer.Stop());
    EXPECT_FALSE(answer.Proceed());
    // Has to stop the test here, since the next line uses the list through its plain pointer.
    ASSERT_TRUE(watched);
    EXPECT_NE(rows->item(QStringLiteral("joe")), nullptr);
    EXPECT_TRUE(ui.done());
    // Without a parent nothing else deletes the list, so the test does it.
    delete rows;
}

TEST(MissingEntryWording, IsOneSentence) {
    EXPECT_EQ(NoLongerExists(QStringLiteral("The domain a.com")),
              QStringLiteral("The domain a.com no longer exists on the server."));
}
