#pragma once

class QWidget;

// Moves a window into the band of windows that stay above all others, or out of it. Only the
// window's place in that order changes: it is not moved, resized, hidden or activated. A box or
// modal window opened while the window is in the band stands above it (platform::ui::setTopMost).
class OnTop {
public:
    static void MakeTopMost(QWidget* hwnd);
    static void MakeNormal(QWidget* hwnd);
};
