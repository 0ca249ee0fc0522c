#include "platform/msgloop/MessageLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace platform::msgloop;

namespace {

// Pumps until the condition holds; the deadline only keeps a broken loop from hanging the test.
template <class F> bool pumpUntil(F done, int guardMs = 10000) {
    QDeadlineTimer guard(guardMs);
    while (!done()) {
        if (guard.hasExpired()) return false;
        WaitForEvents(5);
    }
    return true;
}

struct Received {
    quint32 message;
    WParam wParam;
    LParam lParam;
    QThread* thread;
};

class Window {
public:
    Window() : handle(CreateMessageWindow(QStringLiteral("STATIC"), QStringLiteral("TEST_WINDOW"))) {
        previous = SetWindowProcedure(handle, [this](WindowHandle, quint32 m, WParam w, LParam l) -> LResult {
            received.push_back({m, w, l, QThread::currentThread()});
            return 0;
        });
    }
    ~Window() { DestroyMessageWindow(handle); }
    WindowHandle handle;
    WindowProcedure previous;
    std::vector<Received> received;
};

TEST(MessageWindow, PostedMessagesArriveInOrderOnTheOwningThreadFromAnyThread) {
    Window w;
    ASSERT_NE(w.handle, 0u);
    EXPECT_TRUE(IsWindow(w.handle));
    EXPECT_EQ(WindowClassName(w.handle), QStringLiteral("STATIC"));
    EXPECT_EQ(WindowName(w.handle), QStringLiteral("TEST_WINDOW"));

    constexpr int perSource = 500;
    for (int i = 0; i < perSource; ++i)
        ASSERT_TRUE(PostMessage(w.handle, 0x400, i, -i));
    std::thread other([&] {
        for (int i = 0; i < perSource; ++i)
            PostMessage(w.handle, 0x401, i, i);
    });
    other.join();
    EXPECT_TRUE(w.received.empty()) << "nothing is delivered before the thread pumps";
    ASSERT_TRUE(pumpUntil([&] { return w.received.size() == 2 * perSource; }));

    WParam nextMain = 0;
    WParam nextOther = 0;
    for (const Received& r : w.received) {
        EXPECT_EQ(r.thread, QCoreApplication::instance()->thread());
        if (r.message == 0x400) {
            EXPECT_EQ(r.wParam, nextMain);
            EXPECT_EQ(r.lParam, -static_cast<LParam>(nextMain));
            ++nextMain;
        } else {
            EXPECT_EQ(r.wParam, nextOther++);
        }
    }
    // Everything this thread posted came before what the other thread posted after it.
    EXPECT_EQ(w.received.front().message, 0x400u);
    EXPECT_EQ(w.received.back().message, 0x401u);
}

TEST(MessageWindow, ReplacedProcedureForwardsToThePreviousOneAndCanBeGivenBack) {
    const WindowHandle h = CreateMessageWindow(QStringLiteral("STATIC"), QString());
    // The first procedure answers 0 to everything.
    std::vector<int> seen;
    WindowProcedure first = SetWindowProcedure(h, [&](WindowHandle, quint32 m, WParam, LParam) -> LResult {
        seen.push_back(static_cast<int>(m));
        return 7;
    });
    ASSERT_TRUE(first);
    EXPECT_EQ(CallWindowProcedure(first, h, 0x10, 0, 0), 0);

    WindowProcedure counting;
    WindowProcedure second =
        SetWindowProcedure(h, [&](WindowHandle win, quint32 m, WParam w, LParam l) -> LResult {
            if (m == 0x500) return 1;
            return CallWindowProcedure(counting, win, m, w, l);
        });
    counting = second;
    PostMessage(h, 0x500, 0, 0);
    PostMessage(h, 0x501, 0, 0);
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen, std::vector<int>{0x501});

    // Putting the earlier procedure back: it sees everything again.
    EXPECT_TRUE(SetWindowProcedure(h, second));
    PostMessage(h, 0x500, 0, 0);
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen.back(), 0x500);

    EXPECT_FALSE(SetWindowProcedure(h, WindowProcedure())) << "an empty procedure is refused";
    EXPECT_TRUE(DestroyMessageWindow(h));
    EXPECT_FALSE(SetWindowProcedure(h, second)) << "unknown window";
}

TEST(MessageWindow, DestroyedWindowGetsNothingMoreAndItsHandleIsNeverReused) {
    int delivered = 0;
    WindowHandle h = CreateMessageWindow(QStringLiteral("STATIC"), QString());
    SetWindowProcedure(h, [&](WindowHandle self, quint32 m, WParam, LParam) -> LResult {
        ++delivered;
        if (m == 0x600) DestroyMessageWindow(self); // from inside its own procedure
        return 0;
    });
    PostMessage(h, 0x600, 0, 0);
    PostMessage(h, 0x601, 0, 0); // queued behind the one that destroys the window
    ASSERT_TRUE(pumpUntil([&] { return delivered >= 1; }));
    for (int i = 0; i < 5; ++i)
        DoEvents();
    EXPECT_EQ(delivered, 1);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(PostMessage(h, 0x601, 0, 0));
    EXPECT_FALSE(DestroyMessageWindow(h));

    const WindowHandle next = CreateMessageWindow(QStringLiteral("STATIC"), QString());
    EXPECT_NE(next, h);
    DestroyMessageWindow(next);
}

TEST(RegisteredMessages, SameNameSameIdForTheWholeProcess) {
    const quint32 a = RegisterWindowMessage(QStringLiteral("tw.test.Alpha"));
    const quint32 b = RegisterWindowMessage(QStringLiteral("tw.test.Beta"));
    EXPECT_GE(a, FirstRegisteredMessage);
    EXPECT_LE(a, LastRegisteredMessage);
    EXPECT_NE(a, b);
    EXPECT_EQ(RegisterWindowMessage(QStringLiteral("TW.TEST.ALPHA")), a);
    quint32 fromThread = 0;
    std::thread t([&] { fromThread = RegisterWindowMessage(QStringLiteral("tw.test.Beta")); });
    t.join();
    EXPECT_EQ(fromThread, b);
    EXPECT_EQ(RegisterWindowMessage(QString()), 0u);
}

TEST(ThreadTimers, FireRepeatedlyWithTheirIdUntilKilledFromTheirOwnCallback) {
    ScopedTimerScale fast(0.001); // 60 s become 60 ms
    std::vector<quintptr> ids;
    quintptr id = 0;
    id = SetTimer(60000, [&](WindowHandle window, quint32 message, quintptr timerId, quint32) {
        EXPECT_EQ(window, 0u);
        EXPECT_EQ(message, TimerMessage);
        ids.push_back(timerId);
        if (ids.size() == 3) {
            EXPECT_TRUE(KillTimer(timerId));
        }
    });
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(pumpUntil([&] { return ids.size() == 3; }));
    EXPECT_EQ(ids, (std::vector<quintptr>{id, id, id}));
    // Killed: no later tick arrives, even while another timer runs on.
    int other = 0;
    const quintptr second = SetTimer(1, [&](WindowHandle, quint32, quintptr, quint32) { ++other; });
    EXPECT_NE(second, id);
    ASSERT_TRUE(pumpUntil([&] { return other >= 5; }));
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_TRUE(KillTimer(second));
    EXPECT_FALSE(KillTimer(second));
    EXPECT_FALSE(KillTimer(0));
    EXPECT_EQ(SetTimer(10, TimerProcedure()), 0u);
}

// A timer switched off and on around every command: each start is a timer of its own, with its
// own id, interval and procedure, and one that was killed never fires again.
TEST(ThreadTimers, KilledAndStartedAgainEachStartFiresAsItsOwn) {
    ScopedTimerScale fast(0.001);
    std::vector<std::pair<int, quintptr>> fired; // (which start, id)
    std::vector<quintptr> started;
    for (int round = 0; round < 6; ++round) {
        const quintptr id = SetTimer(round % 2 == 0 ? 5000 : 20000,
                                     [&fired, round](WindowHandle, quint32, quintptr timerId, quint32) {
                                         fired.emplace_back(round, timerId);
                                     });
        ASSERT_NE(id, 0u);
        for (const quintptr earlier : started)
            EXPECT_NE(id, earlier);
        started.push_back(id);
        if (round < 5) {
            EXPECT_TRUE(KillTimer(id)); // killed before it could fire
        }
    }
    ASSERT_TRUE(pumpUntil([&] { return fired.size() >= 2; }));
    for (const auto& [round, id] : fired) {
        EXPECT_EQ(round, 5);
        EXPECT_EQ(id, started.back());
    }
    EXPECT_TRUE(KillTimer(started.back()));
    const size_t before = fired.size();
    DoEvents();
    QThread::msleep(60);
    DoEvents();
    EXPECT_EQ(fired.size(), before);
}

TEST(ThreadTimers, RunOnTheThreadThatStartedThem) {
    ScopedTimerScale fast(0.01);
    std::atomic<QThread*> firedOn{nullptr};
    QThread worker;
    worker.start();
    QObject anchor;
    anchor.moveToThread(&worker);
    std::atomic<quintptr> id{0};
    QMetaObject::invokeMethod(
        &anchor,
        [&] {
            id = SetTimer(1000, [&](WindowHandle, quint32, quintptr timerId, quint32) {
                firedOn = QThread::currentThread();
                KillTimer(timerId);
            });
        },
        Qt::BlockingQueuedConnection);
    ASSERT_NE(id.load(), 0u);
    QDeadlineTimer guard(10000);
    while (!firedOn.load() && !guard.hasExpired())
        QThread::msleep(2);
    worker.quit();
    worker.wait();
    EXPECT_EQ(firedOn.load(), &worker);
}

TEST(Pump, WaitForEventsBlocksUntilSomethingArrives) {
    Window w;
    // Nothing pending: the wait runs out.
    DoEvents();
    EXPECT_FALSE(WaitForEvents(1));

    // A message posted by another thread while this one waits wakes it and is delivered.
    std::thread poster([&] {
        QThread::msleep(20);
        PostMessage(w.handle, 0x700, 1, 2);
    });
    const bool woke = WaitForEvents(60000);
    poster.join();
    EXPECT_TRUE(woke);
    ASSERT_TRUE(pumpUntil([&] { return !w.received.empty(); }));
    EXPECT_EQ(w.received.front().message, 0x700u);

    // So does a due timer.
    ScopedTimerScale fast(0.001);
    int ticks = 0;
    const quintptr id = SetTimer(20000, [&](WindowHandle, quint32, quintptr, quint32) { ++ticks; });
    while (ticks == 0)
        ASSERT_TRUE(WaitForEvents(60000));
    KillTimer(id);

    // A short wait after the long ones is bounded by its own time, not by theirs.
    QElapsedTimer clock;
    clock.start();
    WaitForEvents(20);
    EXPECT_LT(clock.elapsed(), 30000);
}

TEST(Pump, DoEventsDeliversWhatIsPendingWithoutWaiting) {
    Window w;
    PostMessage(w.handle, 0x800, 0, 0);
    PostMessage(w.handle, 0x801, 0, 0);
    DoEvents();
    ASSERT_EQ(w.received.size(), 2u);
    EXPECT_EQ(w.received[0].message, 0x800u);
    EXPECT_EQ(w.received[1].message, 0x801u);
}

// Messages the thread posts to its own window while it waits (from a timer here, as from a
// socket's notification) arrive in order once the wait returns, after what was posted before
// the wait, and reach a loop nested in the posting procedure instead of waiting for the outer
// wait to end.
TEST(Pump, MessagesPostedDuringAWaitArriveInOrderAndReachNestedLoops) {
    struct Case {
        const char* name;
        // Runs in the timer's procedure after it posted 0x901 and 0x902; true when it saw both
        // delivered there.
        std::function<bool(Window&)> inProcedure;
        bool deliversInside;
    };
    const auto both = [](Window& w) { return w.received.size() >= 3; };
    const Case cases[] = {
        {"returns at once", [](Window&) { return false; }, false},
        {"nested event loop",
         [&](Window& w) {
             QEventLoop nested;
             QTimer::singleShot(10000, &nested, &QEventLoop::quit); // a guard only
             QTimer poll;
             QObject::connect(&poll, &QTimer::timeout, &nested, [&] {
                 if (both(w)) nested.quit();
             });
             poll.start(1);
             nested.exec();
             return both(w);
         },
         true},
        {"nested wait", [&](Window& w) { return pumpUntil([&] { return both(w); }); }, true},
        {"DoEvents",
         [&](Window& w) {
             DoEvents();
             return both(w);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        DoEvents();
        ASSERT_TRUE(PostMessage(w.handle, 0x900, 0, 0));
        bool fired = false;
        bool seenInside = false;
        const quintptr id = SetTimer(1, [&](WindowHandle, quint32, quintptr timer, quint32) {
            KillTimer(timer);
            if (fired) return;
            fired = true;
            PostMessage(w.handle, 0x901, 1, 0);
            PostMessage(w.handle, 0x902, 2, 0);
            seenInside = c.inProcedure(w);
        });
        ASSERT_NE(id, 0u);
        ASSERT_TRUE(pumpUntil([&] { return fired; }));
        // Delivered by the time the wait that ran the procedure returned: no further pumping.
        ASSERT_EQ(w.received.size(), 3u);
        EXPECT_EQ(w.received[0].message, 0x900u);
        EXPECT_EQ(w.received[1].message, 0x901u);
        EXPECT_EQ(w.received[2].message, 0x902u);
        EXPECT_EQ(seenInside, c.deliversInside);
    }
}

} // namespace
