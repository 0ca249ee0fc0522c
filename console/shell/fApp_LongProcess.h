#pragma once

#include "platform/ui/Form.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class OnTop;
class QLabel;

namespace platform::comctl {
class Animation;
class ProgressBar;
} // namespace platform::comctl

// The long-task window: runs one named task inside its modal display, with a busy animation or
// a progress bar, and hands back the task's result when the task has hidden the window. The
// task starts from a one-shot timer 250 ms after the window is shown, so the window is up
// before the work begins.
//
// Callers create a fresh window for each run; the one shared instance (Shared()) is the
// modeless wait window of the mailbox list, which the server operations step behind their
// boxes and the disconnect unloads.
class fApp_LongProcess : public platform::ui::Form {
    Q_OBJECT
public:
    // A task of another part of the console: it receives the window and the task's argument and
    // answers true when it succeeded. The window is hidden after it returns.
    using TaskBody = std::function<bool(fApp_LongProcess& window, const QString& argument)>;

    explicit fApp_LongProcess(QWidget* parent = nullptr);
    ~fApp_LongProcess() override;

    // The shared instance, loaded on first use and again after an unload.
    static fApp_LongProcess* Shared();
    // The shared instance while it is loaded, else nullptr.
    static fApp_LongProcess* SharedIfLoaded();
    // Points the server operations' long-task link at the shared instance.
    static void LinkServerOperations();

    // Registers the body of one of the task names "Import.Tab", "Import.Text", "Import.MLUser",
    // "Import.ValidML" and "Mailbox.MsgDelete" (an empty body removes it). The frozen-queue
    // tasks are the window's own.
    static void RegisterTask(const QString& name, TaskBody body);

    QString FormCaption() const { return windowTitle(); }
    Q_INVOKABLE void setFormCaption(const QString& caption);
    QString Task() const;
    Q_INVOKABLE void setTask(const QString& text);
    bool IsOnTop() const { return onTopFlag_; }
    Q_INVOKABLE void setIsOnTop(bool onTop);
    // The window the task bodies work on, set by the caller before ExecProcess.
    Q_INVOKABLE QWidget* RefForm() const { return refForm_; }
    Q_INVOKABLE void setRefForm(QWidget* form) { refForm_ = form; }

    // Runs one task ("name" or "name:argument") and returns its result: the server operations'
    // code for the frozen-queue tasks, 0 or 1 for the others, 1 for a name no body answers to.
    Q_INVOKABLE int ExecProcess(const QString& taskString, bool useProgressBar);

    int TickCount() const { return tickCount_; }
    void TimerStart();
    void TimerStop();
    void TimerReset() { tickCount_ = 0; }

    QString TaskString() const { return taskString_; }
    int TaskResult() const { return taskResult_; }

    QLabel* lblTask() const { return lblTask_; }
    platform::comctl::Animation* anmProgress() const { return anmProgress_; }
    platform::comctl::ProgressBar* pgbProgress() const { return pgbProgress_; }
    const QTimer& tmrProcess() const { return tmrProcess_; }
    const QTimer& tmrTimer() const { return tmrTimer_; }

    // The timers' ticks; tests run them instead of waiting.
    void tmrProcess_Timer();
    void tmrTimer_Timer() { ++tickCount_; }

private:
    void repaintNow();

    QLabel* lblTask_;
    platform::comctl::Animation* anmProgress_;
    platform::comctl::ProgressBar* pgbProgress_;
    QTimer tmrProcess_;
    QTimer tmrTimer_;

    QString taskString_;
    int taskResult_ = 0;
    bool onTopFlag_ = false;
    int tickCount_ = 0;
    QPointer<QWidget> refForm_;
};
