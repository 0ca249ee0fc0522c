#include "platform/ui/Keys.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/PropertyBag.h"
#include "platform/ui/Twips.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>
#include <gtest/gtest.h>

using namespace platform::ui;

// The pixels follow the font as dialog units do: a width meant for some characters of the
// 8-point reference font holds as many characters of any font, and a width read back in twips
// is the width stored.
TEST(Twips, AWidthForSomeCharactersHoldsThemInAnyFont) {
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    for (const int points : {6, 8, 9, 10, 12, 16, 24}) {
        QFont font = QGuiApplication::font();
        font.setPointSize(points);
        const QFontMetricsF metrics(font);
        const int tpp = twipsPerPixelFor(font);
        ASSERT_GE(tpp, 1) << points;
        // 52 reference characters are 52 * 6 pixels at 15 twips each.
        const double twips = alphabet.size() * ReferenceCharWidth * TwipsPerPixel;
        EXPECT_GE(twips / tpp, metrics.horizontalAdvance(alphabet)) << points << " pt";
        // A line of the reference font is a line of this one.
        EXPECT_GE(ReferenceLineHeight * TwipsPerPixel / tpp, metrics.height()) << points << " pt";
    }
    QFont small = QGuiApplication::font(), large = small;
    small.setPointSize(8);
    large.setPointSize(16);
    EXPECT_LT(twipsPerPixelFor(large), twipsPerPixelFor(small));
}

TEST(Twips, TheApplicationFontSetsTheFactor) {
    const QFont was = QGuiApplication::font();
    EXPECT_EQ(twipsPerPixelX(), twipsPerPixelFor(was));
    EXPECT_EQ(twipsPerPixelY(), twipsPerPixelX());
    const int before = toPixels(1440);
    QFont larger = was;
    larger.setPointSize(was.pointSize() * 2);
    QGuiApplication::setFont(larger);
    EXPECT_EQ(twipsPerPixelX(), twipsPerPixelFor(larger));
    EXPECT_GT(toPixels(1440), before);
    QGuiApplication::setFont(was);
    EXPECT_EQ(toPixels(1440), before);

    const int tpp = twipsPerPixelX();
    for (const int pixels : {0, 1, 7, 96, 333, 1000})
        EXPECT_EQ(toPixels(toTwips(pixels)), pixels);
    EXPECT_EQ(toTwips(96), 96.0 * tpp);
    EXPECT_EQ(toPixels(10 * tpp + tpp / 2.0 - 0.01), 10); // to the nearest pixel
    EXPECT_EQ(toPixels(10 * tpp + tpp / 2.0 + 0.01), 11);
}

TEST(MousePointer, WaitCursorRestoresWhatWasThere) {
    ASSERT_EQ(mousePointer(), MousePointer::Default);
    {
        WaitCursor outer;
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        { WaitCursor inner; }
        EXPECT_EQ(mousePointer(), MousePointer::Hourglass); // the outer scope still waits
    }
    EXPECT_EQ(mousePointer(), MousePointer::Default);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // One state, not a stack: twice the hourglass and once the default is the default.
    setMousePointer(MousePointer::Hourglass);
    setMousePointer(MousePointer::Hourglass);
    setMousePointer(MousePointer::Default);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(PropertyBag, LeavesDefaultsOutAndReadsThemBack) {
    PropertyBag bag;
    bag.writeProperty("Min", 3, 0);
    bag.writeProperty("Max", 10, 10);
    bag.writeProperty("BuddyControl", QStringLiteral("txtPort"), QStringLiteral("(None)"));
    EXPECT_EQ(bag.keys(), (QStringList{"Min", "BuddyControl"}));
    EXPECT_EQ(bag.readProperty("Max", 10).toInt(), 10);
    EXPECT_EQ(bag.readProperty("min", 0).toInt(), 3);
    bag.writeProperty("Min", 0, 0); // back to the default: the key goes
    EXPECT_FALSE(bag.contains("Min"));
}

TEST(OleColor, PlainAndSystemColours) {
    EXPECT_EQ(toQColor(0x000000FF), QColor(255, 0, 0));
    EXPECT_EQ(toQColor(0x00FF8000), QColor(0, 128, 255));
    EXPECT_EQ(fromQColor(QColor(0, 128, 255)), 0x00FF8000u);
    const QPalette pal = QGuiApplication::palette();
    EXPECT_EQ(toQColor(syscolor::Window), pal.color(QPalette::Base));
    EXPECT_EQ(toQColor(syscolor::WindowText), pal.color(QPalette::Text));
    EXPECT_EQ(toQColor(syscolor::ButtonFace), pal.color(QPalette::Button));
    EXPECT_FALSE(toQColor(0x800000FF).isValid());
}

TEST(Keys, TheNumbersTheHandlersCompare) {
    EXPECT_EQ(keyCode(Qt::Key_Return), 13);
    EXPECT_EQ(keyCode(Qt::Key_Enter), 13);
    EXPECT_EQ(keyCode(Qt::Key_Delete), 46);
    EXPECT_EQ(keyCode(Qt::Key_Menu), 93);
    EXPECT_EQ(keyCode(Qt::Key_A), 65);
    EXPECT_EQ(keyCode(Qt::Key_5), 53);
    EXPECT_EQ(keyCode(Qt::Key_F5), 116);
    EXPECT_EQ(keyCode(Qt::Key_Launch0), 0);
    EXPECT_EQ(shiftState(Qt::ControlModifier), 2);
    EXPECT_EQ(shiftState(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier), 7);
    EXPECT_EQ(mouseButton(Qt::RightButton), 2);
    EXPECT_EQ(mouseButton(Qt::MiddleButton), 4);
}
