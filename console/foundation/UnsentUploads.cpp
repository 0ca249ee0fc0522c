#include "UnsentUploads.h"

#include "UnsentStore.h"

#include "ICommands.h"
#include "MailboxObjects.h"
#include "PartialSave.h"
#include "Security.h"
#include "ServerCall.h"
#include "ServerConnection.h"
#include "modGeneral.h"
#include "modStartup.h"

#include "cvcomm121/IDomain.h"
#include "cvcomm121/IDomains.h"
#include "cvcomm121/IMlUsers.h"
#include "cvcomm121/IPopLnks.h"
#include "cvcomm121/IUsers.h"
#include "cvcomm121/IZARivovi.h"
#include "platform/com/ComError.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Dialogs.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace UnsentUploads {

namespace {

using Kind = Upload::Kind;

// The store of the user whose data folder holds FileName(), one for each folder the session has
// used (a test's own folder): what it keeps for the session stays with its file.
Store& TheStore() {
    static std::map<QString, std::unique_ptr<Store>> stores;
    const QString file = FileName();
    std::unique_ptr<Store>& store = stores[file];
    if (!store) store = std::make_unique<Store>(file);
    return *store;
}

void Forget(const QString& server, const Upload& upload) {
    TheStore().Forget(server, upload);
}

Keeping Keep(const QString& server, const Upload& upload) {
    return TheStore().Keep(server, upload);
}

QString keptNote;               // the words of the keeps no report has taken yet
Sending* sending = nullptr;     // the innermost upload under way
Replacing* replacing = nullptr; // the innermost replacement under way

// Whether the entry a kept add puts back is on the server now, as its list was last read.
bool Listed(const Upload& u) {
    const auto account = MailboxObjects::User(u.place, u.account);
    if (!account) return false;
    QString key = u.kind == Kind::ListMember ? u.name : u.values.value(2);
    return u.kind == Kind::ListMember ? account->MlUsers()->Exists(key) : account->POP3Links()->Exists(key);
}

// Adds an entry a replacement took off the server again, unless the server holds it now
// (another administrator added it meanwhile, or the removal was never carried out).
ServerResult AddAgain(ICommands& commands, const Upload& u) {
    // The account is looked up among the domain's accounts, which a new login has not read.
    const ServerResult accounts = commands.UserList(u.place);
    if (accounts != ServerResult::Done) return accounts;
    const ServerResult listed = u.kind == Kind::ListMember ? commands.MLUserList(u.place, u.account)
                                                           : commands.PopLinkList(u.place, u.account);
    if (listed != ServerResult::Done || Listed(u)) return listed;
    if (u.kind == Kind::ListMember) {
        QString member = u.name, permission = u.text;
        return commands.MLUserAdd(u.place, u.account, member, permission);
    }
    QString server = u.values.value(0), user = u.name;
    const ServerResult added =
        commands.PopLinkAdd(u.place, u.account, server, user, u.text, u.values.value(1));
    // A link is added switched on.
    if (added != ServerResult::Done || u.values.value(3) != QLatin1String("0")) return added;
    return commands.PopLinkEnable(u.place, u.account, u.values.value(2), false);
}

// Writes one kept upload again through the facade, as the window that made it wrote it.
ServerResult Write(ICommands& commands, const Upload& u) {
    switch (u.kind) {
    case Kind::File:
        return commands.FileWrite(u.name, u.place, u.text);
    case Kind::MailProc: {
        // The mailbox is looked up among the domain's accounts, which a new login has not read.
        if (!u.name.isEmpty()) {
            const ServerResult listed = commands.UserList(u.place);
            if (listed != ServerResult::Done) return listed;
        }
        return commands.MProcSave(u.place, u.name, u.text);
    }
    case Kind::CustomDomain:
        return commands.CustDomAdd(u.name, u.text);
    case Kind::CustomMailbox:
        return commands.cmdAliasAdd(u.place, u.name, u.text);
    case Kind::ListMember:
    case Kind::Pop3Link:
        return AddAgain(commands, u);
    }
    return ServerResult::Failed;
}

// Tells, once, what the administrator is to know of the kept list's file.
void TellNotices(Store& store) {
    for (const QString& notice : store.TakeNotices())
        platform::ui::warning(notice);
}

// The domain a kept entry is written within, and the account; empty where it has none.
QString DomainOf(const Upload& u) {
    return u.kind == Kind::File || u.kind == Kind::CustomDomain ? QString() : u.place;
}
QString AccountOf(const Upload& u) {
    return u.Readd() ? u.account : u.kind == Kind::MailProc ? u.name : QString();
}

bool DomainHeld(QString domain) {
    const auto server = ServerConnection::Current().Server();
    try {
        return server && server->Domains()->Exists(domain);
    } catch (const platform::com::ComError&) {
        return false;
    }
}

// After a write of `u` found its target gone: whether another kept entry went with it. Everything
// within the domain when it is the domain that is gone, within the account when it is the
// account (a mailing list, a mailbox); else the target alone.
std::function<bool(const Upload&)> GoneWith(const Upload& u) {
    const QString domain = DomainOf(u), account = AccountOf(u);
    const auto same = [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) == 0;
    };
    if (!domain.isEmpty() && !DomainHeld(domain))
        return [=](const Upload& v) { return same(DomainOf(v), domain); };
    if (!account.isEmpty() && !MailboxObjects::User(domain, account))
        return [=](const Upload& v) { return same(DomainOf(v), domain) && same(AccountOf(v), account); };
    return [u](const Upload& v) { return v.SameTarget(u); };
}

// The words of a target found gone, with how many kept entries go with it.
QString GoneAndDropped(const QString& told, qsizetype dropped) {
    return told +
           (dropped == 1
                ? QStringLiteral("\r\n\r\nThe console drops the entry it kept for it.")
                : QStringLiteral("\r\n\r\nThe console drops the %1 entries it kept for it.").arg(dropped));
}

} // namespace

namespace {

const QString kMailProcFile = QStringLiteral("mailproc.tab");

// The mail-processing file of the account `mailbox` of `domain`, or of the domain itself, named
// by whose it is.
QString CustomActionsOf(const QString& mailbox, const QString& domain) {
    const QString owner = mailbox.isEmpty() ? QStringLiteral("the domain ") + modGeneral::FromListKey(domain)
                                            : modGeneral::FromListKey(mailbox) + QLatin1Char('@') +
                                                  modGeneral::FromListKey(domain);
    return QStringLiteral("the custom actions of ") + owner + QStringLiteral(" (") + kMailProcFile +
           QLatin1Char(')');
}

} // namespace

QString Upload::Shown() const {
    const QString bare = modGeneral::FromListKey(name);
    switch (kind) {
    case Kind::File: {
        // A domain's or an account's own mail-processing file ("domains\<domain>[\<account>]").
        const QStringList folders = QString(place)
                                        .replace(QLatin1Char('/'), QLatin1Char('\\'))
                                        .split(QLatin1Char('\\'), Qt::SkipEmptyParts);
        if (name.compare(kMailProcFile, Qt::CaseInsensitive) == 0 &&
            (folders.size() == 2 || folders.size() == 3) &&
            folders[0].compare(QLatin1String("domains"), Qt::CaseInsensitive) == 0)
            return CustomActionsOf(folders.value(2), folders[1]);
        return folders.isEmpty() ? name : name + QStringLiteral(" in ") + place;
    }
    case Kind::MailProc:
        return CustomActionsOf(name, place);
    case Kind::CustomDomain:
        return name == QLatin1String("*") ? QStringLiteral("the custom domain of all unlisted domains")
                                          : QStringLiteral("the custom domain ") + bare;
    case Kind::CustomMailbox:
        return QStringLiteral("the custom mailbox ") + bare + QLatin1Char('@') +
               modGeneral::FromListKey(place);
    case Kind::ListMember:
        return QStringLiteral("the member ") + bare + QStringLiteral(" of the mailing list ") +
               modGeneral::FromListKey(account) + QLatin1Char('@') + modGeneral::FromListKey(place) +
               QStringLiteral(", with ") + PermissionShown(text);
    case Kind::Pop3Link:
        return QStringLiteral("the POP3 link ") + name + QLatin1Char('@') + values.value(0) +
               QStringLiteral(" of ") + modGeneral::FromListKey(account) + QLatin1Char('@') +
               modGeneral::FromListKey(place);
    }
    return bare;
}

bool Upload::SameTarget(const Upload& other) const {
    const bool sameEntry =
        !Readd() || (account.compare(other.account, Qt::CaseInsensitive) == 0 &&
                     values.value(0).compare(other.values.value(0), Qt::CaseInsensitive) == 0);
    return kind == other.kind && name.compare(other.name, Qt::CaseInsensitive) == 0 &&
           place.compare(other.place, Qt::CaseInsensitive) == 0 && sameEntry;
}

QString PermissionShown(const QString& code) {
    const QString c = code.toUpper();
    if (c == QLatin1String("RA")) return QStringLiteral("Read & Write (with Authorization) Privileges");
    if (c == QLatin1String("RW")) return QStringLiteral("Read & Write Privileges");
    return QStringLiteral("Read Privileges");
}

Replacing::Replacing(Upload add, Upload restore)
    : server_(ConnectedServer()), add_(std::move(add)), restore_(std::move(restore)), outer_(replacing) {
    replacing = this;
}

Replacing::~Replacing() {
    replacing = outer_;
}

bool Replacing::EntryMayBeOff() const {
    return pending_ || (removing_ && PartialSave::LastCallSent());
}

void Replacing::KeepNow() {
    if (kept_ || server_.isEmpty()) return;
    kept_ = Keep(server_, restoring_ ? restore_ : add_);
    keptNote += AddAgainNote(*kept_);
}

ServerResult Replacing::Removed(ServerResult result) {
    removing_ = false;
    // A removal answered Lost after its command went out may have been carried out: nothing more
    // is sent, and the entry may stay off the server.
    pending_ = result == ServerResult::Done || (result == ServerResult::Lost && PartialSave::LastCallSent());
    if (result == ServerResult::Lost && pending_) KeepNow();
    return result;
}

ServerResult Replacing::Added(ServerResult result) {
    if (!pending_ || server_.isEmpty()) return result;
    if (result == ServerResult::Done) {
        pending_ = false;
        Forget(server_, add_);
        Forget(server_, restore_);
    } else if (result == ServerResult::Failed) {
        // Refused: the old entry is put back next.
        restoring_ = true;
    } else if (result == ServerResult::Lost) {
        // Whether or not its command went out, the entry may now be off the server.
        pending_ = false;
        KeepNow();
    }
    return result;
}

Sending::Sending(Upload upload, bool removes)
    : server_(ConnectedServer()), upload_(std::move(upload)), removes_(removes), outer_(sending),
      // A removal is named by the facade's own change.
      lone_(removes ? QString() : upload_.Shown()) {
    sending = this;
}

Sending::~Sending() {
    sending = outer_;
}

void Sending::KeepNow() {
    if (kept_ || removes_ || server_.isEmpty()) return;
    kept_ = Keep(server_, upload_);
    keptNote += CutNote(*kept_);
}

ServerResult Sending::operator()(ServerResult result) {
    if (server_.isEmpty()) return result;
    if (result == ServerResult::Done || (removes_ && result == ServerResult::Lost)) Forget(server_, upload_);
    if (result != ServerResult::Lost || removes_) return result;
    // A write that never went out left the file on the server as it was.
    if (PartialSave::LastCallSent()) KeepNow(); // the report of its save says it, or its own
    return lone_(result);
}

void KeepUnderWay() {
    if (sending && PartialSave::LastCallSent()) sending->KeepNow();
    if (replacing && replacing->EntryMayBeOff()) replacing->KeepNow();
}

QString UnderWayNote() {
    QString note;
    if (sending && sending->kept_) note += CutNote(*sending->kept_);
    if (replacing && replacing->kept_) note += AddAgainNote(*replacing->kept_);
    return note;
}

QString TakeKeptNote() {
    return std::exchange(keptNote, {});
}

namespace {

// How a note ends for what is kept as `how` says: the offer at the next connection, and for
// what only this session keeps, why, and that closing the console loses it. `secret` says what
// password it holds.
QString KeptWords(const Keeping& how, const QString& offer, const QString& secret) {
    const QString when = QStringLiteral("the console offers to ") + offer +
                         QStringLiteral(" again when you next connect to this server");
    switch (how.where) {
    case Keeping::Where::File:
        return QStringLiteral(": ") + when + QLatin1Char('.');
    case Keeping::Where::SessionSecret:
        return QStringLiteral(" for this session only, since it holds ") + secret +
               QStringLiteral(", which the console never writes to the disk: ") + when +
               QStringLiteral(", but not once the console is closed.");
    case Keeping::Where::SessionUnwritten:
        return QStringLiteral(" in this session, since ") + how.reason +
               QStringLiteral("; the console writes it to that file as soon as it can, and tells you when "
                              "it closes if it never could: ") +
               when + QLatin1Char('.');
    }
    return {};
}

} // namespace

QString AddAgainNote(const Keeping& how) {
    return QStringLiteral(
               "\r\n\r\nWhat was taken off the server to be added back may now be missing there. It is "
               "kept") +
           KeptWords(how, QStringLiteral("add it"), QStringLiteral("its remote password"));
}

QString CutNote(const Keeping& how) {
    return QStringLiteral(
               "\r\n\r\nA file the server was receiving may now be empty or missing on the server. "
               "What you wrote is kept") +
           KeptWords(how, QStringLiteral("write it"), QStringLiteral("passwords"));
}

QList<Upload> Kept(const QString& server) {
    return TheStore().Kept(server);
}

QString ConnectedServer() {
    const auto server = ServerConnection::Current().Server();
    if (!server || server->PortStatus() != cvcomm121::PortConnected) return {};
    return server->Address().toLower() + QLatin1Char(':') + QString::number(server->Port());
}

void OfferAfterLogin() {
    keptNote.clear();
    const QString server = ConnectedServer();
    if (server.isEmpty()) return;
    Store& store = TheStore();
    const QList<Upload> kept = store.Kept(server);
    TellNotices(store);
    if (kept.isEmpty()) return;
    QString files, entries;
    for (const Upload& u : kept)
        (u.Readd() ? entries : files) += QStringLiteral("    ") + u.Shown() + QStringLiteral("\r\n");
    QString question;
    if (!files.isEmpty())
        question +=
            QStringLiteral("The connection to this server ended while the console was writing the "
                           "following, so the server may now hold them empty or not at all:\r\n\r\n") +
            files + QStringLiteral("\r\n");
    if (!entries.isEmpty())
        question += QStringLiteral("The connection to this server ended after the console had taken the "
                                   "following off the server to add them back as you changed them, so the "
                                   "server may now lack them:\r\n\r\n") +
                    entries + QStringLiteral("\r\n");
    const bool both = !files.isEmpty() && !entries.isEmpty();
    const platform::ui::Answer answer = platform::ui::msgBox(
        question +
            (both ? QStringLiteral("Write and add them again now, as you last saved them?\r\n\r\n"
                                   "Yes writes and adds them now.")
             : files.isEmpty() ? QStringLiteral("Add them again now, as you last saved them?\r\n\r\n"
                                                "Yes adds those the server lacks now.")
                               : QStringLiteral("Write them again now, as you last saved them?\r\n\r\n"
                                                "Yes writes them now.")) +
            QStringLiteral(" No discards what was kept. Cancel asks again at the next connection."),
        platform::ui::Buttons::YesNoCancel, platform::ui::Icon::Question);
    if (answer == platform::ui::Answer::Cancel) return;
    if (answer == platform::ui::Answer::No) {
        // Only what was offered: what another console kept meanwhile is offered at the next login.
        for (const Upload& u : kept)
            store.ForgetExactly(server, u);
        return TellNotices(store);
    }
    bool securityWritten = false;
    QList<bool> handled(kept.size(), false);
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const Upload& u = kept[i];
        // Dropped with a list, mailbox or domain found gone; or written again or discarded by
        // another console while the question was up.
        if (handled[i] || !store.Holds(server, u)) continue;
        // Each write that works drops its upload from the store (Sending); a refused one was told
        // and stays kept, and after a lost connection nothing more is sent. The writes are one
        // piece of work, made one after another.
        GoneWords gone;
        const CallAnswer answer =
            ServerCall().WithinBusyWork().Run([&](ICommands& commands) { return Write(commands, u); });
        if (answer.Lost()) return;
        if (answer.Gone()) {
            // What was meant for a list, mailbox or domain that is gone goes with it, in one box.
            const auto within = GoneWith(u);
            qsizetype dropped = 0;
            for (qsizetype j = i; j < kept.size(); ++j) {
                if (handled[j] || !within(kept[j])) continue;
                handled[j] = true;
                store.ForgetExactly(server, kept[j]);
                ++dropped;
            }
            platform::ui::warning(GoneAndDropped(
                gone.Text().isEmpty() ? NoLongerExists(answer.missing.named) : gone.Text(), dropped));
            continue;
        }
        // An entry added again, or found on the server, is no longer kept.
        if (answer.Done() && u.Readd()) store.ForgetExactly(server, u);
        if (answer.Done() && u.kind == Kind::File &&
            u.name.compare(Security::SecurityFileName, Qt::CaseInsensitive) == 0)
            securityWritten = true;
    }
    TellNotices(store);
    // The access security was read from the file before it was written again.
    if (securityWritten && modStartup::AccessSecurity) {
        modStartup::AccessSecurity->LoadSecurity();
        modGeneral::UpdateSecurityPanel();
    }
}

void AtShutDown() {
    const QString words = TheStore().Close();
    if (!words.isEmpty()) platform::ui::warning(words);
}

QString FileName() {
    return platform::shell::specialFolder(platform::shell::folder::AppData) +
           QStringLiteral("/Varnholt/Tarnwick/unsent.json");
}

} // namespace UnsentUploads
