#include "fUser_ExtAlias.h"

#include "console/foundation/IExternalAliasEditor.h"
#include "console/foundation/MailboxObjects.h"
#include "console/foundation/ServerCall.h"
#include "console/foundation/ServerConnection.h"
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
    setObjectName(IExternalAliasEditor::WindowName);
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
    if (ServerConnection::Current().IsBusy()) return;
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
    // The new address takes the place of the one the server holds: another administrator's
    // change meanwhile is replaced only when the administrator here says so.
    const platform::ui::FormGuard guard(this);
    StaleEntry::Held now;
    MissingEntry gone;
    StaleEntry::Entry entry = AliasEntry(gone);
    entry.written = address;
    const StaleEntry::Verdict verdict = StaleEntry::BeforeOverwrite(entry, &now);
    if (!guard || !Settled(verdict, now, gone)) return;
    if (now && now->compare(address, Qt::CaseInsensitive) == 0) {
        // Another administrator gave it this address meanwhile: the server holds it already.
        CloseAsConfirmed();
        return;
    }
    Send(address);
}

void fUser_ExtAlias::cmdDelete_Click() {
    if (ServerConnection::Current().IsBusy()) return;
    // The server deletes an external alias by its address, whichever mailbox has it: one another
    // administrator moved to another mailbox meanwhile is not this one's to delete.
    const platform::ui::FormGuard guard(this);
    StaleEntry::Held now;
    MissingEntry gone;
    const StaleEntry::Verdict verdict =
        StaleEntry::BeforeRemoval(AliasEntry(gone), QStringLiteral("Nothing was deleted."), &now);
    if (!guard || !Settled(verdict, now, gone)) return;
    Send(QString());
}

StaleEntry::Entry fUser_ExtAlias::AliasEntry(MissingEntry& gone) const {
    StaleEntry::Entry entry;
    entry.name = QStringLiteral("The external alias of ") + modGeneral::FromListKey(mailbox_) +
                 QLatin1Char('@') + modGeneral::FromListKey(domain_);
    entry.shown = current_;
    entry.letterCase = Qt::CaseInsensitive;
    entry.reread = [domain = domain_, mailbox = mailbox_, &gone](StaleEntry::Held& now) {
        // The server keeps an external alias for any name it is given, and lists none for a
        // mailbox it no longer has: the mailbox's own variables are read first, which tells one
        // removed meanwhile gone, as every other act on it does, and nothing is sent for it.
        const CallAnswer read = ServerCall().Run([&](ICommands& c) {
            const ServerResult held = c.UserVarsRefresh(domain, mailbox);
            if (held != ServerResult::Done) return held;
            return c.ExternalAliasList(domain, mailbox);
        });
        gone = read.missing;
        if (!read.Done()) return read.result;
        const auto account = MailboxObjects::User(domain, mailbox);
        now = account ? account->ExternalAlias() : QString();
        return read.result;
    };
    entry.told = [](const QString& now) {
        return now.isEmpty() ? QStringLiteral("the mailbox has none now")
                             : QStringLiteral("it is now ") + now;
    };
    return entry;
}

bool fUser_ExtAlias::Settled(StaleEntry::Verdict verdict, const StaleEntry::Held& now,
                             const MissingEntry& gone) {
    switch (verdict) {
    case StaleEntry::Verdict::Act:
    case StaleEntry::Verdict::Gone:
        return true;
    case StaleEntry::Verdict::Changed:
    case StaleEntry::Verdict::Declined:
        // Nothing was sent; the dialog shows what the server holds.
        current_ = now.value_or(QString());
        txtExtAlias_->setText(current_);
        txtExtAlias_->setCursorPosition(int(current_.size()));
        cmdDelete_->setEnabled(!current_.isEmpty());
        return false;
    case StaleEntry::Verdict::Lost:
        CloseAsCancelled();
        return false;
    case StaleEntry::Verdict::Failed:
        // The mailbox removed meanwhile, as the user has been told: its window closes.
        if (gone.AccountOrItsDomain()) {
            accountGone_ = gone;
            CloseAsCancelled();
        }
        break;
    }
    return false;
}

void fUser_ExtAlias::Send(const QString& address) {
    const CallAnswer answer =
        ServerCall(this).Run([&](ICommands& c) { return c.ExternalAliasUpdate(domain_, mailbox_, address); });
    if (answer.windowGone || answer.result == ServerResult::Failed) return;
    if (answer.Done())
        CloseAsConfirmed();
    else
        CloseAsCancelled();
}
