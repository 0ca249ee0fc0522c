/*
 * Checks how a port number box corrects its text, first through the static text rules alone, then
 * through live widgets. The second test drives one box through typing, pasting, spinning and
 * losing focus, so each step starts from the text and focus the previous one left.
 */
#include "console/foundation/PortBox.h"
#include "platform/widgets/ctxUpDown.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

TEST(PortBox, LeaveAndStepRules) {
    struct Case {
        const char* typed;
        const char* left;
        const char* up;
        const char* down;
    };
    // Leaving never yields 0, but stepping can: 65535 up wraps to 0, and 0 down wraps to 65535.
    // Text without a leading digit steps to 6017 either way. An oversized number is capped only
    // after the step: 99999 down is 99998, so 65535, not 65534.
    const Case cases[] = {
        {"", "1", "6017", "6017"},
        {"0", "1", "1", "65535"},
        {"0110", "110", "111", "109"},
        {"65535", "65535", "0", "65534"},
        {"99999", "65535", "0", "65535"},
        {" 25 ", "25", "26", "24"},
        {"abc", "1", "6017", "6017"},
        {"12ab", "12", "13", "11"},
        {"999999999999999", "65535", "0", "65535"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(PortBox::leaveText(c.typed), c.left);
        EXPECT_EQ(PortBox::stepText(c.typed, 1), c.up);
        EXPECT_EQ(PortBox::stepText(c.typed, -1), c.down);
    }
}

TEST(PortBox, TypingSpinningAndLeaving) {
    QWidget window;
    auto* box = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    auto* spin = new ctxUpDown(&window);
    auto* rules = new PortBox(box, spin);
    window.show();
    window.activateWindow();
    // Focus changes reach the boxes only in an active window, and the leave check below depends on
    // them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setFocus();

    QTest::keyClicks(box, "1a-0 9.");
    EXPECT_EQ(box->text(), "109");
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "10");
    // A paste keeps its digits, the caret after them.
    QApplication::clipboard()->setText(QStringLiteral(" 2a5\t"));
    // With the caret after the 1 of "10", the pasted 25 lands between the digits: 1, 25, 0.
    box->setCursorPosition(1);
    box->paste();
    EXPECT_EQ(box->text(), "1250");
    EXPECT_EQ(box->cursorPosition(), 3);
    // Ctrl+A selects the whole number, as in every text box; Ctrl+V pastes digits only.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box->selectedText(), "1250");
    QApplication::clipboard()->setText(QStringLiteral("x77"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "77");
    box->setText("10");

    emit spin->Change(1);
    EXPECT_EQ(box->text(), "11");

    box->setText("0110");
    other->setFocus();
    EXPECT_EQ(box->text(), "110");

    box->setText("99999");
    EXPECT_EQ(rules->port(), 65535);
    EXPECT_EQ(box->text(), "99999"); // port() leaves the box alone
    rules->applyLeaveRule();
    EXPECT_EQ(box->text(), "65535");

    // A step from 65535 would show 0, so unchanged text proves the disabled box ignored the spin.
    box->setEnabled(false);
    emit spin->Change(1);
    EXPECT_EQ(box->text(), "65535");
}
