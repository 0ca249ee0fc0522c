/*
 * Checks which events of a widget an owner is shown, before and after the widget's own handling,
 * and how the owner can stop them. The fixture joins a Subclasser, a Window that logs the user
 * events it gets, and an Owner that logs its callbacks; a test attaches the window, picks
 * messages, sends events and compares the two logs. Attaching has to come before picking messages,
 * as picking for an unattached widget is an error. Errors appear as message boxes, which a test
 * scripts before the call that raises them, and fatal ones also raise a counter.
 */
#include "platform/widgets/Subclasser.h"
#include "platform/widgets/modSubclassFactory.h"

#include "Script.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr int Msg = QEvent::User + 1;

QEvent::Type type(int n) {
    return QEvent::Type(n);
}

// A window that takes the user messages below 2000 and leaves the others.
class Window : public QWidget {
public:
    // Logs user events only, so the widget's ordinary events can't disturb the comparisons.
    QList<int> seen;
    std::function<void()> whileHandling;

protected:
    bool event(QEvent* e) override {
        if (e->type() >= QEvent::User && e->type() < QEvent::MaxUser) {
            seen << int(e->type());
            // The hook is emptied before it runs, so an event it sends to this same window doesn't
            // start it again.
            if (whileHandling) std::exchange(whileHandling, nullptr)();
            // This becomes the result the after-call sees. QEvent::User is 1000, so Msg (1001)
            // gives true and User + 2500 (3500) gives false.
            return e->type() < QEvent::User + 2000;
        }
        return QWidget::event(e);
    }
};

struct Call {
    bool before;
    int msg;
    long result;
    bool operator==(const Call&) const = default;
};

class Owner : public ISubclasser {
public:
    QList<Call> calls;
    std::function<void(bool, bool&, long&)> answer;
    void WndProc(bool bBefore, bool& bHandled, long& lReturn, QWidget*, int uMsg, QEvent*) override {
        // Logged before answer runs, so result is the value passed in, not one that answer sets.
        calls << Call{bBefore, uMsg, lReturn};
        if (answer) answer(bBefore, bHandled, lReturn);
    }
};

class SubclasserTest : public ::testing::Test {
protected:
    // The callback only counts, so the test goes on after a fatal error. fatals is declared before
    // sc and is therefore set up before anything can raise it.
    SubclasserTest() : sc([this] { ++fatals; }) {}
    bool send(int msg) {
        QEvent e(type(msg));
        return QCoreApplication::sendEvent(&w, &e);
    }
    int fatals = 0;
    Subclasser sc;
    Window w;
    Owner owner;
};

} // namespace

TEST_F(SubclasserTest, OnlyTheChosenMessagesReachTheOwner) {
    ASSERT_TRUE(sc.Subclass(&w, &owner));
    sc.AddMsg(&w, Msg, Subclasser::MSG_BEFORE_AND_AFTER);
    send(Msg + 1); // in neither table
    EXPECT_TRUE(owner.calls.isEmpty());
    send(Msg);
    send(QEvent::User + 2500); // one the window leaves
    // Before with nothing yet, after with the window's own result.
    EXPECT_EQ(owner.calls, (QList<Call>{{true, Msg, 0}, {false, Msg, 1}}));
    // The tables decide only what the owner hears; the window gets all three events.
    EXPECT_EQ(w.seen, (QList<int>{Msg + 1, Msg, QEvent::User + 2500}));

    owner.calls.clear();
    sc.AddMsg(&w, QEvent::User + 2500, Subclasser::MSG_AFTER);
    send(QEvent::User + 2500);
    EXPECT_EQ(owner.calls, (QList<Call>{{false, QEvent::User + 2500, 0}}));
}

TEST_F(SubclasserTest, AHandledBeforeCallStopsTheEvent) {
    sc.Subclass(&w, &owner);
    sc.AddMsg(&w, Msg, Subclasser::MSG_BEFORE_AND_AFTER);
    owner.answer = [](bool before, bool& handled, long& result) {
        if (before) {
            handled = true;
            result = 5;
        }
    };
    send(Msg);
    EXPECT_TRUE(w.seen.isEmpty());
    EXPECT_EQ(owner.calls.size(), 1); // no after-call either

    // With real input: a box whose key presses are handled before it sees them.
    QLineEdit box;
    Owner keys;
    // Setting handled only in the before-call keeps the key press from the box. Each character
    // also sends a release, which isn't in the table, so "abc" makes 3 calls.
    keys.answer = [](bool before, bool& handled, long&) { handled = before; };
    sc.Subclass(&box, &keys);
    sc.AddMsg(&box, QEvent::KeyPress, Subclasser::MSG_BEFORE);
    QTest::keyClicks(&box, "abc");
    EXPECT_EQ(box.text(), "");
    EXPECT_EQ(keys.calls.size(), 3);
    // Removes the entry but leaves the box attached; with no entry left, typing works as usual.
    sc.DelMsg(&box, QEvent::KeyPress, Subclasser::MSG_BEFORE);
    QTest::keyClicks(&box, "abc");
    EXPECT_EQ(box.text(), "abc");
}

TEST_F(SubclasserTest, AllMessagesAndThenOneMessage) {
    sc.Subclass(&w, &owner);
    sc.AddMsg(&w, Subclasser::ALL_MESSAGES, Subclasser::MSG_BEFORE);
    send(Msg + 7);
    send(Msg + 8);
    EXPECT_EQ(owner.calls.size(), 2);
    sc.AddMsg(&w, Msg + 8, Subclasser::MSG_BEFORE); // the table now holds only this one
    owner.calls.clear();
    send(Msg + 7);
    send(Msg + 8);
    EXPECT_EQ(owner.calls, (QList<Call>{{true, Msg + 8, 0}}));
}

TEST_F(SubclasserTest, The33rdEntryIsRefused) {
    uiseam::Script ui;
    const QString overflow = "Message table overflow. Either increase the value of Const MSG_ENTRIES or use "
                             "ALL_MESSAGES instead of specific message values.";
    sc.Subclass(&w, &owner);
    // Fills all 32 slots with Msg to Msg + 31, so Msg + 32 below is the 33rd entry.
    for (int i = 0; i < 32; ++i)
        sc.AddMsg(&w, Msg + i, Subclasser::MSG_BEFORE);
    ui.message(uiseam::text(overflow)).title("Error in Subclasser.zAddMsg").icon(uiseam::Icon::Exclamation);
    sc.AddMsg(&w, Msg + 32, Subclasser::MSG_BEFORE);
    send(Msg + 32);
    EXPECT_TRUE(owner.calls.isEmpty());
    // An overflow is reported, but the program goes on.
    EXPECT_EQ(fatals, 0);
    // A full table refuses even a message it holds, and even with an emptied slot.
    ui.message(uiseam::text(overflow));
    sc.AddMsg(&w, Msg, Subclasser::MSG_BEFORE);
    sc.DelMsg(&w, Msg + 5, Subclasser::MSG_BEFORE);
    ui.message(uiseam::text(overflow));
    sc.AddMsg(&w, Msg + 32, Subclasser::MSG_BEFORE);
    send(Msg + 5);
    send(Msg + 32);
    send(Msg + 31);
    // Msg + 31 sits in the last slot, behind the emptied one, so the lookup has to go on past the
    // gap to find it.
    EXPECT_EQ(owner.calls, (QList<Call>{{true, Msg + 31, 0}}));
    // The after table is a table of its own.
    sc.AddMsg(&w, Msg + 32, Subclasser::MSG_AFTER);
    send(Msg + 32);
    EXPECT_EQ(owner.calls.last(), (Call{false, Msg + 32, 1}));
}

TEST_F(SubclasserTest, AFreedSlotIsReusedAndTheWalkStopsAtIt) {
    uiseam::Script ui;
    sc.Subclass(&w, &owner);
    sc.AddMsg(&w, Msg, Subclasser::MSG_BEFORE);
    sc.AddMsg(&w, Msg + 1, Subclasser::MSG_BEFORE);
    // Leaves slot 1 empty and Msg + 1 in slot 2. The next AddMsg takes the empty slot before it
    // meets the copy behind it, which is how the duplicate comes about.
    sc.DelMsg(&w, Msg, Subclasser::MSG_BEFORE);
    sc.AddMsg(&w, Msg + 1, Subclasser::MSG_BEFORE); // fills slot 1: the message is there twice
    sc.DelMsg(&w, Msg + 1, Subclasser::MSG_BEFORE); // one of the two goes
    send(Msg + 1);
    EXPECT_EQ(owner.calls.size(), 1);
    // Two slots in use, one of them empty again: 31 more fit (the first in the empty slot),
    // the 32nd does not.
    for (int i = 0; i < 31; ++i)
        sc.AddMsg(&w, Msg + 100 + i, Subclasser::MSG_BEFORE);
    ui.message(testing::StartsWith("Message table overflow."));
    sc.AddMsg(&w, Msg + 200, Subclasser::MSG_BEFORE);

    // The box shows the number in hexadecimal: 1000 is &H3E8. The after table never got an entry
    // here, so the search must fail.
    ui.message("Message &H3E8 not found in table.")
        .title("Error in Subclasser.zDelMsg")
        .icon(uiseam::Icon::Exclamation);
    sc.DelMsg(&w, 1000, Subclasser::MSG_AFTER);
}

TEST_F(SubclasserTest, DetachingInsideAMessageWaitsForTheWindowsOwnHandling) {
    sc.Subclass(&w, &owner);
    sc.AddMsg(&w, Msg, Subclasser::MSG_BEFORE_AND_AFTER);
    owner.answer = [this](bool before, bool&, long&) {
        // handled stays false, so detaching alone doesn't keep the event from the window.
        if (before) sc.UnSubclass(&w);
    };
    send(Msg);
    EXPECT_EQ(w.seen, QList<int>{Msg});                    // the message still reached the window
    EXPECT_EQ(owner.calls, (QList<Call>{{true, Msg, 0}})); // but no after-call
    EXPECT_FALSE(sc.isSubclassed(&w));
    send(Msg);
    EXPECT_EQ(owner.calls.size(), 1);

    // Detached from a message nested in another of the same window: the window's handling of
    // the outer one still runs, and nothing more reaches the owner.
    Window v;
    Owner o;
    sc.Subclass(&v, &o);
    sc.AddMsg(&v, Msg, Subclasser::MSG_AFTER);
    sc.AddMsg(&v, Msg + 1, Subclasser::MSG_BEFORE_AND_AFTER);
    // The outer Msg has only an after entry, so the window handles it first and runs this hook.
    // The inner Msg + 1 then makes the before-call that detaches, which drops the after-calls of
    // both events.
    v.whileHandling = [&] {
        QEvent inner(type(Msg + 1));
        o.answer = [&](bool before, bool&, long&) {
            if (before) sc.UnSubclass(&v);
        };
        QCoreApplication::sendEvent(&v, &inner);
    };
    QEvent outer(type(Msg));
    QCoreApplication::sendEvent(&v, &outer);
    EXPECT_EQ(v.seen, (QList<int>{Msg, Msg + 1}));
    EXPECT_EQ(o.calls, (QList<Call>{{true, Msg + 1, 0}}));
}

TEST_F(SubclasserTest, MisuseIsReportedAndTheFatalKindsEndTheProgram) {
    uiseam::Script ui;
    ui.message("Invalid window handle.").title("Error in Subclasser.Subclass").icon(uiseam::Icon::Critical);
    EXPECT_FALSE(sc.Subclass(nullptr, &owner));
    EXPECT_EQ(fatals, 1);

    sc.Subclass(&w, &owner);
    ui.message("Window handle is already subclassed.").title("Error in Subclasser.Subclass");
    EXPECT_FALSE(sc.Subclass(&w, &owner));
    EXPECT_EQ(fatals, 2);

    QWidget never;
    ui.message("Window handle isn't subclassed.")
        .title("Error in Subclasser.zMap_hWnd")
        .icon(uiseam::Icon::Critical);
    sc.AddMsg(&never, Msg, Subclasser::MSG_BEFORE);
    EXPECT_EQ(fatals, 3);

    // Detaches every window at once, so the calls below find nothing attached.
    sc.Terminate();
    EXPECT_FALSE(sc.isSubclassed(&w));
    ui.message("Subclassing hasn't been started.")
        .title("Error in Subclasser.UnSubclass")
        .icon(uiseam::Icon::Exclamation);
    sc.UnSubclass(&w);
    ui.message("Subclassing hasn't been started.").title("Error in Subclasser.UnSubAll");
    sc.Terminate();
    ui.message("Subclassing hasn't been started.")
        .title("Error in Subclasser.zMap_hWnd")
        .icon(uiseam::Icon::Critical);
    sc.AddMsg(&w, Msg, Subclasser::MSG_BEFORE);
    // UnSubclass and the second Terminate were reported without being fatal; only AddMsg took the
    // count from 3 to 4.
    EXPECT_EQ(fatals, 4);

    // Attaching again starts afresh.
    EXPECT_TRUE(sc.Subclass(&w, &owner));
}

TEST_F(SubclasserTest, AWindowThatGoesTakesItsRegistrationAlong) {
    auto* gone = new Window;
    sc.Subclass(gone, &owner);
    sc.Subclass(&w, &owner);
    // Deleted without UnSubclass: its registration must go by itself and leave that of w working.
    delete gone;
    EXPECT_FALSE(sc.isSubclassed(gone));
    EXPECT_TRUE(sc.isSubclassed(&w));
    sc.AddMsg(&w, Msg, Subclasser::MSG_BEFORE);
    send(Msg);
    EXPECT_EQ(owner.calls.size(), 1);
    // The shared one is one.
    EXPECT_EQ(&modSubclassFactory::GetSubclasser(), &modSubclassFactory::GetSubclasser());
}
