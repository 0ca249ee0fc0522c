/*
 * Drags items and groups of a real bar without a real pointer and checks drop positions, effects,
 * events and the resulting order. drag() sends a press and a move; the bar then starts its drag
 * through the injected runner, which calls the test's own function while the drag is active.
 * Inside that function over() and drop() call the bar's handlers directly. over() sets the drop
 * marker that a following drop() acts on, so the order of the two matters. When drag() returns,
 * the drag has ended and the markers are cleared.
 */
#include "BarGeometry.h"
#include "PinnedLook.h"
#include "ctxOutlookBar.h"
#include "platform/ui/Twips.h"

#include <QDrag>
#include <QMimeData>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using Edges = OBFrameLayout::Edges;

using navbartest::mid;

namespace {

// The value with the top bit set does not fit a signed 32-bit literal, hence the cast.
constexpr qint32 Move = 2, MoveAndScroll = qint32(0x80000002);

// Two keyed groups (the second holds a key of the first) and an empty third; a drag runs
// through an injected runner, which plays the pointer's part.
class DragDrop : public ::testing::Test {
public:
    void SetUp() override {
        navbartest::pinLook();
        bar.InitProperties();
        bar.resize(200, 300);
        // InitProperties() has left the bar with a first group; only the other two are added here.
        g1 = bar.Groups()->Item(1);
        g2 = bar.Groups()->Add(QStringLiteral("Two"));
        g3 = bar.Groups()->Add(QStringLiteral("Three"));
        fill();
        // Time belongs to the test: the wait callback moves `now` forward instead of sleeping, so
        // waiting costs no real time.
        bar.setAnimationClock([this] { return now; }, [this](int ms) { now += ms; });
        bar.setOleDragMode(1);
        // Stands in for the blocking drag loop. Whatever happens in `during` happens mid-drag, and
        // the returned action is the result the bar sees, whatever over() or drop() answered.
        bar.setDragRunner([this](QDrag& d) {
            runs++;
            // The drag owns its data: what it held is looked at here.
            hadEmptyText = d.mimeData()->hasFormat(QStringLiteral("text/plain")) &&
                           d.mimeData()->data(QStringLiteral("text/plain")).isEmpty();
            if (during) during();
            return Qt::MoveAction;
        });
    }
    // The items afresh, the first group open.
    void fill() {
        for (const auto& [g, ks] : {std::pair{g1, QStringList{"a1", "a2", "a3", "a4"}},
                                    std::pair{g2, QStringList{"b1", "b2", "a2"}}}) {
            // The collection counts from 1 and closes up after a removal, so removing item 1 until
            // none is left empties it.
            while (g->GroupItems()->Count() > 0)
                g->GroupItems()->Remove(1);
            for (const QString& k : ks)
                g->GroupItems()->Add(k, nullptr, nullptr, k);
        }
        // A drag may have opened another group, and slotOf() finds only items that are shown.
        bar.setSelectedGroup(g1);
        bar.setScrollPos(0);
    }
    Edges slotOf(const OBButtonPtr& item) { return navbartest::slotOf(bar, item); }
    Edges headerOf(const OBButtonPtr& group) { return navbartest::headerOf(bar, group); }
    // sendEvent() delivers at once, so the bar has handled the event on return. A move names no
    // button of its own; the pressed one is only in `held`.
    void send(QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), QPointF(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&bar, &e);
    }
    // Presses at `from`, moves past the drag threshold and lets the runner do `what`.
    void drag(QPoint from, std::function<void()> what) {
        // The runner is called inside the second send(), so `what` is finished before drag()
        // returns and may capture the caller's locals by reference. If the bar refuses to drag,
        // `what` does not run at all, which is why tests also check `runs`.
        during = std::move(what);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, from + QPoint(0, 5), Qt::LeftButton);
        during = nullptr;
    }
    // The effect starts at 0, so a Move in the result was set by the bar. The handlers take twips,
    // hence the conversion from pixels.
    qint32 over(QPoint at, qint16 state = 2) {
        qint32 effect = 0;
        bar.UserControl_OLEDragOver(nullptr, effect, 1, 0, float(platform::ui::toTwips(at.x())),
                                    float(platform::ui::toTwips(at.y())), state);
        return effect;
    }
    void drop(QPoint at) {
        qint32 effect = Move;
        bar.UserControl_OLEDragDrop(nullptr, effect, 1, 0, float(platform::ui::toTwips(at.x())),
                                    float(platform::ui::toTwips(at.y())));
    }
    QStringList keys(const OBButtonPtr& g) {
        QStringList k;
        for (const auto& b : g->GroupItems()->NewEnum())
            k << b->Key();
        return k;
    }

    ctxOutlookBar bar;
    OBButtonPtr g1, g2, g3;
    qint64 now = 1000;
    int runs = 0;
    bool hadEmptyText = false;
    std::function<void()> during;
};

TEST_F(DragDrop, ItemPositionsFollowTheGapsBetweenItems) {
    const auto items = g1->GroupItems();
    const Edges s1 = slotOf(items->Item(1)), s2 = slotOf(items->Item(2));
    struct Case {
        const char* name;
        QPoint at;
        // The position is the number of items above the gap: 0 before the first, 2 between the
        // second and third, -1 for no drop position.
        qint32 position, effect;
    };
    const std::vector<Case> cases = {
        {"middle of an item", mid(s2), -1, 0},
        {"between the second and third", {mid(s2).x(), s2.b}, 2, Move},
        {"top edge of the first", {mid(s1).x(), s1.t + 1}, 0, Move},
        {"between the first and second", {mid(s1).x(), s1.b}, 1, Move},
    };
    int overEvents = 0;
    QList<qint16> states;
    QObject::connect(&bar, &ctxOutlookBar::OLEDragOver,
                     [&](QMimeData*&, qint32&, qint16&, qint16&, float&, float&, qint16& st) {
                         ++overEvents;
                         states << st;
                     });
    qint32 allowed = 0;
    QObject::connect(&bar, &ctxOutlookBar::OLEStartDrag, [&](QMimeData*&, qint32& a) { allowed = a; });
    QList<qint32> completed;
    QObject::connect(&bar, &ctxOutlookBar::OLECompleteDrag, [&](qint32& e) { completed << e; });
    drag(mid(slotOf(items->Item(3))), [&] {
        EXPECT_EQ(bar.draggedButton(), items->Item(3));
        // Once the drag has begun the item counts as dragged and no longer as pressed.
        EXPECT_EQ(bar.pressedButton(), nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(over(c.at), c.effect);
            EXPECT_EQ(bar.DropHighlightIdx(), c.position);
        }
    });
    // Without a run the checks inside the function above would have been skipped unnoticed.
    ASSERT_EQ(runs, 1);
    EXPECT_EQ(allowed, MoveAndScroll);
    EXPECT_TRUE(hadEmptyText);
    EXPECT_EQ(overEvents, int(cases.size()));
    EXPECT_EQ(completed, QList<qint32>{Move});
    // The last case left the marker at 1 and nothing was dropped, so the end of the drag itself
    // cleared it.
    EXPECT_EQ(bar.DropHighlightIdx(), -1);
    EXPECT_EQ(bar.draggedButton(), nullptr);
}

TEST_F(DragDrop, RestingOnAClosedHeaderOpensItAndAnEmptyGroupTakesPositionZero) {
    drag(mid(slotOf(g1->GroupItems()->Item(1))), [&] {
        EXPECT_EQ(over(mid(headerOf(g3))), Move);
        EXPECT_EQ(bar.SelectedGroup(), g3);
        // Read only now, because the inner area is that of the group just opened. It has no items,
        // so its middle counts as position 0 and not as the middle of an item.
        const Edges area = bar.pFrameGeometry(0, nullptr).upper.inner;
        EXPECT_EQ(over({(area.l + area.r) / 2, (area.t + area.b) / 2}), Move);
        EXPECT_EQ(bar.DropHighlightIdx(), 0);
        // Over the open group's header nothing changes.
        qint32 before = bar.DropHighlightIdx();
        over(mid(headerOf(g3)));
        EXPECT_EQ(bar.SelectedGroup(), g3);
        EXPECT_EQ(bar.DropHighlightIdx(), before);
    });
}

TEST_F(DragDrop, DropsMoveKeepOrRefuse) {
    struct Case {
        const char* name;
        QString dragged;
        bool intoSecond;
        int gap; // drop after this visible item of the target (0 before the first)
        bool cancel;
        QStringList first, second;
    };
    const QStringList g1Keys{"a1", "a2", "a3", "a4"}, g2Keys{"b1", "b2", "a2"};
    const std::vector<Case> cases = {
        {"within the group", "a1", false, 3, false, {"a2", "a3", "a1", "a4"}, g2Keys},
        {"right after itself", "a2", false, 2, false, g1Keys, g2Keys},
        {"across groups", "a1", true, 0, false, {"a2", "a3", "a4"}, {"a1", "b1", "b2", "a2"}},
        {"host cancels", "a1", true, 1, true, g1Keys, g2Keys},
        {"same key in the target", "a2", true, 1, false, g1Keys, g2Keys},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases move items, so each one starts from the full key lists again.
        fill();
        bool cancel = c.cancel;
        int asked = 0;
        auto conn = QObject::connect(&bar, &ctxOutlookBar::OLEBeforeMove, [&](OBButtonPtr, qint32, bool& cl) {
            ++asked;
            cl = cancel;
        });
        // Held by pointer because the key a2 exists in both groups; Parent() can then tell where
        // this very item ended up.
        const OBButtonPtr moving = g1->GroupItems()->Item(c.dragged);
        drag(mid(slotOf(moving)), [&] {
            // Opens the second group first, since slotOf() reports a failure for items of a closed
            // one.
            if (c.intoSecond) over(mid(headerOf(g2)));
            const OBButtonPtr target = c.intoSecond ? g2 : g1;
            const auto items = target->GroupItems();
            // Gap 0 has no item before it, so the first item's top edge is used; other gaps use
            // the bottom edge of the item they follow. Gap 3 with a1 dragged lies below a3 and
            // gives a2, a3, a1, a4.
            const Edges s = slotOf(items->Item(std::max(c.gap, 1)));
            const QPoint at = c.gap == 0 ? QPoint(mid(s).x(), s.t + 1) : QPoint(mid(s).x(), s.b);
            const qint32 effect = over(at);
            if (QString(c.name) == QLatin1String("same key in the target")) {
                EXPECT_EQ(effect, 0);
                EXPECT_EQ(bar.DropHighlightIdx(), -1);
                // Even a position the host forces finds the key before anything moves.
                bar.setDropHighlightIdx(1);
            }
            drop(at);
        });
        // The handler captures locals of this iteration, and the bar outlives them.
        QObject::disconnect(conn);
        EXPECT_EQ(keys(g1), c.first);
        EXPECT_EQ(keys(g2), c.second);
        EXPECT_EQ(moving->Parent(), c.first.contains(c.dragged) ? g1 : g2);
        EXPECT_EQ(bar.DropHighlightIdx(), -1) << "the markers are cleared at the end";
    }
}

TEST_F(DragDrop, GroupsDragOnlyWhenAllowed) {
    drag(mid(headerOf(g3)), [] {});
    EXPECT_EQ(runs, 0);
    bar.setAllowGroupDrag(true);
    const Edges h3 = headerOf(g3);
    drag(mid(headerOf(g1)), [&] {
        EXPECT_EQ(over({mid(h3).x(), h3.t}), Move);
        // Two groups lie above the gap at the top of the third header. Taking the first one out
        // moves g2 up to 1, so g1 lands at 2.
        EXPECT_EQ(bar.GroupHighlightIdx(), 2);
        drop({mid(h3).x(), h3.t});
    });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(bar.Groups()->Item(1), g2);
    EXPECT_EQ(bar.Groups()->Item(2), g1);
    EXPECT_EQ(bar.GroupHighlightIdx(), -1);
    // Next to itself there is no position.
    drag(mid(headerOf(g3)), [&] {
        // The group above is now g1, and the gap between it and g3 would leave g3 where it is, so
        // it is refused. Items differ: the gap beside the dragged item is accepted.
        EXPECT_EQ(over({mid(h3).x(), headerOf(g3).t}), 0);
        EXPECT_EQ(bar.GroupHighlightIdx(), -1);
    });
}

} // namespace
