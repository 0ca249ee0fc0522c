/*
 * Runs a modal form for an account name and a password typed twice, around a permission frame that
 * a derived dialog fills. The constructor makes the widgets, Finish lays them out and adds the
 * buttons, and Edit fills the boxes and runs the dialog, so Finish has to come before Edit. Accept
 * checks trimmed copies of the entries and puts them back into the boxes, from which Edit then
 * reads its results.
 */
#include "AccountEntryDialog.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/MailboxDialogParts.h"
#include "console/foundation/PasswordRule.h"
#include "console/foundation/modGeneral.h"
#include "platform/codepage/CodePage.h"
#include "platform/ui/Dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AccountEntryDialog::AccountEntryDialog(const QString& formName, const QString& title,
                                       const QString& captionText, QWidget* parent)
    : EntryDialog(formName, title, captionText, parent) {
    txtUserName_ = DialogKit::LineEdit(this, "txtUserName");
    txtPassword_ = DialogKit::LineEdit(this, "txtPassword");
    txtPassword2_ = DialogKit::LineEdit(this, "txtPassword2");
    for (QLineEdit* box : {txtUserName_, txtPassword_, txtPassword2_})
        box->setMaxLength(255);
    lblUserName_ = DialogKit::Label(this, "lblUserName", QStringLiteral("U&sername"), txtUserName_);
    lblPassword_ = DialogKit::Label(this, "lblPassword", QStringLiteral("&Password"), txtPassword_);
    lblPassword2_ =
        DialogKit::Label(this, "lblPassword2", QStringLiteral("C&onfirm Password"), txtPassword2_);
    fraPermissions_ = new QGroupBox(QStringLiteral("Permissions"), this);
    fraPermissions_->setObjectName(QStringLiteral("fraPermissions"));
}

void AccountEntryDialog::Finish(QLayout* permissions) {
    auto* boxes = new QGridLayout;
    boxes->addWidget(lblUserName_, 0, 0);
    boxes->addWidget(txtUserName_, 0, 1);
    boxes->addWidget(lblPassword_, 1, 0);
    boxes->addWidget(txtPassword_, 1, 1);
    boxes->addWidget(lblPassword2_, 2, 0);
    boxes->addWidget(txtPassword2_, 2, 1);
    fraPermissions_->setLayout(permissions);
    auto* fields = new QVBoxLayout;
    fields->addLayout(boxes);
    fields->addWidget(fraPermissions_);
    cmdAdd_ = AddButtons(fields, QStringLiteral("cmdAdd"), QStringLiteral("&Add"));
    // The height of 1 leaves the real height to the layout's minimum size, which varies with the
    // permissions supplied.
    resize(420, 1);
}

// An empty password passes here, since the loop finds nothing to refuse; Accept catches it with
// PasswordRule.
bool AccountEntryDialog::IsStorablePassword(const QString& password) {
    for (QChar c : password) {
        if (c.unicode() <= 0x20 || c == QChar(0x7F)) return false;
        // A result of '?' counts as a character lost in the code page, unless the character typed
        // was itself '?'.
        if (c != QLatin1Char('?') && platform::codepage::byteOf(c.unicode()) == '?') return false;
    }
    return true;
}

bool AccountEntryDialog::Edit(QString& sUser, QString& sPassword) {
    if (!sUser.isEmpty()) {
        ShowLocked(txtUserName_, true);
        lblUserName_->setEnabled(false);
    }
    preparePasswordConfirmation(lblPassword2_, txtPassword_, txtPassword2_);
    txtUserName_->setText(sUser);
    txtPassword_->setText(sPassword);
    // The confirmation starts equal to the password, so changing just the permissions needs no
    // retyping.
    txtPassword2_->setText(sPassword);
    if (!RunModal()) return false;
    // After a cancelled dialog the return above has left both arguments as the caller passed them.
    sUser = txtUserName_->text();
    sPassword = txtPassword_->text();
    return true;
}

bool AccountEntryDialog::Accept() {
    QString user = txtUserName_->text().trimmed();
    const QString password = txtPassword_->text().trimmed();
    const QString confirmation = txtPassword2_->text().trimmed();
    QString problem;
    // The first failing test decides the message. The texts are trimmed before it: " secret "
    // passes as "secret", while "my secret" is refused for the blank inside.
    if (!modGeneral::IsValidUserName(user, false))
        problem = QStringLiteral("Invalid Username");
    else if (!IsStorablePassword(password))
        problem = QStringLiteral("Invalid Password");
    else if (PasswordRule::Check(password) == PasswordRule::Fault::Blank)
        problem = PasswordRule::Text(PasswordRule::Fault::Blank);
    else if (password != confirmation)
        problem = QStringLiteral("Passwords do not match.");
    if (!problem.isEmpty()) {
        platform::ui::warning(problem);
        return false;
    }
    if (!AcceptPermissions()) return false;
    // A disabled box keeps the text Edit put there.
    if (txtUserName_->isEnabled()) txtUserName_->setText(user);
    txtPassword_->setText(password);
    return true;
}
