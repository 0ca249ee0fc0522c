/*
 * Checks how two bars on one form take window messages: tooltips, leave, settings changes, wheel,
 * show and hide. Both bars share one subclasser, and showing the form attaches them while hiding
 * it detaches them, so most tests show the form before they send events. Events go straight to a
 * widget with sendEvent, which delivers them before it returns, so each expectation can follow at
 * once. Time is simulated, and a counter stands in for the subclasser's fatal end.
 */
#include "BarGeometry.h"
#include "OBWheelForwardEvent.h"
#include "PinnedLook.h"
#include "ctxOutlookBar.h"
#include "platform/widgets/Subclasser.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Two bars on one form, attached through a subclasser whose fatal end only counts.
class WindowMessages : public ::testing::Test {
public:
    void SetUp() override {
        navbartest::pinLook();
        form.resize(420, 200);
        for (ctxOutlookBar* bar : {&bar1, &bar2}) {
            bar->setParent(&form);
            bar->setSubclasser(&subclasser);
            bar->InitProperties();
            bar->resize(200, 200);
            // Waiting only advances the shared counter, so an animation runs through without real
            // time passing.
            bar->setAnimationClock([this] { return now; }, [this](int ms) { now += ms; });
            // InitProperties has already made a first group, and the twelve items go into that
            // one; the group added next stays empty.
            const OBButtonPtr g1 = bar->Groups()->Item(1);
            bar->Groups()->Add(QStringLiteral("Two"));
            for (int i = 1; i <= 12; ++i)
                g1->GroupItems()->Add(QStringLiteral("Item %1").arg(i));
        }
        // The first bar covers x 0 to 199, so the second starts clear of it and ends at 409,
        // inside the 420 wide form.
        bar2.move(210, 0);
    }
    // The same point serves as local and global position, so only the local one is meaningful
    // here.
    void moveTo(ctxOutlookBar& bar, QPoint at) {
        QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(&bar, &e);
    }
    // The index counts from 1 within the first group.
    QPoint midOf(ctxOutlookBar& bar, int itemIndex) {
        return navbartest::mid(navbartest::slotOf(bar, bar.Groups()->Item(1)->GroupItems()->Item(itemIndex)));
    }

    int fatals = 0;
    Subclasser subclasser{[this] { ++fatals; }};
    qint64 now = 1000;
    // Members are destroyed in reverse order, so the bars go before the form and unhook themselves
    // from it. Declared after the bars, the form would delete them as its children although they
    // are members. The subclasser comes earlier still because it has to outlive them all.
    QWidget form;
    ctxOutlookBar bar1, bar2;
};

TEST_F(WindowMessages, TheToolIsRegisteredUpdatedAndDeleted) {
    struct Step {
        QString text;
        bool registered;
    };
    // The first text registers even when empty; an empty one then deletes; the next registers.
    const std::vector<Step> steps = {
        {"", true}, {"One", true}, {"Two", true}, {"", false}, {"", true}, {"", false}, {"Three", true},
    };
    // The steps share one bar, so each result depends on the one before: the empty text registers
    // at steps 0 and 4, where no tool exists, and deletes at 3 and 5, where one does.
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        bar1.pSetToolTipText(steps[i].text);
        EXPECT_EQ(bar1.toolTipRegistered(), steps[i].registered);
    }
}

TEST_F(WindowMessages, HoverCarriesTheButtonsTipAndLeavingClearsIt) {
    const auto items = bar1.Groups()->Item(1)->GroupItems();
    // The ampersand, line break and angle brackets show whether the tip survives being displayed
    // as rich text.
    items->Item(1)->setToolTipText(QStringLiteral("First & best\nsecond line <b>"));
    items->Item(2)->setToolTipText(QString());
    moveTo(bar1, midOf(bar1, 1));
    EXPECT_TRUE(bar1.toolTipRegistered());
    EXPECT_EQ(bar1.toolTipText(), items->Item(1)->ToolTipText());
    moveTo(bar1, midOf(bar1, 2));
    EXPECT_FALSE(bar1.toolTipRegistered()) << "a button without a tip removes the tool";
    moveTo(bar1, midOf(bar1, 1));
    EXPECT_TRUE(bar1.toolTipRegistered());

    form.show();
    QHelpEvent help(QEvent::ToolTip, midOf(bar1, 1), bar1.mapToGlobal(midOf(bar1, 1)));
    QCoreApplication::sendEvent(&bar1, &help);
    ASSERT_TRUE(QToolTip::isVisible());
    // Reading the shown tip back through a document undoes its markup, so the comparison is with
    // what a user would see.
    QTextDocument shown;
    shown.setHtml(QToolTip::text());
    EXPECT_EQ(shown.toPlainText().replace(QChar::LineSeparator, QLatin1Char('\n')),
              items->Item(1)->ToolTipText());
    QToolTip::hideText();

    // Leaving, through the subclasser while shown and as the bar's own event while hidden.
    for (bool shownNow : {true, false}) {
        SCOPED_TRACE(shownNow);
        form.setVisible(shownNow);
        EXPECT_EQ(bar1.ownWindowAttached(), shownNow);
        // Each round needs a fresh hover, because the leave in the round before cleared it.
        moveTo(bar1, midOf(bar1, 1));
        ASSERT_NE(bar1.hoverButton(), nullptr);
        std::vector<std::pair<float, float>> moves;
        auto c = QObject::connect(&bar1, &ctxOutlookBar::MouseMove,
                                  [&](qint16&, qint16&, float& x, float& y) { moves.emplace_back(x, y); });
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&bar1, &leave);
        // The lambda refers to a vector local to this round, so the connection must not outlive
        // it.
        QObject::disconnect(c);
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0], std::make_pair(-1.0f, -1.0f));
        EXPECT_EQ(bar1.hoverButton(), nullptr);
        EXPECT_FALSE(bar1.toolTipRegistered());
    }
}

TEST_F(WindowMessages, SettingsChangesComeOncePerBarEndAnEditAndMeasureAgain) {
    form.show();
    ASSERT_EQ(bar1.attachedParentWindow(), &form);
    ASSERT_EQ(bar2.attachedParentWindow(), nullptr) << "the form is held for the first bar";
    int raised1 = 0, raised2 = 0;
    QObject::connect(&bar1, &ctxOutlookBar::WindowsSettingsChanged, [&] { ++raised1; });
    QObject::connect(&bar2, &ctxOutlookBar::WindowsSettingsChanged, [&] { ++raised2; });

    OBButtonPtr item = bar1.Groups()->Item(1)->GroupItems()->Item(1);
    bar1.StartLabelEdit(item);
    bar1.labelEditBox()->setText(QStringLiteral("Typed"));
    const OBFormatDef* before = bar1.rendered(ctxOutlookBar::RndContrl).get();
    QPalette p = bar1.palette();
    p.setColor(QPalette::Window, Qt::darkRed);
    // Setting the palette sends the change to this bar alone, so the other one's count stays 0.
    // The open edit is ended and its text kept as the caption.
    bar1.setPalette(p);
    EXPECT_EQ(raised1, 1);
    EXPECT_EQ(raised2, 0);
    EXPECT_EQ(bar1.editedButton(), nullptr);
    EXPECT_EQ(item->Caption(), QStringLiteral("Typed"));
    EXPECT_NE(bar1.rendered(ctxOutlookBar::RndContrl).get(), before) << "the formats are rendered afresh";

    // A style change reaches the form and every widget on it; each bar takes it once.
    raised1 = raised2 = 0;
    // The first bar is attached to the form as well as to its own window, so two of these three
    // events can reach it, yet it may count only one.
    for (QWidget* w :
         {static_cast<QWidget*>(&form), static_cast<QWidget*>(&bar1), static_cast<QWidget*>(&bar2)}) {
        QEvent change(QEvent::StyleChange);
        QCoreApplication::sendEvent(w, &change);
    }
    EXPECT_EQ(raised1, 1);
    EXPECT_EQ(raised2, 1);
    // Hidden, nothing listens.
    form.hide();
    // The count stays at the 1 left by the loop above.
    QEvent change(QEvent::StyleChange);
    QCoreApplication::sendEvent(&bar1, &change);
    EXPECT_EQ(raised1, 1);
}

TEST_F(WindowMessages, ForwardedWheelScrollsOverItemsOnly) {
    form.show();
    bar1.setScrollItemsCount(3);
    qint32 h = 0, w = 0, t = 0;
    // Scroll positions below are multiples of this item height.
    bar1.pGetItemInfo(bar1.Groups()->Item(1), h, w, t);
    const QPoint header(100, 5);
    struct Case {
        const char* name;
        QPoint at;
        int delta;
        qint32 from, to;
    };
    const QPoint item = midOf(bar1, 2);
    const std::vector<Case> cases = {
        {"over the header", header, -120, 2 * h, 2 * h}, {"down over an item", item, -120, h, 4 * h},
        {"down by a large delta", item, -960, h, 4 * h}, {"up over an item", item, 120, 4 * h, h},
        {"up past the first", item, 120, h, 0},
    };
    // With a step of 3 items, scrolling down from h gives h + 3h = 4h, and a delta of -960 gives
    // the same, since its size does not multiply the step. Up from h would be -2h and stops at 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar1.setScrollPos(c.from);
        OBWheelForwardEvent e(bar1.mapToGlobal(c.at), c.delta);
        EXPECT_TRUE(QCoreApplication::sendEvent(&bar1, &e)) << "the message is always taken";
        EXPECT_EQ(bar1.scrollPos(), c.to);
    }
    // The native wheel takes the same step.
    bar1.setScrollPos(h);
    QWheelEvent wheel(QPointF(item), QPointF(bar1.mapToGlobal(item)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&bar1, &wheel);
    EXPECT_EQ(bar1.scrollPos(), 4 * h);
}

TEST_F(WindowMessages, AttachingNeverReachesTheFatalEnd) {
    // The second round shows that hiding detaches fully enough for the next show to attach again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        form.show();
        EXPECT_TRUE(subclasser.isSubclassed(&form));
        EXPECT_TRUE(bar1.ownWindowAttached());
        EXPECT_TRUE(bar2.ownWindowAttached());
        // A show while still attached.
        QShowEvent again;
        QCoreApplication::sendEvent(&bar1, &again);
        form.hide();
        EXPECT_FALSE(subclasser.isSubclassed(&form));
        EXPECT_FALSE(subclasser.isSubclassed(&bar1));
        EXPECT_FALSE(subclasser.isSubclassed(&bar2));
    }
    EXPECT_EQ(fatals, 0);
    // A bar that goes while attached leaves the form's messages to nobody.
    form.show();
    auto third = std::make_unique<ctxOutlookBar>();
    third->setSubclasser(&subclasser);
    third->InitProperties();
    QWidget other;
    third->setParent(&other);
    other.show();
    ASSERT_EQ(third->attachedParentWindow(), &other);
    // The bar is destroyed while its parent is still shown and subclassed, so it has to detach
    // itself; otherwise the event below would be handed to a dead object.
    third.reset();
    QEvent change(QEvent::StyleChange);
    QCoreApplication::sendEvent(&other, &change);
    EXPECT_FALSE(subclasser.isSubclassed(&other));
    EXPECT_EQ(fatals, 0);
}

TEST_F(WindowMessages, DesignTimeAttachesNothing) {
    // Design mode is set before the show, because showing is what attaches.
    bar1.setDesignMode(true);
    bar2.setDesignMode(true);
    form.show();
    EXPECT_FALSE(subclasser.isSubclassed(&form));
    EXPECT_FALSE(bar1.ownWindowAttached());
    int raised = 0;
    QObject::connect(&bar1, &ctxOutlookBar::WindowsSettingsChanged, [&] { ++raised; });
    QEvent change(QEvent::PaletteChange);
    QCoreApplication::sendEvent(&bar1, &change);
    EXPECT_EQ(raised, 0);
}

} // namespace
