#include "modTimer.h"

#include "CTimer.h"

#include <QHash>

namespace cvcomm121::modTimer {

namespace {

QHash<quintptr, std::shared_ptr<CTimer>>& registry() {
    // Never destroyed: a timer still running at exit must not be switched off by static teardown.
    static auto* r = new QHash<quintptr, std::shared_ptr<CTimer>>;
    return *r;
}

} // namespace

void AddTimerEntry(const std::shared_ptr<CTimer>& timer, quintptr id) {
    registry().insert(id, timer);
}

void RemoveTimerEntry(quintptr id) {
    // Taken out before it is released: releasing may run the timer's destructor, which comes back
    // here.
    std::shared_ptr<CTimer> entry = registry().take(id);
}

void TimerCallback(platform::msgloop::WindowHandle window, quint32 /*message*/, quintptr id,
                   quint32 /*time*/) {
    if (window != 0) return;
    std::shared_ptr<CTimer> timer = registry().value(id);
    if (!timer) return;
    try {
        timer->FireTimer();
    } catch (...) {
        // Errors of the event's handlers stop at the callback.
    }
}

int TimerEntryCount() {
    return static_cast<int>(registry().size());
}

} // namespace cvcomm121::modTimer
