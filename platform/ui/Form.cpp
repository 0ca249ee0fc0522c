/*
 * Runs a dialog's life from joining the loaded forms to its unloading. Showing it fixes its size,
 * settles which button is the default and moves the window onto the screen; hiding it gives the
 * earlier size limits back. Enter, Escape and the close box are decided here, because accept() and
 * reject() do nothing in this class.
 */
#include "Form.h"

#include "Forms.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace platform::ui {

Form::Form(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    registerForm(this);
}

Form::~Form() = default;

void Form::showModal() {
    platform::ui::showModal(this);
}

void Form::setDefaultButton(QPushButton* button) {
    if (default_) default_->setDefault(false);
    default_ = button;
    if (button) button->setDefault(true);
}

void Form::setCancelButton(QAbstractButton* button) {
    cancel_ = button;
}

void Form::setSizable(bool sizable) {
    sizable_ = sizable;
    if (sizable)
        releaseSize();
    else if (isVisible())
        holdSize();
}

QSize Form::laidOutSize() const {
    const QSize laidOut = sizeHint();
    // Without an explicit resize the layout's hint wins. Once resized, the larger of each
    // dimension counts: 300x200 given and 400x150 asked for makes 400x200.
    const QSize size =
        testAttribute(Qt::WA_Resized) || !laidOut.isValid() ? this->size().expandedTo(laidOut) : laidOut;
    return size.expandedTo(minimumSizeHint());
}

void Form::holdSize() {
    if (sizable_ || !isWindow()) return;
    // An earlier hold must go first, or its fixed size would be saved below as the free limits and
    // the window could never be resized again.
    releaseSize();
    const QSize size = laidOutSize();
    freeMinimum_ = minimumSize();
    freeMaximum_ = maximumSize();
    held_ = true;
    setFixedSize(size);
}

void Form::releaseSize() {
    if (!held_) return;
    held_ = false;
    setMinimumSize(freeMinimum_);
    setMaximumSize(freeMaximum_);
}

void Form::hideEvent(QHideEvent* e) {
    QDialog::hideEvent(e);
    releaseSize();
}

void Form::showEvent(QShowEvent* e) {
    holdSize();
    // Qt would make the first push button the default; here only the chosen one is.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(b == default_);
    }
    QDialog::showEvent(e);
    bringOntoScreen();
    // The frame around the window is known once it shows: checked again with it.
    QTimer::singleShot(0, this, [this] { bringOntoScreen(); });
}

void Form::bringOntoScreen() {
    if (!isWindow()) return;
    const QScreen* screen = QGuiApplication::screenAt(geometry().center());
    if (!screen) screen = this->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    if (area.contains(frame)) return;
    // As much of the window as fits, its title bar always: never above or left of the area.
    const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    // QRect's bottom() is top plus height minus 1, hence the + 1. With an area of 0..1079, a frame
    // 600 high at 700 moves to 480; one 1200 high would give -120, so max puts it at 0.
    const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    move(pos() + QPoint(x - frame.left(), y - frame.top()));
}

void Form::keyPressEvent(QKeyEvent* e) {
    const bool plain = !(e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
    if (plain && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        // A focused push button that is disabled still takes the key: the default button is not
        // tried in its place.
        QPushButton* target = qobject_cast<QPushButton*>(focusWidget());
        if (!target) target = default_;
        if (target && target->isVisible() && target->isEnabled()) target->click();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (cancel_ && cancel_->isVisible() && cancel_->isEnabled()) cancel_->click();
        e->accept();
        return;
    }
    // Skips QDialog's handler, which has its own treatment of Enter and Escape.
    QWidget::keyPressEvent(e);
}

void Form::closeEvent(QCloseEvent* e) {
    if (isShownModal(this)) {
        e->accept(); // hides, which ends the modal show
        return;
    }
    e->accept();
    // Deletion is deferred, so the form still exists when this handler returns.
    unload(this);
}

} // namespace platform::ui
