#pragma once

#include <QPointer>
#include <QWidget>

namespace platform::ui {

// Tells a window whether it may go on after a call that can wait (a message box, a child
// dialog, a server call): events run meanwhile, and a lost connection unloads forms, which
// leave the loaded forms at once and are deleted later. Take it before the wait:
//
//     const platform::ui::FormGuard guard(this);
//     ... a box or a server call ...
//     if (!guard) return;
//
// It holds while the widget exists and, when the widget was a loaded form as the guard was
// taken, while that form is still loaded. A widget that is no form (a tab on one) only has
// to exist. Copies share nothing and can go into a callback.
class FormGuard {
public:
    explicit FormGuard(QWidget* widget);

    explicit operator bool() const { return alive(); }
    bool operator!() const { return !alive(); }

    // The guarded widget while the guard holds, else nullptr.
    QWidget* widget() const { return alive() ? widget_.data() : nullptr; }

private:
    bool alive() const;

    QPointer<QWidget> widget_;
    bool wasLoaded_;
};

} // namespace platform::ui
