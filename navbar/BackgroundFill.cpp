#include "BackgroundFill.h"

#include "OBMemDC.h"
#include "modOB_ErrorHandling.h"

#include <algorithm>
#include <cmath>

namespace BackgroundFill {

namespace {

constexpr qint32 ButtonFace = qint32(0x8000000F);

int byteOf(qint32 c, int shift) {
    return (c >> shift) & 0xFF;
}

void stretched(OBMemDC& surface, int left, int top, int right, int bottom,
               const platform::ui::OlePicturePtr& pic, qint32 mask) {
    const QSize size = OBMemDC::PictureSizeInPixels(*pic);
    const int w = right - left, h = bottom - top;
    // A copy of 0 pixels would mean the whole surface: an empty rectangle paints nothing.
    if (w <= 0 || h <= 0 || size.isEmpty()) return;
    OBMemDC temp;
    temp.Init(size.width(), size.height());
    surface.StretchBlt(temp.hdc(), 0, 0, temp.Width(), temp.Height(), left, top, w, h, OBMemDC::SrcCopy);
    temp.PaintPicture(pic, 0, 0, 0, 0, 0, 0, OBMemDC::SrcCopy, mask);
    temp.StretchBlt(surface.hdc(), left, top, w, h, 0, 0, temp.Width(), temp.Height(), OBMemDC::SrcCopy);
}

void tiled(OBMemDC& surface, int left, int top, int right, int bottom, const platform::ui::OlePicturePtr& pic,
           qint32 mask, bool absolute) {
    const QSize size = OBMemDC::PictureSizeInPixels(*pic);
    const int tw = size.width(), th = size.height();
    if (right <= left || bottom <= top || tw <= 0 || th <= 0) return;
    OBMemDC tile;
    tile.Init(tw, th);
    int dx0 = 0, dy0 = 0;
    if (absolute) {
        dx0 = left % tw;
        dy0 = top % th;
        left -= dx0;
        top -= dy0;
    }
    const int rows = (bottom - top + th - 1) / th, cols = (right - left + tw - 1) / tw;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const int x = left + c * tw, y = top + r * th;
            const int w = std::min(tw, right - left - c * tw), h = std::min(th, bottom - top - r * th);
            surface.BitBlt(tile.hdc(), 0, 0, w, h, x, y, OBMemDC::SrcCopy);
            tile.PaintPicture(pic, 0, 0, 0, 0, 0, 0, OBMemDC::SrcCopy, mask);
            const int dx = c == 0 ? dx0 : 0, dy = r == 0 ? dy0 : 0;
            if (w - dx > 0 && h - dy > 0)
                tile.BitBlt(surface.hdc(), x + dx, y + dy, w - dx, h - dy, dx, dy, OBMemDC::SrcCopy);
        }
    }
}

} // namespace

bool PictureMissing(const platform::ui::OlePicturePtr& picture) {
    return !picture || picture->Handle() == 0;
}

HSV ColorToHSV(qint32 color) {
    const qint32 rgb = OBMemDC::TranslateColor(color);
    const double r = byteOf(rgb, 0), g = byteOf(rgb, 8), b = byteOf(rgb, 16);
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    HSV out;
    out.v = mx * 100.0 / 255.0;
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

qint32 HSVToColor(const HSV& hsv) {
    double r, g, b;
    if (hsv.s <= 0) {
        r = g = b = hsv.v * 255.0 / 100.0;
    } else {
        const double h = hsv.h / 60.0;
        const int i = int(std::floor(h));
        const double f = h - i, v = hsv.v / 100.0, s = hsv.s / 100.0;
        const double p = (1 - s) * v, q = (1 - s * f) * v, t = (1 - s * (1 - f)) * v;
        switch (i) {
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
        r *= 255.0, g *= 255.0, b *= 255.0;
    }
    auto byte = [](double x) { return std::clamp(qint32(std::nearbyint(x)), 0, 255); };
    return byte(r) + byte(g) * 256 + byte(b) * 65536;
}

qint32 OffsetColor(qint32 color, qint32 offsetHue, qint32 percentSaturation, qint32 percentBrightness) {
    HSV c = ColorToHSV(color);
    // The offset is kept in hundredths of a degree.
    c.h = std::fmod(c.h + offsetHue / 100, 360.0);
    const double s = percentSaturation, b = percentBrightness;
    c.s = s >= 0 ? c.s * (100 - s) / 100 : 100 - (100 - c.s) * (s + 100) / 100;
    c.v = b >= 0 ? c.v * (100 - b) / 100 : 100 - (100 - c.v) * (b + 100) / 100;
    return HSVToColor(c);
}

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
