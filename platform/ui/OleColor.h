#pragma once

#include <QColor>
#include <cstdint>

// Colours as the console stores them: 0x00BBGGRR for a plain colour, or 0x800000nn for the
// system colour number nn (5 window background, 8 window text, 15 button face, ...), which
// follows the desktop's palette.
namespace platform::ui {

using OleColor = std::uint32_t;

namespace syscolor {
inline constexpr OleColor ScrollBar = 0x80000000;
inline constexpr OleColor Window = 0x80000005;
inline constexpr OleColor WindowText = 0x80000008;
inline constexpr OleColor Highlight = 0x8000000D;
inline constexpr OleColor HighlightText = 0x8000000E;
inline constexpr OleColor ButtonFace = 0x8000000F;
inline constexpr OleColor GrayText = 0x80000011;
inline constexpr OleColor ButtonText = 0x80000012;
} // namespace syscolor

// The colour it stands for; an invalid QColor for a system colour number that does not exist.
QColor toQColor(OleColor c);

// A plain colour's OLE form (alpha dropped).
OleColor fromQColor(const QColor& c);

} // namespace platform::ui
