#pragma once

#include <QEvent>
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

// The same for an event filter that runs code of the program (a signal, a handler) which can
// wait: a window unloaded meanwhile may be deleted before the filter returns, and with it the
// watched object, whose delivery Qt goes on with after the filter. Take it before the call:
//
//     const platform::ui::FilterGuard guard(this, watched);
//     emit dblClick();
//     if (!guard) return guard.stopDelivery(event);
//
// It holds while the filter and the watched object both exist; stopDelivery accepts the event
// and answers true, so Qt hands it to no one else and touches neither object again.
class FilterGuard {
public:
    FilterGuard(QObject* filter, QObject* watched) : filter_(filter), watched_(watched) {}

    explicit operator bool() const { return filter_ && watched_; }
    bool operator!() const { return !filter_ || !watched_; }

    static bool stopDelivery(QEvent* event) {
        event->accept();
        return true;
    }

private:
    QPointer<QObject> filter_;
    QPointer<QObject> watched_;
};

} // namespace platform::ui
