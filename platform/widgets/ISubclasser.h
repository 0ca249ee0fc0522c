#pragma once

class QEvent;
class QWidget;

// What an owner of window subclassing implements: it is called for the messages (event
// types) it chose, before the window's own handling (bBefore true) and/or after it. A
// before-call that sets bHandled stops the event: the window never sees it. `event` is the
// message with everything it carries; what the owner answers goes into it (accept, ignore,
// its fields). lReturn is the window's own result as an after-call sees it (1 when its
// event() took the event, else 0); Qt hands no result back to whoever sent an event, so a
// value the owner puts there goes no further.
class ISubclasser {
public:
    virtual ~ISubclasser() = default;
    virtual void WndProc(bool bBefore, bool& bHandled, long& lReturn, QWidget* lng_hWnd, int uMsg,
                         QEvent* event) = 0;
};
