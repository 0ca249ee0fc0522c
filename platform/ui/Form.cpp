#include "Form.h"

#include "Forms.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace platform::ui {

Form::Form(QWidget* parent) : QDialog(parent) {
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

void Form::showEvent(QShowEvent* e) {
    // Qt would make the first push button the default; here only the chosen one is.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(b == default_);
    }
    QDialog::showEvent(e);
}

void Form::keyPressEvent(QKeyEvent* e) {
    const bool plain = !(e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
    if (plain && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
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
    QWidget::keyPressEvent(e);
}

void Form::closeEvent(QCloseEvent* e) {
    if (isShownModal(this)) {
        e->accept(); // hides, which ends the modal show
        return;
    }
    e->accept();
    unload(this);
}

} // namespace platform::ui
