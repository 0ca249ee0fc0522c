/*
 * Fixes the arithmetic of the colour conversions with tables of inputs and expected results. A
 * colour is a 32-bit value with red in the low byte, then green and blue; system colours carry the
 * high bit and are translated first. Several tables sit exactly on a rounding or range edge,
 * because the picker's pictures and text boxes build on these functions.
 */
#include "navbar/designer/ColorModels.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <limits>

using namespace ColorModels;

namespace {

// Keeps the tables readable as three plain bytes; the tests pack them with pRgb before use.
struct Rgb {
    int r, g, b;
};

std::string show(qint32 c) {
    return std::to_string(pRed(c)) + "," + std::to_string(pGreen(c)) + "," + std::to_string(pBlue(c));
}

} // namespace

TEST(ColorModels, HsbToRgbRoundsHalvesToEvenAndIgnoresHueOfGreys) {
    struct Case {
        HsbValue hsb;
        Rgb want;
    } cases[] = {
        {{120, 50, 100}, {128, 255, 128}}, // 127.5 goes to the even 128
        {{0, 0, 50}, {128, 128, 128}},
        {{250, 0, 50}, {128, 128, 128}}, // no saturation: the hue plays no part
        {{0, 100, 100}, {255, 0, 0}},
        {{60, 100, 100}, {255, 255, 0}},
        {{300, 100, 100}, {255, 0, 255}},
        {{359, 100, 100}, {255, 0, 4}},
        {{360, 100, 100}, {0, 0, 0}}, // beyond the sectors: black
        {{-1, 100, 100}, {0, 0, 0}},
        {{20, 75, 50.19607843137255}, {128, 64, 32}},
    };
    // The last row by hand: the brightness gives a maximum of 128, 75 % saturation leaves a
    // minimum of 128 x 0.25 = 32, and hue 20 is a third of the way through its sector, so green is
    // 32 + 96 / 3 = 64.
    for (const Case& c : cases) {
        EXPECT_EQ(show(pHsbToRgb(c.hsb)), show(pRgb(c.want.r, c.want.g, c.want.b)))
            << c.hsb.Hue << "/" << c.hsb.Saturation << "/" << c.hsb.Brightness;
    }
}

TEST(ColorModels, RgbToHsbDerivesHueRedFirstAndRoundTrips) {
    struct Case {
        Rgb rgb;
        double hue, sat, bri;
    } cases[] = {
        {{128, 64, 32}, 20, 75, 50.196078431372548},
        {{255, 0, 1}, 359.76470588235293, 100, 100},
        {{0, 0, 0}, 0, 0, 0},
        {{77, 77, 77}, 0, 0, 30.196078431372548},
        {{0, 255, 0}, 120, 100, 100},
        {{0, 0, 255}, 240, 100, 100},
        {{255, 255, 0}, 60, 100, 100}, // red and green tie: red is tested first
    };
    for (const Case& c : cases) {
        const qint32 rgb = pRgb(c.rgb.r, c.rgb.g, c.rgb.b);
        const HsbValue hsb = pRgbToHsb(rgb);
        // For (255,0,1) the raw hue is 60 x (0 - 1) / 255 = -0.235, and 360 is added to bring it
        // into range.
        EXPECT_NEAR(hsb.Hue, c.hue, 1e-9) << show(rgb);
        EXPECT_NEAR(hsb.Saturation, c.sat, 1e-9) << show(rgb);
        EXPECT_NEAR(hsb.Brightness, c.bri, 1e-9) << show(rgb);
        EXPECT_EQ(show(pHsbToRgb(hsb)), show(rgb));
    }
    // The round trip above works only because the hue stays unrounded. Rounded it would be 360,
    // which pHsbToRgb turns into black.
    EXPECT_EQ(pRound(pRgbToHsb(pRgb(255, 0, 1)).Hue), 360);
}

TEST(ColorModels, SystemColoursAreTranslatedBeforeConverting) {
    const qint32 face = pTranslateColor(qint32(0x8000000F));
    EXPECT_NE(face, qint32(0x8000000F));
    // A translated colour has nothing left above its 24 colour bits.
    EXPECT_EQ(face & ~0xFFFFFF, 0);
    EXPECT_EQ(pRgbToCmyk(qint32(0x8000000F)), pRgbToCmyk(face));
    EXPECT_EQ(pHexForm(qint32(0x8000000F)), pHexForm(face));
    EXPECT_EQ(pTranslateColor(qint32(0x800000FF)), 0); // no such system colour
}

TEST(ColorModels, CmykHasNoDivisionByTheBlack) {
    struct Case {
        Rgb rgb;
        int c, m, y, k;
    } cases[] = {
        {{128, 64, 32}, 0, 25, 38, 49}, {{0, 0, 0}, 0, 0, 0, 100},      {{255, 255, 255}, 0, 0, 0, 0},
        {{255, 0, 0}, 0, 100, 100, 0},  {{0, 128, 255}, 100, 49, 0, 0},
    };
    // First row: the inks are 49, 74 and 87 % when cut to whole numbers. The smallest, 49, becomes
    // the black and is only subtracted, which leaves 0, 25 and 38.
    for (const Case& c : cases) {
        const quint32 v = pRgbToCmyk(pRgb(c.rgb.r, c.rgb.g, c.rgb.b));
        EXPECT_EQ(int(v & 0xFF), c.c);
        EXPECT_EQ(int((v >> 8) & 0xFF), c.m);
        EXPECT_EQ(int((v >> 16) & 0xFF), c.y);
        // v is unsigned, so the shift brings in zeros and the top byte needs no mask.
        EXPECT_EQ(int(v >> 24), c.k);
    }
}

TEST(ColorModels, LabShowsTheHalvedScaleAndTheLinearBranchForDarkColours) {
    struct Case {
        Rgb rgb;
        const char *l, *a, *b;
    } cases[] = {
        {{255, 255, 255}, "100.0", "0.0", "0.0"},
        {{0, 0, 0}, "0.0", "0.0", "0.0"},
        {{255, 0, 0}, "53.2", "40.0", "33.6"},
        {{10, 10, 10}, "0.7", "0.0", "0.0"},
    };
    // Red normally has a near 80.1 and b near 67.2; both appear halved, as 40.0 and 33.6, while L
    // stays at 53.2.
    for (const Case& c : cases) {
        const LabValue lab = pXyzToLab(pRgbToXyz(pRgb(c.rgb.r, c.rgb.g, c.rgb.b)));
        const QString sep = QLocale::system().decimalPoint();
        // pLabText uses the system's decimal sign, so it is replaced by a point before comparing.
        auto plain = [&](double v) { return pLabText(v).replace(sep, QStringLiteral(".")).toStdString(); };
        EXPECT_EQ(plain(lab.L), c.l);
        EXPECT_EQ(plain(lab.a), c.a);
        EXPECT_EQ(plain(lab.b), c.b);
    }
}

TEST(ColorModels, HexFormsAndTheWebTable) {
    EXPECT_EQ(pHexForm(pRgb(0, 10, 255)), "000AFF");
    EXPECT_EQ(pHexForm(pRgb(255, 128, 0)), "FF8000");
    // The second argument is the number of digits: longer values lose their leading digits and
    // shorter ones are padded with zeros.
    EXPECT_EQ(pHexByte(0xAB, 1), "B");
    EXPECT_EQ(pHexByte(5, 4), "0005");

    const WebTable web = pBuildWebTable();
    // Each level is tested at its first and last input. The switch lies halfway between multiples
    // of 51, so 25 still goes to 0 and 26 goes to 51.
    const std::pair<int, int> bounds[] = {{0, 0},     {25, 0},    {26, 51},   {76, 51},
                                          {77, 102},  {127, 102}, {128, 153}, {178, 153},
                                          {179, 204}, {229, 204}, {230, 255}, {255, 255}};
    for (auto [in, out] : bounds)
        EXPECT_EQ(web[in], out) << in;
    EXPECT_EQ(show(pWebSnap(web, pRgb(128, 64, 32))), "153,51,51");
}

TEST(ColorModels, ClampMarkerContrastAndGradientIntensities) {
    EXPECT_EQ(pClamp(-3, 0, 359), 0);
    EXPECT_EQ(pClamp(400, 0, 359), 359);
    EXPECT_EQ(pClamp(12.5, 0, 359), 12.5);
    EXPECT_EQ(pMarkerContrast(pRgb(255, 255, 255)), 0);
    EXPECT_EQ(pMarkerContrast(pRgb(0, 0, 0)), 0xFFFFFF);
    // Green weighs 0.587 in the brightness: 217 x 0.587 = 127.4 asks for a black marker and 216 x
    // 0.587 = 126.8 for a white one.
    EXPECT_EQ(pMarkerContrast(pRgb(0, 217, 0)), 0);        // 127.4 is above 127
    EXPECT_EQ(pMarkerContrast(pRgb(0, 216, 0)), 0xFFFFFF); // 126.8
    EXPECT_EQ(pColor16(65535), 65535);
    EXPECT_EQ(pColor16(255 * 256), 65280);
    EXPECT_EQ(pRound(126.5), 126);
    EXPECT_EQ(pRound(0.5), 0);
}

TEST(ColorModels, BoxNumbersIgnoreBlanksAndStopBeforeAnExponent) {
    const std::pair<QString, double> cases[] = {
        {QStringLiteral(" 1 2\t5"), 125},
        {QStringLiteral("- 5.5"), -5.5},
        {QStringLiteral("1e3"), 1},
        {QStringLiteral("1.2.3"), 1.2},
        {QStringLiteral("\n5"), 0},
        {QStringLiteral("+."), 0},
        {QString(400, u'9'), std::numeric_limits<double>::infinity()}, // beyond every box's top
    };
    // Spaces and tabs are skipped even between digits, but a line break ends the number before it
    // begins. Text without a readable number gives 0, and 400 nines overflow to infinity, which
    // still compares as above any limit.
    for (const auto& [text, want] : cases)
        EXPECT_EQ(pLeadingNumber(text), want) << text.left(20).toStdString();
}
