#include "fCustDomain_Info.h"

#include "console/foundation/CustDomainActionKinds.h"
#include "console/foundation/CustomActionList.h"
#include "console/foundation/CustomActionSave.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/GoneEntry.h"
#include "console/foundation/ServerCall.h"

#include "UnnamedCustomDomain.h"
#include "console/foundation/INewObjectDialogs.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/UnsentUploads.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/LongWords.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

std::shared_ptr<cvcomm121::ICustDomains> customDomains() {
    return ServerConnection::Current().Server() ? ServerConnection::Current().Server()->CustomDomains()
                                                : nullptr;
}

// The custom domain held under `key`, or nothing: a row can outlive the fetch that emptied the
// collection, and the collection raises for a key it does not hold.
std::shared_ptr<cvcomm121::ICustDomain> heldItem(const QString& key) {
    const auto domains = customDomains();
    QString name = key;
    if (!domains || !domains->Exists(name)) return nullptr;
    return domains->Item(name);
}

} // namespace

fCustDomain_Info::fCustDomain_Info(QWidget* parent) : EntryDialog(parent) {
    setObjectName(ICustomDomainEditor::WindowName);
    auto* layout = new QVBoxLayout(this);
    QLabel* lblCaption = nullptr;
    DialogKit::AddHeader(
        this, layout, QStringLiteral("CUSTOMDOMAIN"),
        QStringLiteral("Add or edit a custom domain for the server.  Custom domains process messages through "
                       "the use of custom actions and do not contain any mailboxes."),
        pbIcon_, lblCaption);
    lblCustDomain_ = new QLabel(QStringLiteral("Custom Domain"), this);
    lblCustDomain_->setObjectName(QStringLiteral("lblCustDomain"));
    txtCustDomain_ = new QLineEdit(this);
    platform::ui::keepNameReadable(txtCustDomain_);
    txtCustDomain_->setObjectName(QStringLiteral("txtCustDomain"));
    lblCustDomain_->setBuddy(txtCustDomain_);
    auto* lblTip = new QLabel(QStringLiteral("(Use a * to create a global Custom Domain)"), this);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    actions_ = NewCustomAliasActions(this);
    actions_->setNewRowPrefixes(CustDomainNewRowPrefixes());
    actionSave_ = std::make_unique<CustomActionSave>(*this, *actions_);
    cmdOk_ = DialogKit::Button(QStringLiteral("&Add"), QStringLiteral("cmdOk"), this);
    cmdCancel_ = DialogKit::Button(QStringLiteral("&Cancel"), QStringLiteral("cmdCancel"), this);

    layout->addWidget(lblCustDomain_);
    layout->addWidget(txtCustDomain_);
    layout->addWidget(lblTip);
    layout->addWidget(actions_, 1);
    DialogKit::AddButtonRow(layout, {cmdOk_, cmdCancel_});
    resize(460, 420);

    setCancelButton(cmdCancel_);
    connect(cmdOk_, &QPushButton::clicked, this, &fCustDomain_Info::cmdOk_Click);
    CancelBy(cmdCancel_);
    connect(actions_, &CustomActionList::reloadRequested, this, [this] {
        const platform::ui::FormGuard guard(this);
        // Removed on the server meanwhile: nothing is left to edit.
        if (!LoadActions() && guard && gone_) CloseAsCancelled();
    });

    // The existence test of OK rests on the collection: fetch it once if it never was.
    const auto domains = customDomains();
    if (domains && ServerConnection::Current().IsConnected() && !domains->Refreshed() &&
        !ServerConnection::Current().IsBusy()) {
        // The facade's call has disconnected.
        if (ServerCall().Run([](ICommands& c) { return c.CustDomList(); }).Lost()) lost_ = true;
    }
}

void fCustDomain_Info::warn(const QString& text) {
    platform::ui::msgBox(text, platform::ui::Buttons::OK, platform::ui::Icon::Exclamation);
}

bool fCustDomain_Info::EditCustom(const QString& sCustomDomain) {
    // The connection went while the collection was fetched: nothing more is sent.
    if (lost_) return false;
    updateMode_ = !sCustomDomain.isEmpty();
    Tag_ = sCustomDomain;
    actions_->setReloadOffered(updateMode_);
    if (updateMode_) {
        setWindowTitle(QStringLiteral("Update Custom Domain"));
        cmdOk_->setText(QStringLiteral("&Update"));
        const auto config = modStartup::Preferences;
        QString shown = modGeneral::FromListKey(sCustomDomain);
        if (config && config->ForceLowerCase()) shown = shown.toLower();
        if (sCustomDomain == UnnamedCustomDomain::Key) shown = UnnamedCustomDomain::Shown();
        txtCustDomain_->setText(shown);
        txtCustDomain_->setEnabled(false);
        lblCustDomain_->setEnabled(false);
        const platform::ui::FormGuard guard(this);
        if (!LoadActions() || !guard) return false;
    } else {
        setWindowTitle(QStringLiteral("Add Custom Domain"));
        cmdOk_->setText(QStringLiteral("&Add"));
        txtCustDomain_->clear();
        txtCustDomain_->setEnabled(true);
        lblCustDomain_->setEnabled(true);
        actions_->setLines({});
    }
    return RunModal();
}

bool fCustDomain_Info::LoadActions() {
    if (ServerConnection::Current().IsBusy() || !ServerConnection::Current().IsConnected()) return false;
    // One the console no longer holds is told as gone by the facade, which sends nothing for it.
    const CallAnswer answer = ServerCall(this).Run([&](ICommands& c) { return c.CustDomGet(Tag_); });
    if (answer.windowGone) return false;
    const ServerResult result = answer.result;
    if (result == ServerResult::Lost) {
        CloseAsCancelled();
        return false;
    }
    // A custom domain is kept on the server only while it has actions: a read that failed or
    // brought none may mean another administrator removed it meanwhile. A 1.27 server refuses
    // the read of such a name ("Not a custom domain"), which the facade has told already; the
    // list is read again all the same, so that the caller's rows no longer hold it.
    const bool toldGone = answer.Gone();
    // One the collection no longer holds needs no list read again.
    if (toldGone && !heldItem(Tag_)) {
        gone_ = true;
        return false;
    }
    auto item = result == ServerResult::Done ? heldItem(Tag_) : nullptr;
    if (!item || item->MailProc().isEmpty()) {
        const bool failed = !item;
        if (!StillOnServer(!failed)) return false;
        item = failed ? nullptr : heldItem(Tag_);
    }
    if (!item) {
        // Told as gone already: one box is enough.
        if (!toldGone) warn(QStringLiteral("Could not retrieve custom domain."));
        return false;
    }
    actionSave_->Loaded(item->MailProc());
    return true;
}

bool fCustDomain_Info::StillOnServer(bool tell) {
    if (!ServerConnection::Current().IsConnected() || ServerConnection::Current().IsBusy()) return true;
    const CallAnswer answer = ServerCall(this).Run([](ICommands& c) { return c.CustDomList(); });
    if (answer.windowGone) return false;
    if (answer.Lost()) {
        CloseAsCancelled();
        return false;
    }
    if (!answer.Done() || heldItem(Tag_)) return true;
    gone_ = true;
    if (tell) GoneEntry::TellCustomDomainGone(Tag_);
    return false;
}

bool fCustDomain_Info::ListedAgain() {
    const CallAnswer answer = ServerCall(this).Run([](ICommands& c) { return c.CustDomList(); });
    if (answer.windowGone) return false;
    if (answer.Lost()) CloseAsCancelled();
    return answer.Done();
}

void fCustDomain_Info::CloseAsGone() {
    const platform::ui::FormGuard guard(this);
    // The list is read again, so that the caller's rows no longer hold it; a lost connection
    // closes the window there.
    if (heldItem(Tag_) && !StillOnServer(false) && (!guard || !gone_)) return;
    gone_ = true;
    CloseAsCancelled();
}

bool fCustDomain_Info::CheckName() {
    const auto config = modStartup::Preferences;
    QString name = txtCustDomain_->text().trimmed();
    if (config && config->ForceLowerCase()) name = name.toLower();
    bool valid = name == UnnamedCustomDomain::Key || modGeneral::IsValidDomainName(name, false);
    if (!valid && name.startsWith(QLatin1Char('.'))) {
        QString rest = name.mid(1);
        if (modGeneral::IsValidDomainName(rest, false) || modGeneral::IsValidUserName(rest, false)) {
            valid = true;
            name = QLatin1Char('.') + rest;
        }
    }
    QString key = modGeneral::ToListKey(name);
    // The server writes a new custom domain over one of that name: the list is read again, so
    // that one another administrator added meanwhile is not overwritten. Nothing is written
    // without rows, nor under the unnamed one's name.
    if (valid && actions_->count() > 0 && key != UnnamedCustomDomain::Key && !ListedAgain()) return false;
    const auto domains = customDomains();
    QString message;
    if (!valid)
        message = QStringLiteral("You must have a valid domain or partial domain name.");
    else if (domains && domains->Exists(key))
        message = QStringLiteral("The custom domain already exists on the server.");
    if (!message.isEmpty()) warn(message);
    if (!message.isEmpty() || UnnamedCustomDomain::Refused(key)) {
        txtCustDomain_->selectAll();
        txtCustDomain_->setFocus();
        return false;
    }
    txtCustDomain_->setText(name);
    Tag_ = modGeneral::ToListKey(name);
    return true;
}

void fCustDomain_Info::cmdOk_Click() {
    if (!updateMode_ && !CheckName()) return;
    // Refused before anything is sent; the rows stay for another name or Cancel.
    if (updateMode_ && UnnamedCustomDomain::Refused(Tag_)) return;
    if (!ServerConnection::Current().IsConnected()) return;
    const QString key = Tag_;
    CustomActionSave::Calls calls;
    calls.noun = QStringLiteral("custom domain");
    calls.title = QStringLiteral("Custom Domain");
    // Named as the offer to write it again after a login names it.
    calls.change = UnsentUploads::Upload{UnsentUploads::Upload::Kind::CustomDomain, key, {}, {}}.Shown();
    calls.shown = txtCustDomain_->text();
    calls.reread = [key] { return ServerCall().Run([&](ICommands& c) { return c.CustDomGet(key); }); };
    calls.held = [key]() -> std::optional<QString> {
        const auto item = heldItem(key);
        if (!item) return std::nullopt;
        return item->MailProc();
    };
    calls.add = [key](const QString& text) {
        return ServerCall().Run([&](ICommands& c) { return c.CustDomAdd(key, text); }).result;
    };
    calls.save = [key](const QString& text) {
        const auto item = heldItem(key);
        if (!item) return ServerResult::Failed;
        item->MailProc(text);
        return ServerCall().Run([&](ICommands& c) { return c.CustDomSave(key); }).result;
    };
    calls.remove = [key] {
        if (!heldItem(key)) return ServerResult::Failed;
        QString name = key;
        return ServerCall().Run([&](ICommands& c) { return c.CustDomDelete(name); }).result;
    };
    calls.confirmed = [this] { CloseAsConfirmed(); };
    calls.cancelled = [this] { CloseAsCancelled(); };
    calls.lost = [this] { CloseAsCancelled(); };
    calls.gone = [this] { CloseAsGone(); };
    actionSave_->Ok(updateMode_, calls);
}
