#include "fUser_Pop3Lnk.h"

#include "Pop3LinkText.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/MailboxDialogParts.h"
#include "console/foundation/MailboxObjects.h"
#include "console/foundation/PartialSave.h"
#include "console/foundation/PortBox.h"
#include "console/foundation/ServerCall.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/StaleRecord.h"
#include "console/foundation/UnsentUploads.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "cvcomm121/IPopLnk.h"
#include "cvcomm121/IPopLnks.h"
#include "platform/com/ComError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/LongWords.h"
#include "platform/widgets/ctxUpDown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <functional>
#include <optional>

using Edition = Pop3Options::Edition;

namespace {

QString YesNo(bool yes) {
    return yes ? QStringLiteral("Yes") : QStringLiteral("No");
}

} // namespace

QString fUser_Pop3Lnk::FormName(Edition edition) {
    return QStringLiteral("fUser_Pop3Lnk") + Pop3Options::EditionSuffix(edition);
}

fUser_Pop3Lnk::fUser_Pop3Lnk(Edition edition, QWidget* parent) : EntryDialog(parent), edition_(edition) {
    setObjectName(FormName(edition));
    setWindowTitle(QStringLiteral("Add POP3 Link"));
    const bool oldest = edition == Edition::Oldest;

    auto* layout = new QVBoxLayout(this);
    DialogKit::AddHeader(
        this, layout, QStringLiteral("POP3LINK"),
        QStringLiteral("External POP3 Links allow you to link external POP3 email accounts with an "
                       "existing mailbox.  The external POP3 mailbox is periodically checked for new "
                       "messages which are then stored in the local mailbox."),
        pbIcon_, lblCaption_);

    QGridLayout* fields = connection_.Build(
        this, edition,
        {"txtDomain", "txtOutbind", oldest ? QStringLiteral("&Username") : QStringLiteral("U&sername"),
         oldest ? QStringLiteral("C&onfirm Password") : QStringLiteral("Co&nfirm Password"),
         Pop3Options::OldestAuthenticationEntries().at(0), Pop3Options::OldestAuthenticationEntries().at(1),
         false, false});
    int row = connection_.NextRow();
    chkEnabled_ = new QCheckBox(QStringLiteral("&Enable the POP3 Link"), this);
    chkEnabled_->setObjectName(QStringLiteral("chkEnabled"));
    chkEnabled_->setChecked(true);
    fields->addWidget(chkEnabled_, row++, 1, 1, 3);
    layout->addLayout(fields);

    DialogKit::AddUpdateCancel(this, layout, cmdUpdate_, cmdCancel_);
    resize(440, oldest ? 340 : 400);

    connect(cmdUpdate_, &QPushButton::clicked, this, &fUser_Pop3Lnk::cmdUpdate_Click);
    CancelBy(cmdCancel_);
}

bool fUser_Pop3Lnk::UpdatePop3Link(const QString& sKey, const QString& sUserName, const QString& sDomain) {
    domain_ = sDomain;
    mailbox_ = sUserName;
    oldKey_ = sKey;
    if (oldKey_.isEmpty()) {
        setWindowTitle(QStringLiteral("Add POP3 Link"));
        cmdUpdate_->setText(QStringLiteral("&Add"));
        connection_.txtPort->setText(QStringLiteral("110"));
        chkEnabled_->setChecked(true);
    } else {
        std::shared_ptr<cvcomm121::IPopLnk> link;
        if (const auto mailbox = MailboxObjects::User(domain_, mailbox_)) {
            try {
                link = mailbox->POP3Links()->Item(oldKey_);
            } catch (const platform::com::ComError&) {
                link.reset();
            }
        }
        // A link gone since the caller listed it cannot be edited.
        if (!link) return false;
        for (QWidget* locked : std::initializer_list<QWidget*>{connection_.lblServer, connection_.lblUserName,
                                                               connection_.lblPort, connection_.txtServer,
                                                               connection_.txtUserName, connection_.txtPort})
            locked->setEnabled(false);
        platform::ui::keepNameReadable(connection_.txtServer);
        platform::ui::keepNameReadable(connection_.txtUserName);
        ShowLink(*link);
        setWindowTitle(QStringLiteral("POP3 External Link"));
        cmdUpdate_->setText(QStringLiteral("&Update"));
    }

    return RunModal();
}

Pop3Options fUser_Pop3Lnk::ChosenOptions() const {
    return connection_.Chosen();
}

void fUser_Pop3Lnk::ShowOptions(const QString& stored) {
    const Pop3Options o = Pop3Options::Read(edition_, stored);
    if (edition_ == Edition::Oldest) {
        (o.authentication == 0 ? connection_.optAPOP : connection_.optCLR)->setChecked(true);
        return;
    }
    connection_.cmbAuthentication->setCurrentIndex(o.authentication);
    connection_.cmbConnectionSec->setCurrentIndex(o.security);
    connection_.chkLeaveMessages->setChecked(o.leave);
    connection_.txtOutBind->setText(o.outBind);
}

fUser_Pop3Lnk::OldLink fUser_Pop3Lnk::Of(const cvcomm121::IPopLnk& link) {
    return {modGeneral::FromListKey(link.ExternalDomain()), modGeneral::FromListKey(link.ExternalUserName()),
            link.ExternalPassword(), link.AuthType(), link.Enabled()};
}

void fUser_Pop3Lnk::ShowLink(const cvcomm121::IPopLnk& link) {
    old_ = Of(link);
    QString host, port;
    Pop3LinkText::SplitServerText(old_.server, host, port);
    connection_.txtUserName->setText(old_.userName);
    connection_.txtServer->setText(host);
    connection_.txtPort->setText(port);
    connection_.txtPassword->setText(old_.password);
    connection_.txtPassword2->setText(old_.password);
    chkEnabled_->setChecked(old_.enabled);
    ShowOptions(old_.authType);
}

std::shared_ptr<cvcomm121::IPopLnk> fUser_Pop3Lnk::HeldLink() const {
    const auto mailbox = MailboxObjects::User(domain_, mailbox_);
    if (!mailbox) return nullptr;
    QString key = oldKey_;
    const auto links = mailbox->POP3Links();
    return links->Exists(key) ? links->Item(key) : nullptr;
}

StaleRecord::Fields fUser_Pop3Lnk::Shown(const OldLink& link) const {
    // Worded as the dialog shows it, so only what it would write back counts.
    StaleRecord::Fields fields{{QStringLiteral("POP3 Server"), link.server},
                               {QStringLiteral("Password"), link.password, true}};
    for (const auto& [caption, value] : Pop3Options::Read(edition_, link.authType).Described(edition_))
        fields.append({caption, value});
    fields.append({QStringLiteral("Enabled"), YesNo(link.enabled)});
    return fields;
}

StaleEntry::Verdict fUser_Pop3Lnk::CheckServerLink(const std::optional<OldLink>& written,
                                                   MissingEntry& gone) {
    std::shared_ptr<cvcomm121::IPopLnk> now;
    const StaleEntry::Verdict verdict = StaleEntry::BeforeOverwrite(StaleRecord::Entry(
        QStringLiteral("The POP3 Link ") + modGeneral::FromListKey(oldKey_), Shown(old_),
        [&](std::optional<StaleRecord::Fields>& fields) {
            const CallAnswer read =
                ServerCall().Run([&](ICommands& c) { return c.PopLinkList(domain_, mailbox_); });
            gone = read.missing;
            now = read.Done() ? HeldLink() : nullptr;
            if (now) fields = Shown(Of(*now));
            return read.result;
        },
        written ? std::optional(Shown(*written)) : std::nullopt));
    if (!now) return verdict;
    // Declined, the dialog shows what the server holds; either way that is what a failed update
    // puts back.
    if (verdict == StaleEntry::Verdict::Declined)
        ShowLink(*now);
    else
        old_ = Of(*now);
    return verdict;
}

QString fUser_Pop3Lnk::ValidationMessage(const QString& userName, const QString& host,
                                         const QString& password, const QString& confirmation) const {
    if (userName.isEmpty()) return QStringLiteral("The username is invalid.");
    if (host.isEmpty()) return QStringLiteral("The domain is invalid.");
    if (password.isEmpty() || password.contains(u' ')) return QStringLiteral("The password is invalid.");
    if (password != confirmation) return QStringLiteral("Passwords do not match.");
    if (edition_ != Edition::Oldest) {
        const QString outbind = connection_.txtOutBind->text().trimmed();
        if (!outbind.isEmpty() && !modGeneral::IsValidIPAddress(outbind))
            return QStringLiteral("Invalid Outbind IP address");
    }
    return {};
}

void fUser_Pop3Lnk::cmdUpdate_Click() {
    // Enter presses this button without leaving the port box: its rule applies here, so only a
    // port from 1 to 65535 is ever built into the link.
    connection_.portBox->applyLeaveRule();
    const QString userName = connection_.txtUserName->text().trimmed();
    QString host = connection_.txtServer->text().trimmed();
    const QString port = connection_.txtPort->text().trimmed();
    const QString password = connection_.txtPassword->text().trimmed();
    const QString confirmation = connection_.txtPassword2->text().trimmed();
    const QString key = Pop3LinkText::LinkKey(userName, host, port);
    const QString options = ChosenOptions().Write(edition_);

    const QString refusal = ValidationMessage(userName, host, password, confirmation);
    if (!refusal.isEmpty()) {
        platform::ui::warning(refusal);
        return;
    }
    const Configuration* preferences = modStartup::Preferences.get();
    if (preferences && preferences->ForceLowerCase()) host = host.toLower();
    const QString server = Pop3LinkText::ServerText(host, port);
    if (ServerConnection::Current().IsBusy()) return;

    const platform::ui::FormGuard guard(this);
    const bool updating = !oldKey_.isEmpty();
    if (updating) {
        // Another administrator may have changed the link since it was shown: the values here
        // would put theirs back.
        // Under its old key, the link as the dialog would write it: another administrator's
        // change to just that loses nothing.
        const bool sameKey = key.compare(oldKey_, Qt::CaseInsensitive) == 0;
        MissingEntry gone;
        const StaleEntry::Verdict verdict = CheckServerLink(
            sameKey ? std::optional<OldLink>({server, userName, password, options, chkEnabled_->isChecked()})
                    : std::nullopt,
            gone);
        if (!guard) return;
        if (verdict == StaleEntry::Verdict::Lost) return UnloadAsCancelled();
        // The mailbox removed meanwhile, as the user has been told: the caller's list is read again.
        if (verdict == StaleEntry::Verdict::Failed && gone) return CloseAsConfirmed();
        if (!StaleRecord::Acts(verdict)) return;
    }
    // An update is a removal of the old link and an add of the new one: from the moment the
    // removal goes out the link is missing until an add is answered. A connection that ends
    // meanwhile says so, and the add is kept for the next login to this server to offer. What
    // the calls need is copied: a lost connection unloads the dialog under them.
    const QString domain = domain_, mailbox = mailbox_, oldKey = oldKey_;
    const OldLink old = old_;
    const bool enabled = chkEnabled_->isChecked();
    const QString of =
        QStringLiteral(" of ") + modGeneral::FromListKey(mailbox) + u'@' + modGeneral::FromListKey(domain);
    const auto linkAdd = [&](const OldLink& link, const QString& linkKey) {
        return UnsentUploads::Upload{
            UnsentUploads::Upload::Kind::Pop3Link,
            link.userName,
            domain,
            link.password,
            mailbox,
            {link.server, link.authType, linkKey, link.enabled ? QStringLiteral("1") : QStringLiteral("0")}};
    };
    const OldLink changed{server, userName, password, options, enabled};
    std::optional<UnsentUploads::Replacing> replacing;
    std::optional<PartialSave> save;
    const QString newLink = QStringLiteral("the POP3 link ") + userName + u'@' + server + of +
                            (updating ? QStringLiteral(" added back as changed") : QString());
    const QString switching = QStringLiteral("switching off the POP3 link ") + userName + u'@' + server + of;
    // Sends one change of the update through its record (`change` empty: none), a call made alone
    // otherwise; a loss its warning did not tell (a wait the administrator ended) is told.
    const auto send = [&](const QString& change, const std::function<ServerResult(CallAnswer&)>& call) {
        CallAnswer answer;
        if (!save || change.isEmpty()) {
            call(answer);
            return answer;
        }
        save->Send(change, [&] { return call(answer); });
        if (answer.Lost()) save->Report(ServerResult::Lost);
        return answer;
    };
    if (updating) {
        replacing.emplace(linkAdd(changed, key), linkAdd(old, oldKey));
        save.emplace();
        const QString removal =
            QStringLiteral("the removal of the POP3 link ") + old.userName + u'@' + old.server + of;
        save->Plan(removal);
        save->Plan(newLink);
        // The server adds a link switched on: only a switch off is a change of its own.
        if (!enabled) save->Plan(switching);
        const CallAnswer deleted = send(removal, [&](CallAnswer& answer) {
            answer = ServerCall(this).Run([&](ICommands& c) {
                QString linkKey = oldKey;
                return c.PopLinkDelete(domain, mailbox, linkKey);
            });
            return replacing->Removed(answer.result);
        });
        if (deleted.windowGone) return;
        if (deleted.Lost()) return UnloadAsCancelled();
        // Removed on the server meanwhile, as the user has been told: the caller's list is read
        // again, without it.
        if (deleted.Gone()) return CloseAsConfirmed();
        if (!deleted.Done()) return;
    }
    const CallAnswer added = send(newLink, [&](CallAnswer& answer) {
        answer = ServerCall(this).Run([&](ICommands& c) {
            QString remoteDomain = server, remoteUser = userName;
            return c.PopLinkAdd(domain, mailbox, remoteDomain, remoteUser, password, options);
        });
        return replacing ? replacing->Added(answer.result) : answer.result;
    });
    if (added.windowGone) return;
    if (added.Lost()) return UnloadAsCancelled();
    if (!added.Done()) {
        if (!updating) return;
        // The old link was deleted before its replacement failed: add it back as it was.
        const QString putBack = QStringLiteral("the POP3 link ") + old.userName + u'@' + old.server + of +
                                QStringLiteral(" put back as it was");
        const CallAnswer restored = send(putBack, [&](CallAnswer& answer) {
            answer = ServerCall(this).Run([&](ICommands& c) {
                QString remoteDomain = old.server, remoteUser = old.userName;
                return c.PopLinkAdd(domain, mailbox, remoteDomain, remoteUser, old.password, old.authType);
            });
            return replacing->Added(answer.result);
        });
        if (restored.windowGone) return;
        if (restored.Lost()) return UnloadAsCancelled();
        if (!restored.Done()) return EnterAddMode(); // the old key is gone: a retry must add, not delete
        // A link is added switched on.
        if (old.enabled) return;
        const CallAnswer switched =
            send(QStringLiteral("switching off the ") + putBack.mid(4), [&](CallAnswer& answer) {
                answer = ServerCall(this).Run(
                    [&](ICommands& c) { return c.PopLinkEnable(domain, mailbox, oldKey, false); });
                return answer.result;
            });
        if (!switched.windowGone && switched.Lost()) UnloadAsCancelled();
        return;
    }
    const CallAnswer switched = send(enabled ? QString() : switching, [&](CallAnswer& answer) {
        answer = ServerCall(this).Run(
            [&](ICommands& c) { return c.PopLinkEnable(domain, mailbox, key, enabled); });
        return answer.result;
    });
    if (switched.windowGone) return;
    if (switched.Lost()) return UnloadAsCancelled();
    if (switched.Done()) CloseAsConfirmed();
}

void fUser_Pop3Lnk::EnterAddMode() {
    oldKey_.clear();
    cmdUpdate_->setText(QStringLiteral("&Add"));
}
