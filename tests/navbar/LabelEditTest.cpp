/*
 * Checks editing captions in place on the bar. StartLabelEdit lays one QLineEdit over an item or a
 * group header, and a key, a loss of focus, a resize, a click or another edit ends it. A changed
 * text then goes through AfterLabelEdit, where the host may cancel or rewrite it, before it
 * becomes the caption. The fixture sends its events straight to the widgets and gives the bar a
 * clock of its own, so nothing here waits for real time.
 */
#include "BarGeometry.h"
#include "PinnedLook.h"
#include "ctxOutlookBar.h"
#include "platform/ui/PropertyBag.h"

#include <QLineEdit>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using Edges = OBFrameLayout::Edges;

namespace {

// Three groups of four items; short enough that the last items of a group need scrolling.
class LabelEditing : public ::testing::Test {
public:
    void SetUp() override {
        navbartest::pinLook();
        bar.InitProperties();
        bar.resize(200, 130);
        // The first group is there after InitProperties, so only two more are added.
        g1 = bar.Groups()->Item(1);
        g2 = bar.Groups()->Add(QStringLiteral("Two"));
        g3 = bar.Groups()->Add(QStringLiteral("Three"));
        for (const auto& g : {g1, g2, g3})
            for (int i = 1; i <= 4; ++i)
                g->GroupItems()->Add(QStringLiteral("Item %1").arg(i));
        // Waiting merely adds the milliseconds to now, so an animation reaches its end at once and
        // the slots can be measured right after a call.
        bar.setAnimationClock([this] { return now; }, [this](int ms) { now += ms; });
    }
    void edit(OBButtonPtr b) { bar.StartLabelEdit(b); }
    // Looked up anew on every call, because a new edit deletes the previous box and a stored
    // pointer would dangle.
    QLineEdit* box() { return bar.findChild<QLineEdit*>(QStringLiteral("LabelEdit")); }
    Edges slotOf(const OBButtonPtr& item) { return navbartest::slotOf(bar, item); }
    Edges headerOf(const OBButtonPtr& group) { return navbartest::headerOf(bar, group); }
    // The buttons of a mouse event describe the state after it, so the left button is listed for a
    // press but not for a release. sendEvent returns once the bar has handled the event.
    void press(QPoint at, QEvent::Type type) {
        QMouseEvent e(type, QPointF(at), QPointF(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&bar, &e);
    }
    void click(QPoint at) {
        press(at, QEvent::MouseButtonPress);
        press(at, QEvent::MouseButtonRelease);
    }

    // Public, because the lambdas in the route table reach the bar and groups through a
    // LabelEditing reference, which protected access would refuse even inside a derived test
    // class.
    ctxOutlookBar bar;
    OBButtonPtr g1, g2, g3;
    qint64 now = 1000;
};

TEST_F(LabelEditing, ItemOfAClosedGroupOpensScrollsInAndKeepsItsCaption) {
    const OBButtonPtr target = g2->GroupItems()->Item(4);
    // The target lies in a closed group and is its last item, so the edit must first open the
    // group and then scroll before there is a slot for the box.
    ASSERT_EQ(bar.SelectedGroup(), g1);
    edit(target);
    EXPECT_EQ(bar.SelectedGroup(), g2);
    EXPECT_GT(bar.scrollPos(), 0);
    EXPECT_EQ(bar.editedButton(), target);
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box(), bar.labelEditBox());
    EXPECT_FALSE(box()->isHidden());
    EXPECT_FALSE(box()->hasFrame());
    EXPECT_EQ(box()->text(), QStringLiteral("Item 4"));
    EXPECT_EQ(box()->selectedText(), QStringLiteral("Item 4"));
    // The box sits over the item's slot, inside its left and right edges.
    const Edges s = slotOf(target);
    const QRect r = box()->geometry();
    EXPECT_GE(r.left(), s.l);
    EXPECT_LE(r.right(), s.r);
    EXPECT_GE(r.center().y(), s.t);
    EXPECT_LT(r.center().y(), s.b);
    // A host read and a save made mid-edit still see the caption.
    EXPECT_EQ(target->Caption(), QStringLiteral("Item 4"));
    // Painting blanks the caption during an edit, but only in the picture: a save at this moment
    // must still hold "Item 4".
    platform::ui::PropertyBag bag;
    bar.WriteProperties(bag);
    ctxOutlookBar reread;
    reread.ReadProperties(bag);
    EXPECT_EQ(reread.Groups()->Item(2)->GroupItems()->Item(4)->Caption(), QStringLiteral("Item 4"));
    // A second edit deletes the first box.
    QPointer<QLineEdit> first = box();
    edit(g2->GroupItems()->Item(1));
    // A QPointer turns null when its object is destroyed. No event loop runs in between, so the
    // old box has to be deleted before StartLabelEdit returns.
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(bar.findChildren<QLineEdit*>().size(), 1);
}

// Three pictures of the same slot are compared: during the edit, after Escape with the caption
// back, and with an empty caption. The first and the last must match, so an edited item is drawn
// as if it had no text.
TEST_F(LabelEditing, PaintingLeavesTheEditedCaptionBlank) {
    const OBButtonPtr target = g1->GroupItems()->Item(2);
    edit(target);
    const Edges s = slotOf(target);
    const QRect slot(s.l, s.t, s.r - s.l, s.b - s.t);
    bar.pPaintControl(0, nullptr);
    const QImage editing = bar.persistentImage().copy(slot);
    QTest::keyClick(box(), Qt::Key_Escape);
    bar.pPaintControl(0, nullptr);
    EXPECT_NE(bar.persistentImage().copy(slot), editing);
    target->setCaption(QString());
    bar.pPaintControl(0, nullptr);
    EXPECT_EQ(bar.persistentImage().copy(slot), editing);
}

TEST_F(LabelEditing, HeaderBoxesCoverTheirHeaders) {
    bar.pCalcMetrics();
    // One open and one closed group, as their headers lie in different places. Editing the closed
    // one must leave g1 selected.
    for (const OBButtonPtr& g : {g1, g3}) {
        SCOPED_TRACE(g->Caption().toStdString());
        edit(g);
        ASSERT_NE(box(), nullptr);
        const Edges h = headerOf(g);
        const QRect r = box()->geometry();
        EXPECT_EQ(r.top(), h.t);
        EXPECT_EQ(r.left(), h.l);
        // QRect::right() is the last pixel inside, while the r of an Edges lies just past it,
        // hence the + 1.
        EXPECT_EQ(r.right() + 1, h.r);
        // Only a lower bound: the box may be taller than the header.
        EXPECT_GE(r.height(), bar.groupHeight());
        // A group edit opens nothing.
        EXPECT_EQ(bar.SelectedGroup(), g1);
        QTest::keyClick(box(), Qt::Key_Escape);
    }
}

TEST_F(LabelEditing, EndsByEachRoute) {
    struct Case {
        const char* name;
        QString typed;
        std::function<void(LabelEditing&)> end;
        std::function<void(bool&, QString&)> host;
        int afterEvents;
        QString caption;
    };
    const QString old = QStringLiteral("Item 1");
    auto key = [](Qt::Key k) { return [k](LabelEditing& t) { QTest::keyClick(t.box(), k); }; };
    auto none = [](bool&, QString&) {};
    // The host is asked only if the text differs from the old caption, and case counts: "item 1"
    // raises one event, "Item 1" none. A cancel comes after the event, so it still counts 1 while
    // the caption stays.
    const std::vector<Case> cases = {
        {"escape", "Typed", key(Qt::Key_Escape), none, 0, old},
        {"enter unchanged", old, key(Qt::Key_Return), none, 0, old},
        {"enter case only", "item 1", key(Qt::Key_Return), none, 1, "item 1"},
        {"keypad enter", "Typed", key(Qt::Key_Enter), none, 1, "Typed"},
        {"host cancels", "Typed", key(Qt::Key_Return), [](bool& c, QString&) { c = true; }, 1, old},
        {"host rewrites", "Typed", key(Qt::Key_Return), [](bool&, QString& n) { n = "Host"; }, 1, "Host"},
        {"focus loss", "Typed",
         [](LabelEditing& t) {
             // Sent by hand, so the test doesn't depend on the window really having the focus.
             QFocusEvent out(QEvent::FocusOut);
             QCoreApplication::sendEvent(t.box(), &out);
         },
         none, 1, "Typed"},
        {"resize", "Typed",
         [](LabelEditing& t) {
             // The bar keeps its size. The event alone is enough to end the edit.
             QResizeEvent e(QSize(220, 200), t.bar.size());
             QCoreApplication::sendEvent(&t.bar, &e);
         },
         none, 1, "Typed"},
        {"click on the bar", "Typed",
         [](LabelEditing& t) {
             t.click({100, 5});
         },
         none, 1, "Typed"},
        {"another edit", "Typed", [](LabelEditing& t) { t.edit(t.g2); }, none, 1, "Typed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OBButtonPtr target = g1->GroupItems()->Item(1);
        // All cases share this item, so the caption left by the previous one is reset before the
        // edit opens.
        target->setCaption(old);
        edit(target);
        ASSERT_NE(box(), nullptr);
        box()->setText(c.typed);
        int events = 0;
        QString seen;
        // Both arguments are references, so what the host writes into them is what the bar goes on
        // with once the signal returns.
        auto conn = QObject::connect(&bar, &ctxOutlookBar::AfterLabelEdit, [&](bool& cancel, QString& n) {
            ++events;
            seen = n;
            EXPECT_TRUE(box()->isHidden()) << "the host runs after the box is hidden";
            c.host(cancel, n);
        });
        c.end(*this);
        EXPECT_EQ(events, c.afterEvents);
        if (c.afterEvents) {
            EXPECT_EQ(seen, c.typed);
        }
        EXPECT_EQ(target->Caption(), c.caption);
        // A second end finds the box hidden and changes nothing.
        if (!bar.editedButton()) {
            QString other = QStringLiteral("Other");
            // By now the box is hidden, so "Other" must neither reach the caption nor raise an
            // event. The "another edit" case skips this, since the edit of g2 is still open there.
            bar.pEndLabelEdit(other);
            EXPECT_EQ(events, c.afterEvents);
            EXPECT_EQ(target->Caption(), c.caption);
        }
        // The slot refers to locals of this round, so it must be cut off before they go and before
        // Escape closes an edit that is still open.
        QObject::disconnect(conn);
        if (bar.editedButton()) QTest::keyClick(box(), Qt::Key_Escape);
    }
}

TEST_F(LabelEditing, AutomaticStartAfterASecondClickAndARest) {
    bar.setLabelEdit(0);
    bool refuse = false;
    int asked = 0;
    QObject::connect(&bar, &ctxOutlookBar::BeforeLabelEdit, [&](bool& cancel) {
        ++asked;
        cancel = refuse;
    });
    const OBButtonPtr item = g1->GroupItems()->Item(1);
    const Edges s = slotOf(item);
    const QPoint at((s.l + s.r) / 2, (s.t + s.b) / 2);
    click(at);
    EXPECT_FALSE(bar.hoverEditArmed()) << "a first click only selects";
    click(at);
    ASSERT_TRUE(bar.hoverEditArmed());
    refuse = true;
    // Called directly in place of resting the mouse over the item.
    bar.pHoverReport();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(bar.editedButton(), nullptr);
    refuse = false;
    // A refusal leaves the item ready: the next report asks again without another click, and this
    // time the edit starts.
    bar.pHoverReport();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(bar.editedButton(), item);
    QTest::keyClick(box(), Qt::Key_Escape);

    // A move beyond the hover tolerance disarms; with the host in charge nothing arms again.
    click(at);
    // One click is enough here, because the item is still selected from the edit before.
    ASSERT_TRUE(bar.hoverEditArmed());
    QMouseEvent away(QEvent::MouseMove, QPointF(at + QPoint(0, 6)), QPointF(at + QPoint(0, 6)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&bar, &away);
    EXPECT_FALSE(bar.hoverEditArmed());
    bar.setLabelEdit(1);
    click(at);
    click(at);
    EXPECT_FALSE(bar.hoverEditArmed());
}

TEST_F(LabelEditing, NothingToEditStartsNothing) {
    OBButtonPtr none;
    // Without a button the edit falls back on the selection, so item and group are both cleared to
    // leave it no target.
    bar.setSelectedItem(nullptr);
    bar.setSelectedGroup(nullptr);
    edit(none);
    EXPECT_EQ(bar.editedButton(), nullptr);
    EXPECT_EQ(box(), nullptr);
    const OBButtonPtr hidden = g1->GroupItems()->Item(3);
    // The item still belongs to the open group but takes no place on the bar, so there is nothing
    // to lay a box over.
    hidden->setVisible(false);
    edit(hidden);
    EXPECT_EQ(bar.editedButton(), nullptr);
    EXPECT_EQ(box(), nullptr);
    // No button given: the selected item.
    const OBButtonPtr selected = g1->GroupItems()->Item(2);
    bar.setSelectedItem(selected);
    edit(none);
    EXPECT_EQ(bar.editedButton(), selected);
}

} // namespace
