/*
 * Turns a FillSettings into pixels inside one rectangle of a surface. pFillGradient picks the way
 * by GradientType: plain, graded and dotted fills go straight to the surface, the offset and blend
 * kinds are first reduced to one colour, and the picture kinds go through stretched or tiled. The
 * colour helpers work on packed values with red in the low byte, and OffsetColor goes to HSV and
 * back for its arithmetic. Nothing is kept between calls, but a dotted fill leaves its two colours
 * set on the surface.
 */
#include "BackgroundFill.h"

#include "OBMemDC.h"
#include "modOB_ErrorHandling.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace BackgroundFill {

namespace {

constexpr qint32 ButtonFace = qint32(0x8000000F);

// The mask also drops the sign bits that the shift of a negative colour pulls in.
int byteOf(qint32 c, int shift) {
    return (c >> shift) & 0xFF;
}

// Scales the background under the rectangle to the picture's own size, paints the picture on it
// there, and scales the result back. The mask colour is thus compared with unscaled picture
// pixels, before stretching could blend it with its neighbours.
void stretched(OBMemDC& surface, int left, int top, int right, int bottom,
               const platform::ui::OlePicturePtr& pic, qint32 mask) {
    const QSize size = OBMemDC::PictureSizeInPixels(*pic);
    const int w = right - left, h = bottom - top;
    // A copy of 0 pixels would mean the whole surface: an empty rectangle paints nothing.
    if (w <= 0 || h <= 0 || size.isEmpty()) return;
    OBMemDC temp;
    temp.Init(size.width(), size.height());
    // The background has to be in the temporary surface before the picture, because it shows
    // through wherever the mask leaves a pixel out.
    surface.StretchBlt(temp.hdc(), 0, 0, temp.Width(), temp.Height(), left, top, w, h, OBMemDC::SrcCopy);
    temp.PaintPicture(pic, 0, 0, 0, 0, 0, 0, OBMemDC::SrcCopy, mask);
    temp.StretchBlt(surface.hdc(), left, top, w, h, 0, 0, temp.Width(), temp.Height(), OBMemDC::SrcCopy);
}

// The picture repeated on a grid that starts at left, top (moved back onto the surface's grid
// when absolute), painting only inside the rectangle as passed. Each pixel gets what drawing the
// picture into a tile over a copy of the background and copying the tile back would give it,
// without copying tiles around, so a small picture costs no more than a large one.
void tiled(OBMemDC& surface, int left, int top, int right, int bottom, const platform::ui::OlePicturePtr& pic,
           qint32 mask, bool absolute) {
    const QSize size = OBMemDC::PictureSizeInPixels(*pic);
    const int tw = size.width(), th = size.height();
    OBDeviceContext* dc = surface.hdc();
    // The size test also protects the modulo operations below from a zero divisor.
    if (!dc || right <= left || bottom <= top || tw <= 0 || th <= 0) return;
    // QRect corners are inclusive, hence the minus one. The loops below write straight into the
    // target's memory, so this intersection is their only bound.
    const QRect area = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(dc->drawable());
    // Shifts only the phase of the grid; the painted area is already fixed. With left 10 and a
    // tile 8 wide, left becomes 8 and pixel 10 shows picture column 2.
    if (absolute) {
        left -= left % tw;
        top -= top % th;
    }
    // ARGB32 lets each scan line be read as an array of QRgb.
    const QImage image = pic->image().scaled(tw, th).convertToFormat(QImage::Format_ARGB32);
    const bool icon = pic->Type() == platform::ui::OlePicture::Icon;
    const qint32 key = mask == -1 ? -1 : OBMemDC::TranslateColor(mask);
    // Colours carry red in the low byte but QRgb carries it in the third, so the channels are
    // swapped: 0x0000FF becomes 0xFF0000. Alpha is cut off, as the comparison ignores it.
    const QRgb keyPixel = qRgb(key & 0xFF, (key >> 8) & 0xFF, (key >> 16) & 0xFF) & 0xFFFFFFu;
    // The source column of each target column is worked out once for all rows. The second modulo
    // keeps the index in range left of the origin: offset -3 with width 8 gives 5.
    std::vector<int> columns(size_t(std::max(area.width(), 0)));
    for (int x = area.left(); x <= area.right(); ++x)
        columns[size_t(x - area.left())] = ((x - left) % tw + tw) % tw;
    uchar* bits = dc->target->bits();
    const qsizetype stride = dc->target->bytesPerLine();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(((y - top) % th + th) % th));
        auto* dst = reinterpret_cast<QRgb*>(bits + stride * y) + area.left();
        for (int i = 0; i < area.width(); ++i) {
            const QRgb s = src[columns[size_t(i)]];
            // An icon is blended by its own alpha and the mask colour plays no part; pixels of
            // alpha 0 leave the background alone.
            if (icon) {
                const int a = qAlpha(s);
                if (a == 255) {
                    dst[i] = s;
                } else if (a > 0) {
                    const QRgb d = dst[i];
                    // Adding 127 rounds to the nearest value: 200 over 100 at alpha 128 gives
                    // 38427 / 255 = 150.
                    auto mix = [a](int sc, int dc) { return (sc * a + dc * (255 - a) + 127) / 255; };
                    dst[i] = qRgb(mix(qRed(s), qRed(d)), mix(qGreen(s), qGreen(d)), mix(qBlue(s), qBlue(d)));
                }
            } else if (key == -1 || (s & 0xFFFFFFu) != keyPixel) {
                // Other pictures have no use for alpha: a pixel that is not the mask colour is
                // written opaque.
                dst[i] = s | 0xFF000000u;
            }
        }
    }
}

} // namespace

bool PictureMissing(const platform::ui::OlePicturePtr& picture) {
    return !picture || picture->Handle() == 0;
}

// Hue comes from which channel is largest and how the other two differ. Red 255, green 0, blue 128
// gives about -30.1, brought to 329.9 by the last step.
HSV ColorToHSV(qint32 color) {
    const qint32 rgb = OBMemDC::TranslateColor(color);
    const double r = byteOf(rgb, 0), g = byteOf(rgb, 8), b = byteOf(rgb, 16);
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    HSV out;
    out.v = mx * 100.0 / 255.0;
    // Black and greys leave early with hue 0, which avoids dividing by zero.
    if (mx == 0) return out;
    out.s = (mx - mn) / mx * 100.0;
    if (mx - mn == 0) return out;
    if (mx == r)
        out.h = 60.0 * (g - b) / (mx - mn);
    else if (mx == g)
        out.h = 60.0 * ((b - r) / (mx - mn) + 2.0);
    else
        out.h = 60.0 * ((r - g) / (mx - mn) + 4.0);
    if (out.h < 0) out.h += 360.0;
    return out;
}

void HueSectorToRgb(int sector, double fraction, double s, double v, double& r, double& g, double& b) {
    // Within a sector one channel stays at v, one at the low level p, and the third falls as q or
    // rises as t. Sector 0 at 0.5 with s and v of 1 gives 1, 0.5, 0.
    const double p = (1 - s) * v, q = (1 - s * fraction) * v, t = (1 - s * (1 - fraction)) * v;
    switch (sector) {
    case 0:
        r = v, g = t, b = p;
        break;
    case 1:
        r = q, g = v, b = p;
        break;
    case 2:
        r = p, g = v, b = t;
        break;
    case 3:
        r = p, g = q, b = v;
        break;
    case 4:
        r = t, g = p, b = v;
        break;
    default:
        r = v, g = p, b = q;
        break;
    }
}

qint32 HSVToColor(const HSV& hsv) {
    double r, g, b;
    // Without saturation the hue has no effect, and all three channels take the value.
    if (hsv.s <= 0) {
        r = g = b = hsv.v * 255.0 / 100.0;
    } else {
        const double h = hsv.h / 60.0;
        const int i = int(std::floor(h));
        HueSectorToRgb(i, h - i, hsv.s / 100.0, hsv.v / 100.0, r, g, b);
        r *= 255.0, g *= 255.0, b *= 255.0;
    }
    // The clamp keeps an out-of-range channel from spilling into the next one when the three are
    // added together.
    auto byte = [](double x) { return std::clamp(qint32(std::nearbyint(x)), 0, 255); };
    return byte(r) + byte(g) * 256 + byte(b) * 65536;
}

// A positive percentage moves saturation or brightness towards 0, a negative one towards 100: from
// 80, 50 gives 40 and -50 gives 90.
qint32 OffsetColor(qint32 color, qint32 offsetHue, qint32 percentSaturation, qint32 percentBrightness) {
    HSV c = ColorToHSV(color);
    // The offset is kept in hundredths of a degree.
    c.h = std::fmod(c.h + offsetHue / 100, 360.0);
    const double s = percentSaturation, b = percentBrightness;
    c.s = s >= 0 ? c.s * (100 - s) / 100 : 100 - (100 - c.s) * (s + 100) / 100;
    c.v = b >= 0 ? c.v * (100 - b) / 100 : 100 - (100 - c.v) * (b + 100) / 100;
    return HSVToColor(c);
}

// Alpha is the weight of the first colour: 255 gives color, 0 gives secondColor. Both are
// translated first, since the channels of a system colour cannot be read from its number.
qint32 AlphaColor(qint32 color, qint32 secondColor, qint32 alpha) {
    const qint32 a = OBMemDC::TranslateColor(color), b = OBMemDC::TranslateColor(secondColor);
    qint32 out = 0;
    for (int shift : {0, 8, 16}) {
        // An alpha outside 0..255 (a word still holding offset settings) is held to the
        // channel's range.
        const qint64 v = (qint64(byteOf(a, shift)) * alpha + qint64(byteOf(b, shift)) * (255 - alpha)) / 255;
        out |= qint32(std::clamp<qint64>(v, 0, 255)) << shift;
    }
    return out;
}

void pFillGradient(OBMemDC& surface, int left, int top, int right, int bottom, const FillSettings& fill,
                   qint32 maskColor) {
    try {
        switch (fill.GradientType) {
        case 0:
            surface.FillRect(left, top, right, bottom, fill.Color);
            break;
        case 1:
        case 2:
            surface.FillGradient(left, top, right, bottom, fill.Color, fill.SecondColor,
                                 fill.GradientType == 2);
            break;
        case 3:
            // DotBrush takes no colours as arguments; they are handed over as surface state, so
            // they are set before the fill.
            surface.setForeColor(fill.Color);
            surface.setBackColor(fill.SecondColor);
            surface.FillRect(left, top, right, bottom, -1, surface.DotBrush());
            break;
        case 5:
            surface.FillRect(
                left, top, right, bottom,
                OffsetColor(fill.Color, fill.OffsetHue, fill.PercentSaturation, fill.PercentBrightness));
            break;
        case 6:
            surface.FillRect(left, top, right, bottom, AlphaColor(fill.Color, fill.SecondColor, fill.Alpha));
            break;
        case 7:
        case 8:
            // Tested before either picture routine runs, as both dereference the picture.
            if (PictureMissing(fill.Picture)) {
                surface.FillRect(left, top, right, bottom, ButtonFace);
                break;
            }
            if (fill.GradientType == 7)
                stretched(surface, left, top, right, bottom, fill.Picture, maskColor);
            else
                tiled(surface, left, top, right, bottom, fill.Picture, maskColor, fill.TileAbsolutePosition);
            break;
        default: // 4 transparent, and kinds that do not exist
            break;
        }
    } catch (...) {
        modOB_ErrorHandling::Trace(QStringLiteral("pFillGradient"), QStringLiteral("ctxOutlookBar"));
    }
}

} // namespace BackgroundFill
