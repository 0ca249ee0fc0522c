/*
 * Switches a window's topmost state on or off through platform::ui::setTopMost.
 */
#include "OnTop.h"

#include "platform/ui/TopMost.h"

void OnTop::MakeTopMost(QWidget* hwnd) {
    platform::ui::setTopMost(hwnd, true);
}

void OnTop::MakeNormal(QWidget* hwnd) {
    platform::ui::setTopMost(hwnd, false);
}
