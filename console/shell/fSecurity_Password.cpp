/*
 * Builds a small modal dialog with one masked box and passes what was typed back to the caller.
 * The constructor lays out the window and wires its two buttons; QueryPassword then runs it and
 * turns the way it closed into a bool. The password is not checked here, so judging it is left to
 * the caller.
 */
#include "fSecurity_Password.h"

#include "console/foundation/DialogKit.h"
#include "platform/ui/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

fSecurity_Password::fSecurity_Password(QWidget* parent) : EntryDialog(parent) {
    setObjectName(QStringLiteral("fSecurity_Password"));
    setWindowTitle(platform::ui::productName());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DialogKit::Banner(QStringLiteral("Security Login"),
                                        QStringLiteral("Login to  the application security settings."),
                                        this));
    auto* info =
        new QLabel(QStringLiteral("Please enter the password you chose to access the security settings for "
                                  "this server.  If you have lost this password, please contact your "
                                  "network administrator."),
                   this);
    info->setWordWrap(true);
    layout->addWidget(info);
    auto* label = new QLabel(QStringLiteral("&Security Password"), this);
    txtPassword_ = new QLineEdit(this);
    txtPassword_->setObjectName(QStringLiteral("txtPassword"));
    txtPassword_->setEchoMode(QLineEdit::Password);
    label->setBuddy(txtPassword_);
    layout->addWidget(label);
    layout->addWidget(txtPassword_);
    // Fills in cmdOk_ and cmdCancel_, which hold no valid pointer before this call, so the
    // connections below must come after it.
    DialogKit::AddOkCancel(this, layout, QStringLiteral("&OK"), QStringLiteral("&Cancel"), cmdOk_,
                           cmdCancel_);

    connect(cmdOk_, &QPushButton::clicked, this, [this] { CloseAsConfirmed(); });
    CancelBy(cmdCancel_);
}

bool fSecurity_Password::QueryPassword(QString& sPassword) {
    // Closing the window from its frame counts as Cancel.
    txtPassword_->setFocus();
    const Outcome outcome = Run();
    if (outcome == Outcome::Unloaded) return false;
    // The text is copied after Cancel as well as after OK, so callers must go by the return value,
    // not by whether sPassword changed. Only an unloaded dialog leaves sPassword untouched.
    sPassword = txtPassword_->text();
    return outcome == Outcome::Confirmed;
}
