#include "OnTop.h"

#include <QWidget>
#include <QWindow>

namespace {

void setStaysOnTop(QWidget* widget, bool onTop) {
    // Only top-level windows have a place in that band.
    if (!widget || !widget->isWindow()) return;
    QWidget* window = widget;
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    if (flags == window->windowFlags()) return;
    // setWindowFlags would re-create and hide a shown window; telling the widget and its native
    // window separately changes the order in place.
    window->overrideWindowFlags(flags);
    if (QWindow* native = window->windowHandle()) native->setFlags(flags);
}

} // namespace

void OnTop::MakeTopMost(QWidget* hwnd) {
    setStaysOnTop(hwnd, true);
}

void OnTop::MakeNormal(QWidget* hwnd) {
    setStaysOnTop(hwnd, false);
}
