#include "platform/widgets/ctxUpDown.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// A spin button 17 x 25: the upper half is y 0..11, the lower 12..24. The test runs the
// repeat timer's ticks itself, one per period that has passed.
class UpDownTest : public ::testing::Test {
protected:
    void SetUp() override {
        spin.resize(17, 25);
        spin.show();
        QObject::connect(&spin, &ctxUpDown::Change, [this](int step) { steps << step; });
    }
    void press(QPoint p) { QTest::mousePress(&spin, Qt::LeftButton, {}, p); }
    void release(QPoint p) { QTest::mouseRelease(&spin, Qt::LeftButton, {}, p); }
    void move(QPoint p) {
        QMouseEvent e(QEvent::MouseMove, p, spin.mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(&spin, &e);
    }
    void tick() { spin.Timer1_Timer(); }

    const QPoint up{8, 11};
    const QPoint down{8, 12};
    ctxUpDown spin;
    QList<int> steps;
};

} // namespace

TEST_F(UpDownTest, OneClickIsOneStep) {
    press(up);
    EXPECT_EQ(spin.Timer1().interval(), 500);
    EXPECT_TRUE(spin.Timer1().isActive());
    release(up);
    press(down);
    release(down);
    EXPECT_EQ(steps, (QList<int>{1, -1}));
    // The timer stops itself at its next tick, stepping nothing.
    tick();
    EXPECT_FALSE(spin.Timer1().isActive());
    EXPECT_EQ(steps.size(), 2);
}

TEST_F(UpDownTest, AHeldPressRepeatsAfter500msThenEvery50ms) {
    press(down);
    tick(); // 500 ms
    EXPECT_EQ(spin.Timer1().interval(), 50);
    tick(); // 550 ms
    tick(); // 600 ms
    release(down);
    EXPECT_EQ(steps, (QList<int>{-1, -1, -1, -1})); // and once more on release

    // A new press waits its 500 ms again, however recently the timer ran.
    steps.clear();
    press(up);
    EXPECT_EQ(spin.Timer1().interval(), 500);
    release(up);
    EXPECT_EQ(steps, QList<int>{1});
}

TEST_F(UpDownTest, DraggingOutPausesAndReleasingOutsideStepsNothing) {
    press(up);
    tick();
    move(down); // out of the armed half
    EXPECT_FALSE(spin.pressed());
    tick();
    tick();
    EXPECT_EQ(steps, QList<int>{1});
    EXPECT_TRUE(spin.Timer1().isActive());
    move(up); // back in: at once, without a new 500 ms
    tick();
    EXPECT_EQ(steps, (QList<int>{1, 1}));
    move(down);
    release(down);
    EXPECT_EQ(steps, (QList<int>{1, 1}));
    EXPECT_EQ(spin.armedHalf(), 0);
}

TEST_F(UpDownTest, ADoubleClickStepsTwice) {
    // What the mouse sends for a double click: press, release, double click, release.
    QTest::mouseClick(&spin, Qt::LeftButton, {}, down);
    QTest::mouseDClick(&spin, Qt::LeftButton, {}, down);
    QTest::mouseRelease(&spin, Qt::LeftButton, {}, down);
    EXPECT_EQ(steps, (QList<int>{-1, -1}));
}

TEST_F(UpDownTest, PropertiesAreKeptButNeverChangeTheStep) {
    spin.setMin(3);
    spin.setMax(7);
    spin.setIncrement(5);
    spin.setWrap(false);
    spin.setValue(6);
    press(up);
    release(up);
    EXPECT_EQ(steps, QList<int>{1});

    platform::ui::PropertyBag bag;
    spin.WriteProperties(bag);
    EXPECT_EQ(bag.keys(), (QStringList{"Increment", "Max", "Min", "Value", "Wrap"}));
    ctxUpDown loaded;
    loaded.ReadProperties(bag);
    EXPECT_EQ(loaded.Min(), 3);
    EXPECT_EQ(loaded.Max(), 7);
    EXPECT_FALSE(loaded.Wrap());
    EXPECT_EQ(loaded.BuddyControl(), "(None)");

    platform::ui::PropertyBag defaults;
    ctxUpDown().WriteProperties(defaults);
    EXPECT_TRUE(defaults.isEmpty());
}
