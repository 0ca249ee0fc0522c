/*
 * Switches a system timer on and off and keeps its entry in modTimer's registry in step.
 */
#include "CTimer.h"

#include "modTimer.h"

namespace cvcomm121 {

std::shared_ptr<CTimer> CTimer::Create() {
    return std::shared_ptr<CTimer>(new CTimer());
}

CTimer::~CTimer() {
    Enabled(false);
}

void CTimer::Enabled(bool bEnable) {
    // Switching on twice does nothing, so a changed interval needs off and on again.
    if (bEnable == enabled_) return;
    enabled_ = bEnable;
    if (bEnable) {
        // Negative intervals are read as the unsigned value the system timer takes.
        timerId_ = platform::msgloop::SetTimer(static_cast<quint32>(interval_), &modTimer::TimerCallback);
        if (timerId_ != 0) {
            if (auto self = weak_from_this().lock()) modTimer::AddTimerEntry(self, timerId_);
        }
    } else {
        if (timerId_ != 0) platform::msgloop::KillTimer(timerId_);
        // Drops the registry's reference, which otherwise keeps this object alive.
        modTimer::RemoveTimerEntry(timerId_);
        timerId_ = 0;
    }
}

void CTimer::FireTimer() {
    if (Timer) Timer();
}

} // namespace cvcomm121
