#pragma once

#include "console/foundation/ILongTask.h"

#include <QList>
#include <QString>
#include <QWidget>

// A stand-in for the long-task window, named as the real one: it records what its callers make
// of it (caption, task line, the top-most switch, Cancel shown) and runs no task.
class RecordingLongTask : public QWidget, public ILongTask {
public:
    RecordingLongTask() { setObjectName(ILongTask::WindowName); }

    QWidget& Window() override { return *this; }
    void setFormCaption(const QString& text) override { caption = text; }
    void setTask(const QString& text) override { task = text; }
    void setIsOnTop(bool onTop) override {
        isOnTop = onTop;
        onTopLog << onTop;
    }
    QWidget* RefForm() const override { return nullptr; }
    void setRefForm(QWidget*) override {}
    CallAnswer ExecProcess(const QString&, bool) override { return ServerResult::Failed; }
    void ShowProgressBar() override {}
    void ShowAnimation() override {}
    int Progress() const override { return 0; }
    void setProgress(int) override {}
    void ShowCount(int, int) override {}
    void ShowCancel() override { cancelShown = true; }
    bool Cancelled() const override { return false; }

    QString caption;
    QString task;
    bool isOnTop = false;
    QList<bool> onTopLog;
    bool cancelShown = false;
};
