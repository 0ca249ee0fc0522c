#pragma once

class QWidget;

// The band of windows that stay above all others (a long task's window, a progress window, the
// about box), and the boxes that must not be hidden beneath it.
//
// A window asked to be top-most stands in that band only while no box or modal window opened
// after it is open: a message, input, file or font box, or a form shown modally other than the
// window itself, opened from anywhere (the main window's Disconnect question, the lost-connection
// check, a window's own question, a server call's warning). While one is open the window steps
// back among the others, so the box shows above it and can be answered; once the last such box
// has closed the window returns to the band. A window shown (or asking) while a box is open
// stands above that box, as the waiting window does above the dialog whose call it waits for.
namespace platform::ui {

// Asks for `window` to stand in the band (`onTop`) or no longer. Only the window's place in that
// order changes: it is not moved, resized, hidden or activated. Anything but a window (nullptr, a
// child widget) is ignored. A window not shown yet takes the state with it when it appears.
void setTopMost(QWidget* window, bool onTop);

// Whether `window` stands in the band now: asked to, and not stepped back beneath a box.
bool isTopMost(const QWidget* window);

// Taken around every box and modal run for as long as it is open (the boxes of Dialogs.h,
// showModal): the top-most windows shown before it step back beneath it. `modalForm` is the form
// a modal run shows, which does not step back beneath its own run.
class AboveTopMost {
public:
    explicit AboveTopMost(const QWidget* modalForm = nullptr);
    ~AboveTopMost();
    AboveTopMost(const AboveTopMost&) = delete;
    AboveTopMost& operator=(const AboveTopMost&) = delete;
};

} // namespace platform::ui
