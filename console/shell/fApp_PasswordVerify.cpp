/*
 * Runs a modal prompt in which the same password must be typed twice. VerifyPassword prepares the
 * boxes and the focus, then waits in Run(). The OK button leads to Confirm, which closes the
 * dialog only when both entries agree and the rule check lets them through; otherwise the dialog
 * stays open for another try. allowBlank_ carries the caller's choice from VerifyPassword to
 * Confirm, so it has to be set before Run().
 */
#include "fApp_PasswordVerify.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/IPasswordEntry.h"
#include "console/foundation/PasswordRule.h"
#include "platform/ui/Dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

fApp_PasswordVerify::fApp_PasswordVerify(QWidget* parent) : EntryDialog(parent) {
    setObjectName(IPasswordEntry::WindowName);
    setWindowTitle(QStringLiteral("Set Password"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const QString captions[] = {QStringLiteral("&New Password"), QStringLiteral("&Confirm Password")};
    for (int i = 0; i < 2; ++i) {
        lblPassword_[i] = new QLabel(captions[i], this);
        txtPassword_[i] = new QLineEdit(this);
        txtPassword_[i]->setObjectName(QStringLiteral("txtPassword(%1)").arg(i));
        txtPassword_[i]->setEchoMode(QLineEdit::Password);
        // The buddy makes the caption's access key work: Alt+N and Alt+C move the focus into the
        // matching box.
        lblPassword_[i]->setBuddy(txtPassword_[i]);
        grid->addWidget(lblPassword_[i], i, 0);
        grid->addWidget(txtPassword_[i], i, 1);
    }
    layout->addLayout(grid);
    // Supplies both buttons, so it has to come before the tab order and the click connections that
    // use them.
    DialogKit::AddOkCancel(this, layout, QStringLiteral("OK"), QStringLiteral("Cancel"), cmdOk_, cmdCancel_);
    setTabOrder(txtPassword_[0], txtPassword_[1]);
    setTabOrder(txtPassword_[1], cmdOk_);
    setTabOrder(cmdOk_, cmdCancel_);

    connect(cmdOk_, &QPushButton::clicked, this, &fApp_PasswordVerify::Confirm);
    CancelBy(cmdCancel_);
}

void fApp_PasswordVerify::Confirm() {
    // Both entries are trimmed before comparing, so "abc " and "abc" match, and a box of spaces
    // alone counts as empty text.
    const QString first = txtPassword_[0]->text().trimmed();
    if (first != txtPassword_[1]->text().trimmed()) {
        platform::ui::information(QStringLiteral("The passwords do not match."));
        txtPassword_[1]->clear();
        txtPassword_[1]->setFocus();
        return;
    }
    const PasswordRule::Fault fault = PasswordRule::Check(first);
    // With allowBlank_ set, a Blank fault passes this test and the next one, and the dialog closes
    // as confirmed.
    if (fault == PasswordRule::Fault::Blank && !allowBlank_) {
        platform::ui::information(PasswordRule::Text(fault));
        return;
    }
    if (fault == PasswordRule::Fault::Spaced) {
        platform::ui::warning(PasswordRule::Text(fault));
        return;
    }
    CloseAsConfirmed();
}

bool fApp_PasswordVerify::VerifyPassword(QString& sPassword, bool bAllowBlank, bool bVerifyMode) {
    allowBlank_ = bAllowBlank;
    if (bVerifyMode) {
        txtPassword_[0]->setText(sPassword);
        // The password is known already: the user starts in the confirmation box, and the
        // first box comes last.
        setTabOrder(txtPassword_[1], cmdOk_);
        setTabOrder(cmdOk_, cmdCancel_);
        setTabOrder(cmdCancel_, txtPassword_[0]);
        txtPassword_[1]->setFocus();
    } else {
        txtPassword_[0]->setFocus();
    }
    const Outcome outcome = Run();
    // Leaves before the boxes are read, so the caller's string keeps its value when the window was
    // unloaded.
    if (outcome == Outcome::Unloaded) return false;
    // What the caller gets is what was compared and checked.
    sPassword = txtPassword_[0]->text().trimmed();
    // A cancelled dialog gets here too, with sPassword already overwritten, so the caller must go
    // by the result and not by the string.
    return outcome == Outcome::Confirmed;
}
