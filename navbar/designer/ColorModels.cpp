/*
 * Converts colours between the packed 0x00BBGGRR form and HSB, CMYK, XYZ, Lab and display text,
 * keeping no state between calls. The converters that take an OLE colour send it through
 * pTranslateColor first, so system colours work there, while pWebSnap and pMarkerContrast read the
 * three bytes as they come. Lab is reached in two steps, pRgbToXyz and then pXyzToLab, whose
 * constants belong together.
 */
#include "ColorModels.h"

#include "BackgroundFill.h"
#include "platform/numbers/LeadingNumber.h"
#include "platform/ui/OleColor.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace ColorModels {

// The top bit marks a system colour, which the palette resolves; otherwise the low 24 bits are
// kept and the rest of the high byte is dropped.
qint32 pTranslateColor(qint32 oleColor) {
    const auto c = quint32(oleColor);
    if (c & 0x80000000u) {
        const QColor q = platform::ui::toQColor(c);
        return q.isValid() ? qint32(platform::ui::fromQColor(q)) : 0;
    }
    return qint32(c & 0xFFFFFFu);
}

int pRound(double x) {
    // The default floating-point rounding mode sends halves to the even neighbour.
    return int(std::nearbyint(x));
}

int pToByte(double x) {
    const int v = pRound(x);
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

qint32 pHsbToRgb(const HsbValue& hsb) {
    // Grey is settled before the hue is looked at, so a negative hue does no harm when the
    // saturation is 0.
    if (hsb.Saturation <= 0) {
        const int grey = pToByte(hsb.Brightness * 255.0 / 100.0);
        return pRgb(grey, grey, grey);
    }
    const double h = hsb.Hue / 60.0;
    // Each sector spans 60 degrees: hue 90 gives h = 1.5, so sector 1 and a fraction of 0.5. Hue
    // 360 would be sector 6, so callers must wrap it to 0.
    const int sector = int(std::floor(h));
    if (sector < 0 || sector > 5) return 0; // a hue outside 0..359 shows black here
    double r, g, b;
    BackgroundFill::HueSectorToRgb(sector, h - sector, hsb.Saturation / 100.0, hsb.Brightness / 100.0, r, g,
                                   b);
    return pRgb(pToByte(r * 255), pToByte(g * 255), pToByte(b * 255));
}

HsbValue pRgbToHsb(qint32 oleColor) {
    const qint32 c = pTranslateColor(oleColor);
    const int r = pRed(c), g = pGreen(c), b = pBlue(c);
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const double d = mx - mn;
    HsbValue out;
    out.Brightness = mx * 100.0 / 255.0;
    out.Saturation = mx > 0 ? d / mx * 100.0 : 0.0;
    // Greys and black have no hue and keep 0; the test also prevents a division by zero.
    if (mx > 0 && d > 0) {
        double x;
        if (mx == r)
            x = (g - b) / d;
        else if (mx == g)
            x = (b - r) / d + 2;
        else
            x = (r - g) / d + 4;
        out.Hue = x * 60;
        // Reds leaning to blue come out negative: r 255, g 0, b 128 gives about -30, which becomes
        // about 330.
        if (out.Hue < 0) out.Hue += 360;
    }
    return out;
}

quint32 pRgbToCmyk(qint32 oleColor) {
    const qint32 c = pTranslateColor(oleColor);
    // Integer division cuts the fraction off: green 128 gives 127 * 100 / 255 = 49.
    const qint32 cc = ((255 - pRed(c)) * 100) / 255, mm = ((255 - pGreen(c)) * 100) / 255,
                 yy = ((255 - pBlue(c)) * 100) / 255;
    // The part shared by all three inks moves into K, so black ends as K 100 with C, M and Y at 0.
    const qint32 k = pMin(pMin(cc, mm), yy);
    return quint32(cc - k) | (quint32(mm - k) << 8) | (quint32(yy - k) << 16) | (quint32(k) << 24);
}

double pGammaExpand(double c) {
    return std::pow(c, 1.0 / 0.45);
}

XyzValue pRgbToXyz(qint32 oleColor) {
    const qint32 c = pTranslateColor(oleColor);
    const double r = pGammaExpand(pRed(c) / 255.0), g = pGammaExpand(pGreen(c) / 255.0),
                 b = pGammaExpand(pBlue(c) / 255.0);
    // Each row's factors add up to the matching divisor in pXyzToLab (0.950456, 1 and 1.088754),
    // so white gives exactly neutral a and b; change them only together.
    return {0.412453 * r + 0.35758 * g + 0.180423 * b, 0.212671 * r + 0.71516 * g + 0.072169 * b,
            0.019334 * r + 0.119193 * g + 0.950227 * b};
}

double pCubeRoot(double x) {
    return std::pow(x, 1.0 / 3.0);
}

LabValue pXyzToLab(const XyzValue& xyz) {
    const double fx = pCubeRoot(xyz.X / 0.950456), fy = pCubeRoot(xyz.Y / 1.0),
                 fz = pCubeRoot(xyz.Z / 1.088754);
    LabValue lab;
    lab.L = xyz.Y < 0.008856 ? 903.3 * xyz.Y : 116 * fy - 16;
    lab.a = (fx - fy) * 500 / 2;
    lab.b = (fy - fz) * 200 / 2;
    return lab;
}

QString pHexByte(int value, int width) {
    // Pads on the left and then cuts from the right: 5 at width 2 becomes "05", and 0x1FF becomes
    // "FF".
    const QString s = QString(width, QLatin1Char('0')) + QString::number(uint(value), 16).toUpper();
    return s.right(width);
}

double pClamp(double x, double low, double high) {
    if (x < low) return low;
    if (x > high) return high;
    return x;
}

qint32 pMin(qint32 a, qint32 b) {
    return a < b ? a : b;
}

quint16 pColor16(qint32 intensity) {
    return quint16(intensity & 0xFFFF);
}

bool pSameHsb(const HsbValue& a, const HsbValue& b) {
    return a.Hue == b.Hue && a.Saturation == b.Saturation && a.Brightness == b.Brightness;
}

WebTable pBuildWebTable() {
    WebTable t{};
    for (int i = 0; i < 256; ++i)
        t[i] = quint8(((i + 25) / 51) * 51);
    return t;
}

qint32 pWebSnap(const WebTable& table, qint32 rgb) {
    return pRgb(table[pRed(rgb)], table[pGreen(rgb)], table[pBlue(rgb)]);
}

qint32 pMarkerContrast(qint32 rgb) {
    const double luminance = 0.299 * pRed(rgb) + 0.587 * pGreen(rgb) + 0.114 * pBlue(rgb);
    return luminance > 127 ? 0 : 0xFFFFFF;
}

double pLeadingNumber(const QString& text) {
    return LeadingValue(text, {.blanks = LeadingNumberRule::Blanks::Dropped,
                               .exponent = false,
                               .outOfRange = LeadingNumberRule::OutOfRange::Clamped});
}

QString pHexForm(qint32 oleColor) {
    const qint32 c = pTranslateColor(oleColor);
    // Red is written first, so 0x0000FF reads "FF0000", the reverse of the packed order.
    return pHexByte(pRed(c), 2) + pHexByte(pGreen(c), 2) + pHexByte(pBlue(c), 2);
}

QString pLabText(double value) {
    // Rounding comes before the zero test, because -0.04 only becomes a negative zero here.
    double v = std::round(value * 10.0) / 10.0;
    if (v == 0) v = 0; // drops the sign of a negative zero
    return QLocale::system().toString(v, 'f', 1);
}

} // namespace ColorModels
