#include "console/foundation/ctxIPAddress.h"

#include "ClickedAddresses.h"
#include "Script.h"

#include <QApplication>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

namespace {

// The box on a window of its own, with a button to take the focus away, the window active so
// that focus moves happen as they do for the user.
class IPAddressTest : public ::testing::Test {
protected:
    void SetUp() override {
        ip = new ctxIPAddress(&window);
        ip->resize(200, 24);
        other = new QPushButton("OK", &window);
        other->move(0, 40);
        window.resize(220, 80);
        window.show();
        QApplication::setActiveWindow(&window);
        QObject::connect(ip, &ctxIPAddress::Change, [this](const QString& a) { changes << a; });
    }
    QLineEdit* box(int i) const { return ip->txtIP(i); }
    QWidget* focused() const { return QApplication::focusWidget(); }
    void typeInto(int i, const QString& text) {
        box(i)->setFocus();
        QTest::keyClicks(focused(), text);
    }

    QWidget window;
    ctxIPAddress* ip;
    QPushButton* other;
    QStringList changes;
    uiseam::Script ui;
};

} // namespace

TEST_F(IPAddressTest, TypingSteersBetweenTheBoxes) {
    typeInto(0, "192");
    EXPECT_EQ(box(0)->text(), "192");
    EXPECT_EQ(focused(), box(1)); // three digits move on
    QTest::keyClicks(box(1), "256");
    EXPECT_EQ(box(1)->text(), "25"); // the 6 would pass 255
    EXPECT_EQ(focused(), box(1));
    QTest::keyClicks(box(1), "x-");
    EXPECT_EQ(box(1)->text(), "25");
    QTest::keyClick(box(1), Qt::Key_Period); // "." moves on and is never typed
    EXPECT_EQ(focused(), box(2));
    EXPECT_EQ(box(1)->text(), "25");
    box(3)->setFocus();
    QTest::keyClick(box(3), Qt::Key_Period);
    EXPECT_EQ(focused(), box(0)); // from the last box to the first
    EXPECT_EQ(ip->IPAddress(), "192.25.0.0");

    // Backspace in an empty box stays there.
    box(2)->setFocus();
    box(2)->clear();
    QTest::keyClick(box(2), Qt::Key_Backspace);
    EXPECT_EQ(focused(), box(2));
}

// Whole addresses typed key by key, each key going where the focus is, as the typist's do: a
// part of three digits moves on by itself, and the "." typed after it stays in the next part.
TEST_F(IPAddressTest, TypedAddressesComeBackAsTyped) {
    struct Case {
        const char* typed;
        const char* address;
    } cases[] = {
        {"1.2.3.4", "1.2.3.4"},
        {"192.168.10.0", "192.168.10.0"},
        {"10.100.1.200", "10.100.1.200"},
        {"255.0.99.9", "255.0.99.9"},
        {"100.200.250.255", "100.200.250.255"},
        {"9.99.199.0", "9.99.199.0"},
        {"0.0.0.1", "0.0.0.1"},
        {"12.123.12.1", "12.123.12.1"},
        // Three digits move on without a ".".
        {"192168.1.1", "192.168.1.1"},
        {"172016001001", "172.16.1.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ip->setIPAddress("0.0.0.0");
        box(0)->setFocus();
        for (const char ch : std::string(c.typed)) {
            QWidget* target = focused();
            ASSERT_TRUE(ip->isAncestorOf(target));
            QTest::keyClick(target, ch);
        }
        EXPECT_EQ(ip->IPAddress(), QLatin1String(c.address));
        EXPECT_EQ(changes.last(), QLatin1String(c.address));
        other->setFocus(); // leaving the last part checks it: no warning for any of them
    }
    EXPECT_TRUE(ui.done());
}

// A click brings the focus and selects the part, so what the part showed is not typed along.
TEST_F(IPAddressTest, AClickIntoAPartSelectsItAndTheTypedAddressReplacesWhatItShowed) {
    for (const clickedaddress::Typing& c : clickedaddress::Typings) {
        SCOPED_TRACE(std::to_string(c.part) + " " + c.keys);
        ip->setIPAddress("0.0.0.0");
        other->setFocus();
        ASSERT_NO_FATAL_FAILURE(clickedaddress::ClickAndType(ip, c.part, c.keys));
        EXPECT_EQ(ip->IPAddress(), QLatin1String(c.address));
        EXPECT_EQ(changes.last(), QLatin1String(c.address));
    }
    // Over an address that is there, and with the focus in another part before the click.
    struct Case {
        const char* shown;
        int focused; // the box with the focus before the click, -1 none
        int part;
        const char* keys;
        const char* address;
    } cases[] = {
        {"10.20.30.40", -1, 1, "5", "10.5.30.40"},
        {"10.20.30.40", 0, 3, "4", "10.20.30.4"},
        {"10.20.30.40", 2, 0, "192.168.1.1", "192.168.1.1"},
        {"10.20.30.40", 1, 2, "8.9.10.11", "8.9.10.11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.focused) + " " + std::to_string(c.part) + " " + c.keys);
        ip->setIPAddress(QLatin1String(c.shown));
        if (c.focused >= 0) {
            box(c.focused)->setFocus();
            box(c.focused)->deselect();
            box(c.focused)->setCursorPosition(0);
        } else {
            other->setFocus();
        }
        ASSERT_NO_FATAL_FAILURE(clickedaddress::ClickAndType(ip, c.part, c.keys));
        EXPECT_EQ(ip->IPAddress(), QLatin1String(c.address));
    }
}

TEST_F(IPAddressTest, LaterClicksPlaceTheCaretAndADragKeepsItsSelection) {
    ip->setIPAddress("10.20.30.40");
    other->setFocus();
    const QPoint end(box(1)->width() - 1, box(1)->height() / 2);
    QTest::mouseClick(box(1), Qt::LeftButton, {}, end);
    EXPECT_EQ(focused(), box(1));
    EXPECT_EQ(box(1)->selectedText(), "20");
    QTest::mouseClick(box(1), Qt::LeftButton, {}, end);
    EXPECT_FALSE(box(1)->hasSelectedText());
    EXPECT_EQ(box(1)->cursorPosition(), 2);
    QTest::keyClick(box(1), Qt::Key_5);
    EXPECT_EQ(ip->IPAddress(), "10.205.30.40");
    EXPECT_EQ(focused(), box(2));

    // The "." after three digits leaves the part they moved to as the move left it: a click
    // into it selects it still.
    ip->setIPAddress("0.20.0.0");
    other->setFocus();
    clickedaddress::ClickAndType(ip, 0, "192.");
    QTest::mouseClick(box(1), Qt::LeftButton, {}, end);
    EXPECT_EQ(box(1)->selectedText(), "20");

    // Dragged from the end of the text to its start while the click brings the focus: the
    // selection is the drag's own, its caret at the start where the drag ended.
    ip->setIPAddress("10.20.123.40");
    other->setFocus();
    QLineEdit* b = box(2);
    const QPoint from(b->width() - 1, b->height() / 2), to(0, b->height() / 2);
    QTest::mousePress(b, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), b->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b, &move);
    QTest::mouseRelease(b, Qt::LeftButton, {}, to);
    EXPECT_EQ(b->selectedText(), "123");
    EXPECT_EQ(b->cursorPosition(), 0);
}

TEST_F(IPAddressTest, AfterThreeDigitsOnlyTheNextKeyIsTheirDot) {
    typeInto(0, "192");
    EXPECT_EQ(focused(), box(1));
    QTest::keyClick(focused(), Qt::Key_Period);
    EXPECT_EQ(focused(), box(1)); // the "." that ended 192
    QTest::keyClick(focused(), Qt::Key_Period);
    EXPECT_EQ(focused(), box(2)); // a second one moves on
    // After a digit the "." moves on as ever, and so it does once the focus left the part.
    ip->setIPAddress("0.0.0.0");
    typeInto(0, "255");
    QTest::keyClick(focused(), Qt::Key_1);
    QTest::keyClick(focused(), Qt::Key_Period);
    EXPECT_EQ(focused(), box(2));
    typeInto(0, "123");
    box(2)->setFocus();
    box(1)->setFocus();
    QTest::keyClick(focused(), Qt::Key_Period);
    EXPECT_EQ(focused(), box(2));
    EXPECT_EQ(ip->IPAddress(), "123.1.0.0");
    // A held Shift is no key of its own.
    typeInto(0, "200");
    QTest::keyClick(focused(), Qt::Key_Shift, Qt::ShiftModifier);
    QTest::keyClick(focused(), Qt::Key_Period);
    EXPECT_EQ(focused(), box(1));
}

TEST_F(IPAddressTest, CtrlASelectsThePart) {
    ip->setIPAddress("10.20.30.40");
    box(2)->setFocus();
    box(2)->deselect();
    box(2)->setCursorPosition(1);
    QTest::keyClick(box(2), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(focused(), box(2));
    EXPECT_EQ(box(2)->selectedText(), "30");
    QTest::keyClick(box(2), Qt::Key_7); // replaces the selection
    EXPECT_EQ(ip->IPAddress(), "10.20.7.40");
}

TEST_F(IPAddressTest, ArrowKeysCrossAtTheEdges) {
    ip->setIPAddress("10.20.30.40");
    box(1)->setFocus();
    EXPECT_EQ(box(1)->selectedText(), "20"); // a box taken by the focus is all selected
    QTest::keyClick(box(1), Qt::Key_Left);   // the caret stands at 0
    EXPECT_EQ(focused(), box(0));
    EXPECT_FALSE(box(0)->hasSelectedText());
    EXPECT_EQ(box(0)->cursorPosition(), 2);
    QTest::keyClick(box(0), Qt::Key_Right); // at the end: on to box 1, caret at 0
    EXPECT_EQ(focused(), box(1));
    EXPECT_EQ(box(1)->cursorPosition(), 0);
    box(3)->setFocus();
    box(3)->deselect();
    box(3)->setCursorPosition(2);
    QTest::keyClick(box(3), Qt::Key_Right);
    EXPECT_EQ(focused(), box(3)); // no box after the last
}

TEST_F(IPAddressTest, SettingTheAddressTakesAnyText) {
    struct Case {
        QString in, out;
    } cases[] = {
        {"a.300.-5.7", "0.255.0.7"},        {"10.1", "10.1.0.0"},
        {"1.2.3.4.5", "1.2.3.4"},           {"", "0.0.0.0"},
        {"192.168.1.300", "192.168.1.255"}, {"-1.2", "0.2.0.0"},
        {" 12x.05.1.1", "12.5.1.1"},
    };
    for (const Case& c : cases) {
        ip->setIPAddress(c.in);
        EXPECT_EQ(ip->IPAddress(), c.out) << c.in.toStdString();
    }
    // Boxes show the numbers without leading zeros.
    EXPECT_EQ(box(1)->text(), "5");
    // Hosts that reach the control by name use its user property, the address.
    const QMetaProperty caption = ip->metaObject()->userProperty();
    EXPECT_EQ(caption.read(ip).toString(), "12.5.1.1");
    caption.write(ip, QStringLiteral("8.8.4.4"));
    EXPECT_EQ(ip->IPAddress(), "8.8.4.4");
}

TEST_F(IPAddressTest, TheAddressHandedOutIsAlwaysFourNumbersInRange) {
    // Typed as they stand: a leading zero, and 325 (the 3 typed before a 25 is checked as 253).
    ip->setIPAddress("0.0.0.0");
    box(0)->setFocus();
    box(0)->clear();
    QTest::keyClicks(box(0), "05");
    EXPECT_EQ(box(0)->text(), "05");
    box(1)->setFocus();
    box(1)->setText("25");
    box(1)->setCursorPosition(0);
    // The third digit moves on to the next box, and leaving the box warns and comes back.
    ui.message("Value must be between 0 and 255").icon(uiseam::Icon::Exclamation).title("Tarnwick");
    QTest::keyClick(box(1), Qt::Key_3);
    QCoreApplication::processEvents();
    EXPECT_EQ(box(1)->text(), "325");
    EXPECT_EQ(focused(), box(1));
    EXPECT_EQ(box(1)->selectedText(), "325");
    EXPECT_FALSE(ip->IsValidIP());
    EXPECT_EQ(ip->IPAddress(), "5.255.0.0");
    EXPECT_EQ(ip->IPValue(1), 325); // the part's own value
}

TEST_F(IPAddressTest, ChangeComesFromEveryBoxWriteAndAtTheEnd) {
    ip->setIPAddress("1.2.0.0");
    // Box 0 and box 1 changed (each a valid address), then the assignment itself.
    EXPECT_EQ(changes, (QStringList{"1.0.0.0", "1.2.0.0", "1.2.0.0"}));
    changes.clear();
    ip->setIPValue(3, 300);
    EXPECT_EQ(ip->IPAddress(), "1.2.0.255");
    EXPECT_EQ(changes, (QStringList{"1.2.0.255", "1.2.0.255"}));

    changes.clear();
    ui.message("Index must be between 0 and 3");
    ip->setIPValue(4, 9);
    EXPECT_EQ(changes, QStringList{"1.2.0.255"}); // raised although refused
    ui.message("Index must be between 0 and 3");
    EXPECT_EQ(ip->IPValue(-1), 0);

    // A part too large for 32 bits stops the assignment where it stands.
    changes.clear();
    ui.message("Overflow");
    ip->setIPAddress("5.99999999999.7.7");
    EXPECT_EQ(ip->IPAddress(), "5.2.0.255");
    EXPECT_EQ(changes, QStringList{"5.2.0.255"}); // only box 0's own write
}

TEST_F(IPAddressTest, DisabledColoursAndThePressOnTheSurface) {
    const QColor window = platform::ui::toQColor(platform::ui::syscolor::Window);
    const QColor face = platform::ui::toQColor(platform::ui::syscolor::ButtonFace);
    ip->setEnabled(false);
    EXPECT_EQ(box(0)->palette().color(QPalette::Disabled, QPalette::Base), face);
    ip->setUseDisabledBackColor(false);
    EXPECT_EQ(box(0)->palette().color(QPalette::Disabled, QPalette::Base), window);
    ip->setUseDisabledBackColor(true);
    ip->setEnabled(true);
    EXPECT_EQ(box(2)->palette().color(QPalette::Base), window);
    EXPECT_TRUE(box(2)->isEnabled());

    QTest::mouseClick(ip, Qt::LeftButton, {}, QPoint(ip->width() - 1, ip->height() / 2));
    EXPECT_EQ(focused(), box(3));
    QTest::mouseClick(ip, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(focused(), box(0));
}

TEST_F(IPAddressTest, SavesAndLoadsItsProperties) {
    platform::ui::PropertyBag defaults;
    ip->WriteProperties(defaults);
    EXPECT_TRUE(defaults.isEmpty());

    ip->setIPAddress("10.0.0.1");
    ip->setUseDisabledBackColor(false);
    ip->setBackColor(0x00FFFF00);
    platform::ui::PropertyBag bag;
    ip->WriteProperties(bag);
    EXPECT_EQ(bag.keys(), (QStringList{"IPAddress", "UseDisabledBackColor", "BackColor"}));

    ctxIPAddress loaded(&window);
    QStringList loadChanges;
    QObject::connect(&loaded, &ctxIPAddress::Change, [&](const QString& a) { loadChanges << a; });
    loaded.ReadProperties(bag);
    EXPECT_EQ(loaded.IPAddress(), "10.0.0.1");
    EXPECT_FALSE(loaded.UseDisabledBackColor());
    EXPECT_EQ(loaded.BackColor(), 0x00FFFF00u);
    EXPECT_TRUE(loaded.isEnabled());
    EXPECT_EQ(loadChanges.last(), "10.0.0.1"); // loading raises Change too
}
