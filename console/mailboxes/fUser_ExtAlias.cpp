#include "fUser_ExtAlias.h"

#include "console/foundation/FacadeCall.h"
#include "console/foundation/MailboxObjects.h"
#include "console/foundation/modGeneral.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

fUser_ExtAlias::fUser_ExtAlias(QWidget* parent) : EntryDialog(parent) {
    setObjectName(QStringLiteral("fUser_ExtAlias"));
    setWindowTitle(QStringLiteral("External Alias"));

    lblExtAlias_ = new QLabel(QStringLiteral("&External Alias"), this);
    lblExtAlias_->setObjectName(QStringLiteral("lblExtAlias"));
    txtExtAlias_ = new QLineEdit(this);
    txtExtAlias_->setObjectName(QStringLiteral("txtExtAlias"));
    lblExtAlias_->setBuddy(txtExtAlias_);
    lblInstructions_ =
        new QLabel(QStringLiteral("Automatically changes the Return-Path address of messages when "
                                  "being delivered to an internal email address rather than the "
                                  "address specified by the mail client."),
                   this);
    lblInstructions_->setObjectName(QStringLiteral("lblInstructions"));
    lblInstructions_->setWordWrap(true);

    cmdOk_ = new QPushButton(QStringLiteral("&OK"), this);
    cmdOk_->setObjectName(QStringLiteral("cmdOk"));
    cmdDelete_ = new QPushButton(QStringLiteral("&Delete"), this);
    cmdDelete_->setObjectName(QStringLiteral("cmdDelete"));
    cmdCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdDelete_);
    buttons->addStretch();
    buttons->addWidget(cmdOk_);
    buttons->addWidget(cmdCancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblExtAlias_);
    layout->addWidget(txtExtAlias_);
    layout->addWidget(lblInstructions_);
    layout->addStretch();
    layout->addLayout(buttons);
    setDefaultButton(cmdOk_);
    setCancelButton(cmdCancel_);
    resize(380, 170);

    connect(cmdOk_, &QPushButton::clicked, this, &fUser_ExtAlias::cmdOk_Click);
    connect(cmdDelete_, &QPushButton::clicked, this, &fUser_ExtAlias::cmdDelete_Click);
    CancelBy(cmdCancel_);
}

bool fUser_ExtAlias::SetExternal(const QString& sDomain, const QString& sUserName) {
    domain_ = sDomain;
    mailbox_ = sUserName;
    const auto mailbox = MailboxObjects::User(domain_, mailbox_);
    current_ = mailbox ? mailbox->ExternalAlias() : QString();
    txtExtAlias_->setText(current_);
    txtExtAlias_->setCursorPosition(int(current_.size()));
    cmdDelete_->setEnabled(!current_.isEmpty());

    return RunModal();
}

void fUser_ExtAlias::cmdOk_Click() {
    if (modGeneral::IsBusy()) return;
    if (!modGeneral::IsValidEmailAddress(txtExtAlias_->text(), false)) {
        platform::ui::warning(QStringLiteral("Invalid email address."));
        return;
    }
    const QString address = txtExtAlias_->text().trimmed();
    if (address.toLower() == current_.toLower()) {
        // Nothing to send: the server keeps addresses without regard to case.
        CloseAsCancelled();
        return;
    }
    Send(address);
}

void fUser_ExtAlias::cmdDelete_Click() {
    if (modGeneral::IsBusy()) return;
    Send(QString());
}

void fUser_ExtAlias::Send(const QString& address) {
    const platform::ui::FormGuard guard(this);
    const ServerResult result =
        UntilFinalOnServer([&](ICommands& c) { return c.ExternalAliasUpdate(domain_, mailbox_, address); });
    if (!guard || result == ServerResult::Failed) return;
    if (result == ServerResult::Done)
        CloseAsConfirmed();
    else
        CloseAsCancelled();
}
