#include "fApp_LongProcess.h"

#include "OnTop.h"
#include "console/foundation/ILongTask.h"
#include "console/foundation/LongTasks.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/Animation.h"
#include "platform/comctl/ProgressBar.h"
#include "platform/shell/Shell.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

fApp_LongProcess::fApp_LongProcess(QWidget* parent) : platform::ui::Form(parent) {
    setObjectName(ILongTask::WindowName);
    setWindowTitle(QStringLiteral("[Caption]"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    lblTask_ = new QLabel(QStringLiteral("[Current Task]"), this);
    lblTask_->setObjectName(QStringLiteral("lblTask"));
    lblTask_->setWordWrap(true);
    // The bar lies beneath the animation, in the same place: it shows once the animation hides.
    pgbProgress_ = new platform::comctl::ProgressBar(this);
    pgbProgress_->setObjectName(QStringLiteral("pgbProgress"));
    anmProgress_ = new platform::comctl::Animation(this);
    anmProgress_->setObjectName(QStringLiteral("anmProgress"));
    anmProgress_->setAutoFillBackground(true);

    // The count and Cancel share the bottom row; both stay hidden until the caller asks for them.
    lblCount_ = new QLabel(this);
    lblCount_->setObjectName(QStringLiteral("lblCount"));
    lblCount_->hide();
    cmdCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->hide();
    connect(cmdCancel_, &QPushButton::clicked, this, [this] {
        cancelled_ = true;
        cmdCancel_->setEnabled(false);
    });
    setCancelButton(cmdCancel_);

    auto* layout = new QVBoxLayout(this);
    auto* place = new QGridLayout;
    place->addWidget(pgbProgress_, 0, 0, Qt::AlignVCenter);
    place->addWidget(anmProgress_, 0, 0);
    layout->addLayout(place);
    layout->addWidget(lblTask_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblCount_);
    bottom->addStretch(1);
    bottom->addWidget(cmdCancel_);
    layout->addLayout(bottom);
    resize(360, 130);

    tmrProcess_.setInterval(250);
    tmrProcess_.setSingleShot(true);
    connect(&tmrProcess_, &QTimer::timeout, this, &fApp_LongProcess::tmrProcess_Timer);
    tmrTimer_.setInterval(1000);
    connect(&tmrTimer_, &QTimer::timeout, this, &fApp_LongProcess::tmrTimer_Timer);

    // A missing clip leaves the window without animation; nothing else changes.
    if (anmProgress_->open(
            QDir(platform::shell::programFolder()).filePath(QStringLiteral("resources/avis/process.avi"))))
        anmProgress_->play();
}

fApp_LongProcess::~fApp_LongProcess() {
    anmProgress_->stop();
    if (onTopFlag_) OnTop::MakeNormal(this);
    TimerStop();
}

void fApp_LongProcess::repaintNow() {
    repaint();
    QCoreApplication::processEvents();
}

void fApp_LongProcess::setFormCaption(const QString& caption) {
    setWindowTitle(caption);
    repaintNow();
}

QString fApp_LongProcess::Task() const {
    return lblTask_->text();
}

void fApp_LongProcess::setTask(const QString& text) {
    lblTask_->setText(text);
    repaintNow();
}

void fApp_LongProcess::setIsOnTop(bool onTop) {
    if (onTop == onTopFlag_) return;
    onTopFlag_ = onTop;
    if (onTop)
        OnTop::MakeTopMost(this);
    else
        OnTop::MakeNormal(this);
}

void fApp_LongProcess::TimerStart() {
    tmrTimer_.start();
}

void fApp_LongProcess::TimerStop() {
    tmrTimer_.stop();
    tickCount_ = 0;
}

CallAnswer fApp_LongProcess::ExecProcess(const QString& taskString, bool useProgressBar) {
    taskString_ = taskString;
    tmrProcess_.start();
    if (useProgressBar) {
        anmProgress_->stop();
        anmProgress_->hide();
    }
    const platform::ui::FormGuard guard(this);
    showModal();
    // Only the disconnect destroys a window while its task runs: the connection is gone.
    if (!guard) return ServerResult::Lost;
    return taskResult_;
}

void fApp_LongProcess::ShowProgressBar() {
    anmProgress_->stop();
    anmProgress_->hide();
    pgbProgress_->setRange(0, 100);
    pgbProgress_->setValue(0);
    pgbProgress_->show();
}

void fApp_LongProcess::ShowAnimation() {
    anmProgress_->show();
    anmProgress_->play();
    pgbProgress_->hide();
}

int fApp_LongProcess::Progress() const {
    return pgbProgress_->value();
}

void fApp_LongProcess::setProgress(int percent) {
    pgbProgress_->setValue(percent);
}

void fApp_LongProcess::ShowCount(int done, int total) {
    if (anmProgress_->isVisible()) {
        anmProgress_->stop();
        anmProgress_->hide();
    }
    pgbProgress_->setRange(0, qMax(total, 1));
    pgbProgress_->setValue(qBound(0, done, qMax(total, 1)));
    pgbProgress_->show();
    const QLocale locale;
    lblCount_->setText(locale.toString(done) + QStringLiteral(" of ") + locale.toString(total));
    if (!lblCount_->isVisible()) {
        lblCount_->show();
        refit();
    }
}

void fApp_LongProcess::ShowCancel() {
    cmdCancel_->show();
    refit();
}

void fApp_LongProcess::refit() {
    if (isVisible()) setSizable(false);
}

void fApp_LongProcess::closeEvent(QCloseEvent* e) {
    // The close box of work that can be cancelled is its Cancel: the work takes the window away
    // once it has stopped.
    if (cmdCancel_->isVisible() && !platform::ui::isShownModal(this)) {
        e->ignore();
        if (cmdCancel_->isEnabled()) cmdCancel_->click();
        return;
    }
    platform::ui::Form::closeEvent(e);
}

void fApp_LongProcess::tmrProcess_Timer() {
    tmrProcess_.stop();
    const qsizetype colon = taskString_.indexOf(QLatin1Char(':'));
    const QString name = colon < 0 ? taskString_ : taskString_.left(colon);
    const QString argument = colon < 0 ? QString() : taskString_.mid(colon + 1);

    const platform::ui::FormGuard guard(this);
    CallAnswer result = ServerResult::Failed;
    if (const auto body = LongTasks::Find(name)) result = body(*this, argument);
    // A name no body answers to ends at once with a failure instead of leaving the modal
    // window up for ever. The body may have waited, and a lost connection unloads this window:
    // only a window still there is touched.
    if (!guard) return;
    taskResult_ = result;
    hide();
}
