#pragma once

#include <cmath>

// Sizes and positions that the console keeps in twips (1440 to the inch). The console's
// screen has 96 pixels to the inch: 15 twips per pixel across and down, on every display, so
// stored layouts and column widths mean the same everywhere.
namespace platform::ui {

inline constexpr int TwipsPerPixel = 15;

inline int twipsPerPixelX() {
    return TwipsPerPixel;
}
inline int twipsPerPixelY() {
    return TwipsPerPixel;
}

// Twips to whole pixels, to the nearest pixel.
inline int toPixels(double twips) {
    return int(std::lround(twips / TwipsPerPixel));
}

inline double toTwips(int pixels) {
    return double(pixels) * TwipsPerPixel;
}

} // namespace platform::ui
