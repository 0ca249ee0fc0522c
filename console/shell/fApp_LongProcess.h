#pragma once

#include "console/foundation/ILongTask.h"
#include "platform/ui/Form.h"

#include <QPointer>
#include <QString>
#include <QTimer>

class OnTop;
class QLabel;
class QPushButton;

namespace platform::comctl {
class Animation;
class ProgressBar;
} // namespace platform::comctl

// The long-task window: runs one named task (a body of LongTasks) inside its modal display,
// with a busy animation or a progress bar, and hands back the task's result when the task has
// hidden the window. The task starts from a one-shot timer 250 ms after the window is shown, so
// the window is up before the work begins.
//
// Callers create a fresh window for each run by its name (ILongTask::WindowName) and reach it
// through ILongTask; the mailbox list keeps one modeless as the wait window of its fill, which
// the disconnect unloads. While the window is
// top-most, every box opened after it stands above it (platform::ui::setTopMost). Work its caller can stop
// between steps gets a Cancel (ShowCancel) and a count of its steps (ShowCount).
class fApp_LongProcess : public platform::ui::Form, public ILongTask {
    Q_OBJECT
public:
    explicit fApp_LongProcess(QWidget* parent = nullptr);
    ~fApp_LongProcess() override;

    QWidget& Window() override { return *this; }
    QString FormCaption() const { return windowTitle(); }
    void setFormCaption(const QString& caption) override;
    QString Task() const;
    void setTask(const QString& text) override;
    bool IsOnTop() const { return onTopFlag_; }
    void setIsOnTop(bool onTop) override;
    QWidget* RefForm() const override { return refForm_; }
    void setRefForm(QWidget* form) override { refForm_ = form; }

    // Runs one task ("name" or "name:argument") and returns its result: what a LongTasks body
    // answered, Failed for a name no body answers to, Lost when the disconnect unloaded the window.
    CallAnswer ExecProcess(const QString& taskString, bool useProgressBar) override;

    void ShowProgressBar() override;
    void ShowAnimation() override;
    int Progress() const override;
    void setProgress(int percent) override;
    void ShowCount(int done, int total) override;
    void ShowCancel() override;
    bool Cancelled() const override { return cancelled_; }

    int TickCount() const { return tickCount_; }
    void TimerStart();
    void TimerStop();
    void TimerReset() { tickCount_ = 0; }

    QLabel* lblTask() const { return lblTask_; }
    platform::comctl::Animation* anmProgress() const { return anmProgress_; }
    platform::comctl::ProgressBar* pgbProgress() const { return pgbProgress_; }
    QLabel* lblCount() const { return lblCount_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }
    const QTimer& tmrTimer() const { return tmrTimer_; }

    // The timers' ticks; tests run them instead of waiting.
    void tmrProcess_Timer();
    void tmrTimer_Timer() { ++tickCount_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void repaintNow();
    // A window already up takes the size its new contents ask for.
    void refit();

    QLabel* lblTask_;
    platform::comctl::Animation* anmProgress_;
    platform::comctl::ProgressBar* pgbProgress_;
    QLabel* lblCount_;
    QPushButton* cmdCancel_;
    QTimer tmrProcess_;
    QTimer tmrTimer_;

    QString taskString_;
    CallAnswer taskResult_ = ServerResult::Done;
    bool onTopFlag_ = false;
    int tickCount_ = 0;
    bool cancelled_ = false;
    QPointer<QWidget> refForm_;
};
