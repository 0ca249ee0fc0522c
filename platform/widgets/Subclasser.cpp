#include "Subclasser.h"

#include "platform/ui/Dialogs.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <cstdlib>
#include <syslog.h>

namespace {

// One message table: entries 1..count in use (0 = an empty slot); count -1 = every message.
struct Table {
    int count = 0;
    int entries[Subclasser::MSG_ENTRIES + 1] = {};

    bool has(int msg) const {
        if (count == -1) return true;
        for (int i = 1; i <= count; ++i)
            if (entries[i] == msg) return true;
        return false;
    }
};

} // namespace

// The per-window part: the tables, the call depth and the detach mark, reached by the filter
// without any lookup.
class Subclasser::Hook : public QObject {
public:
    Hook(QWidget* w, ISubclasser* owner) : window(w), owner(owner) {}

    QPointer<QWidget> window;
    ISubclasser* owner;
    Table before;
    Table after;
    int depth = 0;  // calls into the window's own handling not yet returned
    int frames = 0; // dispatches of this filter under way
    bool detach = false;

    void remove() {
        if (window) window->removeEventFilter(this);
        deleteLater();
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != window) return false;
        const int msg = int(e->type());
        if (detach && frames == 0) {
            remove(); // detached earlier; this is the window's next message
            return false;
        }
        if (!before.has(msg) && !after.has(msg)) return false; // not asked for: the window handles it as ever
        ++frames;
        bool handled = false;
        long result = 0;
        if (before.has(msg) && owner) owner->WndProc(true, handled, result, window, msg, e);
        if (handled) {
            --frames;
            if (detach && frames == 0) remove();
            return true;
        }
        ++depth;
        result = static_cast<QObject*>(window.data())->event(e) ? 1 : 0;
        --depth;
        if (depth == 0 && detach) {
            --frames;
            remove();
            return true; // no after-call once detached
        }
        if (after.has(msg) && owner && window) owner->WndProc(false, handled, result, window, msg, e);
        --frames;
        return true;
    }
};

Subclasser::Subclasser(std::function<void()> fatalEnd)
    : fatalEnd_(std::move(fatalEnd)), registry_(QList<Hook*>()) {
    if (!fatalEnd_) fatalEnd_ = [] { std::_Exit(EXIT_FAILURE); };
}

Subclasser::~Subclasser() {
    if (registry_) Terminate();
}

void Subclasser::report(const QString& routine, const QString& message, bool fatal) {
    const QString where = QStringLiteral("Subclasser.") + routine;
    syslog(LOG_USER | LOG_ERR, "%s", (where + QStringLiteral(": ") + message).toLocal8Bit().constData());
    platform::ui::msgBox(message + QLatin1Char('.'), platform::ui::Buttons::OK,
                         fatal ? platform::ui::Icon::Critical : platform::ui::Icon::Exclamation,
                         QStringLiteral("Error in ") + where);
    if (fatal) fatalEnd_();
}

bool Subclasser::isSubclassed(const QWidget* w) const {
    if (!registry_ || !w) return false;
    for (Hook* h : *registry_)
        if (h->window == w) return true;
    return false;
}

bool Subclasser::Subclass(QWidget* w, ISubclasser* owner) {
    if (!w) {
        report(QStringLiteral("Subclass"), QStringLiteral("Invalid window handle"), true);
        return false;
    }
    if (isSubclassed(w)) {
        report(QStringLiteral("Subclass"), QStringLiteral("Window handle is already subclassed"), true);
        return false;
    }
    if (!registry_) registry_ = QList<Hook*>(); // attaching again after Terminate starts afresh
    auto* h = new Hook(w, owner);
    h->setParent(this);
    registry_->append(h);
    w->installEventFilter(h);
    // A window that goes while attached takes its registration with it: its address may be
    // handed to a new window, which must be free to attach.
    connect(w, &QObject::destroyed, h, [this, h] {
        if (registry_) registry_->removeOne(h);
        h->deleteLater();
    });
    return true;
}

Subclasser::Hook* Subclasser::map(QWidget* w) {
    if (!registry_) {
        report(QStringLiteral("zMap_hWnd"), QStringLiteral("Subclassing hasn't been started"), true);
        return nullptr;
    }
    for (Hook* h : *registry_)
        if (h->window == w && w) return h;
    report(QStringLiteral("zMap_hWnd"), QStringLiteral("Window handle isn't subclassed"), true);
    return nullptr;
}

void Subclasser::zAddMsg(Hook* h, int uMsg, bool before) {
    Table& t = before ? h->before : h->after;
    if (uMsg == ALL_MESSAGES) {
        t.count = -1;
        return;
    }
    if (t.count >= MSG_ENTRIES) {
        report(QStringLiteral("zAddMsg"),
               QStringLiteral("Message table overflow. Either increase the ") +
                   QStringLiteral(
                       "value of Const MSG_ENTRIES or use ALL_MESSAGES instead of specific message values"),
               false);
        return;
    }
    if (t.count == -1) {
        // Every message until now: the table holds this one message instead.
        t.entries[1] = uMsg;
        t.count = 1;
        return;
    }
    for (int i = 1; i <= t.count; ++i) {
        if (t.entries[i] == 0) {
            t.entries[i] = uMsg;
            return;
        }
        if (t.entries[i] == uMsg) return;
    }
    t.entries[++t.count] = uMsg;
}

void Subclasser::zDelMsg(Hook* h, int uMsg, bool before) {
    Table& t = before ? h->before : h->after;
    if (uMsg == ALL_MESSAGES) {
        t.count = 0;
        return;
    }
    for (int i = 1; i <= t.count; ++i)
        if (t.entries[i] == uMsg) {
            t.entries[i] = 0;
            return;
        }
    report(QStringLiteral("zDelMsg"),
           QStringLiteral("Message &H") + QString::number(uint(uMsg), 16).toUpper() +
               QStringLiteral(" not found in table"),
           false);
}

void Subclasser::AddMsg(QWidget* w, int uMsg, int When) {
    Hook* h = map(w);
    if (!h) return;
    if (When & MSG_BEFORE) zAddMsg(h, uMsg, true);
    if (When & MSG_AFTER) zAddMsg(h, uMsg, false);
}

void Subclasser::DelMsg(QWidget* w, int uMsg, int When) {
    Hook* h = map(w);
    if (!h) return;
    if (When & MSG_BEFORE) zDelMsg(h, uMsg, true);
    if (When & MSG_AFTER) zDelMsg(h, uMsg, false);
}

void Subclasser::UnSubclass(QWidget* w) {
    if (!registry_) {
        report(QStringLiteral("UnSubclass"), QStringLiteral("Subclassing hasn't been started"), false);
        return;
    }
    Hook* h = map(w);
    if (!h) return;
    h->before.count = 0;
    h->after.count = 0;
    h->detach = true;
    registry_->removeOne(h);
    // Outside any message of the window the filter can go now; inside one it goes when the
    // outermost call into the window's own handling returns.
    if (h->frames == 0) h->remove();
}

void Subclasser::Terminate() {
    if (!registry_) {
        report(QStringLiteral("UnSubAll"), QStringLiteral("Subclassing hasn't been started"), false);
        return;
    }
    const QList<Hook*> all = *registry_;
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->window) UnSubclass((*it)->window);
    registry_.reset();
}

long Subclasser::CallOrigWndProc(QWidget* w, QEvent* event) {
    Hook* h = map(w);
    if (!h || !event) return 0;
    return static_cast<QObject*>(w)->event(event) ? 1 : 0;
}
