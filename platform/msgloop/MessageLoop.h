#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

// Window messages and thread timers on the Qt event loop.
//
// A message window is an invisible object owned by the thread that created it. Messages posted
// to it (from any thread) are handed to its window procedure on that thread, in the order they
// were posted, whenever the thread runs its event loop: QCoreApplication::exec, DoEvents or
// WaitForEvents. The procedure can be replaced; the replacing code keeps the previous one to
// forward what it does not handle and to put it back later. Handles are never reused, so a
// message or call for a destroyed window is simply refused.
//
// Thread timers call a procedure every interval on the thread that started them, again through
// its event loop. A test can shorten every timer interval with SetTimerScale instead of waiting
// for real seconds.
namespace platform::msgloop {

using WindowHandle = quintptr; // 0: no window
using WParam = quintptr;
using LParam = qintptr;
using LResult = qintptr;

using WindowProcedure =
    std::function<LResult(WindowHandle window, quint32 message, WParam wParam, LParam lParam)>;
// window is always 0 for the window-less timers of SetTimer; message is TimerMessage; time is
// TickCount() when the timer fired.
using TimerProcedure =
    std::function<void(WindowHandle window, quint32 message, quintptr timerId, quint32 time)>;

inline constexpr quint32 TimerMessage = 0x0113;
inline constexpr quint32 FirstRegisteredMessage = 0xC000;
inline constexpr quint32 LastRegisteredMessage = 0xFFFF;

// --- windows ----------------------------------------------------------------------------------

// Creates a message window on the calling thread. Its first procedure answers every message
// with 0. Returns 0 when the thread cannot hold windows (no application object).
WindowHandle CreateMessageWindow(const QString& className, const QString& windowName);
// Destroys a window of the calling thread; messages still queued for it are discarded. A window
// may destroy itself from inside its own procedure. False for an unknown handle.
bool DestroyMessageWindow(WindowHandle window);
bool IsWindow(WindowHandle window);
QString WindowClassName(WindowHandle window);
QString WindowName(WindowHandle window);

// Installs a new procedure and returns the one it replaces (an empty function when the handle
// is unknown or the new procedure is empty; nothing is changed then).
WindowProcedure SetWindowProcedure(WindowHandle window, WindowProcedure procedure);
// Calls a procedure kept from SetWindowProcedure; an empty one answers 0.
LResult CallWindowProcedure(const WindowProcedure& procedure, WindowHandle window, quint32 message,
                            WParam wParam, LParam lParam);

// Queues a message for the window's procedure. Safe from any thread. False when the window
// does not exist. Posted by the window's own thread while WaitForEvents polls (from a socket
// notification or a timer), the message is handed out by that wait when the poll returns, in
// order, without waking the event loop for it.
bool PostMessage(WindowHandle window, quint32 message, WParam wParam, LParam lParam);

// Message id for a name, the same for the same name (letter case ignored) for the whole
// process, in FirstRegisteredMessage..LastRegisteredMessage; 0 for an empty name or when the
// range is used up.
quint32 RegisterWindowMessage(const QString& name);

// --- thread timers ----------------------------------------------------------------------------

// Starts a repeating timer on the calling thread; returns its id (never 0), or 0 when no timer
// can be made (no application object, no procedure). Intervals below 1 ms count as 1 ms.
quintptr SetTimer(quint32 intervalMs, TimerProcedure procedure);
// Stops a timer started by SetTimer. Safe from inside the timer's own procedure.
bool KillTimer(quintptr timerId);

// Every timer started after this call runs factor times its interval (at least 1 ms).
// Default 1.0. For tests: a 1000 ms tick can run every few milliseconds.
void SetTimerScale(double factor);
double TimerScale();

class ScopedTimerScale {
public:
    explicit ScopedTimerScale(double factor) : previous_(TimerScale()) { SetTimerScale(factor); }
    ~ScopedTimerScale() { SetTimerScale(previous_); }
    ScopedTimerScale(const ScopedTimerScale&) = delete;
    ScopedTimerScale& operator=(const ScopedTimerScale&) = delete;

private:
    double previous_;
};

// Milliseconds of a monotonic clock, wrapping at 2^32.
quint32 TickCount();

// --- the pump ---------------------------------------------------------------------------------

// Processes everything that is pending for the calling thread (posted messages, socket
// notifications, due timers) and returns without waiting.
void DoEvents();

// Blocks in the event loop until something arrives for the calling thread (a posted message, a
// socket notification, a due timer) or maxMs milliseconds have passed, processes what is
// pending and returns. True when it woke for an event, false when the time ran out. A waiting
// loop built on it never spins.
bool WaitForEvents(int maxMs);

} // namespace platform::msgloop
