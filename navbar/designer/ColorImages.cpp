/*
 * Draws and caches the two pictures of a colour picker, a two-dimensional field and a narrow bar,
 * for three HSB and three RGB modes. Each update method works out which parts of its key have
 * changed and passes drawing callbacks to finish, which redraws what is out of date and publishes
 * both pictures. Fields are drawn either pixel by pixel, which also serves web-safe colours, or as
 * one-pixel gradient strips when accelerate_ is set. Bars are computed row by row in both cases.
 * setGeometry must have accepted a size before anything is drawn.
 */
#include "ColorImages.h"

#include "OBMemDC.h"

using namespace ColorModels;
using platform::ui::OlePicturePtr;

namespace {

constexpr int BarWidth = 16;

// Writes one pixel (blue, green, red) of a 24-bit row.
void putPixel(char* row, int x, int r, int g, int b) {
    row[x * 3] = char(b);
    row[x * 3 + 1] = char(g);
    row[x * 3 + 2] = char(r);
}

// A gradient vertex's 16-bit intensities as the colour the surface paints: the high bytes.
qint32 vertexColour(qint32 r16, qint32 g16, qint32 b16) {
    return pRgb(pColor16(r16) >> 8, pColor16(g16) >> 8, pColor16(b16) >> 8);
}

// A colour's bytes as vertex intensities (byte x 256) and back.
qint32 viaVertex(qint32 rgb) {
    return vertexColour(pRed(rgb) * 256, pGreen(rgb) * 256, pBlue(rgb) * 256);
}

} // namespace

ColorImages::ColorImages() : webTable_(pBuildWebTable()) {}

// Sizes below 2 are refused and the old geometry kept, because the drawing code divides by width -
// 1 and height - 1. The caches are not cleared here: finish notices pictures of the wrong size. A
// segment of 43 gives a field 258 wide.
bool ColorImages::setGeometry(int segmentWidth, int fieldHeight) {
    if (segmentWidth * 6 < 2 || fieldHeight < 2) return false;
    segmentWidth_ = segmentWidth;
    fieldWidth_ = segmentWidth * 6;
    fieldHeight_ = fieldHeight;
    barHeight_ = fieldHeight;
    return true;
}

// A missing picture counts as not fitting, which is how a dropped cache entry gets drawn again.
// The sizes are whole pixels, so a difference below 1 means equal.
bool ColorImages::pPictureFits(const OlePicturePtr& pic, int width, int height) {
    if (!pic || pic->Type() == platform::ui::OlePicture::None) return false;
    const QSize size = OBMemDC::PictureSizeInPixels(*pic);
    return std::abs(size.width() - width) < 1 && std::abs(size.height() - height) < 1;
}

OlePicturePtr ColorImages::pFieldPicture(const QByteArray& bits) const {
    OBMemDC mem;
    mem.Init(fieldWidth_, fieldHeight_);
    mem.SetDIBits(0, 0, fieldWidth_, fieldHeight_, bits, OBMemDC::SrcCopy);
    return mem.Image();
}

OlePicturePtr ColorImages::pBarPicture(const QByteArray& bits) const {
    OBMemDC mem;
    mem.Init(BarWidth, barHeight_);
    mem.SetDIBits(0, 0, BarWidth, barHeight_, bits, OBMemDC::SrcCopy);
    return mem.Image();
}

// Each channel runs from grey at the left to the key's colour at the right and is scaled by the
// row, so row 0 is black. Rows of the bits count from the bottom of the picture, whereas the
// gradient versions draw from the top.
OlePicturePtr ColorImages::pDrawHueField(const HsbValue& key, bool web) const {
    const qint64 W = fieldWidth_, H = fieldHeight_;
    const int rowBytes = pRowBytes(int(W) * 3);
    QByteArray bits(rowBytes * int(H), '\0');
    const qint32 pure = pHsbToRgb(key);
    const qint64 c[3] = {pRed(pure), pGreen(pure), pBlue(pure)};
    const qint64 div = (H - 1) * (W - 1);
    for (qint64 e = 0; e < H; ++e) {
        char* row = bits.data() + e * rowBytes;
        for (qint64 x = 0; x < W; ++x) {
            const qint64 k = W - 1 - x;
            int ch[3];
            for (int i = 0; i < 3; ++i) {
                // Both interpolations share one division, so rounding happens once. With W = H =
                // 256 and a channel of 0, the last row at x = 128 gives 127 * 255 * 255 / (255 *
                // 255) = 127. The 64-bit products leave room for large fields.
                ch[i] = int((k * (255 - c[i]) * e + c[i] * e * (W - 1)) / div);
                if (web) ch[i] = webTable_[ch[i]];
            }
            putPixel(row, int(x), ch[0], ch[1], ch[2]);
        }
    }
    return pFieldPicture(bits);
}

// Hue runs across in six segments while saturation or brightness grows with the row and the other
// stays at fixed8. Both are held in eighths of a byte, 0 to 2040, so the work is done in integers
// without losing small steps.
OlePicturePtr ColorImages::drawSixSegments(int fixed8, bool fixedIsSaturation, bool web) const {
    const int G = segmentWidth_, H = fieldHeight_;
    const int rowBytes = pRowBytes(fieldWidth_ * 3);
    QByteArray bits(rowBytes * H, '\0');
    QByteArray line(rowBytes, '\0');
    auto w = [&](int v) { return web ? int(webTable_[v]) : v; };
    for (int i = 0; i < H; ++i) {
        const qint64 grown = (qint64(i) * 2040) / (H - 1);
        const qint64 s8 = fixedIsSaturation ? fixed8 : grown;
        const qint64 b8 = fixedIsSaturation ? grown : fixed8;
        char* row = line.data();
        for (int j = 0; j < G; ++j) {
            const qint64 frac = (qint64(j) * 256) / G;
            const int V = w(int(b8 / 8));
            // V is the highest channel, P the lowest and T the one rising between them. 522240 is
            // 256 * 2040 and 4177920 is 256 * 16320, which brings T back to a byte: at full
            // saturation and brightness, frac = 128 gives 127.
            const int T = w(int(((522240 - (256 - frac) * s8) * b8) / 4177920));
            const int P = w(int(((2040 - s8) * b8) / 16320));
            putPixel(row, j, V, T, P);
            // In every second segment a channel falls instead of rising, so it is filled from its
            // right end with the same values. One pass over j thus serves all six segments.
            putPixel(row, 2 * G - 1 - j, T, V, P);
            putPixel(row, 2 * G + j, P, V, T);
            putPixel(row, 4 * G - 1 - j, P, T, V);
            putPixel(row, 4 * G + j, T, P, V);
            putPixel(row, 6 * G - 1 - j, V, P, T);
        }
        std::copy(line.cbegin(), line.cend(), bits.begin() + qsizetype(i) * rowBytes);
    }
    return pFieldPicture(bits);
}

OlePicturePtr ColorImages::pDrawSatField(double saturation, bool web) const {
    // Percent becomes eighths of a byte: 50 gives 102000 / 100 = 1020, half of 2040.
    return drawSixSegments(pRound(saturation * 2040) / 100, true, web);
}

OlePicturePtr ColorImages::pDrawBriField(double brightness, bool web) const {
    return drawSixSegments(pRound(brightness * 2040) / 100, false, web);
}

// The given channel stays at value; of the other two, the lower-numbered one runs across and the
// other grows with the row. For channel 1, red runs across and blue upwards.
OlePicturePtr ColorImages::pDrawRgbField(int value, int channel, bool web) const {
    const int W = fieldWidth_, H = fieldHeight_;
    const int rowBytes = pRowBytes(W * 3);
    QByteArray bits(rowBytes * H, '\0');
    auto w = [&](int v) { return web ? int(webTable_[v]) : v; };
    // The fixed channel is snapped as well, otherwise a web-safe field would still contain other
    // colours.
    const int a = w(value);
    for (int i = 0; i < H; ++i) {
        const int y = w((i * 255) / (H - 1));
        char* row = bits.data() + qsizetype(i) * rowBytes;
        for (int j = 0; j < W; ++j) {
            const int x = w((j * 255) / (W - 1));
            if (channel == 0)
                putPixel(row, j, a, x, y);
            else if (channel == 1)
                putPixel(row, j, x, a, y);
            else
                putPixel(row, j, x, y, a);
        }
    }
    return pFieldPicture(bits);
}

// Saturation runs across each strip from 0 to 100. Brightness falls from 100 in the top strip to 0
// in the last.
OlePicturePtr ColorImages::pGradientHueField(const HsbValue& key) const {
    OBMemDC mem;
    mem.Init(fieldWidth_, fieldHeight_);
    for (int i = 0; i < fieldHeight_; ++i) {
        const double b = 100 - i * 100.0 / (fieldHeight_ - 1);
        mem.FillGradient(0, i, fieldWidth_, i + 1, viaVertex(pHsbToRgb({key.Hue, 0, b})),
                         viaVertex(pHsbToRgb({key.Hue, 100, b})), false);
    }
    return mem.Image();
}

OlePicturePtr ColorImages::pGradientSatField(double saturation) const {
    OBMemDC mem;
    mem.Init(fieldWidth_, fieldHeight_);
    for (int i = 0; i < fieldWidth_; ++i) {
        // Hue ends at 359, since 360 would be the same red as 0.
        const double h = i * 359.0 / (fieldWidth_ - 1);
        mem.FillGradient(i, 0, i + 1, fieldHeight_, viaVertex(pHsbToRgb({h, saturation, 100})),
                         viaVertex(pHsbToRgb({h, saturation, 0})), true);
    }
    return mem.Image();
}

// As in the saturation field, each column has one hue; here saturation falls from 100 at the top
// to 0 at the bottom.
OlePicturePtr ColorImages::pGradientBriField(double brightness) const {
    OBMemDC mem;
    mem.Init(fieldWidth_, fieldHeight_);
    for (int i = 0; i < fieldWidth_; ++i) {
        const double h = i * 359.0 / (fieldWidth_ - 1);
        mem.FillGradient(i, 0, i + 1, fieldHeight_, viaVertex(pHsbToRgb({h, 100, brightness})),
                         viaVertex(pHsbToRgb({h, 0, brightness})), true);
    }
    return mem.Image();
}

OlePicturePtr ColorImages::pGradientRgbField(int value, int channel) const {
    OBMemDC mem;
    mem.Init(fieldWidth_, fieldHeight_);
    const int H = fieldHeight_;
    // The fixed channel runs to 255 x 255 and so does the vertical ramp, the horizontal one to
    // 255 x 256: the intensities the picker's field is drawn with.
    const qint32 fixed = value * 255;
    for (int i = 0; i < H; ++i) {
        const qint32 y16 = qint32((qint64(H - 1 - i) * 255 * 255) / (H - 1));
        auto vertex = [&](qint32 across) {
            if (channel == 0) return vertexColour(fixed, across, y16);
            if (channel == 1) return vertexColour(across, fixed, y16);
            return vertexColour(across, y16, fixed);
        };
        mem.FillGradient(0, i, fieldWidth_, i + 1, vertex(0), vertex(0xFF00), false);
    }
    return mem.Image();
}

// colourOf is asked once per row, with row 0 at the bottom, and its colour fills the whole row.
// Web snapping is applied here, so the callbacks return plain colours.
OlePicturePtr ColorImages::drawBar(bool web, const std::function<qint32(int)>& colourOf) const {
    const int rowBytes = pRowBytes(BarWidth * 3);
    QByteArray bits(rowBytes * barHeight_, '\0');
    for (int r = 0; r < barHeight_; ++r) {
        qint32 c = colourOf(r);
        if (web) c = pWebSnap(webTable_, c);
        char* row = bits.data() + qsizetype(r) * rowBytes;
        putPixel(row, 0, pRed(c), pGreen(c), pBlue(c));
        // The first pixel is copied to the other 15.
        for (int x = 1; x < BarWidth; ++x)
            std::copy(row, row + 3, row + x * 3);
    }
    return pBarPicture(bits);
}

OlePicturePtr ColorImages::pDrawHueBar(bool web) const {
    // Held as a double so that the division in the callback keeps its fraction.
    const double last = barHeight_ - 1;
    return drawBar(web, [&](int r) { return pHsbToRgb({r * 359 / last, 100, 100}); });
}

OlePicturePtr ColorImages::pDrawSatBar(double hue, double brightness, bool web) const {
    const double last = barHeight_ - 1;
    return drawBar(web, [&](int r) { return pHsbToRgb({hue, r * 100 / last, brightness}); });
}

OlePicturePtr ColorImages::pDrawBriBar(double hue, double saturation, bool web) const {
    const double last = barHeight_ - 1;
    return drawBar(web, [&](int r) { return pHsbToRgb({hue, saturation, r * 100 / last}); });
}

OlePicturePtr ColorImages::pDrawRgbBar(int channel, bool web) const {
    // The shift moves the level into its channel's byte: with a height of 256, row 128 of the
    // green bar is 128 * 256 = 32768.
    return drawBar(web, [&](int r) { return qint32(((r * 255) / (barHeight_ - 1)) << (8 * channel)); });
}

// A picture is redrawn when its key has changed, the web setting differs from the cached one, or
// the cached picture is missing or of another size. WebSafe is stored only after both draws, and
// callers store their key after this returns, so a draw that throws leaves the old values and the
// next update tries again.
void ColorImages::finish(ModeCache& c, bool web, bool renewField, bool renewBar,
                         const std::function<OlePicturePtr()>& field,
                         const std::function<OlePicturePtr()>& bar) {
    const bool webChanged = web != c.WebSafe;
    if (renewField || webChanged || !pPictureFits(c.FieldImage, fieldWidth_, fieldHeight_))
        c.FieldImage = field();
    if (renewBar || webChanged || !pPictureFits(c.BarImage, BarWidth, barHeight_)) c.BarImage = bar();
    c.WebSafe = web;
    fieldImage_ = c.FieldImage;
    barImage_ = c.BarImage;
}

void ColorImages::pUpdateHueImages(const HsbValue& key, bool web) {
    ModeCache& c = caches_[HueMode];
    // Web-safe fields take the pixel path even when acceleration is on, because the gradient
    // versions do not use webTable_.
    const bool plain = web || !accelerate_;
    // The hue bar shows all hues whatever the key, so a new key does not renew it.
    finish(
        c, web, !pSameHsb(c.HsbKey, key), false,
        [&] { return plain ? pDrawHueField(key, web) : pGradientHueField(key); },
        [&] { return pDrawHueBar(web); });
    c.HsbKey = key;
}

void ColorImages::pUpdateSatImages(const HsbValue& key, bool web) {
    ModeCache& c = caches_[SaturationMode];
    const bool plain = web || !accelerate_;
    // The field depends on saturation alone and the bar on the other two, so moving along one of
    // them leaves the other picture cached.
    finish(
        c, web, c.HsbKey.Saturation != key.Saturation,
        c.HsbKey.Hue != key.Hue || c.HsbKey.Brightness != key.Brightness,
        [&] { return plain ? pDrawSatField(key.Saturation, web) : pGradientSatField(key.Saturation); },
        [&] { return pDrawSatBar(key.Hue, key.Brightness, web); });
    c.HsbKey = key;
}

void ColorImages::pUpdateBriImages(const HsbValue& key, bool web) {
    ModeCache& c = caches_[BrightnessMode];
    const bool plain = web || !accelerate_;
    finish(
        c, web, c.HsbKey.Brightness != key.Brightness,
        c.HsbKey.Hue != key.Hue || c.HsbKey.Saturation != key.Saturation,
        [&] { return plain ? pDrawBriField(key.Brightness, web) : pGradientBriField(key.Brightness); },
        [&] { return pDrawBriBar(key.Hue, key.Saturation, web); });
    c.HsbKey = key;
}

void ColorImages::updateRgb(Mode m, int channel, qint32 color, bool web) {
    ModeCache& c = caches_[m];
    const bool plain = web || !accelerate_;
    // Only this mode's own channel decides about the field: for 0x102030 and channel 1 that is
    // 0x20. A change in the other two redraws nothing, as they are the field's axes.
    const int value = (color >> (8 * channel)) & 0xFF;
    const int cached = (c.RgbKey >> (8 * channel)) & 0xFF;
    finish(
        c, web, value != cached, false,
        [&] { return plain ? pDrawRgbField(value, channel, web) : pGradientRgbField(value, channel); },
        [&] { return pDrawRgbBar(channel, web); });
    c.RgbKey = color;
}

void ColorImages::pUpdateRedImages(qint32 color, bool web) {
    updateRgb(RedMode, 0, color, web);
}
void ColorImages::pUpdateGreenImages(qint32 color, bool web) {
    updateRgb(GreenMode, 1, color, web);
}
void ColorImages::pUpdateBlueImages(qint32 color, bool web) {
    updateRgb(BlueMode, 2, color, web);
}

// Only the cached fields go; each is drawn again at its mode's next update. The bars can stay,
// since accelerate_ does not affect them, and fieldImage_ keeps its picture until then.
void ColorImages::DropFieldImages() {
    for (ModeCache& c : caches_)
        c.FieldImage.reset();
}
