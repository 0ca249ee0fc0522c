#pragma once

// The screen's mouse pointer: one state for the whole program, as the console sets it around
// long work ("the hourglass") and puts it back to the default.
namespace platform::ui {

enum class MousePointer { Default, Hourglass };

void setMousePointer(MousePointer pointer);
MousePointer mousePointer();

// The hourglass for one scope; the pointer goes back to what it was when the scope ends, also
// when it ends by an exception.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    MousePointer previous_;
};

} // namespace platform::ui
