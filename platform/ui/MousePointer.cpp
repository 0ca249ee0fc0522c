/*
 * Mirrors one program-wide pointer state onto Qt's override cursor stack; because an unchanged
 * state returns early, this code keeps at most one entry on it.
 */
#include "MousePointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform::ui {

namespace {
MousePointer current = MousePointer::Default;
}

void setMousePointer(MousePointer pointer) {
    if (pointer == current) return;
    current = pointer;
    if (pointer == MousePointer::Hourglass)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

MousePointer mousePointer() {
    return current;
}

WaitCursor::WaitCursor() : previous_(current) {
    setMousePointer(MousePointer::Hourglass);
}

// An inner scope saved Hourglass, so its end changes nothing; the cursor is popped when the outer
// scope restores Default.
WaitCursor::~WaitCursor() {
    setMousePointer(previous_);
}

} // namespace platform::ui
