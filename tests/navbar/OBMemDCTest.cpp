#include "OBMemDC.h"
#include "PinnedLook.h"
#include "platform/com/ComError.h"
#include "platform/ui/OleColor.h"

#include <QFontMetrics>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

constexpr qint32 Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, White = 0xFFFFFF, Black = 0;

class Surface : public ::testing::Test {
protected:
    void SetUp() override {
        navbartest::pinLook();
        dc.Init(12, 10);
        dc.Cls(White);
    }
    // The surface as rows of characters: one letter per pixel from `legend`, '?' otherwise.
    QStringList picture(const std::map<qint32, char>& legend) const {
        QStringList rows;
        for (int y = 0; y < dc.Height(); ++y) {
            QString row;
            for (int x = 0; x < dc.Width(); ++x) {
                auto it = legend.find(dc.GetPixel(x, y));
                row += it == legend.end() ? QLatin1Char('?') : QLatin1Char(it->second);
            }
            rows << row;
        }
        return rows;
    }
    OBMemDC dc;
};

TEST_F(Surface, OpenEdgesMeanTheWholeSurfaceExceptForFrames) {
    dc.FillRect(0, 0, -1, -1, Red);
    EXPECT_EQ(dc.GetPixel(0, 0), Red);
    EXPECT_EQ(dc.GetPixel(11, 9), Red);
    dc.FrameRect(0, 0, -1, -1, Blue); // taken literally: an empty rectangle
    EXPECT_EQ(dc.GetPixel(0, 0), Red);
    dc.FrameRect(1, 1, 4, 4, Blue);
    dc.Rectangle(5, 5, -1, -1, Green, OBBrush(), Black, OBPen());
    dc.SetPixel(0, 0, White);
    EXPECT_EQ(picture({{Red, '.'}, {Blue, 'B'}, {Green, 'g'}, {Black, 'k'}, {White, 'w'}}),
              (QStringList{"w...........", ".BBB........", ".B.B........", ".BBB........", "............",
                           ".....kkkkkkk", ".....kgggggk", ".....kgggggk", ".....kgggggk", ".....kkkkkkk"}));
    // The last brush and pen stay selected.
    EXPECT_EQ(dc.Brush().color, Green);
    EXPECT_EQ(dc.Pen().color, Black);
}

TEST_F(Surface, LinesLeaveOutTheirEndAndContinueFromIt) {
    dc.DrawLine(1, 1, 6, 1, Red);
    EXPECT_EQ(dc.GetPixel(6, 1), White);
    dc.DrawLine(-1, 0, 6, 4, Blue); // from where the last line ended
    dc.DrawLine(-1, 0, 1, 4, Green);
    EXPECT_EQ(picture({{Red, 'r'}, {Blue, 'b'}, {Green, 'g'}, {White, '.'}}).mid(0, 5),
              (QStringList{"............", ".rrrrrb.....", "......b.....", "......b.....", "..ggggg....."}));
    // XOR pen: drawing twice gives the surface back.
    dc.setDrawMode(7);
    dc.DrawLine(0, 8, 5, 8, 0x0F0F0F);
    EXPECT_EQ(dc.GetPixel(2, 8), 0xF0F0F0);
    dc.DrawLine(0, 8, 5, 8, 0x0F0F0F);
    EXPECT_EQ(dc.GetPixel(2, 8), White);
}

TEST_F(Surface, TheDotBrushIsACheckerboardAlignedToTheOrigin) {
    dc.setForeColor(Red);
    dc.setBackColor(qint32(0x8000000F));
    const qint32 face = qint32(platform::ui::fromQColor(QApplication::palette().color(QPalette::Button)));
    dc.FillRect(3, 2, 8, 6, -1, dc.DotBrush());
    for (int y = 2; y < 6; ++y)
        for (int x = 3; x < 8; ++x)
            EXPECT_EQ(dc.GetPixel(x, y), (x + y) % 2 == 0 ? face : Red) << x << "," << y;
    EXPECT_EQ(dc.GetPixel(2, 2), White);
}

TEST_F(Surface, CopiesWithAColourKeyAndEmbossed) {
    OBMemDC src;
    src.Init(4, 4);
    src.Cls(0xFF00FF);
    src.SetPixel(1, 1, Black);
    src.SetPixel(2, 1, 0x202020); // dark: embossed too
    src.SetPixel(1, 2, 0xE0E0E0); // light: left alone by the emboss
    src.SetPixel(2, 2, Red);
    dc.Cls(Green);
    src.TransBlt(dc.hdc(), 0, 0, 0, 0, 0, 0, 0xFF00FF);
    src.DisabledBlt(dc.hdc(), 6, 0, 4, 4, 0, 0, 0xFF00FF, Blue, Black);
    EXPECT_EQ(picture({{Green, '.'}, {Black, 'k'}, {0x202020, 'd'}, {0xE0E0E0, 'l'}, {Red, 'r'}, {Blue, 'H'}})
                  .mid(0, 4),
              (QStringList{"............", ".kd....kk...", ".lr.....kH..", ".........H.."}));
    // Red is nearer black than white: it counts as dark.
}

TEST_F(Surface, GradientsPutTheFirstColourAtTheStart) {
    struct Case {
        bool vertical;
        int l, t, r, b;
        qint32 to;
        std::vector<qint32> expect; // along the gradient
    };
    // From black: t = i / n of the second colour, each byte rounded half to even (0.5 -> 0,
    // 1.5 -> 2).
    std::vector<qint32> reds, greens;
    for (int i = 0; i < 10; ++i)
        reds.push_back(20 * i), greens.push_back((20 * i) << 8);
    for (const Case& c : {Case{false, 1, 0, 11, 2, 0x0000C8, reds}, Case{true, 0, 0, 3, 10, 0x00C800, greens},
                          Case{false, 0, 0, 4, 1, 0x000002, {0, 0, 1, 2}}}) {
        dc.Cls(White);
        dc.FillGradient(c.l, c.t, c.r, c.b, Black, c.to, c.vertical);
        for (int i = 0; i < int(c.expect.size()); ++i)
            EXPECT_EQ(dc.GetPixel(c.vertical ? 1 : c.l + i, c.vertical ? i : 0), c.expect[size_t(i)])
                << c.vertical << " " << i;
        EXPECT_EQ(dc.GetPixel(c.vertical ? 1 : c.r, c.vertical ? c.b : 0), c.vertical ? -1 : White);
    }
    dc.Cls(White);
    dc.FillGradient(4, 0, 4, 5, Red, Blue, false);
    dc.FillGradient(0, 3, 5, 3, Red, Blue, true);
    EXPECT_EQ(picture({{White, '.'}}).join(QString()).count('.'), 120);
}

TEST_F(Surface, TextIsLaidOutByTheFlags) {
    platform::ui::OleFont font;
    font.setName(QStringLiteral("DejaVu Sans"));
    font.setSize(9);
    dc.Init(200, 100);
    dc.setFont(font);
    QFont qf(QStringLiteral("DejaVu Sans"));
    qf.setPixelSize(12);
    const QFontMetrics fm(qf);
    const int h = fm.height();
    EXPECT_EQ(dc.FontHeight(), h);
    EXPECT_EQ(dc.TextWidth("Inbox"), fm.horizontalAdvance("Inbox"));
    EXPECT_DOUBLE_EQ(dc.Font()->Size(), 9.0);

    struct Case {
        const char* text;
        int width;
        int flags;
        int lines;    // of the measured rectangle
        int measured; // its width
    };
    const QString words = QStringLiteral("Frozen messages");
    const int both = fm.horizontalAdvance(words);
    const int wide = std::max(fm.horizontalAdvance("Frozen"), fm.horizontalAdvance("messages"));
    const Case cases[] = {
        {"Frozen messages", 500, 0x400, 1, both},
        {"Frozen messages", wide + 2, 0x400 | 0x10, 2, wide},
        {"Frozen messages", wide + 2, 0x400 | 0x10 | 0x20, 1, both}, // one line wins
        {"Frozen\r\nmessages", 500, 0x400, 2, fm.horizontalAdvance("messages")},
        {"Frozen\r\nmessages", 500, 0x400 | 0x20, 1, fm.horizontalAdvance("Frozen messages")},
        {"Administrator", 30, 0x400 | 0x10, 1, fm.horizontalAdvance("Administrator")},
        {"Administrator", 30, 0x400 | 0x40000, 1,
         fm.horizontalAdvance(fm.elidedText("Administrator", Qt::ElideRight, 30))},
        {"", 50, 0x400, 1, 0},
    };
    for (const Case& c : cases) {
        int l = 10, t = 5, r = 10 + c.width, b = 90;
        const int height = dc.DrawText(QLatin1String(c.text), l, t, r, b, c.flags);
        EXPECT_EQ(height, c.lines * h) << c.text << " " << c.flags;
        EXPECT_EQ(b, 5 + c.lines * h) << c.text << " " << c.flags;
        EXPECT_EQ(r - l, c.measured) << c.text << " " << c.flags;
        EXPECT_EQ(l, 10);
    }
    // An edit box breaks a word too long for the line.
    int l = 0, t = 0, r = 30, b = 90;
    EXPECT_GT(dc.DrawText(QStringLiteral("Administrator"), l, t, r, b, 0x400 | 0x10 | 0x2000), h);
    EXPECT_LE(r, 30);

    // Drawn: centred, right and middle place the ink where the flags say.
    struct Place {
        int flags;
        int inkLeft; // first column with ink, within tolerance of the glyph's side bearing
        int inkTop;
    };
    const int w = fm.horizontalAdvance("W");
    for (const Place& p : {Place{0x20, 0, 0}, Place{0x20 | 1, (100 - w) / 2, 0}, Place{0x20 | 2, 100 - w, 0},
                           Place{0x20 | 8, 0, 60 - h}, Place{0x20 | 4, 0, (60 - h) / 2}}) {
        dc.Cls(White);
        dc.setBackStyle(1);
        dc.setForeColor(Black);
        int l2 = 0, t2 = 0, r2 = 100, b2 = 60;
        dc.DrawText(QStringLiteral("W"), l2, t2, r2, b2, p.flags);
        int minX = 1000, minY = 1000;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x)
                if (dc.GetPixel(x, y) != White) minX = std::min(minX, x), minY = std::min(minY, y);
        EXPECT_NEAR(minX, p.inkLeft, 2) << p.flags;
        EXPECT_GE(minY, p.inkTop) << p.flags;
        EXPECT_LT(minY, p.inkTop + h) << p.flags;
        EXPECT_EQ(b2, 60); // drawing leaves the rectangle as it was
    }
}

TEST_F(Surface, BitsArriveBottomRowFirstAndShortArraysRaise) {
    // 2 x 2: each row 6 bytes padded to 8. Bottom row first: blue, green; then red, white.
    const QByteArray bits("\xff\x00\x00\x00\xff\x00\x00\x00"
                          "\x00\x00\xff\xff\xff\xff\x00\x00",
                          16);
    dc.SetDIBits(3, 3, 2, 2, bits, OBMemDC::SrcCopy);
    EXPECT_EQ(dc.GetPixel(3, 3), Red);
    EXPECT_EQ(dc.GetPixel(4, 3), White);
    EXPECT_EQ(dc.GetPixel(3, 4), Blue);
    EXPECT_EQ(dc.GetPixel(4, 4), Green);
    for (const QByteArray& bad : {QByteArray(), bits.left(15)}) {
        try {
            dc.SetDIBits(0, 0, 2, 2, bad, OBMemDC::SrcCopy);
            ADD_FAILURE() << "no error";
        } catch (const platform::com::ComError& e) {
            EXPECT_EQ(e.number(), 9);
        }
        EXPECT_EQ(dc.GetPixel(0, 0), White);
    }
}

TEST_F(Surface, IconsTakeTheirAlphaFromTheKey) {
    dc.Init(3, 2);
    dc.Cls(0xFF00FF);
    dc.SetPixel(1, 0, Red);
    dc.SetPixel(2, 1, Black);
    const auto icon = dc.ExtractIcon(0xFF00FF);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->Type(), platform::ui::OlePicture::Icon);
    EXPECT_EQ(icon->image().pixel(0, 0), qRgba(0, 0, 0, 0));
    EXPECT_EQ(icon->image().pixel(1, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(icon->image().pixel(2, 1), qRgba(0, 0, 0, 255));
    // Drawn back over green: the key shows what was there.
    OBMemDC target;
    target.Init(3, 2);
    target.Cls(Green);
    target.PaintPicture(icon, 0, 0, 0, 0, 0, 0, OBMemDC::SrcCopy, Red); // an icon ignores the mask colour
    EXPECT_EQ(target.GetPixel(0, 0), Green);
    EXPECT_EQ(target.GetPixel(1, 0), Red);
    // A surface not yet created takes the picture's size.
    OBMemDC fresh;
    fresh.PaintPicture(icon, 0, 0);
    EXPECT_TRUE(fresh.IsCreated());
    EXPECT_EQ(fresh.Width(), 3);
    EXPECT_EQ(fresh.Height(), 2);
    EXPECT_EQ(OBMemDC::IconToPicture(QImage()), nullptr);
}

TEST_F(Surface, ClippingColoursAndWrappedContexts) {
    dc.SetClipRect(4, 4, 2, 2); // normalised
    dc.Cls(Red);
    EXPECT_EQ(dc.GetPixel(2, 2), Red);
    EXPECT_EQ(dc.GetPixel(4, 4), -1); // outside the clipping
    dc.SetClipRect(-1, 0, 0, 0);
    EXPECT_EQ(dc.GetPixel(4, 4), White);
    EXPECT_EQ(dc.GetPixel(12, 0), -1);

    EXPECT_EQ(OBMemDC::TranslateColor(-1), -1);
    EXPECT_EQ(OBMemDC::TranslateColor(0x12345678), 0x345678);
    EXPECT_EQ(OBMemDC::TranslateColor(qint32(0x8000000F)),
              qint32(platform::ui::fromQColor(QApplication::palette().color(QPalette::Button))));
    EXPECT_EQ(OBMemDC::TranslateColor(qint32(0x800000FF)), 0);
    EXPECT_GT(dc.OsVersion(), 410);

    // Wrapping: Destroy puts the context's own pen and brush back and leaves it in use.
    OBMemDC wrapper;
    wrapper.Init(12, 10, nullptr, dc.hdc());
    EXPECT_FALSE(wrapper.IsMemoryDC());
    const OBPen before = dc.hdc()->pen;
    wrapper.Rectangle(0, 0, 3, 3, Blue, OBBrush(), Green, OBPen());
    EXPECT_EQ(dc.hdc()->pen.color, Green);
    wrapper.Destroy();
    EXPECT_TRUE(wrapper.IsCreated());
    EXPECT_EQ(dc.hdc()->pen, before);
    EXPECT_EQ(dc.GetPixel(1, 1), Blue);

    // Copies to the parent context by default, the whole surface for sizes of 0.
    OBMemDC child;
    child.Init(12, 10, dc.hdc());
    child.Cls(Green);
    child.BitBlt(nullptr, 0, 0, 0, 0, 0, 0, OBMemDC::SrcCopy);
    EXPECT_EQ(dc.GetPixel(11, 9), Green);
    child.Destroy();
    EXPECT_FALSE(child.IsCreated());
    EXPECT_EQ(child.Width(), 12);
}

} // namespace

namespace {

TEST_F(Surface, ClassicEdgesFromThePalette) {
    auto sys = [](int index) { return OBMemDC::TranslateColor(qint32(0x80000000u | quint32(index))); };
    dc.Init(6, 6);
    dc.Cls(White);
    dc.DrawEdge(0, 0, -1, -1, 5, 15 | 0x800); // raised, all four sides, filled
    struct Case {
        int x, y, index;
    };
    for (const Case& c :
         {Case{0, 0, 22}, Case{3, 0, 22}, Case{0, 3, 22}, Case{5, 0, 21}, Case{0, 5, 21}, Case{5, 5, 21},
          Case{1, 1, 20}, Case{4, 1, 16}, Case{1, 4, 16}, Case{2, 2, 15}, Case{3, 3, 15}})
        EXPECT_EQ(dc.GetPixel(c.x, c.y), sys(c.index)) << c.x << "," << c.y;
    // Sunken, left and top only: the other sides stay as they were.
    dc.Cls(White);
    dc.DrawEdge(0, 0, -1, -1, 10, 1 | 2);
    EXPECT_EQ(dc.GetPixel(0, 0), sys(16));
    EXPECT_EQ(dc.GetPixel(1, 1), sys(21));
    EXPECT_EQ(dc.GetPixel(5, 5), White);
    EXPECT_EQ(dc.GetPixel(3, 3), White);
}

} // namespace

namespace {

TEST_F(Surface, PicturesInAndOutOfTheSurface) {
    QImage img(3, 3, QImage::Format_ARGB32);
    img.fill(qRgb(255, 255, 255));
    img.setPixel(1, 1, qRgb(0, 0, 0));
    const auto pic = platform::ui::OlePicture::fromImage(img, platform::ui::OlePicture::Bitmap);
    dc.Cls(Green);
    dc.PaintDisabledPicture(pic, 2, 2, 0, 0, 0, 0, 0xFF00FF, Blue, Red);
    EXPECT_EQ(dc.GetPixel(3, 3), Red);  // the dark pixel in the shadow colour
    EXPECT_EQ(dc.GetPixel(4, 4), Blue); // and in the highlight one pixel right and down
    EXPECT_EQ(dc.GetPixel(2, 2), Green);
    dc.PaintPicture(pic, 6, 0, 0, 0, 0, 0, OBMemDC::SrcCopy, White); // white left out
    EXPECT_EQ(dc.GetPixel(6, 0), Green);
    EXPECT_EQ(dc.GetPixel(7, 1), Black);
    dc.PaintPicture(pic, 6, 5, 2, 2, 1, 1, OBMemDC::SrcCopy, -1); // a block from 1, 1
    EXPECT_EQ(dc.GetPixel(6, 5), Black);
    EXPECT_EQ(dc.GetPixel(7, 6), White);
    EXPECT_EQ(dc.GetPixel(8, 7), Green);

    const auto copy = dc.Image();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Type(), platform::ui::OlePicture::Bitmap);
    EXPECT_EQ(copy->image().pixel(3, 3), qRgb(255, 0, 0));
    dc.SetPixel(3, 3, White);
    EXPECT_EQ(copy->image().pixel(3, 3), qRgb(255, 0, 0)); // a copy, not a view

    OBMemDC child;
    child.Init(4, 4, dc.hdc());
    child.LoadBlt(nullptr, 4, 4, 0, 0, 0, 0, OBMemDC::SrcCopy); // from the parent
    EXPECT_EQ(child.GetPixel(0, 0), Blue);
    EXPECT_EQ(child.BackColor(), dc.BackColor()); // the parent's colours come along
}

} // namespace
