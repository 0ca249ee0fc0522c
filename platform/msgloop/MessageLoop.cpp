#include "MessageLoop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <QtDebug>
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <vector>

namespace platform::msgloop {

namespace {

const QEvent::Type MessageEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

class MessageEvent : public QEvent {
public:
    MessageEvent(quint32 message, WParam wParam, LParam lParam)
        : QEvent(MessageEventType), message(message), wParam(wParam), lParam(lParam) {}
    quint32 message;
    WParam wParam;
    LParam lParam;
};

LResult DefaultProcedure(WindowHandle, quint32, WParam, LParam) {
    return 0;
}

class MessageWindow : public QObject {
public:
    MessageWindow(WindowHandle handle, QString className, QString windowName)
        : handle(handle), className(std::move(className)), windowName(std::move(windowName)),
          procedure(&DefaultProcedure) {}

    const WindowHandle handle;
    const QString className;
    const QString windowName;
    WindowProcedure procedure;
    bool destroyed = false;
    int dispatchDepth = 0;

    bool event(QEvent* e) override {
        if (e->type() != MessageEventType) return QObject::event(e);
        auto* m = static_cast<MessageEvent*>(e);
        deliver(m->message, m->wParam, m->lParam);
        return true;
    }

    void deliver(quint32 message, WParam wParam, LParam lParam) {
        if (destroyed) return;
        // The procedure may replace itself or destroy the window while it runs; it is called
        // through a copy and the object outlives the call.
        WindowProcedure proc = procedure;
        ++dispatchDepth;
        try {
            if (proc) proc(handle, message, wParam, lParam);
        } catch (const std::exception& ex) {
            qWarning("msgloop: message 0x%x dropped an error: %s", message, ex.what());
        } catch (...) {
            qWarning("msgloop: message 0x%x dropped an error", message);
        }
        --dispatchDepth;
        if (destroyed && dispatchDepth == 0) deleteLater();
    }
};

// Messages a thread posts to its own windows while it polls inside WaitForEvents (a socket's
// notice above all). The wait hands them out itself once the poll returns, so they do not cost
// the event loop a wake-up. Should a nested event loop start before that, they go to the loop's
// queue as soon as it is about to block, so nothing waits on the outer wait to finish.
struct LocalMessage {
    WindowHandle window;
    quint32 message;
    WParam wParam;
    LParam lParam;
};
thread_local std::deque<LocalMessage> localMessages;
// Set while WaitForEvents polls, to the thread's event loop level then.
thread_local int pollingAtLevel = -1;

struct Windows {
    QMutex mutex;
    QHash<WindowHandle, MessageWindow*> byHandle;
    WindowHandle next = 0x1000;
};

Windows& windows() {
    // Never destroyed: it may still be used while the process exits.
    static auto* w = new Windows;
    return *w;
}

MessageWindow* windowOf(WindowHandle h) {
    auto& w = windows();
    QMutexLocker lock(&w.mutex);
    return w.byHandle.value(h, nullptr);
}

// Hands out the messages kept for this thread's windows, in the order they were posted; a
// procedure may post more meanwhile.
void deliverLocalMessages() {
    while (!localMessages.empty()) {
        const LocalMessage m = localMessages.front();
        localMessages.pop_front();
        if (auto* window = windowOf(m.window)) window->deliver(m.message, m.wParam, m.lParam);
    }
}

// A nested event loop is about to block: what is kept goes to the queue it serves.
void spillLocalMessages() {
    if (localMessages.empty()) return;
    auto& w = windows();
    QMutexLocker lock(&w.mutex);
    for (const LocalMessage& m : localMessages)
        if (auto* obj = w.byHandle.value(m.window, nullptr))
            QCoreApplication::postEvent(obj, new MessageEvent(m.message, m.wParam, m.lParam));
    localMessages.clear();
}

struct RegisteredMessages {
    QMutex mutex;
    QHash<QString, quint32> byName;
    quint32 next = FirstRegisteredMessage;
};

RegisteredMessages& registeredMessages() {
    // Never destroyed: it may still be used while the process exits.
    static auto* r = new RegisteredMessages;
    return *r;
}

class SystemTimer;

struct TimerEntry {
    SystemTimer* timer = nullptr;
    std::shared_ptr<TimerProcedure> procedure;
};

struct Timers {
    QMutex mutex;
    QHash<quintptr, TimerEntry> byId;
    quintptr next = 1;
};

Timers& timers() {
    // Never destroyed: it may still be used while the process exits.
    static auto* t = new Timers;
    return *t;
}

std::atomic<double> timerScale{1.0};

// Timers whose callback is running on this thread (a callback may pump events, so a timer
// can fire inside another one, or inside itself).
thread_local QHash<quintptr, int> firingTimers;

void fireTimer(quintptr id) {
    std::shared_ptr<TimerProcedure> proc;
    {
        auto& t = timers();
        QMutexLocker lock(&t.mutex);
        auto it = t.byId.constFind(id);
        if (it == t.byId.constEnd()) return;
        proc = it->procedure;
    }
    ++firingTimers[id];
    struct Unmark {
        quintptr id;
        ~Unmark() {
            if (--firingTimers[id] == 0) firingTimers.remove(id);
        }
    } unmark{id};
    try {
        (*proc)(0, TimerMessage, id, TickCount());
    } catch (const std::exception& ex) {
        qWarning("msgloop: timer %llu dropped an error: %s", static_cast<unsigned long long>(id), ex.what());
    } catch (...) {
        qWarning("msgloop: timer %llu dropped an error", static_cast<unsigned long long>(id));
    }
}

// The system timer behind an id: a toolkit timer that raises the id it carries now.
class SystemTimer : public QTimer {
public:
    SystemTimer() {
        QObject::connect(this, &QTimer::timeout, this, [this] { fireTimer(id); });
    }
    quintptr id = 0;
};

// Stopped timers of this thread, kept for its next SetTimer: a caller that switches a timer off
// and on around every command (a keep-alive timer) then makes and frees no object each time.
struct IdleTimers {
    static constexpr size_t kept = 4;
    std::vector<SystemTimer*> list;
    ~IdleTimers() {
        for (SystemTimer* timer : list)
            delete timer;
    }
};
thread_local IdleTimers idleTimers;

} // namespace

WindowHandle CreateMessageWindow(const QString& className, const QString& windowName) {
    if (!QCoreApplication::instance()) return 0;
    auto& w = windows();
    QMutexLocker lock(&w.mutex);
    WindowHandle h = w.next++;
    auto* window = new MessageWindow(h, className, windowName);
    w.byHandle.insert(h, window);
    return h;
}

bool DestroyMessageWindow(WindowHandle window) {
    MessageWindow* obj = nullptr;
    {
        auto& w = windows();
        QMutexLocker lock(&w.mutex);
        obj = w.byHandle.take(window);
    }
    if (!obj) return false;
    obj->destroyed = true;
    if (obj->dispatchDepth == 0) {
        if (obj->thread() == QThread::currentThread())
            delete obj;
        else
            obj->deleteLater();
    }
    return true;
}

bool IsWindow(WindowHandle window) {
    return windowOf(window) != nullptr;
}

QString WindowClassName(WindowHandle window) {
    auto* obj = windowOf(window);
    return obj ? obj->className : QString();
}

QString WindowName(WindowHandle window) {
    auto* obj = windowOf(window);
    return obj ? obj->windowName : QString();
}

WindowProcedure SetWindowProcedure(WindowHandle window, WindowProcedure procedure) {
    auto* obj = windowOf(window);
    if (!obj || !procedure) return {};
    WindowProcedure previous = std::move(obj->procedure);
    obj->procedure = std::move(procedure);
    return previous;
}

LResult CallWindowProcedure(const WindowProcedure& procedure, WindowHandle window, quint32 message,
                            WParam wParam, LParam lParam) {
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

bool PostMessage(WindowHandle window, quint32 message, WParam wParam, LParam lParam) {
    auto& w = windows();
    // Held while posting, so the window cannot be deleted between the look-up and the post.
    QMutexLocker lock(&w.mutex);
    auto* obj = w.byHandle.value(window, nullptr);
    if (!obj) return false;
    if (pollingAtLevel >= 0 && obj->thread() == QThread::currentThread() &&
        QThread::currentThread()->loopLevel() == pollingAtLevel) {
        localMessages.push_back({window, message, wParam, lParam});
        return true;
    }
    QCoreApplication::postEvent(obj, new MessageEvent(message, wParam, lParam));
    return true;
}

quint32 RegisterWindowMessage(const QString& name) {
    if (name.isEmpty()) return 0;
    auto& r = registeredMessages();
    QMutexLocker lock(&r.mutex);
    const QString key = name.toCaseFolded();
    auto it = r.byName.constFind(key);
    if (it != r.byName.constEnd()) return *it;
    if (r.next > LastRegisteredMessage) return 0;
    quint32 id = r.next++;
    r.byName.insert(key, id);
    return id;
}

quintptr SetTimer(quint32 intervalMs, TimerProcedure procedure) {
    if (!QCoreApplication::instance() || !procedure) return 0;
    const double scaled = static_cast<double>(intervalMs) * timerScale.load();
    const int effective = scaled < 1.0            ? 1
                          : scaled > 2147483647.0 ? 2147483647
                                                  : static_cast<int>(scaled + 0.5);

    auto& t = timers();
    QMutexLocker lock(&t.mutex);
    quintptr id = t.next++;
    while (id == 0 || t.byId.contains(id))
        id = t.next++;
    SystemTimer* timer = nullptr;
    if (idleTimers.list.empty()) {
        timer = new SystemTimer;
    } else {
        timer = idleTimers.list.back();
        idleTimers.list.pop_back();
    }
    timer->id = id;
    timer->setInterval(effective);
    timer->setTimerType(effective < 50 ? Qt::PreciseTimer : Qt::CoarseTimer);
    t.byId.insert(id, TimerEntry{timer, std::make_shared<TimerProcedure>(std::move(procedure))});
    timer->start();
    return id;
}

bool KillTimer(quintptr timerId) {
    SystemTimer* timer = nullptr;
    {
        auto& t = timers();
        QMutexLocker lock(&t.mutex);
        auto it = t.byId.find(timerId);
        if (it == t.byId.end()) return false;
        timer = it->timer;
        t.byId.erase(it);
    }
    if (timer->thread() == QThread::currentThread()) {
        // Kept for the next SetTimer, or freed at once, unless its own callback is still on the
        // stack: a caller that starts and stops timers for every command without returning to
        // the event loop must not pile up pending deletions.
        timer->stop();
        timer->id = 0;
        if (firingTimers.contains(timerId))
            timer->deleteLater();
        else if (idleTimers.list.size() < IdleTimers::kept)
            idleTimers.list.push_back(timer);
        else
            delete timer;
    } else {
        QMetaObject::invokeMethod(
            timer,
            [timer] {
                timer->stop();
                timer->deleteLater();
            },
            Qt::QueuedConnection);
    }
    return true;
}

void SetTimerScale(double factor) {
    timerScale.store(factor > 0 ? factor : 1.0);
}

double TimerScale() {
    return timerScale.load();
}

quint32 TickCount() {
    using namespace std::chrono;
    return static_cast<quint32>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void DoEvents() {
    if (!QCoreApplication::instance()) return;
    deliverLocalMessages();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool WaitForEvents(int maxMs) {
    if (!QCoreApplication::instance()) return false;
    // Messages kept by an outer wait come first, in their order; they are the event this wait
    // was for.
    if (!localMessages.empty()) {
        deliverLocalMessages();
        return true;
    }
    if (maxMs <= 0) {
        DoEvents();
        return false;
    }
    // A one-shot timer bounds the wait; anything else that wakes the loop first counts as an
    // event. A waiting loop calls this thousands of times a second, so the thread keeps one
    // timer instead of making one per pass, and leaves it running after the pass: a later pass
    // whose bound it still keeps (it runs out within maxMs) does not set it again.
    struct Bound {
        QTimer timer;
        bool timedOut = false;
        quint64 waits = 0;
        Bound() {
            timer.setSingleShot(true);
            timer.setTimerType(Qt::PreciseTimer);
            QObject::connect(&timer, &QTimer::timeout, &timer, [this] { timedOut = true; });
            if (auto* dispatcher = QAbstractEventDispatcher::instance())
                QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &timer,
                                 [] { spillLocalMessages(); });
        }
    };
    thread_local std::unique_ptr<Bound> bound;
    if (!bound) bound = std::make_unique<Bound>();
    Bound& b = *bound;
    const quint64 wait = ++b.waits;
    b.timedOut = false;
    if (!b.timer.isActive() || b.timer.remainingTime() > maxMs) b.timer.start(maxMs);
    {
        const int outer = pollingAtLevel;
        pollingAtLevel = QThread::currentThread()->loopLevel();
        struct Restore {
            int level;
            ~Restore() { pollingAtLevel = level; }
        } restore{outer};
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    // A wait nested in an event handled above took the timer over: this one woke for that
    // event.
    const bool woke = b.waits != wait || !b.timedOut || !localMessages.empty();
    // What the events handled above posted (a socket's notification message above all) is
    // delivered now; sockets and timers were just polled, so no second poll is needed.
    deliverLocalMessages();
    QCoreApplication::sendPostedEvents();
    return woke;
}

} // namespace platform::msgloop
