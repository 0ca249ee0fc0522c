/*
 * Takes a new security password typed twice, checks it locally and makes its encrypted form the
 * lock of the shared access security. Apply does the work when OK is clicked: the local checks
 * come first, then the save to the server, a reload, and a refresh of the security panel and the
 * options window. A failed check or save leaves the form open for another try; success unloads it.
 * Cancel unloads it without touching the security.
 */
#include "fSecurity_Setup.h"

#include "IOptionsWindow.h"
#include "ServerWork.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/PasswordRule.h"
#include "console/foundation/Security.h"
#include "console/foundation/ServerCall.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "controlclient/shared/CryptoAPI.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

fSecurity_Setup::fSecurity_Setup(QWidget* parent) : Form(parent) {
    setObjectName(QStringLiteral("fSecurity_Setup"));
    setWindowTitle(QStringLiteral("Tarnwick KV Security Setup"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        DialogKit::Banner(QStringLiteral("Tarnwick Security"),
                          QStringLiteral("This allows you to setup security for users of Tarnwick."), this));
    auto* info = new QLabel(
        QStringLiteral("Tarnwick contains a small amount of security to hide domains and mailboxes "
                       "from viewing to unauthorized Administrators.  To start using this "
                       "feature, you must first create a password that will be used to lock and "
                       "unlock the security features."),
        this);
    info->setWordWrap(true);
    layout->addWidget(info);
    auto* grid = new QGridLayout;
    const QString captions[] = {QStringLiteral("New Password:"), QStringLiteral("Verify Password:")};
    // Index 0 is the new password and index 1 its repetition, each on the grid row of the same
    // number. Apply relies on this order, and the boxes are named "txtPassword(0)" and
    // "txtPassword(1)".
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(captions[i], this);
        txtPassword_[i] = new QLineEdit(this);
        txtPassword_[i]->setObjectName(QStringLiteral("txtPassword(%1)").arg(i));
        txtPassword_[i]->setEchoMode(QLineEdit::Password);
        label->setBuddy(txtPassword_[i]);
        grid->addWidget(label, i, 0);
        grid->addWidget(txtPassword_[i], i, 1);
    }
    layout->addLayout(grid);
    DialogKit::AddOkCancel(this, layout, QStringLiteral("&OK"), QStringLiteral("&Cancel"), cmdOk_,
                           cmdCancel_);

    connect(cmdOk_, &QPushButton::clicked, this, &fSecurity_Setup::Apply);
    connect(cmdCancel_, &QPushButton::clicked, this, [this] {
        hide();
        platform::ui::unload(this);
    });
}

void fSecurity_Setup::Apply() {
    const QString password = txtPassword_[0]->text();
    // Four characters are refused and five pass. An empty box also stops here, so two empty boxes
    // never count as a match.
    if (password.size() < 5) {
        platform::ui::warning(QStringLiteral("Your password must be at least 5 characters long."));
        return;
    }
    if (password != txtPassword_[1]->text()) {
        platform::ui::warning(QStringLiteral("Your passwords do not match."));
        // Only the repetition is emptied; the first entry stays, so the user retypes one box.
        txtPassword_[1]->clear();
        txtPassword_[1]->setFocus();
        return;
    }
    // Spaced is the one fault of the shared rule that stops the set-up here; any other result of
    // Check lets the password through.
    if (PasswordRule::Check(password) == PasswordRule::Fault::Spaced) {
        platform::ui::warning(PasswordRule::Text(PasswordRule::Fault::Spaced));
        return;
    }
    const auto security = modStartup::AccessSecurity;
    // Another server operation is running: the user is told, and tries again once it is over.
    if (!security || ServerCall::RefusedWhileBusy()) return;

    // Server work and the message box may let the form be destroyed before Apply ends; the guard
    // tells whether it still exists.
    const platform::ui::FormGuard guard(this);
    // Kept so that a failed save can put the console's lock back as it was.
    const QString previousLock = security->SecurityLock();
    // SaveSecurity takes no arguments, so the new lock has to be in the security object before it
    // is called. What is stored is the encrypted text, not the password as typed.
    security->SecurityLock(cvcomm121::CryptoAPI().CVEncrypt(password));
    {
        ServerWork work(QStringLiteral("Saving security configuration..."));
        // Nothing was written: the server keeps its old lock, and so does the console.
        if (!security->SaveSecurity()) {
            security->SecurityLock(previousLock);
            return;
        }
        // Loaded back at once, so the new security starts locked.
        work.show(QStringLiteral("Applying security configuration..."));
        security->LoadSecurity();
        modGeneral::UpdateSecurityPanel();
    }
    platform::ui::information(QStringLiteral("Security has been applied."));
    // The options window may not be loaded; the cast then gives null and the refresh is skipped.
    if (auto* options = dynamic_cast<IOptionsWindow*>(platform::ui::loadedForm(ShellWindow::Options)))
        options->RefreshView();
    // With the form gone, hide and unload would work on a destroyed object.
    if (!guard) return;
    hide();
    platform::ui::unload(this);
}
