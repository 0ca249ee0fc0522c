#pragma once

#include <Qt>

class QKeyEvent;
class QMouseEvent;

// Key codes, shift states and mouse buttons as the console's handlers compare them: the
// virtual-key numbers (Enter 13, Delete 46, the context-menu key 93, A 65, ...), shift state
// bits 1 Shift, 2 Ctrl, 4 Alt, and buttons 1 left, 2 right, 4 middle.
namespace platform::ui {

namespace vk {
inline constexpr int Back = 8;
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Shift = 16;
inline constexpr int Control = 17;
inline constexpr int Menu = 18;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int Prior = 33;
inline constexpr int Next = 34;
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Insert = 45;
inline constexpr int Delete = 46;
inline constexpr int Apps = 93; // the context-menu key
inline constexpr int F1 = 112;
inline constexpr int F5 = 116;
} // namespace vk

namespace shift {
inline constexpr int Shift = 1;
inline constexpr int Ctrl = 2;
inline constexpr int Alt = 4;
} // namespace shift

namespace button {
inline constexpr int Left = 1;
inline constexpr int Right = 2;
inline constexpr int Middle = 4;
} // namespace button

// The key code of a Qt key (digits 48..57, letters 65..90, F1..F24 112..135); 0 for a key
// that has none.
int keyCode(int qtKey);
int keyCode(const QKeyEvent* e);

int shiftState(Qt::KeyboardModifiers modifiers);

// The button bit of one button; 0 for other buttons.
int mouseButton(Qt::MouseButton b);

} // namespace platform::ui
