#pragma once

#include "platform/ui/Forms.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

class QWidget;

// The console waiting for the server, and server work that runs many calls in a row.
//
// The control client library waits for a reply for as long as the server takes: a server or a
// network that stops answering holds the call for ever. It runs the console's events meanwhile
// and never calls back into the console, so the console marks each of its calls into the
// library with a ServerWait on the stack (the server operations around every call, the
// disconnect around its QUIT, the connect dialog and the first-start wizard around the login).
// A ServerWait starts a timer of its own, which runs inside the library's wait; once the wait
// has lasted Delay(), the timer shows the waiting window: the progress window, created by name,
// with what the console waits for, a busy bar and Cancel, modal and above every other window but
// shown without a loop of its own, so nothing stacks on the wait. Cancel (Escape, or the
// window's close box) runs the wait's cancel action from inside the wait: by default the orderly
// disconnect, which cancels the exchange and replaces the server object, so the call returns at
// once and its operation answers that the connection is gone, without a word. The window goes
// with the ServerWait.
//
// The clock counts only while the wait is the innermost thing under way: a box or a modal window
// opened above it from an event (the administrator's Disconnect question), or a wait of its own
// above it, holds the library's wait beneath them, so the server is not the one keeping it then.
// The window does not show over them, and the clock starts again once they have returned. A
// ServerWait also keeps the windows unloaded meanwhile from being deleted until it ends
// (platform::ui::DeletionHold): the code that waits may belong to one of them.
//
// Work that makes server calls one after another (the mailbox list's extra information) marks
// itself with a ServerWait that shows no window and whose cancel action makes it stop at its
// next step. The main window does not shut down beneath anything under way: it stops the work
// (StopWork) and shuts down once everything has returned.
class ServerWait {
public:
    // A call waiting for the server shows the waiting window after the delay; work shows none.
    enum class Window { AfterDelay, None };

    // `what` says what the console waits for (a server operation's status text); `cancel` ends
    // the wait (empty: the orderly disconnect).
    explicit ServerWait(QString what, std::function<void()> cancel = {}, Window window = Window::AfterDelay);
    ~ServerWait();
    ServerWait(const ServerWait&) = delete;
    ServerWait& operator=(const ServerWait&) = delete;

    // True once the cancel action has run (by Cancel, or by StopWork).
    bool Cancelled() const { return cancelled_; }

    // How long a wait lasts before its window shows, in milliseconds (a few seconds; tests take
    // less).
    static int Delay();
    static void setDelay(int ms);
    // True while a ServerWait is on the stack.
    static bool UnderWay();
    // Runs the cancel action of every piece of work under way (a ServerWait without a window)
    // whose action has not run yet, so each stops at its next step. A call that waits is left to
    // end as it ends: cut short, an upload would leave a file half written on the server; a
    // silent server's wait shows its window, and the administrator ends it there.
    static void StopWork();

private:
    void Tick();
    void ShowWindow();
    void Poll();
    void Cancel();
    void CloseWindow();

    QString what_;
    std::function<void()> cancel_;
    platform::ui::DeletionHold hold_;
    int depth_ = 0;           // the holds with this one's: more mean something runs above it
    QElapsedTimer innermost_; // since when it is the innermost thing under way
    QTimer timer_;
    QPointer<QWidget> window_;
    bool work_ = false; // work: no window, and stopped by StopWork
    bool shown_ = false;
    bool cancelled_ = false;
};
