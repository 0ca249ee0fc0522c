#pragma once

#include <QList>
#include <QWidget>

// The loaded forms of the program, in load order. A form is loaded from its construction (or
// registerForm) until unload() or its destruction; platform::ui::Form registers itself.
namespace platform::ui {

// Adds a window that is not a Form (the main window) to the loaded forms.
void registerForm(QWidget* form);

// The loaded forms, first loaded first.
QList<QWidget*> forms();

bool isFormLoaded(const QWidget* form);

// The first loaded form of class T, or nullptr.
template <class T> T* findForm() {
    for (QWidget* w : forms())
        if (T* t = dynamic_cast<T*>(w)) return t;
    return nullptr;
}

// Unloads a form: it leaves the loaded forms at once, hides (which ends a modal show of it),
// takes no more input, and its open message boxes are closed as by their cancelling button. It
// is deleted once no code can run in it any more: when control returns to the event loop, and
// not before every DeletionHold has ended (a modal run, a box, a wait of the program), since
// the code that opened those may belong to the form. Unloading twice does nothing.
void unload(QWidget* form);

// Keeps unloaded forms from being deleted while it lives: taken around every modal run and box
// (showModal, the boxes of Dialogs.h, a popup menu) and around waits of the program that run
// events, so a form unloaded from an event that runs inside one of them is still there when the
// code beneath returns to it. When the outermost hold ends, the forms unloaded meanwhile are
// deleted as unload() deletes them.
class DeletionHold {
public:
    DeletionHold();
    ~DeletionHold();
    DeletionHold(const DeletionHold&) = delete;
    DeletionHold& operator=(const DeletionHold&) = delete;
};

// How many DeletionHolds live: what runs above a hold taken at depth n (a box, a modal run, a
// nested wait) makes it greater than n.
int deletionHoldDepth();

// Makes every loaded form invisible, first to last; then the default mouse pointer and one
// round of waiting events.
void hideAllForms();

// Unloads every loaded form, last loaded first, pass after pass while any is loaded (a form
// loaded while a pass runs goes in the next); then the default mouse pointer and one round of
// waiting events.
void unloadAllForms();

// Shows `form` application-modal and returns when it hides or is destroyed. Events, timers
// and sockets keep running meanwhile, so the caller re-checks the state it relies on. A form
// made with a parent stays above the parent's window.
void showModal(QWidget* form);

// True while showModal runs for `form`.
bool isShownModal(const QWidget* form);

// Shows `form` modeless as a window owned by `owner`'s window, and brings it to the front with
// the focus (also when it is shown already). An owned window stays above its owner, as owned
// windows do on the desktop, so a click on the owner never hides it. A window opened from a
// window that is owned itself belongs to that one's owner in turn (the main window at the
// root), so it never outlives the window it stays above. Without an owner it stands alone.
void showModeless(QWidget* form, QWidget* owner);

// The window that `form`'s window stays above, or nullptr.
QWidget* ownerOf(const QWidget* form);

} // namespace platform::ui
