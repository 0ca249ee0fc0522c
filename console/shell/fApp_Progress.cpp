/*
 * Shows the state of long work without doing any of it. The caller pushes text, range and position
 * through the setters and polls Cancelled() between steps; a click on Cancel only records the
 * wish. onTopFlag_ remembers whether the window was raised above others, so that the destructor
 * can undo it.
 */
#include "fApp_Progress.h"

#include "OnTop.h"
#include "console/foundation/IProgressWindow.h"
#include "platform/comctl/ProgressBar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

fApp_Progress::fApp_Progress(QWidget* parent) : platform::ui::Form(parent) {
    setObjectName(IProgressWindow::WindowName);
    setWindowTitle(QStringLiteral("[Topic]"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    lblStatus_ = new QLabel(QStringLiteral("[Label]"), this);
    lblStatus_->setObjectName(QStringLiteral("lblStatus"));
    Progress_ = new platform::comctl::ProgressBar(this);
    Progress_->setObjectName(QStringLiteral("Progress"));
    cmdCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    // Disabling the button prevents a second click. DisableCancel() disables the same button but
    // leaves cancelled_ false, so only the flag tells a user's cancel from the caller's lock.
    connect(cmdCancel_, &QPushButton::clicked, cmdCancel_, [this] {
        cancelled_ = true;
        cmdCancel_->setEnabled(false);
    });
    setCancelButton(cmdCancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblStatus_);
    layout->addWidget(Progress_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdCancel_);
    layout->addLayout(buttons);
    resize(360, 120);
}

fApp_Progress::~fApp_Progress() {
    if (onTopFlag_) OnTop::MakeNormal(this);
}

void fApp_Progress::setIsOnTop(bool onTop) {
    // A repeated call with the same state does nothing, which keeps MakeTopMost and MakeNormal
    // strictly alternating.
    if (onTop == onTopFlag_) return;
    onTopFlag_ = onTop;
    if (onTop) {
        OnTop::MakeTopMost(this);
        // Pending events are handled before the caller goes on with its work. Handlers can run
        // here, and they see onTopFlag_ already updated.
        QCoreApplication::processEvents();
    } else {
        OnTop::MakeNormal(this);
    }
}

void fApp_Progress::setStatus(const QString& text) {
    lblStatus_->setText(text);
}

void fApp_Progress::setProgressRange(int minimum, int maximum) {
    Progress_->setMinimum(minimum);
    Progress_->setMaximum(maximum);
}

void fApp_Progress::setProgress(int value) {
    Progress_->setValue(value);
}

void fApp_Progress::DisableCancel() {
    cmdCancel_->setEnabled(false);
}
