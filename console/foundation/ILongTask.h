#pragma once

#include "ServerCall.h"
#include "ServerResult.h"

#include <QString>

class QWidget;

// The long-task window (fApp_LongProcess), created by name through platform::ui's form factory:
// it runs one named task (see LongTasks) inside its modal display and hands back its result.
class ILongTask {
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fApp_LongProcess"};

    virtual ~ILongTask() = default;
    // The window itself, for what the task bodies do with any window (guard it, hide it).
    virtual QWidget& Window() = 0;
    virtual void setFormCaption(const QString& caption) = 0;
    // The line under the animation that tells what the task does.
    virtual void setTask(const QString& text) = 0;
    virtual void setIsOnTop(bool onTop) = 0;
    // The window the task bodies work on, set by the caller before ExecProcess.
    virtual QWidget* RefForm() const = 0;
    virtual void setRefForm(QWidget* form) = 0;
    // Runs one task ("name" or "name:argument") and returns what its body answered (see
    // LongTasks::Body): Lost too when the connection went and took the window with it, Failed for
    // a name no body answers to. The run itself is no server call: its caller does not wrap it
    // in ServerCall.
    virtual CallAnswer ExecProcess(const QString& taskString, bool useProgressBar) = 0;

    // The bar in place of the busy animation, which stops: empty, counting 0 to 100.
    virtual void ShowProgressBar() = 0;
    // The animation back in place of the bar, playing.
    virtual void ShowAnimation() = 0;
    // The bar's position, 0 to 100.
    virtual int Progress() const = 0;
    virtual void setProgress(int percent) = 0;

    // The bar counting `done` of `total` steps, with the count written beside it, in place of the
    // busy animation, which stops.
    virtual void ShowCount(int done, int total) = 0;

    // Cancel under the task line, for work that its caller stops between two of its steps:
    // pressing it (or Escape, or the window's close box) disables it and marks the window, and
    // the caller stops at its next look. The window itself goes on as before.
    virtual void ShowCancel() = 0;
    virtual bool Cancelled() const = 0;
};
