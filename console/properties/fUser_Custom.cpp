#include "fUser_Custom.h"

#include "console/foundation/CustDomainActionKinds.h"
#include "console/foundation/CustomActionList.h"
#include "console/foundation/CustomActionSave.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/GoneEntry.h"
#include "console/foundation/ICustomMailbox.h"
#include "console/foundation/ServerCall.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/UnsentUploads.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/NameComboBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/LongWords.h"
#include "platform/ui/OleColor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The domain listed under `key`, or nothing: the collection raises for a key it does not hold.
std::shared_ptr<cvcomm121::IDomain> heldDomain(const QString& key) {
    if (!ServerConnection::Current().Server()) return nullptr;
    const auto domains = ServerConnection::Current().Server()->Domains();
    QString name = key;
    if (!domains || !domains->Exists(name)) return nullptr;
    return domains->Item(name);
}

std::shared_ptr<cvcomm121::ICmdAlias> heldAlias(const QString& domain, const QString& name) {
    const auto owner = heldDomain(domain);
    if (!owner) return nullptr;
    const auto aliases = owner->CmdAliases();
    QString key = name;
    if (!aliases || !aliases->Exists(key)) return nullptr;
    return aliases->Item(key);
}

void warn(const QString& text) {
    platform::ui::msgBox(text, platform::ui::Buttons::OK, platform::ui::Icon::Exclamation);
}

bool forceLowerCase() {
    return modStartup::Preferences && modStartup::Preferences->ForceLowerCase();
}

void setTextColour(QLineEdit* box, platform::ui::OleColor colour) {
    QPalette p = box->palette();
    p.setColor(QPalette::Text, platform::ui::toQColor(colour));
    p.setColor(QPalette::Disabled, QPalette::Text, platform::ui::toQColor(colour));
    box->setPalette(p);
}

} // namespace

fUser_Custom::fUser_Custom(QWidget* parent) : EntryDialog(parent) {
    setObjectName(ICustomMailbox::WindowName);
    auto* layout = new QVBoxLayout(this);
    QLabel* lblCaption = nullptr;
    DialogKit::AddHeader(this, layout, QStringLiteral("CUSTOMMAILBOX"),
                         QStringLiteral("Custom Mailboxes act like a mailbox in a domain, but only contain "
                                        "Custom Actions to be executed when a message is received."),
                         pbIcon_, lblCaption);
    cmbDomain_ = new platform::comctl::NameComboBox(this);
    cmbDomain_->setObjectName(QStringLiteral("cmbDomain"));
    auto* label1 = new QLabel(QStringLiteral("&Domain"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setBuddy(cmbDomain_);
    txtMailbox_ = new QLineEdit(this);
    platform::ui::keepNameReadable(txtMailbox_);
    txtMailbox_->setObjectName(QStringLiteral("txtMailbox"));
    lblMailbox_ = new QLabel(QStringLiteral("Custom &Mailbox"), this);
    lblMailbox_->setObjectName(QStringLiteral("lblMailbox"));
    lblMailbox_->setBuddy(txtMailbox_);

    // A custom mailbox knows the actions of a custom domain: delivery goes on by SMTP, as
    // there is no mailbox of its own to save into.
    actions_ = NewCustomAliasActions(this);
    actions_->cmdActionAdd()->setObjectName(QStringLiteral("cmdActionNew"));
    actionSave_ = std::make_unique<CustomActionSave>(*this, *actions_);
    cmdOk_ = DialogKit::Button(QStringLiteral("&Add"), QStringLiteral("cmdOk"), this);
    cmdCancel_ = DialogKit::Button(QStringLiteral("&Cancel"), QStringLiteral("cmdCancel"), this);

    auto* names = new QGridLayout;
    names->addWidget(label1, 0, 0);
    names->addWidget(lblMailbox_, 0, 1);
    names->addWidget(cmbDomain_, 1, 0);
    names->addWidget(txtMailbox_, 1, 1);
    names->setColumnStretch(0, 1);
    names->setColumnStretch(1, 1);
    layout->addLayout(names);
    layout->addWidget(actions_, 1);
    DialogKit::AddConfirmCancel(this, layout, cmdOk_, cmdCancel_);
    resize(480, 420);

    connect(cmdOk_, &QPushButton::clicked, this, &fUser_Custom::cmdOk_Click);
    CancelBy(cmdCancel_);
    connect(actions_, &CustomActionList::reloadRequested, this, &fUser_Custom::Reload);

    // The domains the console may show, in sorted order as the list keeps them.
    if (ServerConnection::Current().Server()) {
        for (const auto& domain : ServerConnection::Current().Server()->Domains()->NewEnum()) {
            const QString name = domain->DomainName();
            if (modStartup::AccessSecurity && modStartup::AccessSecurity->IsBanned(name, 0)) continue;
            const QString shown = modGeneral::FromListKey(name);
            int at = 0;
            while (at < cmbDomain_->count() &&
                   cmbDomain_->itemText(at).compare(shown, Qt::CaseInsensitive) <= 0)
                ++at;
            cmbDomain_->insertItem(at, shown);
        }
    }
    if (cmbDomain_->count() > 0) cmbDomain_->setCurrentIndex(0);
}

void fUser_Custom::setDomain(const QString& sDomain) {
    if (sDomain.isEmpty()) {
        Domain_ = sDomain;
        return;
    }
    Domain_ = modGeneral::FromListKey(sDomain).toLower();
    // Names differ from the listing only in letter case; without a match the first stays.
    const int index = cmbDomain_->findText(Domain_, Qt::MatchFixedString);
    if (cmbDomain_->count() > 0) cmbDomain_->setCurrentIndex(index >= 0 ? index : 0);
}

void fUser_Custom::ConnectionLost() {
    lost_ = true;
    CloseAsCancelled();
}

bool fUser_Custom::EditCustom() {
    updateMode_ = !Username_.isEmpty();
    actions_->setReloadOffered(updateMode_);
    if (updateMode_) {
        setWindowTitle(QStringLiteral("Update Custom Mailbox"));
        cmdOk_->setText(QStringLiteral("&Update"));
        QString shown = modGeneral::FromListKey(Username_);
        if (forceLowerCase()) shown = shown.toLower();
        txtMailbox_->setText(shown);
        txtMailbox_->setEnabled(false);
        lblMailbox_->setEnabled(false);
        setTextColour(txtMailbox_, platform::ui::syscolor::GrayText);
        cmbDomain_->setEnabled(false);
        cmdOk_->setEnabled(true);
        const platform::ui::FormGuard guard(this);
        if (!LoadActions()) {
            // A custom mailbox removed meanwhile has been told as gone; the caller drops its row.
            if (guard && !gone_) warn(QStringLiteral("Could not load custom mailbox."));
            return false;
        }
        if (!guard) return false;
    } else {
        setWindowTitle(QStringLiteral("Add A Custom Mailbox"));
        cmdOk_->setText(QStringLiteral("&Add"));
        txtMailbox_->clear();
        txtMailbox_->setEnabled(true);
        lblMailbox_->setEnabled(true);
        setTextColour(txtMailbox_, platform::ui::syscolor::WindowText);
        actions_->setLines({});
        // With every domain hidden there is nowhere to add the custom mailbox.
        cmdOk_->setEnabled(cmbDomain_->count() > 0);
    }
    return RunModal();
}

bool fUser_Custom::LoadActions() {
    const QString domain = modGeneral::ToListKey(Domain_);
    if (lost_ || !ServerConnection::Current().IsConnected() || !heldAlias(domain, Username_)) return false;
    const CallAnswer answer =
        ServerCall(this).Run([&](ICommands& c) { return c.CmdAliasGet(domain, Username_); });
    if (answer.windowGone) return false;
    const ServerResult result = answer.result;
    if (result == ServerResult::Lost) {
        ConnectionLost();
        return false;
    }
    // Removed on the server meanwhile, as the user has been told.
    if (answer.Gone()) gone_ = true;
    const auto alias = result == ServerResult::Done ? heldAlias(domain, Username_) : nullptr;
    if (!alias) return false;
    actionSave_->Loaded(alias->MailProc());
    return true;
}

void fUser_Custom::Reload() {
    // A failed read keeps the rows: OK must not then delete or overwrite what the server holds.
    const platform::ui::FormGuard guard(this);
    if (LoadActions() || !guard) return;
    // Removed on the server meanwhile, as the user has been told: nothing is left to edit.
    if (gone_)
        CloseAsCancelled();
    else
        warn(QStringLiteral("Could not load custom mailbox."));
}

bool fUser_Custom::CheckNewName(QString& domain, QString& name) {
    name = txtMailbox_->text().trimmed();
    if (forceLowerCase()) name = name.toLower();
    if (!modGeneral::IsValidUserName(name, false)) {
        warn(QStringLiteral("Invalid Custom Mailbox Name"));
        return false;
    }
    if (actions_->count() == 0) {
        warn(QStringLiteral("You must have one or more ") +
             QStringLiteral("Actions defined to create a Custom Mailbox."));
        return false;
    }
    name = modGeneral::ToListKey(name);
    domain = modGeneral::ToListKey(cmbDomain_->currentText());
    const auto owner = heldDomain(domain);
    if (!owner) {
        // The domain went from the console's listing since the window opened.
        warn(QStringLiteral("Could not add custom mailbox."));
        return false;
    }
    // The server writes a new custom mailbox over one of that name: the domain's listing is read
    // again, so that one another administrator added meanwhile is not overwritten.
    {
        const CallAnswer answer = ServerCall(this).Run([&](ICommands& c) { return c.CmdAliasList(domain); });
        if (answer.windowGone) return false;
        if (answer.Lost()) {
            ConnectionLost();
            return false;
        }
        if (!answer.Done()) return false;
    }
    QString key = name;
    if (owner->CmdAliases()->Exists(key)) {
        warn(QStringLiteral("The custom mailbox already exists on the server."));
        txtMailbox_->selectAll();
        txtMailbox_->setFocus();
        return false;
    }
    // Another administrator may have removed the domain meanwhile; its custom mailbox's file
    // would be written all the same. One no longer there is told gone, once (its row and its
    // mailbox view go), and nothing is left to add to.
    const platform::ui::FormGuard guard(this);
    if (GoneEntry::DomainGone(domain)) {
        if (guard) CloseAsCancelled();
        return false;
    }
    if (!guard) return false;
    txtMailbox_->setText(modGeneral::FromListKey(name));
    return true;
}

void fUser_Custom::cmdOk_Click() {
    if (ServerConnection::Current().IsBusy() || lost_) return;
    if (!ServerConnection::Current().IsConnected()) {
        ConnectionLost(); // the console disconnected while the window was open
        return;
    }
    QString domain;
    QString name;
    if (updateMode_) {
        name = Username_;
        domain = modGeneral::ToListKey(Domain_);
    } else if (!CheckNewName(domain, name)) {
        return;
    }
    CustomActionSave::Calls calls;
    calls.noun = QStringLiteral("custom mailbox");
    calls.title = QStringLiteral("Custom Mailbox");
    // Named as the offer to write it again after a login names it.
    calls.change =
        UnsentUploads::Upload{UnsentUploads::Upload::Kind::CustomMailbox, name, domain, {}}.Shown();
    calls.shown = modGeneral::FromListKey(name) + QLatin1Char('@') + modGeneral::FromListKey(domain);
    calls.reread = [domain, name] {
        return ServerCall().Run([&](ICommands& c) { return c.CmdAliasGet(domain, name); });
    };
    calls.held = [domain, name]() -> std::optional<QString> {
        const auto alias = heldAlias(domain, name);
        if (!alias) return std::nullopt;
        return alias->MailProc();
    };
    calls.add = [domain, name](const QString& text) {
        return ServerCall().Run([&](ICommands& c) { return c.cmdAliasAdd(domain, name, text); }).result;
    };
    calls.save = [domain, name](const QString& text) {
        const auto alias = heldAlias(domain, name);
        if (!alias) return ServerResult::Failed;
        alias->MailProc(text);
        return ServerCall().Run([&](ICommands& c) { return c.CmdAliasSave(domain, name); }).result;
    };
    calls.remove = [domain, name] {
        if (!heldDomain(domain)) return ServerResult::Failed;
        return ServerCall().Run([&](ICommands& c) { return c.CmdAliasDelete(domain, name); }).result;
    };
    calls.confirmed = [this, domain, name] {
        Username_ = name;
        Domain_ = domain;
        CloseAsConfirmed();
    };
    calls.cancelled = [this] { CloseAsCancelled(); };
    calls.lost = [this] { ConnectionLost(); };
    calls.gone = [this] {
        gone_ = true;
        CloseAsCancelled();
    };
    // Adding stops in CheckNewName without rows, so only a loaded custom mailbox is deleted.
    actionSave_->Ok(updateMode_, calls);
}
