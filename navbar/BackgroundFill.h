#pragma once

#include "platform/ui/OlePicture.h"

#include <QtGlobal>

class OBMemDC;

// The background of every element the bar paints, drawn from the settings of its fill.
namespace BackgroundFill {

// The settings a fill is drawn from.
struct FillSettings {
    qint32 GradientType = 0; // 0 solid ... 8 tiled; anything else draws nothing
    qint32 Color = 0;
    qint32 SecondColor = 0;
    qint32 Alpha = 0;
    qint32 OffsetHue = 0;
    qint32 PercentSaturation = 0;
    qint32 PercentBrightness = 0;
    platform::ui::OlePicturePtr Picture;
    bool TileAbsolutePosition = false;
};

struct HSV {
    double h = 0, s = 0, v = 0; // degrees, percent, percent
};

bool PictureMissing(const platform::ui::OlePicturePtr& picture);
HSV ColorToHSV(qint32 color);
qint32 HSVToColor(const HSV& hsv);
// The red, green and blue (0..1) of a saturated colour in the hue sector `sector` (0..5, 60 degrees
// each) at `fraction` of the way through it, for saturation and value 0..1. A sector outside 0..4 is
// taken as 5; callers that treat hues of 360 and above otherwise test before.
void HueSectorToRgb(int sector, double fraction, double s, double v, double& r, double& g, double& b);
// The one colour of a Color Offset fill.
qint32 OffsetColor(qint32 color, qint32 offsetHue, qint32 percentSaturation, qint32 percentBrightness);
// The one colour of an Alpha Blend fill.
qint32 AlphaColor(qint32 color, qint32 secondColor, qint32 alpha);

// Fills left, top, right, bottom of the surface; a picture's `maskColor` stays transparent. A
// failure is traced under the bar and ends the fill.
void pFillGradient(OBMemDC& surface, int left, int top, int right, int bottom, const FillSettings& fill,
                   qint32 maskColor);

} // namespace BackgroundFill
