#include "console/foundation/FacadeCall.h"
#include "console/foundation/CVCommands.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A facade call that answers its script in order and 0 once the script is spent, so a rule that
// calls too often shows up as an extra call instead of a hang.
struct ScriptedCall {
    std::vector<int> answers;
    int calls = 0;
    int operator()() {
        const int answer = calls < int(answers.size()) ? answers[calls] : 0;
        ++calls;
        return answer;
    }
};

struct Case {
    std::vector<int> answers;
    int calls;
    int result;
};

// The facade's answers in turn, the calls made until one is final, and the answer returned.
const Case kCases[] = {
    {{0}, 1, 0},         // done
    {{1}, 1, 1},         // failed, the user was told
    {{3}, 1, 3},         // connection lost
    {{2, 0}, 2, 0},      // Retry, then done
    {{2, 2, 1}, 3, 1},   // Retry twice, then failed
    {{2, 3}, 2, 3},      // Retry, then the connection went
    {{7, 2}, 1, 7},      // an answer the facade never gives is final too
    {{2, -1, 2}, 2, -1}, // so is one after a Retry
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

TEST_F(FacadeCallOnServer, RunsOnTheConsolesOperationsAndAnswersOneWithoutThem) {
    modStartup::ServerOperations = std::make_shared<CVCommands>();
    for (const Case& c : kCases) {
        ScriptedCall call{c.answers};
        const ICommands* given = nullptr;
        const int result = UntilFinalOnServer([&](ICommands& commands) {
            given = &commands;
            return call();
        });
        EXPECT_EQ(result, c.result) << ::testing::PrintToString(c.answers);
        EXPECT_EQ(call.calls, c.calls) << ::testing::PrintToString(c.answers);
        EXPECT_EQ(given, modStartup::ServerOperations.get());
    }

    modStartup::ServerOperations.reset();
    ScriptedCall call{{0}};
    EXPECT_EQ(UntilFinalOnServer([&](ICommands&) { return call(); }), 1);
    EXPECT_EQ(call.calls, 0) << "nothing is called without a connection";
}
