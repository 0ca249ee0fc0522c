/*
 * Exercises an Outlook-style bar widget without showing it: measuring, stacking of group headers,
 * scrolling, hit testing, painting, and mouse and key input. The fixture fills a bar of 200 by 400
 * pixels and replaces its clock, so pauses only advance a counter. A typical test selects a group,
 * calls pCalcMetrics for the font-based sizes, then pFrameGeometry for a layout whose rectangles
 * supply the points for mouse events and pixel reads. A layout is a snapshot, so the tests take a
 * fresh one after a resize or a change of open group.
 */
#include "OBMemDC.h"
#include "PinnedLook.h"
#include "ctxOutlookBar.h"
#include "modOB_ErrorHandling.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Twips.h"

#include "Script.h"

#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

using platform::ui::OlePicture;
using platform::ui::OlePicturePtr;
using Edges = OBFrameLayout::Edges;

namespace {

// The picture is one flat colour, so a test can find its exact edges by comparing neighbouring
// pixels.
OlePicturePtr icon(int side, QColor colour = Qt::darkGreen) {
    QImage img(side, side, QImage::Format_ARGB32);
    img.fill(colour);
    return OlePicture::fromImage(img, OlePicture::Icon);
}

// OLE colours keep red in the lowest byte and blue in the third, the reverse of QRgb, so the bytes
// are taken apart and put together again. TranslateColor first turns a system colour such as
// 0x80000014 into plain channel values.
QRgb rgbOf(qint32 ole) {
    const qint32 c = OBMemDC::TranslateColor(ole);
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// A bar of three groups (small, small, large icons) with a few items each.
class Layout : public ::testing::Test {
protected:
    // InitProperties has to come before Item(1) is fetched: only groups two and three are added
    // here, the first is expected to be there already. The header icon on g1 is what later lifts
    // the header height to 24.
    void SetUp() override {
        navbartest::pinLook();
        bar.InitProperties();
        bar.resize(200, 400);
        g1 = bar.Groups()->Item(1);
        g1->setSmallIcon(icon(16));
        g2 = bar.Groups()->Add(QStringLiteral("Two"));
        g3 = bar.Groups()->Add(QStringLiteral("Three"));
        g3->setIconsType(1);
        for (const auto& g : {g1, g2, g3})
            for (int i = 1; i <= 4; ++i)
                g->GroupItems()->Add(QStringLiteral("Item %1").arg(i), icon(32), icon(16));
        // The first function tells the time and the second stands in for waiting. Both work on the
        // same counter, so an animation sees its time pass at once and the tests can measure it
        // exactly.
        bar.setAnimationClock([this] { return now; }, [this](int ms) { now += ms; });
    }
    // RGB32 drops the alpha channel, so pixels read from the picture compare equal to values made
    // with qRgb.
    QImage shot() { return bar.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    qint32 itemHeight(const OBButtonPtr& g) {
        qint32 h = 0, w = 0, t = 0;
        bar.pGetItemInfo(g, h, w, t);
        return h;
    }
    // Hidden widgets get no synthesized pointer moves: the event goes straight to the bar.
    void moveTo(QPoint at, Qt::MouseButtons held = Qt::NoButton) {
        // A move has no button that caused it, hence NoButton; the buttons kept down during the
        // move go in separately. Passing LeftButton there imitates a drag.
        QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(at), Qt::NoButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&bar, &e);
    }
    // Edges are half open, so for any rectangle at least one pixel wide and high the integer
    // midpoint falls inside it.
    QPoint mid(const Edges& e) { return {(e.l + e.r) / 2, (e.t + e.b) / 2}; }

    ctxOutlookBar bar;
    OBButtonPtr g1, g2, g3;
    qint64 now = 1000;
};

// pCalcMetrics sets the header height from the font alone; pFrameGeometry then raises it when a
// header icon needs more room. A 30-pixel icon gives 30 + 4 + 4 = 38. Removing the icon leaves 38
// in place until pCalcMetrics starts again from the font.
TEST_F(Layout, MetricsFollowTheControlFontAndHeaderIcons) {
    bar.pCalcMetrics();
    EXPECT_GT(bar.lineHeight(), 0);
    EXPECT_EQ(bar.groupHeight(), bar.lineHeight() + 8);
    EXPECT_EQ(bar.arrowSize(), bar.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &bar));
    // Two pixels each way.
    EXPECT_EQ(bar.hoverTolX(), 2.0f * platform::ui::twipsPerPixelX());
    EXPECT_EQ(bar.hoverTolY(), 2.0f * platform::ui::twipsPerPixelY());
    EXPECT_EQ(bar.hoverTime(), 800);
    // A 16-pixel header icon plus the header extent of 4 on both sides.
    bar.pFrameGeometry(0, nullptr);
    EXPECT_EQ(bar.groupHeight(), std::max(24, bar.lineHeight() + 8));
    g1->setSmallIcon(icon(30));
    bar.pFrameGeometry(0, nullptr);
    EXPECT_EQ(bar.groupHeight(), 38);
    // A smaller icon takes effect at the next measuring only.
    g1->setSmallIcon(nullptr);
    bar.pFrameGeometry(0, nullptr);
    EXPECT_EQ(bar.groupHeight(), 38);
    bar.pCalcMetrics();
    EXPECT_EQ(bar.groupHeight(), bar.lineHeight() + 8);
}

// A row of small icons is 4 plus the larger of icon width + 6 and one text line: 16 + 6 = 22. With
// no icon the width is 0, which leaves 6 against the line. Large icons stack the caption below the
// picture, so there the 32 pixels, 20 of spacing and the line height add up.
TEST_F(Layout, ItemHeightsBySizeOfIconsAndLines) {
    const qint32 line = bar.lineHeight();
    EXPECT_EQ(itemHeight(g1), 4 + std::max(22, line));
    EXPECT_EQ(itemHeight(g3), 52 + line);
    qint32 h = 0, w = 0, t = 0;
    bar.pGetItemInfo(g3, h, w, t);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(t, 32);
    const auto empty = bar.Groups()->Add(QStringLiteral("Empty"));
    empty->GroupItems()->Add(QStringLiteral("No icon"));
    h = w = t = 0;
    bar.pGetItemInfo(empty, h, w, t);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(h, 4 + std::max(6, line));
    // With wrapping the caption needing most lines decides for all.
    g3->GroupItems()->Add(
        QStringLiteral("a very long caption that cannot fit on one line of this bar at all"));
    bar.setWrapText(true);
    // Written as "greater than one less", this demands at least two caption lines below the large
    // icon.
    EXPECT_GT(itemHeight(g3), 52 + 2 * line - 1);
    // Nothing is touched without a group.
    h = 77;
    bar.pGetItemInfo(nullptr, h, w, t);
    EXPECT_EQ(h, 77);
}

// Visible groups up to and including the open one stack from the top; later ones stack from the
// bottom edge upwards, so the bottom list runs in reverse order. A hidden open group loses its
// header but still splits the others at its place. With nothing selected the first group counts as
// open.
TEST_F(Layout, StacksAroundTheOpenGroup) {
    struct Case {
        OBButtonPtr open;
        std::vector<OBButtonPtr> top, bottom;
        bool hideOpen;
    };
    bar.pCalcMetrics();
    const Case cases[] = {
        {g2, {g1, g2}, {g3}, false}, {g1, {g1}, {g3, g2}, false},      {g3, {g1, g2, g3}, {}, false},
        {g2, {g1}, {g3}, true},      {nullptr, {g1}, {g3, g2}, false},
    };
    for (const Case& c : cases) {
        bar.setSelectedGroup(c.open);
        if (c.open) c.open->setVisible(!c.hideOpen);
        const OBFrameLayout f = bar.pFrameGeometry(0, nullptr);
        const int H = f.groupHeight;
        std::vector<OBButtonPtr> top, bottom;
        // The first separating line lies on the border row itself, one above the inside. With a
        // header height of 24 the lines are at rows 0 and 25, and the headers cover 1 to 25 and 26
        // to 50, the end not included.
        int y = f.inside.t - 1;
        for (const auto& h : f.top) {
            top.push_back(h.group);
            EXPECT_EQ(h.line, (Edges{1, y, 199, y + 1}));
            EXPECT_EQ(h.header, (Edges{1, y + 1, 199, y + 1 + H}));
            y += H + 1;
        }
        // 399 is the inside bottom of a 400-pixel bar with a border one pixel wide. Each header
        // takes its height plus one line: at height 24 the lowest covers 375 to 399 and the next
        // one up 350 to 374.
        int b = 399;
        for (const auto& h : f.bottom) {
            bottom.push_back(h.group);
            b -= H + 1;
            EXPECT_EQ(h.header, (Edges{1, b + 1, 199, b + 1 + H}));
        }
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(bottom, c.bottom);
        ASSERT_TRUE(f.hasUpper);
        EXPECT_EQ(f.upper.group, c.open ? c.open : g1);
        // The open area is whatever the two stacks leave between them, and the items get it less 4
        // pixels on each side.
        EXPECT_EQ(f.upper.area, (Edges{1, y, 199, b}));
        EXPECT_EQ(f.upper.inner, (Edges{5, y + 4, 195, b - 4}));
        // The cases share the same three groups, so a group hidden for one case has to be shown
        // again before the next.
        if (c.open) c.open->setVisible(true);
    }
}

// Items that end exactly on the inner bottom edge still count as overflowing: the down arrow is
// shown at that height and goes only when the bar gets one more pixel.
TEST_F(Layout, ArrowsAtTheExactFitAndScrollLimits) {
    bar.setSelectedGroup(g1);
    bar.pCalcMetrics();
    OBFrameLayout f = bar.pFrameGeometry(0, nullptr);
    const int h = f.upper.itemHeight;
    // Grow the bar until the four items reach exactly the inner bottom edge.
    const int fit = 400 + 4 * h - (f.upper.inner.b - f.upper.inner.t);
    bar.resize(200, fit);
    f = bar.pFrameGeometry(0, nullptr);
    EXPECT_EQ(f.upper.walkEnd, f.upper.inner.b);
    EXPECT_TRUE(f.upper.downArrow);
    EXPECT_FALSE(f.upper.upArrow);
    bar.resize(200, fit + 1);
    EXPECT_FALSE(bar.pFrameGeometry(0, nullptr).upper.downArrow);

    // Limits count what is visible only: a hidden item does not lengthen the list.
    bar.resize(200, 150);
    // Three headers with their lines, four items, the two margins of 4 and 2 more, less the bar's
    // height. That is one pixel beyond the real overflow, the same extra pixel that the exact fit
    // above needs before its arrow goes.
    const int limit = (bar.groupHeight() + 1) * 3 + 4 * h - 150 + 8 + 2;
    struct Case {
        qint32 set, want;
        bool hideOne;
    };
    for (const Case& c :
         {Case{-5, 0, false}, Case{10, 10, false}, Case{10000, limit, false}, Case{10000, limit - h, true}}) {
        // Visibility is set before the position is checked, because hiding one of the four items
        // must lower the limit by exactly one item height. The other cases show it again.
        g1->GroupItems()->Item(2)->setVisible(!c.hideOne);
        bar.setScrollPos(c.set);
        bar.pCheckScrollOffset();
        EXPECT_EQ(bar.scrollPos(), c.want) << c.set;
    }
    bar.resize(200, 1000);
    bar.setScrollPos(50);
    bar.pCheckScrollOffset();
    EXPECT_EQ(bar.scrollPos(), 0); // a limit below 0 gives 0
    bar.resize(200, 150);
    bar.setScrollPos(h);
    f = bar.pFrameGeometry(0, nullptr);
    // Scrolling down by one item is enough to bring the up arrow, which sits as a square in the
    // top right corner of the inner area.
    EXPECT_TRUE(f.upper.upArrow);
    EXPECT_EQ(f.upper.up, (Edges{f.upper.inner.r - bar.arrowSize(), f.upper.inner.t, f.upper.inner.r,
                                 f.upper.inner.t + bar.arrowSize()}));
}

// Opening a later group counts the steps down from 5 to 1, going back to an earlier one counts
// them up from 1 to 5. Once pAnimateGroupChange returns, the last frame must be the resting one,
// with step 0 and no animation flag.
TEST_F(Layout, GroupChangeDrawsItsStepsOnTheInjectedClock) {
    struct Case {
        OBButtonPtr from, to;
        std::vector<int> steps;
    };
    for (const Case& c : {Case{g1, g3, {5, 4, 3, 2, 1}}, Case{g3, g1, {1, 2, 3, 4, 5}}}) {
        bar.setSelectedGroup(c.from);
        std::vector<int> seen;
        std::vector<int> splits;
        bar.setAnimationClock([this] { return now; },
                              [&](int ms) {
                                  // The bar may wait more than once on the same frame, so a frame
                                  // is recorded only when its step or split differs from the last
                                  // one noted. Testing for empty first keeps back() off an empty
                                  // list.
                                  if (seen.empty() || seen.back() != bar.lastFrame().step ||
                                      splits.back() != bar.lastFrame().split) {
                                      seen.push_back(bar.lastFrame().step);
                                      splits.push_back(bar.lastFrame().split);
                                  }
                                  now += ms;
                              });
        const qint64 start = now;
        QSignalSpy groupChanges(&bar, &ctxOutlookBar::SelGroupChange);
        bar.pAnimateGroupChange(c.to);
        EXPECT_EQ(seen, c.steps);
        EXPECT_EQ(now - start, 50); // five frames of 10 ms
        EXPECT_EQ(groupChanges.count(), 1);
        EXPECT_EQ(bar.SelectedGroup(), c.to);
        EXPECT_EQ(bar.lastFrame().step, 0);
        EXPECT_FALSE(bar.lastFrame().animated);
        // Group 1's area is the upper one: it shrinks when group 3 opens and grows back.
        for (size_t i = 1; i < splits.size(); ++i)
            EXPECT_EQ(splits[i] < splits[i - 1], c.to == g3);
    }
}

// The codes seen here are 0 for outside, 1 for a group header, 2 for an item, 5 for space that
// belongs to no button and 6 for the inner area below the last item. Points are given in twips,
// while the layout is in pixels, hence the factor on each coordinate.
TEST_F(Layout, HitTestZones) {
    bar.setSelectedGroup(g2);
    bar.pCalcMetrics();
    const OBFrameLayout f = bar.pFrameGeometry(0, nullptr);
    const int W = 200;
    const auto& top1 = f.top[0].header;
    const auto& bottom3 = f.bottom[0].header;
    const auto& slot1 = f.upper.itemSlots[0].slot;
    struct Case {
        float x, y;
        qint32 code;
        OBButtonPtr button;
    };
    const OBButtonPtr item1 = g2->GroupItems()->Item(1);
    // Hit tests take twips.
    const float tpp = float(platform::ui::twipsPerPixelX());
    // At 15 twips to the pixel the bar is 3000 twips wide, so x = 3000 is still inside and 3001 is
    // not. The two edge columns behave differently: the last column hits a header above the open
    // area but not below it, and the leftmost one does not hit the top header at all.
    const Case cases[] = {
        {float(W * tpp), 600, 5, nullptr},     // the right edge is inside
        {float(W * tpp + 1), 600, 0, nullptr}, // beyond it is not
        {-1, 10, 0, nullptr},
        {tpp * (W - 1), tpp * top1.t, 1, g1},         // last column above the open group
        {tpp * (W - 1), tpp * bottom3.t, 5, nullptr}, // ... and below it
        {tpp * 100, tpp * bottom3.t, 1, g3},
        {0, tpp * top1.t, 5, nullptr}, // the leftmost column
        {tpp * 100, tpp * slot1.t, 2, item1},
        {tpp * 2, tpp * slot1.t, 5, nullptr}, // margin beside the items
        {tpp * 100, tpp * (f.upper.inner.b - 1), 6, nullptr},
    };
    for (const Case& c : cases) {
        // The third argument is written only on a hit. It starts as g2, so a miss that cleared or
        // changed it would show up in the second check.
        OBButtonPtr held = g2;
        EXPECT_EQ(bar.HitTest(c.x, c.y, held), c.code) << c.x << "," << c.y;
        EXPECT_EQ(held, c.button ? c.button : g2) << c.x << "," << c.y;
    }
    // No groups: every inside point is empty space.
    bar.Groups()->Clear();
    OBButtonPtr none;
    EXPECT_EQ(bar.HitTest(1500, 1500, none), 5);
}

TEST_F(Layout, PaintedHeadersFollowHoverAndPress) {
    bar.setSelectedGroup(g1);
    bar.pCalcMetrics();
    const OBFrameLayout f = bar.pFrameGeometry(0, nullptr);
    const Edges hdr = f.bottom.back().header; // group 2, neither open nor hovered
    const QImage plain = shot();
    // A raised Single3D: highlight at the top and left, shadow at the bottom and right.
    EXPECT_EQ(plain.pixel(hdr.l, hdr.t + 3), rgbOf(0x80000014));
    EXPECT_EQ(plain.pixel(hdr.l + 3, hdr.t), rgbOf(0x80000014));
    EXPECT_EQ(plain.pixel(hdr.r - 1, hdr.t + 3), rgbOf(0x80000010));
    EXPECT_EQ(plain.pixel(hdr.l + 3, hdr.b - 1), rgbOf(0x80000010));

    // Draws the wanted edge into an image as large as the bar, at the header's own coordinates, so
    // that both pictures can be compared pixel for pixel. The rectangle starts one pixel left of
    // and above the header, which takes in the separating line.
    auto edgeOf = [&](int style) {
        QImage img(200, 400, QImage::Format_RGB32);
        OBDeviceContext ctx(&img);
        OBMemDC dc;
        dc.Init(200, 400, nullptr, &ctx);
        dc.DrawEdge(hdr.l - 1, hdr.t - 1, hdr.r, hdr.b, style, 0xF);
        dc.Destroy();
        return img;
    };
    const QImage raised = edgeOf(5), sunken = edgeOf(0xA);
    auto sameEdge = [&](const QImage& got, const QImage& want) {
        // Only the top and bottom rows are compared, at every seventh column. That is enough to
        // tell raised from sunken and keeps the caption out of the comparison.
        for (int x = hdr.l; x < hdr.r; x += 7)
            if (got.pixel(x, hdr.t) != want.pixel(x, hdr.t) ||
                got.pixel(x, hdr.b - 1) != want.pixel(x, hdr.b - 1))
                return false;
        return true;
    };
    const QPoint at = mid(hdr);
    // The hover look comes from the move, so the pointer has to reach the header before the raised
    // edge can be expected. Pressing then swaps it for the sunken edge.
    moveTo(at);
    EXPECT_EQ(bar.hoverButton(), g2);
    EXPECT_TRUE(sameEdge(shot(), raised));
    QTest::mousePress(&bar, Qt::LeftButton, {}, at);
    EXPECT_EQ(bar.pressedButton(), g2);
    EXPECT_TRUE(sameEdge(shot(), sunken));
    // The pressed pointer leaves: the hover look until it comes back.
    moveTo({100, f.upper.inner.t + 5}, Qt::LeftButton);
    EXPECT_EQ(bar.pressedButton(), g2);
    EXPECT_TRUE(sameEdge(shot(), raised));
}

// Compares the darkest pixel inside the header before and after disabling the group. The disabled
// caption must be clearly lighter than the enabled one, yet still darker than 200, which shows
// that it has not vanished altogether.
TEST_F(Layout, DisabledSelectedGroupIsEmbossed) {
    bar.setSelectedGroup(g2);
    bar.pCalcMetrics();
    const Edges hdr = bar.pFrameGeometry(0, nullptr).top[1].header;
    // Two pixels are left out on every side so that the dark edge lines of the header cannot pass
    // for caption text.
    auto darkest = [&](const QImage& img) {
        int d = 255;
        for (int y = hdr.t + 2; y < hdr.b - 2; ++y)
            for (int x = hdr.l + 2; x < hdr.r - 2; ++x)
                d = std::min(d, qGray(img.pixel(x, y)));
        return d;
    };
    const QImage enabled = shot();
    g2->setEnabled(false);
    const QImage disabled = shot();
    // The caption is drawn in the shadow colour over a highlight copy: never in the text colour.
    EXPECT_LT(darkest(enabled), 60);
    EXPECT_GT(darkest(disabled), darkest(enabled) + 40);
    EXPECT_LT(darkest(disabled), 200);
}

// Each group gets the picture its icon type draws: the small one for g1, the large one for g3. The
// two colours are found again in the painted image to locate the icons to the pixel.
TEST_F(Layout, ItemPartsSitWhereTheFormatsPutThem) {
    const QColor small(10, 200, 30), large(200, 10, 30);
    g1->GroupItems()->Item(1)->setSmallIcon(icon(16, small));
    g3->GroupItems()->Item(1)->setLargeIcon(icon(32, large));
    bar.setSelectedGroup(g1);
    bar.pCalcMetrics();
    OBFrameLayout f = bar.pFrameGeometry(0, nullptr);
    Edges s = f.upper.itemSlots[0].slot;
    moveTo(mid(s));
    QImage img = shot();
    // Under the mouse the icon box frame is 2 left of the picture at +4.
    EXPECT_EQ(img.pixel(s.l + 2, (s.t + s.b) / 2), rgbOf(0x8000000D));
    EXPECT_NE(img.pixel(s.l + 3, (s.t + s.b) / 2), qRgb(small.red(), small.green(), small.blue()));
    // The 16-pixel picture covers columns +4 to +19, so both its first and its last column are
    // checked.
    EXPECT_EQ(img.pixel(s.l + 4, (s.t + s.b) / 2), qRgb(small.red(), small.green(), small.blue()));
    EXPECT_EQ(img.pixel(s.l + 19, (s.t + s.b) / 2), qRgb(small.red(), small.green(), small.blue()));
    // The caption starts at +26: nothing dark before, text pixels after.
    auto darkIn = [&](int x0, int x1) {
        for (int y = s.t; y < s.b; ++y)
            for (int x = x0; x < x1; ++x)
                if (qGray(img.pixel(x, y)) < 80) return true;
        return false;
    };
    EXPECT_FALSE(darkIn(s.l + 22, s.l + 26));
    EXPECT_TRUE(darkIn(s.l + 26, s.l + 60));

    // Moves the pointer off the items first, so that no hover box is drawn around the large icon
    // and the pixels just outside it show the plain background.
    moveTo({2, 2});
    bar.setSelectedGroup(g3);
    f = bar.pFrameGeometry(0, nullptr);
    s = f.upper.itemSlots[0].slot;
    img = shot();
    const QRgb red = qRgb(large.red(), large.green(), large.blue());
    EXPECT_NE(img.pixel((s.l + s.r) / 2, s.t + 8), red);
    // The 32-pixel picture fills rows +9 to +40; the rows directly above and below must not have
    // its colour.
    EXPECT_EQ(img.pixel((s.l + s.r) / 2, s.t + 9), red);
    EXPECT_EQ(img.pixel((s.l + s.r) / 2, s.t + 40), red);
    EXPECT_NE(img.pixel((s.l + s.r) / 2, s.t + 41), red);
    bool textBelow = false;
    // The red picture has a gray value of 78 and would itself pass for text below 80, so the
    // search starts under it, at +43. The last 7 rows of the slot are left out as well.
    for (int y = s.t + 43; y < s.b - 7; ++y)
        for (int x = s.l; x < s.r; ++x)
            textBelow |= qGray(img.pixel(x, y)) < 80;
    EXPECT_TRUE(textBelow);
}

// Covers what is painted over the items: the scroll arrow at rest and while pressed, the drop mark
// between items, the drop line between group headers, and the point where the area becomes too
// small to show items.
TEST_F(Layout, ArrowsAndDropLines) {
    bar.setSelectedGroup(g3);
    bar.resize(200, 200);
    bar.pCalcMetrics();
    OBFrameLayout f = bar.pFrameGeometry(0, nullptr);
    ASSERT_TRUE(f.upper.downArrow);
    const Edges down = f.upper.down;
    const QImage plain = shot();
    // A flat arrow box in the small-or-large icon hover format: its Fixed frame in the highlight.
    EXPECT_EQ(plain.pixel(down.l, down.t + 3), rgbOf(0x8000000D));
    // While pressed the glyph is inverted: the glyph's pixels change, the frame does not.
    std::vector<QImage> frames;
    bar.setAnimationClock([this] { return now; },
                          [&](int ms) {
                              // The bar pauses during the press while the arrow is drawn pressed,
                              // and that is the only moment to catch this look: by the time
                              // mousePress returns, arrowPressed is 0 again. The copy keeps the
                              // pixels apart from later drawing.
                              if (frames.empty()) frames.push_back(bar.persistentImage().copy());
                              now += ms;
                          });
    QTest::mousePress(&bar, Qt::LeftButton, {}, mid(down));
    EXPECT_EQ(bar.scrollPos(), 2 * f.upper.itemHeight);
    EXPECT_EQ(bar.arrowPressed(), 0);
    ASSERT_EQ(frames.size(), 1u);
    // Pressed: the frame is the same, the glyph's pixels are inverted.
    const QPoint glyph(down.l + bar.arrowSize() / 2, down.t + bar.arrowSize() / 2);
    EXPECT_EQ(frames[0].pixel(down.l, down.t + 3), rgbOf(0x8000000D));
    int inverted = 0;
    // Staying two pixels inside the box leaves the frame out, so each difference counted here
    // comes from the glyph.
    for (int y = down.t + 2; y < down.b - 2; ++y)
        for (int x = down.l + 2; x < down.r - 2; ++x)
            inverted += plain.pixel(x, y) != frames[0].pixel(x, y);
    EXPECT_GT(inverted, 0);
    (void)glyph;
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, mid(down));

    // The drop line and its 9-7-5-3-1 heads.
    bar.setScrollPos(0);
    bar.setDropHighlightIdx(1);
    f = bar.pFrameGeometry(0, nullptr);
    const QImage drop = shot();
    // Index 1 puts the mark below the first item. This sum holds only with the scroll position
    // back at 0, which is why it was reset above.
    const int y = f.upper.inner.t + f.upper.itemHeight;
    EXPECT_EQ(f.upper.dropY, y);
    const int heights[] = {9, 7, 5, 3, 1};
    for (int i = 0; i < 5; ++i) {
        int n = 0;
        // Counts black pixels down one column, from 6 above the line to 6 below. The head is 9
        // high at the left edge and loses one pixel above and below per column, until only the
        // line itself is left in the fifth.
        for (int yy = y - 6; yy <= y + 6; ++yy)
            n += drop.pixel(f.upper.inner.l + i, yy) == qRgb(0, 0, 0);
        EXPECT_EQ(n, heights[i]) << i;
    }
    EXPECT_EQ(drop.pixel(100, y), qRgb(0, 0, 0));

    // Between group headers the line runs across the control, over the border.
    bar.setDropHighlightIdx(-1);
    bar.setGroupHighlightIdx(0);
    f = bar.pFrameGeometry(0, nullptr);
    EXPECT_TRUE(f.groupDrop);
    EXPECT_EQ(f.groupDropY, 0);
    EXPECT_EQ(shot().pixel(100, 0), qRgb(0, 0, 0));
    bar.setGroupHighlightIdx(2);
    // With g3 open all three headers are in the top stack, so index 2 lies after two headers and
    // their lines: 50 pixels at a header height of 24.
    EXPECT_EQ(bar.pFrameGeometry(0, nullptr).groupDropY, 2 * (f.groupHeight + 1));
    bar.setGroupHighlightIdx(3); // past the top stack: from the upper edge of the bottom stack
    EXPECT_EQ(bar.pFrameGeometry(0, nullptr).groupDropY, f.bottomEdge);
    bar.setGroupHighlightIdx(-1);

    // An area of 8 pixels or less shows no items.
    bar.setDropHighlightIdx(-1);
    const int H = f.groupHeight;
    // The border row above the area was counted with the first line, so height less 1 less the
    // three headers leaves an area of exactly 8 pixels. The margins of 4 on both sides use that
    // up, and nothing remains for items.
    bar.resize(200, 1 + 3 * (H + 1) + 8);
    f = bar.pFrameGeometry(0, nullptr);
    EXPECT_FALSE(f.upper.placed);
    EXPECT_TRUE(f.upper.itemSlots.empty());
    EXPECT_FALSE(f.upper.downArrow);
}

// Records the events the bar raises, by name.
struct Recorder {
    // Every connection names context as its receiver. As the last member it is destroyed first, so
    // no event can reach the log after the log is gone.
    explicit Recorder(ctxOutlookBar& bar) {
        QObject::connect(&bar, &ctxOutlookBar::MouseDown, &context,
                         [this](auto&&...) { log << "MouseDown"; });
        QObject::connect(&bar, &ctxOutlookBar::MouseUp, &context, [this](auto&&...) { log << "MouseUp"; });
        QObject::connect(&bar, &ctxOutlookBar::ButtonClick, &context,
                         [this](auto&&...) { log << "ButtonClick"; });
        QObject::connect(&bar, &ctxOutlookBar::ButtonDblClick, &context,
                         [this](auto&&...) { log << "ButtonDblClick"; });
        QObject::connect(&bar, &ctxOutlookBar::Click, &context, [this] { log << "Click"; });
        QObject::connect(&bar, &ctxOutlookBar::DblClick, &context, [this] { log << "DblClick"; });
        QObject::connect(&bar, &ctxOutlookBar::SelItemChange, &context, [this] { log << "SelItemChange"; });
        QObject::connect(&bar, &ctxOutlookBar::SelGroupChange, &context, [this] { log << "SelGroupChange"; });
    }
    QStringList log;
    QObject context; // ends the connections with the recorder
};

// The selection events come after ButtonClick and before Click, and only when the selection really
// changes: clicking the open header or the selected item again logs none. One layout serves all
// blocks, so the click that opens another group has to come last.
TEST_F(Layout, ClickEventOrders) {
    bar.setSelectedGroup(g2);
    bar.pCalcMetrics();
    const OBFrameLayout f = bar.pFrameGeometry(0, nullptr);
    const QPoint item = mid(f.upper.itemSlots[0].slot), closed = mid(f.bottom[0].header),
                 open = mid(f.top[1].header);
    const QStringList click{"MouseDown", "MouseUp", "ButtonClick"};
    {
        Recorder r(bar);
        QTest::mouseClick(&bar, Qt::LeftButton, {}, item);
        EXPECT_EQ(r.log, click + QStringList({"SelItemChange", "Click"}));
        EXPECT_EQ(bar.SelectedItem(), g2->GroupItems()->Item(1));
    }
    {
        Recorder r(bar);
        QTest::mouseClick(&bar, Qt::LeftButton, {}, open);
        EXPECT_EQ(r.log, click + QStringList({"Click"}));
    }
    {
        Recorder r(bar);
        QTest::mouseClick(&bar, Qt::LeftButton, {}, item);
        // Only the second press of the double click is sent by hand. It logs DblClick,
        // ButtonDblClick and then a normal MouseDown, and the release after it completes another
        // full click.
        QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(item), QPointF(item), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&bar, &second);
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, item);
        EXPECT_EQ(r.log, click + QStringList({"Click", "DblClick", "ButtonDblClick"}) + click +
                             QStringList({"Click"}));
    }
    {
        Recorder r(bar);
        QTest::mouseClick(&bar, Qt::LeftButton, {}, closed);
        EXPECT_EQ(r.log, click + QStringList({"SelGroupChange", "Click"}));
        EXPECT_EQ(bar.SelectedGroup(), g3);
    }
}

// A click needs press and release on the same enabled button. A disabled item never becomes the
// pressed one, and releasing over a neighbour drops the press without an event.
TEST_F(Layout, ClicksNeedTheEnabledPressedButton) {
    bar.setSelectedGroup(g1);
    bar.pCalcMetrics();
    const OBFrameLayout f = bar.pFrameGeometry(0, nullptr);
    const QPoint first = mid(f.upper.itemSlots[0].slot), second = mid(f.upper.itemSlots[1].slot);
    QSignalSpy clicks(&bar, &ctxOutlookBar::ButtonClick);
    g1->GroupItems()->Item(1)->setEnabled(false);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, first);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(bar.pressedButton(), nullptr);
    g1->GroupItems()->Item(1)->setEnabled(true);
    QTest::mousePress(&bar, Qt::LeftButton, {}, first);
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, second);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(bar.pressedButton(), nullptr);
    // A host that removes the clicked item: the bar touches it no more.
    QObject::connect(&bar, &ctxOutlookBar::ButtonClick,
                     [&](const OBButtonPtr& b) { b->Parent()->GroupItems()->Remove(b->Index()); });
    // The handler removes the item in the middle of the click, before the bar would select it. The
    // selection must therefore stay empty, and the repaint at the end must cope with the shorter
    // list.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, first);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(bar.SelectedItem(), nullptr);
    EXPECT_EQ(g1->GroupItems()->Count(), 3);
    shot();
}

// The cases form one walk, each starting from the selection the one before it left, so their order
// matters. Entering a group forwards picks its first enabled item, entering it backwards with
// PageUp picks the last.
TEST_F(Layout, KeysMoveBetweenItemsAndGroups) {
    namespace vk = platform::ui::vk;
    bar.setSelectedGroup(g1);
    g2->GroupItems()->Item(1)->setEnabled(false);
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        OBButtonPtr group, item;
    };
    auto item = [](const OBButtonPtr& g, int i) { return g->GroupItems()->Item(i); };
    const Case cases[] = {
        {Qt::Key_Down, {}, g1, item(g1, 1)}, // no selection: item 1
        {Qt::Key_Down, {}, g1, item(g1, 2)},
        {Qt::Key_Up, {}, g1, item(g1, 1)},
        {Qt::Key_Up, {}, g1, item(g1, 1)},                    // first of the first group stays
        {Qt::Key_Down, Qt::ControlModifier, g2, item(g2, 2)}, // skips the disabled first item
        {Qt::Key_PageDown, {}, g3, item(g3, 1)},
        {Qt::Key_PageUp, {}, g2, item(g2, 4)},
        {Qt::Key_Up, {}, g2, item(g2, 3)},
    };
    for (const Case& c : cases) {
        QTest::keyClick(&bar, Qt::Key(c.key), c.mods);
        EXPECT_EQ(bar.SelectedGroup(), c.group) << c.key;
        EXPECT_EQ(bar.SelectedItem(), c.item) << c.key;
    }
    bar.setScrollPos(20);
    // With Shift the key scrolls instead of moving the selection: item 3 stays selected while the
    // position goes from 20 to 0.
    QTest::keyClick(&bar, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(bar.SelectedItem(), item(g2, 3));
    EXPECT_EQ(bar.scrollPos(), 0);
}

// The script expects one message box and answers it with Retry. Failing paints must queue the box
// for the event loop, since opening it inside the paint would run other events in the middle of
// drawing.
TEST_F(Layout, APaintFailureShowsOneBoxAfterThePaint) {
    using platform::ui::Answer;
    uiseam::Script ui;
    ui.message(testing::HasSubstr("UserControl_Paint"), Answer::Retry);
    // No memory for the frame's image: every paint fails the same way.
    bar.setImageMaker([](const QSize&) { return QImage(); });
    bar.resize(300, 400);
    // Taken after the resize, so that a repaint requested by the resize is not mistaken for the
    // one that Retry asks for.
    const int before = bar.refreshRequests();
    QPaintEvent paint(QRect(0, 0, 10, 10));
    QCoreApplication::sendEvent(&bar, &paint);
    EXPECT_EQ(ui.shown().size(), 0u); // not inside the paint
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.refreshRequests(), before + 1); // Retry asks for a repaint
    QCoreApplication::sendEvent(&bar, &paint);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui.done()); // the same failure again shows no second box
}

} // namespace
