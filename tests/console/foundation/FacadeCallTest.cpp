#include "console/foundation/FacadeCall.h"
#include "console/foundation/CVCommands.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr ServerResult Done = ServerResult::Done;
constexpr ServerResult Failed = ServerResult::Failed;
constexpr ServerResult Retry = ServerResult::Retry;
constexpr ServerResult Lost = ServerResult::Lost;

// A facade call that answers its script in order and Done once the script is spent, so a rule
// that calls too often shows up as an extra call instead of a hang.
struct ScriptedCall {
    std::vector<ServerResult> answers;
    int calls = 0;
    ServerResult operator()() {
        const ServerResult answer = calls < int(answers.size()) ? answers[calls] : Done;
        ++calls;
        return answer;
    }
};

struct Case {
    std::vector<ServerResult> answers;
    int calls;
    ServerResult result;
};

// The facade's answers in turn, the calls made until one is final, and the answer returned.
const Case kCases[] = {
    {{Done}, 1, Done},                   // done
    {{Failed}, 1, Failed},               // failed, the user was told
    {{Lost}, 1, Lost},                   // connection lost
    {{Retry, Done}, 2, Done},            // Retry, then done
    {{Retry, Retry, Failed}, 3, Failed}, // Retry twice, then failed
    {{Retry, Lost}, 2, Lost},            // Retry, then the connection went
};

class FacadeCallOnServer : public ::testing::Test {
protected:
    void SetUp() override { saved_ = modStartup::ServerOperations; }
    void TearDown() override { modStartup::ServerOperations = saved_; }

private:
    std::shared_ptr<ICommands> saved_;
};

} // namespace

TEST(FacadeCall, RepeatsWhileTheUserRetries) {
    for (const Case& c : kCases) {
        ScriptedCall call{c.answers};
        EXPECT_EQ(UntilFinal([&] { return call(); }), c.result) << ::testing::PrintToString(c.answers);
        EXPECT_EQ(call.calls, c.calls) << ::testing::PrintToString(c.answers);
    }
}

TEST_F(FacadeCallOnServer, RunsOnTheConsolesOperationsAndFailsWithoutThem) {
    modStartup::ServerOperations = std::make_shared<CVCommands>();
    for (const Case& c : kCases) {
        ScriptedCall call{c.answers};
        const ICommands* given = nullptr;
        const ServerResult result = UntilFinalOnServer([&](ICommands& commands) {
            given = &commands;
            return call();
        });
        EXPECT_EQ(result, c.result) << ::testing::PrintToString(c.answers);
        EXPECT_EQ(call.calls, c.calls) << ::testing::PrintToString(c.answers);
        EXPECT_EQ(given, modStartup::ServerOperations.get());
    }

    modStartup::ServerOperations.reset();
    ScriptedCall call{{Done}};
    EXPECT_EQ(UntilFinalOnServer([&](ICommands&) { return call(); }), Failed);
    EXPECT_EQ(call.calls, 0) << "nothing is called without a connection";
}
