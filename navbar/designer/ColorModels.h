#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

// The colour arithmetic of the colour picker: pure functions of their arguments. Colours are
// 0x00BBGGRR; OLE colours (system colours included) are turned into that form first.
namespace ColorModels {

// Hue in degrees (below 0: derive it from the colour at the next update), saturation and
// brightness in percent.
struct HsbValue {
    double Hue = 0;
    double Saturation = 0;
    double Brightness = 0;
};

struct XyzValue {
    double X = 0, Y = 0, Z = 0;
};

struct LabValue {
    double L = 0, a = 0, b = 0;
};

using WebTable = std::array<quint8, 256>;

// An OLE colour as 0x00BBGGRR; a system colour by the current palette, 0 when it does not exist.
qint32 pTranslateColor(qint32 oleColor);

inline int pRed(qint32 rgb) {
    return rgb & 0xFF;
}
inline int pGreen(qint32 rgb) {
    return (rgb >> 8) & 0xFF;
}
inline int pBlue(qint32 rgb) {
    return (rgb >> 16) & 0xFF;
}
inline qint32 pRgb(int r, int g, int b) {
    return qint32(r | (g << 8) | (b << 16));
}

// To the nearest integer, halves to the even neighbour.
int pRound(double x);
// A channel value rounded (halves to even) and kept to 0..255.
int pToByte(double x);

qint32 pHsbToRgb(const HsbValue& hsb);
HsbValue pRgbToHsb(qint32 oleColor);
// C in the low byte, then M, Y and K; each an integer percentage.
quint32 pRgbToCmyk(qint32 oleColor);
XyzValue pRgbToXyz(qint32 oleColor);
double pGammaExpand(double c);
// L*a*b* with a and b at half the usual scale, as the picker shows them.
LabValue pXyzToLab(const XyzValue& xyz);
double pCubeRoot(double x);
QString pHexByte(int value, int width);
double pClamp(double x, double low, double high);
qint32 pMin(qint32 a, qint32 b);
quint16 pColor16(qint32 intensity);
bool pSameHsb(const HsbValue& a, const HsbValue& b);

// Each byte rounded to the nearest multiple of 51.
WebTable pBuildWebTable();
// The colour with each of its three bytes replaced by its table entry.
qint32 pWebSnap(const WebTable& table, qint32 rgb);

// The middle ring of the field marker: black on light colours, white on dark ones.
qint32 pMarkerContrast(qint32 rgb);

// The number a box's text begins with, read leniently: blanks are ignored, "." is the decimal
// point, reading stops at the first character that cannot continue the number, and a text
// that does not begin with a number reads 0.
double pLeadingNumber(const QString& text);

// The picker's display forms.
QString pHexForm(qint32 oleColor);
// One decimal with the system's separator; never "-0.0".
QString pLabText(double value);

} // namespace ColorModels
