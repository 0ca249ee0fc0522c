#pragma once

#include <QString>

// The progress window (fApp_Progress), created by name through platform::ui's form factory: a
// status line, a bar and a Cancel button for long work that the caller drives step by step. The
// caller sets the caption, shows, hides and unloads the window itself.
class IProgressWindow {
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fApp_Progress"};

    virtual ~IProgressWindow() = default;
    // Keeps the window above the others while the work runs.
    virtual void setIsOnTop(bool onTop) = 0;
    // The line above the bar that says what is being done.
    virtual void setStatus(const QString& text) = 0;
    // The bar's bounds; its position is set with setProgress.
    virtual void setProgressRange(int minimum, int maximum) = 0;
    virtual void setProgress(int value) = 0;
    // True once the administrator pressed Cancel; the button then disables itself, and the
    // caller stops before its next step. Cancel never stops the work on its own.
    virtual bool Cancelled() const = 0;
    // Cancel disabled for work that can no longer be stopped; Cancelled stays as it was.
    virtual void DisableCancel() = 0;
};
