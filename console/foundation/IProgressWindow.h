#pragma once

// The progress window (fApp_Progress) beside its status line, bar and Cancel button, created by
// name through platform::ui's form factory.
class IProgressWindow {
public:
    virtual ~IProgressWindow() = default;
    // Keeps the window above the others while the work runs.
    virtual void setIsOnTop(bool onTop) = 0;
};
