/*
 * Runs one dialog in two modes: adding members to a mailing list, or changing the permission of a
 * single member. UpdateMLUser fills the widgets, runs the dialog and turns its outcome into a
 * bool, while the Update button's handler does the work and confirms only when it succeeded. An
 * empty member_ means add mode; otherwise the change is sent as a removal followed by an add.
 * permission_ holds the last known code of the member, against which the server's is compared and
 * which a failed change puts back. The dialog can vanish during a server call, so the calls'
 * results are checked for that before members are touched again.
 */
#include "fUser_MLUser.h"

#include "console/foundation/Configuration.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/IMailingListMemberEditor.h"
#include "console/foundation/MailboxObjects.h"
#include "console/foundation/PartialSave.h"
#include "console/foundation/ServerCall.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/StaleRecord.h"
#include "console/foundation/UnsentUploads.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "cvcomm121/IMLUser.h"
#include "cvcomm121/IMlUsers.h"
#include "fUser_Select.h"
#include "platform/com/ComError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/LongWords.h"
#include "platform/ui/PictureBox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Without a preferences object the answer is false, and addresses go out in the case they have.
bool forceLowerCase() {
    const Configuration* preferences = modStartup::Preferences.get();
    return preferences && preferences->ForceLowerCase();
}

// A permission as the dialog shows it: its option button's caption.
StaleRecord::Fields Shown(const QString& code) {
    return {{QStringLiteral("Permission"), UnsentUploads::PermissionShown(code)}};
}

} // namespace

fUser_MLUser::fUser_MLUser(QWidget* parent) : EntryDialog(parent) {
    setObjectName(IMailingListMemberEditor::WindowName);
    setWindowTitle(QStringLiteral("Add Mailing List Member"));
    auto* layout = new QVBoxLayout(this);
    DialogKit::AddHeader(
        this, layout, QStringLiteral("MAILINGLISTUSER"),
        QStringLiteral("Add or modifying a mailing list member by specifying their email address, and "
                       "their permissions.  Mailing list members receive email messages that were "
                       "sent to the mailing list's address."),
        pbIcon_, lblCaption_);

    lblMLUser_ = new QLabel(QStringLiteral("&Email Address"), this);
    lblMLUser_->setObjectName(QStringLiteral("lblMLUser"));
    txtMLUser_ = new QLineEdit(this);
    platform::ui::keepNameReadable(txtMLUser_);
    txtMLUser_->setObjectName(QStringLiteral("txtMLUser"));
    lblMLUser_->setBuddy(txtMLUser_);
    cmdSelectUsers_ = new QPushButton(QStringLiteral("&Select From Server"), this);
    cmdSelectUsers_->setObjectName(QStringLiteral("cmdSelectUsers"));
    // Stays off until UpdateMLUser opens the dialog in add mode; an existing member's address
    // can't be replaced by a picked one.
    cmdSelectUsers_->setEnabled(false);
    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(txtMLUser_, 1);
    addressRow->addWidget(cmdSelectUsers_);
    layout->addWidget(lblMLUser_);
    layout->addLayout(addressRow);

    auto option = [this, layout](const char* name, const QString& caption) {
        auto* button = new QRadioButton(caption, this);
        button->setObjectName(QLatin1String(name));
        layout->addWidget(button);
        return button;
    };
    // The three buttons share the dialog as their parent, which in Qt makes them exclusive:
    // checking one clears the others.
    optRead_ = option("optRead", QStringLiteral("&Read Privileges"));
    optReadWrite_ = option("optReadWrite", QStringLiteral("Read && &Write Privileges"));
    optReadAuthorize_ =
        option("optReadAuthorize", QStringLiteral("Read && Write (with Authorization) Privileges"));
    optRead_->setChecked(true);

    DialogKit::AddUpdateCancel(this, layout, cmdUpdate_, cmdCancel_);
    resize(420, 300);

    connect(cmdSelectUsers_, &QPushButton::clicked, this, &fUser_MLUser::cmdSelectUsers_Click);
    connect(cmdUpdate_, &QPushButton::clicked, this, &fUser_MLUser::cmdUpdate_Click);
    CancelBy(cmdCancel_);
}

// An empty sMLUser opens add mode, anything else edits that member. Returns true only for a
// confirmed dialog. Permissions is used only for an existing member with NoUpdate: it then
// supplies the code to show and receives the chosen one, and the server isn't asked to change
// anything.
bool fUser_MLUser::UpdateMLUser(const QString& sMLUser, const QString& sUserName, const QString& sDomain,
                                bool NoUpdate, QString& Permissions) {
    domain_ = sDomain;
    list_ = sUserName;
    member_ = sMLUser;
    if (member_.isEmpty()) {
        // Add mode ignores the NoUpdate argument: new addresses are always sent to the server.
        noUpdate_ = false;
        setWindowTitle(QStringLiteral("Add Mailing List Member"));
        cmdUpdate_->setText(QStringLiteral("&Add"));
        cmdSelectUsers_->setEnabled(true);
        txtMLUser_->clear();
        txtMLUser_->setEnabled(true);
        optRead_->setChecked(true);
    } else {
        noUpdate_ = NoUpdate;
        setWindowTitle(QStringLiteral("Mailing List Member"));
        cmdUpdate_->setText(QStringLiteral("&Update"));
        cmdSelectUsers_->setEnabled(false);
        txtMLUser_->setText(modGeneral::FromListKey(member_));
        txtMLUser_->setEnabled(false);
        if (noUpdate_) {
            permission_ = Permissions;
        } else if (const auto list = MailboxObjects::User(domain_, list_)) {
            try {
                // Read from the server object already held, not by a call; ChangePermission asks
                // the server again before it overwrites anything.
                permission_ = list->MlUsers()->Item(member_)->Permissions();
            } catch (const platform::com::ComError&) {
                permission_.clear(); // a member the list no longer holds opens as read-only
            }
        }
        SelectPermission(permission_);
    }

    const Outcome outcome = Run();
    // An unloaded dialog returns here, before its option buttons are read.
    if (outcome == Outcome::Unloaded) return false;
    // Written after a cancel too, so the caller has to go by the return value to know whether the
    // choice counts.
    if (noUpdate_) Permissions = SelectedPermission();
    return outcome == Outcome::Confirmed;
}

// Turns the option buttons into the code that is sent: RA, RW, or R when neither of the first two
// is checked.
QString fUser_MLUser::SelectedPermission() const {
    if (optReadAuthorize_->isChecked()) return QStringLiteral("RA");
    if (optReadWrite_->isChecked()) return QStringLiteral("RW");
    return QStringLiteral("R");
}

// The reverse of SelectedPermission. Case doesn't matter, and an empty or unknown code shows as
// read, the least permission.
void fUser_MLUser::SelectPermission(const QString& code) {
    const QString c = code.toUpper();
    if (c == QLatin1String("RA"))
        optReadAuthorize_->setChecked(true);
    else if (c == QLatin1String("RW"))
        optReadWrite_->setChecked(true);
    else
        optRead_->setChecked(true);
}

// Brings the typed list into the form "a; b" by splitting, trimming and joining it again. For
// example " a@x ;; b@x;" joins to "a@x;;b@x;", collapses to "a@x;b@x;", loses the last semicolon
// and ends as "a@x; b@x".
void fUser_MLUser::NormaliseAddresses() {
    QStringList parts = txtMLUser_->text().split(u';');
    for (QString& part : parts)
        part = part.trimmed();
    QString text = parts.join(u';');
    // One pass isn't enough for longer runs: ";;;" becomes ";;" first and ";" only on the second
    // pass. The trimming above has already made "; ;" into ";;".
    while (text.contains(QLatin1String(";;")))
        text.replace(QLatin1String(";;"), QLatin1String(";"));
    // Input of nothing but separators has shrunk to one semicolon here and becomes empty, which
    // cmdUpdate_Click then refuses.
    if (text == QLatin1String(";")) {
        text.clear();
    } else {
        if (text.size() > 1 && text.startsWith(u';')) text.remove(0, 1);
        if (text.size() > 1 && text.endsWith(u';')) text.chop(1);
    }
    // The space comes last, because the steps above look for semicolons that touch.
    text.replace(QLatin1String(";"), QLatin1String("; "));
    txtMLUser_->setText(text);
}

// Stops at the first bad address, selects it and warns. Empty parts are skipped, so an entirely
// empty text passes and the caller has to test for that itself.
bool fUser_MLUser::ValidateAddresses() {
    const QString text = txtMLUser_->text();
    for (const QString& raw : text.split(u';')) {
        const QString part = raw.trimmed();
        if (part.isEmpty() || modGeneral::IsValidEmailAddress(part, false)) continue;
        txtMLUser_->setSelection(int(text.indexOf(part)), int(part.size()));
        txtMLUser_->setFocus();
        platform::ui::warning(QStringLiteral("Invalid email address."));
        return false;
    }
    return true;
}

// The picked addresses replace whatever was typed. The guard is tested before the text box is
// touched, since this dialog may have gone while the picker was open.
void fUser_MLUser::cmdSelectUsers_Click() {
    const platform::ui::FormGuard guard(this);
    // The picker unloads itself when the connection is lost.
    QPointer<fUser_Select> picker = new fUser_Select;
    QString list;
    const bool chosen =
        picker->GetList(QStringLiteral("Select Mailing List Members"), fUser_Select::Both, list, QString());
    // The QPointer is null once the picker has been destroyed, so it isn't unloaded a second time.
    if (picker) platform::ui::unload(picker);
    if (!guard || !chosen) return;
    txtMLUser_->setText(list);
    NormaliseAddresses();
    txtMLUser_->setCursorPosition(0);
    txtMLUser_->setFocus();
}

// Puts the text in order first, so that validation and sending see the same list. Any early return
// leaves the dialog open with the input kept, unless the called method has closed it.
void fUser_MLUser::cmdUpdate_Click() {
    NormaliseAddresses();
    if (!ValidateAddresses() || txtMLUser_->text().trimmed().isEmpty()) return;
    if (ServerConnection::Current().IsBusy()) return;

    if (noUpdate_) {
        // The whole text is checked as one address here, as no list is sent; UpdateMLUser hands
        // the chosen permission back to its caller.
        if (!modGeneral::IsValidEmailAddress(txtMLUser_->text(), false)) {
            platform::ui::warning(QStringLiteral("Invalid email address."));
            return;
        }
    } else {
        const QString permission = SelectedPermission();
        if (!(member_.isEmpty() ? AddAddresses(permission) : ChangePermission(permission))) return;
    }
    CloseAsConfirmed();
}

bool fUser_MLUser::AddAddresses(const QString& permission) {
    if (forceLowerCase()) txtMLUser_->setText(txtMLUser_->text().toLower());
    // Added one by one in the order typed; those before a failure stay members.
    for (const QString& raw : txtMLUser_->text().trimmed().split(u';')) {
        QString address = raw.trimmed();
        if (address.isEmpty()) continue;
        const CallAnswer added = ServerCall(this).Run([&](ICommands& c) {
            QString code = permission;
            return c.MLUserAdd(domain_, list_, address, code);
        });
        // Tested before anything else, because the lines below use members of the dialog.
        if (added.windowGone) return false;
        if (added.Lost()) {
            UnloadAsCancelled();
            return false;
        }
        if (added.Gone() && added.missing.AccountOrItsDomain()) {
            // The list went meanwhile, as the user has been told: nothing is left to add to.
            accountGone_ = added.missing;
            CloseAsCancelled();
        }
        // Also reached after the close above, so that false keeps cmdUpdate_Click from confirming
        // a dialog already cancelled.
        if (!added.Done()) return false;
    }
    return true;
}

// Looks only in the server object, so it is as fresh as the last MLUserList. Empty when the list
// or the member isn't there; Exists is asked first because Item throws for a missing member.
std::optional<QString> fUser_MLUser::HeldPermission() const {
    const auto list = MailboxObjects::User(domain_, list_);
    if (!list) return std::nullopt;
    QString key = member_;
    const auto members = list->MlUsers();
    if (!members->Exists(key)) return std::nullopt;
    return members->Item(key)->Permissions();
}

// Reads the list's members again and lets StaleEntry compare three states: the permission shown,
// the one held now and the one to be written. gone receives what the server reported missing.
StaleEntry::Verdict fUser_MLUser::CheckServerMember(const QString& permission, MissingEntry& gone) {
    std::optional<QString> now;
    const StaleEntry::Verdict verdict = StaleEntry::BeforeOverwrite(StaleRecord::Entry(
        QStringLiteral("The member ") + modGeneral::FromListKey(member_) +
            QStringLiteral(" of the mailing list ") + modGeneral::FromListKey(list_) + u'@' +
            modGeneral::FromListKey(domain_),
        Shown(permission_),
        [&](std::optional<StaleRecord::Fields>& fields) {
            const CallAnswer read =
                ServerCall().Run([&](ICommands& c) { return c.MLUserList(domain_, list_); });
            gone = read.missing;
            now = read.Done() ? HeldPermission() : std::nullopt;
            // A member no longer on the list leaves fields empty although the read itself
            // succeeded.
            if (now) fields = Shown(*now);
            return read.result;
        },
        Shown(permission)));
    // Without a fresh value, permission_ keeps what was shown before.
    if (!now) return verdict;
    // Declined, the dialog shows what the server holds; either way that is what a failed change
    // puts back.
    permission_ = *now;
    if (verdict == StaleEntry::Verdict::Declined) SelectPermission(permission_);
    return verdict;
}

// Changing R to RW sends a delete, then an add with RW; if that add fails, a second add with R
// restores the member. Returns true only when the new permission was added.
bool fUser_MLUser::ChangePermission(const QString& permission) {
    const platform::ui::FormGuard guard(this);
    // Another administrator may have changed the member since it was shown: the permission here
    // would put theirs back.
    MissingEntry gone;
    const StaleEntry::Verdict verdict = CheckServerMember(permission, gone);
    if (!guard) return false;
    if (verdict == StaleEntry::Verdict::Lost) {
        UnloadAsCancelled();
        return false;
    }
    if (verdict == StaleEntry::Verdict::Failed && gone) {
        // The list went meanwhile, as the user has been told: nothing is left to change.
        if (gone.AccountOrItsDomain()) accountGone_ = gone;
        CloseAsCancelled();
    }
    if (!StaleRecord::Acts(verdict)) return false;

    // The server changes a permission only by a removal and a new add: from the moment the
    // removal goes out the member is off the list until an add is answered. A connection that
    // ends meanwhile says so, and the add is kept for the next login to this server to offer.
    // What the calls need is copied: a lost connection unloads the dialog under them.
    const QString domain = domain_, list = list_, member = member_;
    // An empty code counts as read, just as SelectPermission shows it.
    const QString old = permission_.isEmpty() ? QStringLiteral("R") : permission_;
    // Only the new entry is lower-cased. The removal and the putting back use the key as the list
    // holds it.
    const QString address = forceLowerCase() ? member.toLower() : member;
    const QString shown = modGeneral::FromListKey(member);
    const QString onList = QStringLiteral(" the mailing list ") + modGeneral::FromListKey(list) + u'@' +
                           modGeneral::FromListKey(domain);
    const auto readd = [&](const QString& key, const QString& code) {
        return UnsentUploads::Upload{UnsentUploads::Upload::Kind::ListMember, key, domain, code, list, {}};
    };
    const QString removal =
        QStringLiteral("the removal of the member ") + shown + QStringLiteral(" from") + onList;
    const QString addBack = QStringLiteral("the member ") + shown + QStringLiteral(" added back to") +
                            onList + QStringLiteral(" with ") + UnsentUploads::PermissionShown(permission);
    // Given both entries before anything is sent, the new one and the one to fall back on, and
    // then told the result of the removal and of each add.
    UnsentUploads::Replacing replacing(readd(address, permission), readd(member, old));
    PartialSave save;
    save.Plan(removal);
    save.Plan(addBack);
    // Shared by the add with the new permission and the one that restores the old.
    const auto send = [&](const QString& change, const QString& key, const QString& code) {
        CallAnswer answer;
        save.Send(change, [&] {
            answer = ServerCall(this).Run([&](ICommands& c) {
                QString m = key, p = code;
                return c.MLUserAdd(domain, list, m, p);
            });
            return replacing.Added(answer.result);
        });
        // The loss warning has said what became of the change, unless the administrator ended the
        // wait.
        if (answer.Lost()) save.Report(ServerResult::Lost);
        return answer;
    };

    CallAnswer deleted;
    save.Send(removal, [&] {
        deleted = ServerCall(this).Run([&](ICommands& c) {
            QString key = member;
            return c.MLUserDelete(domain, list, key);
        });
        return replacing.Removed(deleted.result);
    });
    // Reported before the check for the window, as it needs only locals and the loss matters even
    // when the dialog is gone.
    if (deleted.Lost()) save.Report(ServerResult::Lost);
    if (deleted.windowGone) return false;
    if (deleted.Lost()) {
        UnloadAsCancelled();
        return false;
    }
    // Removed on the server meanwhile, as the user has been told: the dialog closes, and the
    // members are read again without it.
    if (deleted.Gone()) {
        if (deleted.missing.AccountOrItsDomain()) accountGone_ = deleted.missing;
        CloseAsCancelled();
        return false;
    }
    // The removal failed for another reason, so there is nothing to put back and the dialog stays
    // open.
    if (!deleted.Done()) return false;

    const CallAnswer added = send(addBack, address, permission);
    if (added.windowGone) return false;
    if (added.Lost()) UnloadAsCancelled();
    // Only a plain failure goes on to the restore. After a lost connection no further call is
    // made, and the result is read from a local, not from the unloaded dialog.
    if (added.result != ServerResult::Failed) return added.Done();

    // The member is off the list now: put it back as it was, so a failed change loses nobody.
    const CallAnswer restored =
        send(QStringLiteral("the member ") + shown + QStringLiteral(" put back on") + onList +
                 QStringLiteral(" with ") + UnsentUploads::PermissionShown(old),
             member, old);
    if (restored.windowGone) return false;
    if (restored.Lost())
        UnloadAsCancelled();
    else if (!restored.Done())
        EnterAddMode(); // the key is gone: a retry must add, not delete
    // False even after a successful restore: the requested change wasn't made, and the dialog
    // stays open for another try.
    return false;
}

// Clearing member_ is what sends the next click to AddAddresses, which takes the address from the
// text box; that still shows the member and stays as it is.
void fUser_MLUser::EnterAddMode() {
    member_.clear();
    cmdUpdate_->setText(QStringLiteral("&Add"));
}
