#include "fUser_Variable.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/FacadeCall.h"
#include "console/foundation/GoneEntry.h"
#include "console/foundation/IMailboxVariableEditor.h"
#include "console/foundation/MailboxObjects.h"
#include "console/foundation/modGeneral.h"
#include "cvcomm121/IUserVar.h"
#include "cvcomm121/IUserVars.h"
#include "platform/com/ComError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/LongWords.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

fUser_Variable::fUser_Variable(QWidget* parent) : EntryDialog(parent) {
    setObjectName(IMailboxVariableEditor::WindowName);
    setWindowTitle(QStringLiteral("Mailbox Property"));

    lblCaption_ = new QLabel(QStringLiteral("Mailbox properties are used to store settings and additional "
                                            "information for both mailboxes and mailing lists alike."),
                             this);
    lblCaption_->setObjectName(QStringLiteral("lblCaption"));
    lblCaption_->setWordWrap(true);
    lblVarName_ = new QLabel(QStringLiteral("&Variable"), this);
    lblVarName_->setObjectName(QStringLiteral("lblVarName"));
    txtVarName_ = new QLineEdit(this);
    platform::ui::keepNameReadable(txtVarName_);
    txtVarName_->setObjectName(QStringLiteral("txtVarName"));
    lblVarName_->setBuddy(txtVarName_);
    lblVarValue_ = new QLabel(QStringLiteral("V&alue"), this);
    lblVarValue_->setObjectName(QStringLiteral("lblVarValue"));
    txtVarValue_ = new QLineEdit(this);
    txtVarValue_->setObjectName(QStringLiteral("txtVarValue"));
    lblVarValue_->setBuddy(txtVarValue_);

    auto* fields = new QGridLayout;
    fields->addWidget(lblVarName_, 0, 0);
    fields->addWidget(txtVarName_, 0, 1);
    fields->addWidget(lblVarValue_, 1, 0);
    fields->addWidget(txtVarValue_, 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCaption_);
    layout->addLayout(fields);
    DialogKit::AddUpdateCancel(this, layout, cmdUpdate_, cmdCancel_);
    resize(380, 170);

    connect(cmdUpdate_, &QPushButton::clicked, this, &fUser_Variable::cmdUpdate_Click);
    CancelBy(cmdCancel_);
}

bool fUser_Variable::UpdateVariable(const QString& sUserName, const QString& sDomain,
                                    const QString& sVarName) {
    mailbox_ = sUserName;
    domain_ = sDomain;
    variable_ = sVarName;
    QPalette names = txtVarName_->palette();
    if (variable_.isEmpty()) {
        txtVarName_->clear();
        txtVarValue_->clear();
        txtVarName_->setEnabled(true);
        names.setColor(QPalette::Base, palette().color(QPalette::Base));
        cmdUpdate_->setText(QStringLiteral("&Add"));
    } else {
        QString value;
        if (const auto mailbox = MailboxObjects::User(domain_, mailbox_)) {
            try {
                value = mailbox->UserVars()->Item(variable_)->VarValue();
            } catch (const platform::com::ComError&) {
                value.clear(); // gone since the caller listed it: the value is set anew
            }
        }
        txtVarValue_->setText(value);
        txtVarName_->setText(modGeneral::FromListKey(variable_));
        txtVarName_->setEnabled(false);
        names.setColor(QPalette::Base, palette().color(QPalette::Button));
        cmdUpdate_->setText(QStringLiteral("&Update"));
    }
    txtVarName_->setPalette(names);

    return RunModal();
}

QString fUser_Variable::NewVariableName() {
    const QString name = modGeneral::ToListKey(txtVarName_->text().trimmed());
    if (name.isEmpty() || !modGeneral::IsPlainText(name, false, false)) {
        platform::ui::information(QStringLiteral("Invalid Mailbox Property name."));
        txtVarName_->setCursorPosition(0);
        txtVarName_->setFocus();
        return {};
    }
    const auto mailbox = MailboxObjects::User(domain_, mailbox_);
    QString asKey = name;
    if (mailbox && mailbox->UserVars()->Exists(asKey)) {
        platform::ui::information(QStringLiteral("Mailbox Property already exists."));
        txtVarName_->setCursorPosition(int(txtVarName_->text().size()));
        txtVarName_->setFocus();
        return {};
    }
    return name;
}

void fUser_Variable::cmdUpdate_Click() {
    if (modGeneral::IsBusy()) return;
    const platform::ui::FormGuard guard(this);
    const QString value = txtVarValue_->text().trimmed();
    ServerResult result;
    if (variable_.isEmpty()) {
        QString name = NewVariableName();
        if (name.isEmpty()) return;
        result =
            UntilFinalOnServer([&](ICommands& c) { return c.UserVarsAdd(domain_, mailbox_, name, value); });
    } else {
        // The server sets a variable it no longer has anew: the variables are read first, so that
        // one removed meanwhile is told as gone and nothing is sent for it.
        result = UntilFinalOnServer([&](ICommands& c) { return c.UserVarsRefresh(domain_, mailbox_); });
        if (!guard) return;
        if (result == ServerResult::Done)
            result = UntilFinalOnServer(
                [&](ICommands& c) { return c.UserVarsSet(domain_, mailbox_, variable_, value); });
    }
    if (!guard) return;
    if (result == ServerResult::Failed && GoneEntry::LastCallFoundItGone()) {
        // Nothing is left to edit; the caller reads the variables again.
        gone_ = true;
        accountGone_ = GoneEntry::LastCallFoundAccountGone();
        CloseAsCancelled();
        return;
    }
    if (result == ServerResult::Failed) return;
    if (result == ServerResult::Done)
        CloseAsConfirmed();
    else
        CloseAsCancelled();
}
