#pragma once

// Drives the console while a command of it waits for the server, as the administrator would:
// the command starts from the event loop, and a step of the test runs every few milliseconds
// inside that wait (as timer ticks and clicks do) until it answers that it has acted.
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modStartup.h"
#include "tests/support/Pump.h"

#include <QDeadlineTimer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace twtest {

// Runs `command` once `ready` holds, then `step` until it answers true; returns once the command
// has returned and the step has acted. A wait that never ends (a broken build) is ended after
// the pump's guard by cancelling the exchange, so the test fails instead of hanging.
inline bool WhileItWaits(
    const std::function<void()>& command, const std::function<bool()>& step,
    const std::function<bool()>& ready = [] { return true; }) {
    bool started = false;
    bool returned = false;
    bool acted = false;
    bool gaveUp = false;
    QDeadlineTimer guard(PumpGuardMs);
    QTimer driver;
    driver.setInterval(2);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (guard.hasExpired() && !gaveUp) {
            gaveUp = true;
            ADD_FAILURE() << (started ? "the wait never ended" : "the command never became ready");
            acted = true;
            if (ServerConnection::Current().Server()) ServerConnection::Current().Server()->CancelConnect();
            return;
        }
        if (!started) {
            if (!ready()) return;
            started = true;
            // From an event of its own, so the driver keeps running inside the command's wait.
            QTimer::singleShot(0, [&] {
                command();
                returned = true;
            });
            return;
        }
        if (!acted) acted = step();
    });
    driver.start();
    const bool done = PumpUntil([&] { return returned && acted; }, PumpGuardMs + 5000);
    driver.stop();
    return done && !gaveUp;
}

} // namespace twtest
