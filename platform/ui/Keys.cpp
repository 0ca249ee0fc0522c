/*
 * Translates Qt's keys, modifiers and mouse buttons into the numbers of Keys.h, keeping no state;
 * a key or button without a counterpart gives 0.
 */
#include "Keys.h"

#include <QKeyEvent>

namespace platform::ui {

int keyCode(int k) {
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return k; // the same numbers
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return k;
    // Relies on both ranges being consecutive: F5 is 4 past F1, so 112 + 4 gives 116.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return vk::F1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace:
        return vk::Back;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; both give Tab here, and shiftState tells them apart.
    case Qt::Key_Backtab:
        return vk::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vk::Return;
    case Qt::Key_Shift:
        return vk::Shift;
    case Qt::Key_Control:
        return vk::Control;
    case Qt::Key_Alt:
        // vk::Menu stands for Alt; Qt's Key_Menu is the context-menu key and maps to vk::Apps
        // below.
        return vk::Menu;
    case Qt::Key_Escape:
        return vk::Escape;
    case Qt::Key_Space:
        return vk::Space;
    case Qt::Key_PageUp:
        return vk::Prior;
    case Qt::Key_PageDown:
        return vk::Next;
    case Qt::Key_End:
        return vk::End;
    case Qt::Key_Home:
        return vk::Home;
    case Qt::Key_Left:
        return vk::Left;
    case Qt::Key_Up:
        return vk::Up;
    case Qt::Key_Right:
        return vk::Right;
    case Qt::Key_Down:
        return vk::Down;
    case Qt::Key_Insert:
        return vk::Insert;
    case Qt::Key_Delete:
        return vk::Delete;
    case Qt::Key_Menu:
        return vk::Apps;
    default:
        return 0;
    }
}

int keyCode(const QKeyEvent* e) {
    return e ? keyCode(e->key()) : 0;
}

// The bits add up, so Shift with Alt gives 1 + 4 = 5. Other modifiers, such as the keypad's, are
// dropped.
int shiftState(Qt::KeyboardModifiers m) {
    int s = 0;
    if (m & Qt::ShiftModifier) s |= shift::Shift;
    if (m & Qt::ControlModifier) s |= shift::Ctrl;
    if (m & Qt::AltModifier) s |= shift::Alt;
    return s;
}

// Takes a single button, not a set of held ones: a combined value matches no case and gives 0.
int mouseButton(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton:
        return button::Left;
    case Qt::RightButton:
        return button::Right;
    case Qt::MiddleButton:
        return button::Middle;
    default:
        return 0;
    }
}

} // namespace platform::ui
