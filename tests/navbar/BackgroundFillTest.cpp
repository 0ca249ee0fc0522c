/*
 * Paints gradient types with pFillGradient onto an in-memory surface and reads single pixels back,
 * inside the rectangle and just outside it. kind() builds the settings, and columns() makes a
 * picture whose colour tells which of its columns was drawn. Each case gets a fresh surface, so
 * nothing carries over. Rectangles are left, top, right, bottom, with the right and bottom edges
 * excluded.
 */
#include "BackgroundFill.h"
#include "OBMemDC.h"
#include "PinnedLook.h"
#include "platform/ui/OleColor.h"

#include <QPalette>
#include <functional>
#include <gtest/gtest.h>

using BackgroundFill::FillSettings;
using BackgroundFill::pFillGradient;
using platform::ui::OlePicture;

namespace {

// Colours carry red in the lowest byte, then green, then blue: 0x0000FF is red and 0xFF0000 is
// blue.
constexpr qint32 Magenta = 0xFF00FF, Green = 0x00FF00, White = 0xFFFFFF, Black = 0;

qint32 buttonFace() {
    return qint32(platform::ui::fromQColor(QApplication::palette().color(QPalette::Button)));
}

// A 16 x 2 picture whose column i is red i * 10.
platform::ui::OlePicturePtr columns() {
    QImage img(16, 2, QImage::Format_ARGB32);
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 2; ++y)
            img.setPixel(x, y, qRgb(x * 10, 0, 0));
    return OlePicture::fromImage(img, OlePicture::Bitmap);
}

FillSettings kind(int type, std::function<void(FillSettings&)> more = {}) {
    FillSettings f;
    f.GradientType = type;
    // Calling an empty std::function throws, and kind(7) passes none.
    if (more) more(f);
    return f;
}

TEST(BackgroundFill, EveryKindFillsItsRectangle) {
    // Comes before the table, whose buttonFace() entries read the palette while the table is being
    // built.
    navbartest::pinLook();
    struct Case {
        const char* name;
        FillSettings fill;
        qint32 inside; // at (5, 2); the rectangle is 4, 1 to 10, 4 on a green surface
    };
    // Alpha 0 gives black on a green surface, so type 6 blends Color with black here, not with
    // what was drawn before; alpha 128 gives 255 x 128 / 255 = 128, or 0x80. The offsets work on
    // hue, saturation and value: the largest channel of 0x3366CC is 0xCC, which becomes the grey
    // 0xCCCCCC once saturation is gone.
    const Case cases[] = {
        {"solid system colour", kind(0, [](auto& f) { f.Color = qint32(0x8000000F); }), buttonFace()},
        // 12 at the start: 5/6 of it one pixel in across, 2/3 of it one pixel down.
        {"horizontal starts left", kind(1, [](auto& f) { f.Color = 0x0C0C0C, f.SecondColor = Black; }),
         0x0A0A0A},
        {"vertical starts on top", kind(2, [](auto& f) { f.Color = 0x0C0C0C, f.SecondColor = Black; }),
         0x080808},
        {"transparent", kind(4, [](auto& f) { f.Color = White; }), Green},
        {"no such kind", kind(-1, [](auto& f) { f.Color = White; }), Green},
        {"kind 9", kind(9, [](auto& f) { f.Color = White; }), Green},
        {"alpha 128 of white on black", kind(6, [](auto& f) { f.Color = White, f.Alpha = 128; }), 0x808080},
        {"alpha 0", kind(6, [](auto& f) { f.Color = White, f.Alpha = 0; }), Black},
        {"alpha 255", kind(6, [](auto& f) { f.Color = White, f.Alpha = 255; }), White},
        {"offset nothing", kind(5, [](auto& f) { f.Color = 0x3366CC; }), 0x3366CC},
        {"offset brightness 100 is black",
         kind(5, [](auto& f) { f.Color = 0x3366CC, f.PercentBrightness = 100; }), Black},
        {"offset saturation 100 is the grey of V",
         kind(5, [](auto& f) { f.Color = 0x3366CC, f.PercentSaturation = 100; }), 0xCCCCCC},
        {"offset saturation -100 is full",
         kind(5, [](auto& f) { f.Color = 0x8080C0, f.PercentSaturation = -100; }), 0x0000C0},
        // Red moved 2 degrees: green 255 x 2 / 60 = 8.5, rounded half to even.
        {"offset hue 250 is 2 degrees", kind(5, [](auto& f) { f.Color = 0x0000FF, f.OffsetHue = 250; }),
         0x0008FF},
        {"offset hue 99 is nothing", kind(5, [](auto& f) { f.Color = 0x0000FF, f.OffsetHue = 99; }),
         0x0000FF},
        {"stretched without picture", kind(7), buttonFace()},
        {"tiled without handle",
         kind(8,
              [](auto& f) {
                  f.Picture = columns();
                  // The picture object stays but its handle is gone, unlike the null Picture of
                  // the case before; both end in the button face.
                  f.Picture->release();
              }),
         buttonFace()},
    };
    for (const Case& c : cases) {
        OBMemDC dc;
        dc.Init(12, 6);
        dc.Cls(Green);
        pFillGradient(dc, 4, 1, 10, 4, c.fill, Magenta);
        EXPECT_EQ(dc.GetPixel(5, 2), c.inside) << c.name;
        // These three pin the edges: x = 3 is just left of the rectangle, x = 10 and y = 4 are its
        // excluded right and bottom.
        EXPECT_EQ(dc.GetPixel(3, 2), Green) << c.name;
        EXPECT_EQ(dc.GetPixel(10, 2), Green) << c.name;
        EXPECT_EQ(dc.GetPixel(5, 4), Green) << c.name;
    }
}

TEST(BackgroundFill, HueWrapsAndBlendKeepsItsColours) {
    // Red with a little blue sits just under 360 degrees; 3 more wrap it past 0: still red.
    const qint32 c = BackgroundFill::OffsetColor(0x0100FF, 300, 0, 0);
    // 0x0100FF has a hue of about 359.8 degrees, and 3 more give about 2.8: red still full, blue
    // gone, green just rising.
    EXPECT_EQ(c & 0xFF, 255);
    EXPECT_EQ(c >> 16, 0);
    EXPECT_GT((c >> 8) & 0xFF, 0);

    OBMemDC dc;
    dc.Init(8, 8);
    pFillGradient(dc, 1, 1, 7, 7, kind(3, [](auto& f) { f.Color = 0x0000FF, f.SecondColor = 0xFF0000; }),
                  Magenta);
    EXPECT_EQ(dc.GetPixel(2, 2), 0xFF0000); // x + y even: the second colour
    EXPECT_EQ(dc.GetPixel(2, 3), 0x0000FF);
    // The fill leaves its colours set on the surface, Color as fore colour and SecondColor as back
    // colour.
    EXPECT_EQ(dc.ForeColor(), 0x0000FF);
    EXPECT_EQ(dc.BackColor(), 0xFF0000);
}

TEST(BackgroundFill, TilesOnTheSurfaceGridOrFromTheCorner) {
    struct Case {
        bool absolute;
        std::vector<std::pair<int, qint32>> columns; // x -> colour on row 0
    };
    auto red = [](int pictureColumn) { return qint32(pictureColumn * 10); };
    // With absolute tiling the picture column is x mod 16: the rectangle starts in column 4 and
    // wraps at 32 and 48. Otherwise it is (x - 20) mod 16: column 0 at 20, a wrap at 36, and 29
    // mod 16 = 13 at x = 49.
    const Case cases[] = {
        {true,
         {{19, Green},
          {20, red(4)},
          {31, red(15)},
          {32, red(0)},
          {47, red(15)},
          {48, red(0)},
          {49, red(1)},
          {50, Green}}},
        {false, {{19, Green}, {20, red(0)}, {35, red(15)}, {36, red(0)}, {49, red(13)}, {50, Green}}},
    };
    for (const Case& c : cases) {
        OBMemDC dc;
        dc.Init(64, 4);
        dc.Cls(Green);
        pFillGradient(dc, 20, 0, 50, 3,
                      kind(8,
                           [&](auto& f) {
                               f.Picture = columns();
                               f.TileAbsolutePosition = c.absolute;
                           }),
                      Magenta);
        for (const auto& [x, colour] : c.columns)
            EXPECT_EQ(dc.GetPixel(x, 0), colour) << c.absolute << " x=" << x;
        // 25 mod 16 = 9 on the surface grid, 25 - 20 = 5 from the corner.
        EXPECT_EQ(dc.GetPixel(25, 2), c.absolute ? red(9) : red(5)); // rows repeat
        EXPECT_EQ(dc.GetPixel(25, 3), Green);
    }
}

TEST(BackgroundFill, PicturesLeaveTheMaskColourToTheBackground) {
    QImage img(4, 4, QImage::Format_ARGB32);
    img.fill(qRgb(0, 0, 255));
    img.setPixel(0, 0, qRgb(255, 0, 255));
    const auto pic = OlePicture::fromImage(img, OlePicture::Bitmap);
    // The rectangle is exactly as large as the picture, so both types draw it one to one and (2,
    // 2) receives the magenta corner, which is left out.
    for (int type : {7, 8}) {
        OBMemDC dc;
        dc.Init(10, 10);
        dc.Cls(Green);
        pFillGradient(dc, 2, 2, 6, 6, kind(type, [&](auto& f) { f.Picture = pic; }), Magenta);
        EXPECT_EQ(dc.GetPixel(2, 2), Green) << type;
        EXPECT_EQ(dc.GetPixel(5, 5), 0xFF0000) << type;
        EXPECT_EQ(dc.GetPixel(6, 6), Green) << type;
    }
    // Stretched over twice its size: the picture's colour everywhere its pixels lead.
    OBMemDC dc;
    dc.Init(10, 10);
    dc.Cls(Green);
    QImage blue(2, 2, QImage::Format_ARGB32);
    blue.fill(qRgb(0, 0, 255));
    pFillGradient(dc, 0, 0, 8, 8, kind(7, [&](auto& f) { f.Picture = OlePicture::fromImage(blue); }),
                  Magenta);
    EXPECT_EQ(dc.GetPixel(0, 0), 0xFF0000);
    EXPECT_EQ(dc.GetPixel(7, 7), 0xFF0000);
    EXPECT_EQ(dc.GetPixel(8, 8), Green);
}

} // namespace
