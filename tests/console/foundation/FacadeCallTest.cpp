#include "console/foundation/FacadeCall.h"

#include <gtest/gtest.h>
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

} // namespace

TEST(FacadeCall, RepeatsWhileTheUserRetries) {
    for (const Case& c : kCases) {
        ScriptedCall call{c.answers};
        EXPECT_EQ(UntilFinal([&] { return call(); }), c.result) << ::testing::PrintToString(c.answers);
        EXPECT_EQ(call.calls, c.calls) << ::testing::PrintToString(c.answers);
    }
}
