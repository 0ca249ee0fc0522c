#include "MdiHost.h"

#include <QEvent>
#include <QMdiSubWindow>

namespace platform::ui {

MdiHost::MdiHost(QWidget* parent) : QMdiArea(parent) {
    setObjectName(QStringLiteral("MdiHost"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(this, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* frame) {
        // Only the active sub-window is maximised by the area: one that becomes active because the
        // maximised one went would otherwise show restored, small in an empty area.
        if (frame && frame->isVisible() && !frame->isMaximized()) frame->showMaximized();
        QWidget* child = frame ? frame->widget() : nullptr;
        // Qt reports deactivation with nullptr while the frame loses focus; only a real change counts.
        if (!child && !subWindowList().isEmpty()) return;
        if (child == lastActive_) return;
        lastActive_ = child;
        emit childActivated(child);
    });
}

QMdiSubWindow* MdiHost::frameOf(const QWidget* child) const {
    if (!child) return nullptr;
    for (QMdiSubWindow* frame : subWindowList())
        if (frame->widget() == child) return frame;
    return nullptr;
}

void MdiHost::addChild(QWidget* child) {
    if (!child || frameOf(child)) return;
    const bool wasVisible = child->isVisible();
    QMdiSubWindow* frame = addSubWindow(child, Qt::FramelessWindowHint);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    // A child that goes away (unloaded, deleted) takes its frame with it.
    connect(child, &QObject::destroyed, frame, &QObject::deleteLater);
    frame->setWindowState(Qt::WindowMaximized);
    if (!wasVisible) frame->hide();
    child->installEventFilter(this);
}

bool MdiHost::eventFilter(QObject* watched, QEvent* event) {
    // Hidden by itself, not with the main window: its sub-window goes out of sight too, and the
    // child on top of the others that still show comes to the front.
    if (event->type() == QEvent::HideToParent) {
        QMdiSubWindow* frame = frameOf(qobject_cast<QWidget*>(watched));
        if (frame && frame->isVisible()) {
            const bool wasActive = currentSubWindow() == frame;
            frame->hide();
            if (wasActive) {
                const QList<QMdiSubWindow*> stack = subWindowList(QMdiArea::StackingOrder);
                for (auto it = stack.rbegin(); it != stack.rend(); ++it)
                    if (*it != frame && (*it)->isVisible()) {
                        setActiveSubWindow(*it);
                        break;
                    }
            }
        }
    }
    return QMdiArea::eventFilter(watched, event);
}

void MdiHost::showChild(QWidget* child) {
    if (!child) return;
    addChild(child);
    QMdiSubWindow* frame = frameOf(child);
    child->show();
    frame->showMaximized();
    setActiveSubWindow(frame);
}

QWidget* MdiHost::activeChild() const {
    QMdiSubWindow* frame = currentSubWindow();
    return frame ? frame->widget() : nullptr;
}

QList<QWidget*> MdiHost::children() const {
    QList<QWidget*> out;
    for (QMdiSubWindow* frame : subWindowList())
        if (frame->widget()) out << frame->widget();
    return out;
}

bool MdiHost::holds(const QWidget* child) const {
    return frameOf(child) != nullptr;
}

bool MdiHost::inFront(const QWidget* child) {
    for (const QWidget* up = child ? child->parentWidget() : nullptr; up; up = up->parentWidget())
        if (const auto* host = qobject_cast<const MdiHost*>(up)) return host->activeChild() == child;
    return true;
}

} // namespace platform::ui
