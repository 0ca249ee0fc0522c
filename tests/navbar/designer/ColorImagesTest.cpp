/*
 * Renders colour fields and narrow bars with ColorImages and checks single pixels against the
 * ColorModels conversions. setGeometry comes first in every test and takes a segment width and a
 * height; the field is six segments wide and the bar 16 pixels. The pDraw and pGradient calls
 * return a picture directly, while the pUpdate calls leave theirs in FieldImage() and BarImage().
 * Those calls reuse pictures, so the cache tests compare pointers: the same pointer means nothing
 * was drawn again.
 */
#include "navbar/designer/ColorImages.h"

#include <functional>
#include <gtest/gtest.h>

using namespace ColorModels;
using platform::ui::OlePicturePtr;

namespace {

// Repacks Qt's pixel into the red-in-the-low-byte layout of ColorModels, so the results can be
// compared with its values directly.
qint32 pixel(const OlePicturePtr& pic, int x, int y) {
    const QRgb p = pic->image().pixel(x, y);
    return pRgb(qRed(p), qGreen(p), qBlue(p));
}

// Comparing text instead of numbers makes a failed check print its three channels in decimal.
std::string show(qint32 c) {
    return std::to_string(pRed(c)) + "," + std::to_string(pGreen(c)) + "," + std::to_string(pBlue(c));
}

::testing::AssertionResult near(qint32 got, qint32 want, int tolerance) {
    // Each channel is compared by itself, so the tolerance never carries from one byte into the
    // next. With tolerance 1, 254 against 255 passes and 253 fails.
    for (int shift : {0, 8, 16}) {
        if (std::abs(((got >> shift) & 0xFF) - ((want >> shift) & 0xFF)) > tolerance)
            return ::testing::AssertionFailure() << show(got) << " is not near " << show(want);
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(ColorImages, PlainAndAcceleratedHueFieldsShareTheirCorners) {
    ColorImages img;
    ASSERT_TRUE(img.setGeometry(50, 30));
    const int W = img.FieldWidth(), H = img.FieldHeight();
    ASSERT_EQ(W, 300);
    // Three different channel patterns: 0 is (255,0,0), 200 is (0,170,255) with a partial channel,
    // and 300 is (255,0,255) with two full ones.
    for (double hue : {0.0, 200.0, 300.0}) {
        const HsbValue key{hue, 100, 100};
        const qint32 pure = pHsbToRgb(key);
        const OlePicturePtr plain = img.pDrawHueField(key, false);
        const OlePicturePtr fast = img.pGradientHueField(key);
        for (const OlePicturePtr& pic : {plain, fast}) {
            // Stops here on a null picture, since the pixel checks below would dereference it.
            ASSERT_TRUE(pic);
            ASSERT_EQ(pic->image().size(), QSize(W, H));
            // The bottom row is black at the left, middle and right, as brightness falls to zero
            // there whatever the saturation.
            EXPECT_TRUE(near(pixel(pic, 0, H - 1), 0, 0)) << hue;
            EXPECT_TRUE(near(pixel(pic, W / 2, H - 1), 0, 0)) << hue;
            EXPECT_TRUE(near(pixel(pic, W - 1, H - 1), 0, 0)) << hue;
            EXPECT_TRUE(near(pixel(pic, 0, 0), 0xFFFFFF, 0)) << hue;
            // The gradient's last band stops one band short of the second colour.
            EXPECT_TRUE(near(pixel(pic, W - 1, 0), pure, pic == plain ? 0 : 1)) << hue;
        }
    }
}

TEST(ColorImages, SaturationAndBrightnessFieldsRunThroughTheSixHues) {
    ColorImages img;
    ASSERT_TRUE(img.setGeometry(8, 20));
    const int G = img.SegmentWidth(), W = img.FieldWidth(), H = img.FieldHeight();
    const OlePicturePtr sat = img.pDrawSatField(100, false);
    const OlePicturePtr bri = img.pDrawBriField(100, false);
    // Top rows: full saturation and brightness; red, green, blue and back to red at the
    // segments' edges.
    const std::pair<int, qint32> top[] = {{0, 0x0000FF},     {2 * G - 1, 0x00FF00},
                                          {2 * G, 0x00FF00}, {4 * G - 1, 0xFF0000},
                                          {4 * G, 0xFF0000}, {6 * G - 1, 0x0000FF}};
    // The columns on both sides of a hue edge show the same pure colour, because one ramp ends on
    // it and the next starts with it. With G = 8, x = 15 and x = 16 are both green.
    for (auto [x, want] : top) {
        EXPECT_EQ(show(pixel(sat, x, 0)), show(want)) << x;
        EXPECT_EQ(show(pixel(bri, x, 0)), show(want)) << x;
    }
    for (int x = 0; x < W; ++x) {
        EXPECT_EQ(pixel(sat, x, H - 1), 0) << x;        // no brightness: black
        EXPECT_EQ(pixel(bri, x, H - 1), 0xFFFFFF) << x; // no saturation at full brightness: white
    }
    // Without saturation the hue has no effect, so the top row is white at any column; 3 is just
    // one inside the field.
    const OlePicturePtr grey = img.pDrawSatField(0, false);
    EXPECT_EQ(show(pixel(grey, 3, 0)), "255,255,255");
}

TEST(ColorImages, RgbFieldsAndBarsFollowTheirChannel) {
    ColorImages img;
    ASSERT_TRUE(img.setGeometry(10, 40));
    const int W = img.FieldWidth(), H = img.FieldHeight();
    struct Case {
        int channel;
        // The corners are those of the field and barTop is the top of the matching bar. Only the
        // top left corner has a separate value for the accelerated field.
        qint32 topLeft, bottomRight, fastTopLeft, barTop;
    } cases[] = {
        // a = 200: (a, x, y) / (x, a, y) / (x, y, a); the accelerated vertical ramp ends at
        // 65025 and the fixed channel is a x 255, one step below the plain bytes.
        {0, pRgb(200, 0, 255), pRgb(200, 255, 0), pRgb(199, 0, 254), 0x0000FF},
        {1, pRgb(0, 200, 255), pRgb(255, 200, 0), pRgb(0, 199, 254), 0x00FF00},
        {2, pRgb(0, 255, 200), pRgb(255, 0, 200), pRgb(0, 254, 199), 0xFF0000},
    };
    for (const Case& c : cases) {
        const OlePicturePtr plain = img.pDrawRgbField(200, c.channel, false);
        // One free channel rises from 0 at the left to 255 at the right, the other falls from 255
        // at the top to 0 at the bottom. The fixed channel stays at 200.
        EXPECT_EQ(show(pixel(plain, 0, 0)), show(c.topLeft)) << c.channel;
        EXPECT_EQ(show(pixel(plain, W - 1, H - 1)), show(c.bottomRight)) << c.channel;
        // The accelerated values are the high bytes of 16-bit colours: 200 x 255 = 51000 gives
        // 51000 / 256 = 199, and 65025 / 256 gives 254. For channel 0 that makes (199,0,254).
        const OlePicturePtr fast = img.pGradientRgbField(200, c.channel);
        EXPECT_EQ(show(pixel(fast, 0, 0)), show(c.fastTopLeft)) << c.channel;
        const OlePicturePtr bar = img.pDrawRgbBar(c.channel, false);
        ASSERT_EQ(bar->image().size(), QSize(16, H));
        // The bar holds its channel alone, full at the top and zero at the bottom. Columns 7 and
        // 15 are read because the colour is the same across the width.
        EXPECT_EQ(show(pixel(bar, 7, 0)), show(c.barTop)) << c.channel;
        EXPECT_EQ(pixel(bar, 15, H - 1), 0) << c.channel;
    }
    const OlePicturePtr hueBar = img.pDrawHueBar(false);
    // Hue 0 is at the bottom and 359 at the top. The top is therefore (255,0,4) and not pure red a
    // second time.
    EXPECT_EQ(show(pixel(hueBar, 0, H - 1)), "255,0,0");
    EXPECT_EQ(show(pixel(hueBar, 0, 0)), show(pHsbToRgb({359, 100, 100})));
}

TEST(ColorImages, WebSafePicturesHoldMultiplesOf51Only) {
    ColorImages img;
    ASSERT_TRUE(img.setGeometry(7, 33));
    // Each entry binds its own arguments and leaves only the web flag open, so one pixel scan
    // serves fields and bars alike.
    const std::pair<const char*, std::function<OlePicturePtr(bool)>> renderers[] = {
        {"hue field",
         [&](bool w) {
             return img.pDrawHueField({40, 100, 100}, w);
         }},
        {"sat field", [&](bool w) { return img.pDrawSatField(63, w); }},
        {"bri field", [&](bool w) { return img.pDrawBriField(37, w); }},
        {"green field", [&](bool w) { return img.pDrawRgbField(100, 1, w); }},
        {"hue bar", [&](bool w) { return img.pDrawHueBar(w); }},
        {"sat bar", [&](bool w) { return img.pDrawSatBar(100, 80, w); }},
        {"bri bar", [&](bool w) { return img.pDrawBriBar(100, 80, w); }},
        {"blue bar", [&](bool w) { return img.pDrawRgbBar(2, w); }},
    };
    for (const auto& [name, render] : renderers) {
        for (bool web : {true, false}) {
            const QImage image = render(web)->image();
            int offGrid = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb p = image.pixel(x, y);
                    // The web-safe levels are 0, 51, 102, 153, 204 and 255. A pixel counts once if
                    // at least one channel is off them.
                    if (qRed(p) % 51 || qGreen(p) % 51 || qBlue(p) % 51) ++offGrid;
                }
            // The run without the flag is the control: it must find pixels off the grid, otherwise
            // a count of zero would prove nothing about the snapping.
            if (web)
                EXPECT_EQ(offGrid, 0) << name;
            else
                EXPECT_GT(offGrid, 0) << name;
        }
    }
}

TEST(ColorImages, CachedPicturesAreReusedUntilTheirKeyWebFlagOrSizeChanges) {
    ColorImages img;
    ASSERT_TRUE(img.setGeometry(10, 40));
    const HsbValue hsb{30, 60, 70};
    img.pUpdateHueImages({30, 100, 100}, false);
    // Holding these pointers keeps the pictures alive, so a later picture cannot get the same
    // address and look like a reused one.
    const OlePicturePtr hueField = img.FieldImage(), hueBar = img.BarImage();
    // Switching the mode replaces the current pictures but keeps those of the hue mode, which are
    // expected back below.
    img.pUpdateSatImages(hsb, false);
    const OlePicturePtr satField = img.FieldImage(), satBar = img.BarImage();
    EXPECT_NE(satField, hueField);

    // Back to the hue mode without a change: the same pictures.
    img.pUpdateHueImages({30, 100, 100}, false);
    EXPECT_EQ(img.FieldImage(), hueField);
    EXPECT_EQ(img.BarImage(), hueBar);
    // A new hue: a new field, the same bar.
    img.pUpdateHueImages({90, 100, 100}, false);
    EXPECT_NE(img.FieldImage(), hueField);
    EXPECT_EQ(img.BarImage(), hueBar);

    // Saturation mode: the saturation changes the field only, hue or brightness the bar only.
    img.pUpdateSatImages({30, 20, 70}, false);
    EXPECT_NE(img.FieldImage(), satField);
    EXPECT_EQ(img.BarImage(), satBar);
    const OlePicturePtr satField2 = img.FieldImage();
    // Only the hue moves, from 30 to 50. The field shows every hue already, so just the bar has to
    // be drawn again.
    img.pUpdateSatImages({50, 20, 70}, false);
    EXPECT_EQ(img.FieldImage(), satField2);
    EXPECT_NE(img.BarImage(), satBar);
    // Brightness mode: brightness moves the field, saturation the bar.
    img.pUpdateBriImages(hsb, false);
    const OlePicturePtr briField = img.FieldImage(), briBar = img.BarImage();
    img.pUpdateBriImages({30, 10, 70}, false);
    EXPECT_EQ(img.FieldImage(), briField);
    EXPECT_NE(img.BarImage(), briBar);

    // The web flag renews both.
    img.pUpdateBriImages({30, 10, 70}, true);
    EXPECT_NE(img.FieldImage(), briField);

    // A resize makes every mode's pictures stale.
    ASSERT_TRUE(img.setGeometry(12, 50));
    // The same hue and web flag as in the last hue update, so only the new size can force a
    // redraw. The field is 6 x 12 = 72 wide.
    img.pUpdateHueImages({90, 100, 100}, false);
    EXPECT_EQ(img.FieldImage()->image().size(), QSize(72, 50));
    EXPECT_EQ(img.BarImage()->image().size(), QSize(16, 50));
}

TEST(ColorImages, RgbBarsNeverFollowTheColour) {
    ColorImages img;
    ASSERT_TRUE(img.setGeometry(10, 40));
    img.pUpdateRedImages(pRgb(10, 20, 30), false);
    const OlePicturePtr field = img.FieldImage(), bar = img.BarImage();
    // The field depends on the fixed channel alone, because the other two are its axes. Red stays
    // 10, so both pictures are kept.
    img.pUpdateRedImages(pRgb(10, 200, 100), false); // only the other channels moved
    EXPECT_EQ(img.FieldImage(), field);
    EXPECT_EQ(img.BarImage(), bar);
    img.pUpdateRedImages(pRgb(250, 200, 100), false);
    EXPECT_NE(img.FieldImage(), field);
    EXPECT_EQ(img.BarImage(), bar);
    // The web flag is the only change here, and it renews even the bar.
    img.pUpdateRedImages(pRgb(250, 200, 100), true);
    EXPECT_NE(img.BarImage(), bar);
}

TEST(ColorImages, TheAccelerateFlagChoosesTheGradientUnlessWebSafe) {
    ColorImages img;
    ASSERT_TRUE(img.setGeometry(10, 40));
    const int W = img.FieldWidth();
    img.setAccelerate(true);
    img.pUpdateHueImages({0, 100, 100}, false);
    EXPECT_NE(pixel(img.FieldImage(), W - 1, 0), 0x0000FF); // a gradient band short of pure red
    // Drops the finished field so that the next update has to draw it under the new flag. The bar
    // must survive this, as the last check shows.
    img.DropFieldImages();
    img.setAccelerate(false);
    const OlePicturePtr bar = img.BarImage();
    img.pUpdateHueImages({0, 100, 100}, false);
    EXPECT_EQ(pixel(img.FieldImage(), W - 1, 0), 0x0000FF);
    EXPECT_EQ(img.BarImage(), bar);
}

TEST(ColorImages, TooSmallASizeKeepsThePreviousGeometryAndPictures) {
    ColorImages img;
    ASSERT_TRUE(img.setGeometry(10, 40));
    img.pUpdateGreenImages(pRgb(1, 2, 3), false);
    const OlePicturePtr field = img.FieldImage();
    // Each pair breaks a minimum: no segment width, a height of one row, negative sizes, and zero
    // for both.
    for (auto [segment, height] : {std::pair{0, 40}, {10, 1}, {-3, -20}, {0, 0}}) {
        EXPECT_FALSE(img.setGeometry(segment, height));
        EXPECT_EQ(img.FieldWidth(), 60);
        EXPECT_EQ(img.FieldHeight(), 40);
        EXPECT_EQ(img.BarHeight(), 40);
    }
    // The same pointer as before shows that a refused size does not mark the pictures as stale.
    img.pUpdateGreenImages(pRgb(1, 2, 3), false);
    EXPECT_EQ(img.FieldImage(), field);
    EXPECT_TRUE(img.setGeometry(1, 2)); // the smallest the renderers can divide by
    img.pUpdateGreenImages(pRgb(1, 2, 3), false);
    EXPECT_EQ(img.FieldImage()->image().size(), QSize(6, 2));
}
