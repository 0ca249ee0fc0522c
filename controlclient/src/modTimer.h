#pragma once

#include "platform/msgloop/MessageLoop.h"

#include <QtGlobal>
#include <memory>

namespace cvcomm121 {

class CTimer;

// The registry that leads from a system timer's id back to its CTimer, and the callback the
// system calls. The registry holds counted references: a running timer lives until it is switched
// off.
namespace modTimer {

void AddTimerEntry(const std::shared_ptr<CTimer>& timer, quintptr id);
void RemoveTimerEntry(quintptr id);
void TimerCallback(platform::msgloop::WindowHandle window, quint32 message, quintptr id, quint32 time);

// For tests.
int TimerEntryCount();

} // namespace modTimer
} // namespace cvcomm121
