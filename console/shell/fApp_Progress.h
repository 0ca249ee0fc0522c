#pragma once

#include "console/foundation/IProgressWindow.h"
#include "platform/ui/Form.h"

class QLabel;
class QPushButton;

namespace platform::comctl {
class ProgressBar;
}

// The progress window: a status line, a bar and a Cancel button for long work that the caller
// drives step by step. Cancel only disables itself; the caller tests the button between steps
// and stops when it is disabled.
class fApp_Progress : public platform::ui::Form, public IProgressWindow {
    Q_OBJECT
public:
    explicit fApp_Progress(QWidget* parent = nullptr);
    ~fApp_Progress() override;

    bool IsOnTop() const { return onTopFlag_; }
    void setIsOnTop(bool onTop) override;
    void setStatus(const QString& text) override;
    void setProgressRange(int minimum, int maximum) override;
    void setProgress(int value) override;
    bool Cancelled() const override { return cancelled_; }
    void DisableCancel() override;

    QLabel* lblStatus() const { return lblStatus_; }
    platform::comctl::ProgressBar* Progress() const { return Progress_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    QLabel* lblStatus_;
    platform::comctl::ProgressBar* Progress_;
    QPushButton* cmdCancel_;
    bool onTopFlag_ = false;
    bool cancelled_ = false;
};
