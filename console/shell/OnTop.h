#pragma once

class QWidget;

// Moves a window into the band of windows that stay above all others, or out of it. Only the
// window's place in that order changes: it is not moved, resized, hidden or activated.
class OnTop {
public:
    static void MakeTopMost(QWidget* hwnd);
    static void MakeNormal(QWidget* hwnd);
};
