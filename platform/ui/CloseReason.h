#pragma once

class QCloseEvent;
class QWidget;

// Why a window is asked to close. The main window treats a user's close as a request to shut
// down in order, and lets every other close through at once.
namespace platform::ui {

enum class CloseReason {
    User,    // the window's close box or system menu
    Program, // the program's own close or unload
    Session, // the desktop session ends (log-out, shut-down)
};

// Closes `window` with the given reason, as its close handler will see it.
void closeWindow(QWidget* window, CloseReason reason);

// The reason for the close event `window` is handling now: the reason given to closeWindow,
// else the session's end while the session manager asks, else the user's close for an event
// from the window system, else the program's own.
CloseReason closeReason(const QWidget* window, const QCloseEvent& event);

} // namespace platform::ui
