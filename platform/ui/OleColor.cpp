/*
 * Converts between OLE colour numbers and QColor. The top bit picks the route: when set, the low
 * byte is a system colour number looked up in the application's current palette; when clear, the
 * low three bytes are the colour itself. The way back yields plain colours only, so a system
 * colour that passes through QColor becomes a fixed value and no longer follows the palette.
 */
#include "OleColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace platform::ui {

QColor toQColor(OleColor c) {
    // Bits 8 to 30 are ignored on this route, so 0x8000000F and 0x8000010F both give the button
    // face.
    if (c & 0x80000000u) {
        const QPalette pal = QGuiApplication::palette();
        switch (c & 0xFFu) {
        case 0:
            return pal.color(QPalette::Button); // scroll bar
        case 1:
            return pal.color(QPalette::Window); // desktop
        case 2:
        case 3:
            return pal.color(QPalette::Highlight); // caption bars
        case 4:
            return pal.color(QPalette::Window); // menu
        case 5:
            return pal.color(QPalette::Base); // window background
        case 6:
            return pal.color(QPalette::Shadow); // window frame
        case 7:
            return pal.color(QPalette::WindowText); // menu text
        case 8:
            return pal.color(QPalette::Text); // window text
        case 9:
            return pal.color(QPalette::HighlightedText); // caption text
        case 10:
        case 11:
            return pal.color(QPalette::Mid); // borders
        case 12:
            return pal.color(QPalette::Dark); // MDI background
        case 13:
            return pal.color(QPalette::Highlight);
        case 14:
            return pal.color(QPalette::HighlightedText);
        case 15:
            return pal.color(QPalette::Button); // button face
        case 16:
            return pal.color(QPalette::Dark); // button shadow
        case 17:
            return pal.color(QPalette::Disabled, QPalette::Text);
        case 18:
            return pal.color(QPalette::ButtonText);
        case 19:
            return pal.color(QPalette::WindowText); // inactive caption text
        case 20:
            return pal.color(QPalette::Light); // button highlight
        case 21:
            return pal.color(QPalette::Shadow); // 3D dark shadow
        case 22:
            return pal.color(QPalette::Midlight); // 3D light
        case 23:
            return pal.color(QPalette::ToolTipText);
        case 24:
            return pal.color(QPalette::ToolTipBase);
        default:
            return QColor();
        }
    }
    // Red sits in the lowest byte, the reverse of QRgb: 0x00FF8000 gives red 0, green 128 and blue
    // 255.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

OleColor fromQColor(const QColor& c) {
    return OleColor(c.red()) | (OleColor(c.green()) << 8) | (OleColor(c.blue()) << 16);
}

} // namespace platform::ui
