#pragma once

// Waiting in tests without sleeping: the thread pumps its messages until a condition holds. The
// guard only keeps a broken test from hanging; no test asserts on how long anything took.
#include "platform/msgloop/MessageLoop.h"

#include <QDeadlineTimer>

namespace twtest {

inline constexpr int PumpGuardMs = 20000;

template <class Condition> bool PumpUntil(Condition done, int guardMs = PumpGuardMs) {
    QDeadlineTimer guard(guardMs);
    while (!done()) {
        if (guard.hasExpired()) return false;
        platform::msgloop::WaitForEvents(5);
    }
    return true;
}

// A number of passes of the loop, for checking that something does NOT happen: a notification
// that should not come would arrive within a pass or two.
inline void PumpPasses(int passes = 20) {
    for (int i = 0; i < passes; ++i)
        platform::msgloop::WaitForEvents(2);
}

} // namespace twtest
