/*
 * Runs a dialog modally and reports how it ended through one flag, cancelled_, which Run sets
 * before showing and CloseAsConfirmed alone clears. Closing merely hides the window, so its fields
 * can still be read after Run returns. While a SaveUnderWay object lives and the connection is
 * busy, attempts to cancel or close end the server wait and leave the dialog open.
 */
#include "EntryDialog.h"

#include "DialogKit.h"
#include "ServerConnection.h"
#include "modGeneral.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/LongWords.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

EntryDialog::EntryDialog(QWidget* parent) : platform::ui::Form(parent) {}

EntryDialog::EntryDialog(const QString& formName, const QString& title, const QString& captionText,
                         QWidget* parent)
    : platform::ui::Form(parent), body_(new QVBoxLayout(this)) {
    setObjectName(formName);
    setWindowTitle(title);
    if (!captionText.isEmpty()) {
        lblCaption_ = DialogKit::Label(this, "lblCaption", captionText);
        lblCaption_->setWordWrap(true);
        body_->addWidget(lblCaption_);
    }
}

QPushButton* EntryDialog::AddButtons(QLayout* fields, const QString& name, const QString& caption) {
    // Null fields are allowed, for a dialog that has put its controls into body() itself.
    if (fields) body_->addLayout(fields);
    auto* confirm = DialogKit::Button(caption, name, this);
    cmdCancel_ = DialogKit::Button(QStringLiteral("&Cancel"), QStringLiteral("cmdCancel"), this);
    body_->addStretch();
    DialogKit::AddConfirmCancel(this, body_, confirm, cmdCancel_);
    connect(confirm, &QPushButton::clicked, this, [this] {
        // Accept may show messages or wait for the server, and the dialog can be unloaded
        // meanwhile. The guard is tested after it, before any member is touched again.
        const platform::ui::FormGuard guard(this);
        if (!Accept() || !guard) return;
        CloseAsConfirmed();
    });
    CancelBy(cmdCancel_);
    return confirm;
}

void EntryDialog::CancelBy(QPushButton* button) {
    cmdCancel_ = button;
    connect(button, &QPushButton::clicked, this, &EntryDialog::CloseAsCancelled);
}

EntryDialog::Outcome EntryDialog::Run() {
    // Set on each run, so a dialog shown a second time does not start with the confirmed result of
    // the first.
    cancelled_ = true;
    const platform::ui::FormGuard guard(this);
    showModal();
    // Tested before cancelled_ is read, because that member is gone once the dialog has been
    // unloaded.
    if (!guard) return Outcome::Unloaded;
    return cancelled_ ? Outcome::Cancelled : Outcome::Confirmed;
}

void EntryDialog::CloseAsConfirmed() {
    cancelled_ = false;
    hide();
}

void EntryDialog::CloseAsCancelled() {
    // While OK waits for the server, cancelling ends the wait; OK then says what was saved.
    if (saving_ && ServerConnection::Current().IsBusy()) {
        modGeneral::CancelServerWait();
        return;
    }
    cancelled_ = true;
    hide();
}

void EntryDialog::UnloadAsCancelled() {
    cancelled_ = true;
    hide();
    platform::ui::unload(this);
}

void EntryDialog::closeEvent(QCloseEvent* e) {
    if (saving_ && ServerConnection::Current().IsBusy()) {
        e->ignore();
        modGeneral::CancelServerWait();
        return;
    }
    Form::closeEvent(e);
}

EntryDialog::SaveUnderWay::SaveUnderWay(EntryDialog& dialog) : dialog_(&dialog) {
    dialog.saving_ = true;
}

// The dialog may be destroyed during the server call; the QPointer is null then and the flag is
// left alone.
EntryDialog::SaveUnderWay::~SaveUnderWay() {
    if (dialog_) dialog_->saving_ = false;
}

void EntryDialog::ShowLocked(QWidget* box, bool locked) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) platform::ui::keepNameReadable(line);
    box->setEnabled(!locked);
    QPalette p = box->palette();
    // The colours come from the window, because an earlier lock has overwritten the Base colour in
    // the box's own palette. Read from the box, unlocking would keep the button-face colour.
    const QPalette form = box->window()->palette();
    p.setColor(QPalette::Base, form.color(locked ? QPalette::Button : QPalette::Base));
    box->setPalette(p);
}

void EntryDialog::RefuseIn(QLineEdit* box, const QString& message, bool warning) {
    if (warning)
        platform::ui::warning(message);
    else
        platform::ui::information(message);
    box->deselect();
    box->setCursorPosition(int(box->text().size()));
    box->setFocus();
}
