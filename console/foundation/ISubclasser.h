#pragma once

class QEvent;
class QWidget;

// What an owner of window subclassing implements: it is called for the messages (event
// types) it chose, before the window's own handling (bBefore true) and/or after it. A
// before-call that sets bHandled stops the event: the window never sees it. lReturn carries
// the window's own result (1 when its event() took the event, else 0), which an after-call
// may replace; `event` is the message with everything it carries.
class ISubclasser {
public:
    virtual ~ISubclasser() = default;
    virtual void WndProc(bool bBefore, bool& bHandled, long& lReturn, QWidget* lng_hWnd, int uMsg, QEvent* event) = 0;
};
