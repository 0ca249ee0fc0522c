#pragma once

class QFont;
class QRect;
class QWidget;

// Sizes and positions that the console keeps in twips (1440 to the inch). The layouts were made
// for the 8-point reference dialog font, whose average character is 6 pixels wide and whose
// line is 13 pixels high at 96 pixels to the inch, where 15 twips make a pixel. Like dialog
// units, the pixels follow the application font: with a wider or taller font fewer twips make a
// pixel, so a column or a bar grows with the text in it. One whole number of twips per pixel
// serves across and down and both ways, so a width read back is the width stored.
namespace platform::ui {

// Twips per pixel at the reference font.
inline constexpr int TwipsPerPixel = 15;
inline constexpr double ReferenceCharWidth = 6;
inline constexpr double ReferenceLineHeight = 13;

// Twips per pixel for `font`: 15 at the reference font, fewer as the font's average character
// is wider or its line taller than the reference's (never below 1).
int twipsPerPixelFor(const QFont& font);

// Twips per pixel for the application font (15 without a GUI application).
int twipsPerPixelX();
int twipsPerPixelY();

// Twips to whole pixels, to the nearest pixel.
int toPixels(double twips);

double toTwips(int pixels);

// A window placed by hand in pixels of the reference font's screen (15 twips each), scaled as
// its twips become pixels now: its size, and the place and size of every widget in it. For a
// window that sets its children's geometry once, when it is built.
void scaleToFont(QWidget* window);

} // namespace platform::ui
