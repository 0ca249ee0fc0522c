// CTimer and its registry. Ticks run on a shortened scale: 1000 ms become a few milliseconds.
#include "CTimer.h"
#include "modTimer.h"
#include "platform/com/ComError.h"
#include "tests/support/Pump.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

using namespace cvcomm121;
using twtest::PumpPasses;
using twtest::PumpUntil;
namespace msgloop = platform::msgloop;

namespace {

// Shared base of the timer tests. Members are destroyed after TearDown, so the registry is checked
// while the shortened scale still applies.
class TimerTest : public ::testing::Test {
protected:
    // A running timer stays in the registry and goes on calling its handler, which holds
    // references to locals of a finished test. Each test must therefore switch its timer off.
    void TearDown() override { EXPECT_EQ(modTimer::TimerEntryCount(), 0) << "a timer was left running"; }
    msgloop::ScopedTimerScale fast{0.005}; // 1000 ms tick: 5 ms
};

TEST_F(TimerTest, NewTimerIsOffWithASecondInterval) {
    auto t = CTimer::Create();
    EXPECT_EQ(t->Interval(), 1000);
    EXPECT_FALSE(t->Enabled());
    EXPECT_EQ(t->Tag(), QString());
    EXPECT_EQ(t->TimerId(), 0u);
    t->Tag(QStringLiteral("keep-alive"));
    EXPECT_EQ(t->Tag(), QStringLiteral("keep-alive"));
}

TEST_F(TimerTest, TicksOnTheOwningThreadWhileOnAndStopsWhenSwitchedOff) {
    auto t = CTimer::Create();
    int ticks = 0;
    QThread* firedOn = nullptr;
    t->Timer = [&] {
        ++ticks;
        firedOn = QThread::currentThread();
    };
    t->Enabled(true);
    EXPECT_NE(t->TimerId(), 0u);
    EXPECT_EQ(modTimer::TimerEntryCount(), 1);
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 3; }));
    EXPECT_EQ(firedOn, QCoreApplication::instance()->thread());

    t->Enabled(false);
    EXPECT_EQ(t->TimerId(), 0u);
    EXPECT_EQ(modTimer::TimerEntryCount(), 0);
    const int atStop = ticks;
    // Gives a tick that was already under way the chance to arrive before the count is compared.
    PumpPasses();
    EXPECT_EQ(ticks, atStop);
}

TEST_F(TimerTest, SettingEnabledToItsValueChangesNothing) {
    auto t = CTimer::Create();
    int ticks = 0;
    t->Timer = [&] { ++ticks; };
    t->Enabled(true);
    const quintptr id = t->TimerId();
    t->Enabled(true);
    EXPECT_EQ(t->TimerId(), id) << "no second system timer";
    EXPECT_EQ(modTimer::TimerEntryCount(), 1);
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 2; })) << "and the running one was not stopped";
    t->Enabled(false);
    t->Enabled(false);
    EXPECT_EQ(modTimer::TimerEntryCount(), 0);
}

TEST_F(TimerTest, NewIntervalTakesEffectAtTheNextSwitchOn) {
    auto t = CTimer::Create();
    int ticks = 0;
    t->Timer = [&] { ++ticks; };
    t->Enabled(true);
    t->Interval(3600000); // an hour: on this scale still 18 s, far beyond the passes below
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 3; })) << "still ticking at the old period";
    t->Enabled(false);
    // The hour is picked up here, at off and on again. Setting Interval on the running timer left
    // the 5 ms period in force.
    t->Enabled(true);
    const int atRestart = ticks;
    PumpPasses();
    EXPECT_EQ(ticks, atRestart);
    t->Enabled(false);
}

TEST_F(TimerTest, RegistryKeepsARunningTimerAliveUntilItIsSwitchedOff) {
    auto t = CTimer::Create();
    std::weak_ptr<CTimer> ref = t;
    int ticks = 0;
    t->Timer = [&] { ++ticks; };
    t->Enabled(true);
    // Drops the test's only owning pointer; from here the registry entry alone holds the object.
    t.reset();
    ASSERT_FALSE(ref.expired());
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 2; }));
    // The temporary from lock() owns the timer until the end of this statement, so the object
    // outlives its own Enabled call although the registry lets go of it. It is gone by the next
    // line.
    ref.lock()->Enabled(false);
    EXPECT_TRUE(ref.expired()) << "switched off and unowned: released";
}

TEST_F(TimerTest, CallbackServesOnlyWindowlessRegisteredTimersAndDropsHandlerErrors) {
    auto t = CTimer::Create();
    int ticks = 0;
    t->Timer = [&] {
        ++ticks;
        platform::com::RaiseRuntimeError(5, QStringLiteral("test"));
    };
    t->Enabled(true);
    const quintptr id = t->TimerId();
    // The callback is called directly and no events are pumped in between, so the counts 0 and 1
    // below come from these three calls alone.
    modTimer::TimerCallback(0x1234, msgloop::TimerMessage, id, 0);   // a window's timer: not ours
    modTimer::TimerCallback(0, msgloop::TimerMessage, id + 1000, 0); // unknown id
    EXPECT_EQ(ticks, 0);
    EXPECT_NO_THROW(modTimer::TimerCallback(0, msgloop::TimerMessage, id, 0));
    EXPECT_EQ(ticks, 1);
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 3; })) << "an error in a handler does not stop the timer";
    t->Enabled(false);
}

TEST_F(TimerTest, ATickCanSwitchItsOwnTimerOff) {
    auto t = CTimer::Create();
    int ticks = 0;
    // A raw pointer, because a shared_ptr captured in the timer's own handler would be a cycle
    // that keeps the object alive.
    CTimer* raw = t.get();
    t->Timer = [&] {
        // The registry drops its entry while the handler is still running. The second tick must
        // finish normally and no third may follow.
        if (++ticks == 2) raw->Enabled(false);
    };
    t->Enabled(true);
    ASSERT_TRUE(PumpUntil([&] { return ticks == 2; }));
    PumpPasses();
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(t->Enabled());
}

} // namespace
