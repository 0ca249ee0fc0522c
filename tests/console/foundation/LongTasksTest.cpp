/*
 * Registers short-lived task bodies by name, looks them up again and runs them on a recording
 * window, to check what comes back through the lookup. The registrations sit behind plain
 * LongTasks calls and not in an object a test owns, so the fixture clears its names after a test
 * and leaves the next one an empty start.
 */
#include "console/foundation/LongTasks.h"
#include "RecordingLongTask.h"
#include "console/foundation/ILongTask.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <optional>

namespace {

class LongTaskBodies : public ::testing::Test {
protected:
    void TearDown() override {
        // A test that registers under a further name has to add it here, or its body stays
        // findable in later tests.
        for (const char* name : {"Test.Code", "Test.Swap"})
            LongTasks::Register(QLatin1String(name), {});
    }
    std::optional<ServerResult> run(const QString& name, const QString& argument = {}) {
        const auto body = LongTasks::Find(name);
        // The empty optional tells a name with no body apart from whatever ServerResult a body
        // answers.
        if (!body) return std::nullopt;
        return body(window, argument).result;
    }
    RecordingLongTask window;
};

} // namespace

TEST_F(LongTaskBodies, EveryAnswerPassesThrough) {
    const ServerResult results[] = {ServerResult::Done, ServerResult::Failed, ServerResult::Retry,
                                    ServerResult::Lost};
    // The lambda refers to the local `results`, so it may be called only while this test runs;
    // TearDown then drops it without calling it.
    LongTasks::Register("Test.Code", [&results](ILongTask& task, const QString& argument) {
        task.setFormCaption(argument);
        return results[argument.toInt()];
    });
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(run("Test.Code", QString::number(i)), results[i]) << i;
        EXPECT_EQ(window.caption, QString::number(i)) << "the body works on the window it is given";
    }
}

TEST_F(LongTaskBodies, NamesAreExactAndAnEmptyBodyRemoves) {
    LongTasks::Register("Test.Code", [](ILongTask&, const QString&) { return ServerResult::Retry; });
    EXPECT_FALSE(LongTasks::Find("test.code"));
    EXPECT_FALSE(LongTasks::Find("Test.Code "));
    EXPECT_EQ(run("Test.Code"), ServerResult::Retry);
    LongTasks::Register("Test.Code", {});
    EXPECT_FALSE(LongTasks::Find("Test.Code"));
}

TEST_F(LongTaskBodies, ABodyMayReplaceItselfWhileItRuns) {
    LongTasks::Register("Test.Swap", [](ILongTask&, const QString&) {
        // This replaces the entry whose body is still executing, which must still finish and
        // answer Done; the new body answers from the next lookup on.
        LongTasks::Register("Test.Swap", [](ILongTask&, const QString&) { return ServerResult::Failed; });
        return ServerResult::Done;
    });
    EXPECT_EQ(run("Test.Swap"), ServerResult::Done);
    EXPECT_EQ(run("Test.Swap"), ServerResult::Failed);
}
