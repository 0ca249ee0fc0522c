// The offer after a login to write again what the console kept for the server, and the writes of
// its Yes.
#include "UnsentUploads.h"

#include "CVCommands.h"
#include "ICommands.h"
#include "LossNote.h"
#include "MailboxObjects.h"
#include "MissingEntry.h"
#include "PartialSave.h"
#include "Security.h"
#include "ServerCall.h"
#include "ServerConnection.h"
#include "ServerFileCheck.h"
#include "UnsentStore.h"
#include "modGeneral.h"
#include "modStartup.h"

#include "cvcomm121/ICmdAlias.h"
#include "cvcomm121/ICmdAliases.h"
#include "cvcomm121/ICustDomain.h"
#include "cvcomm121/ICustDomains.h"
#include "cvcomm121/IDomain.h"
#include "cvcomm121/IDomains.h"
#include "cvcomm121/IMLUser.h"
#include "cvcomm121/IMlUsers.h"
#include "cvcomm121/IPopLnks.h"
#include "cvcomm121/IUsers.h"
#include "cvcomm121/IZARivovi.h"
#include "platform/com/ComError.h"
#include "platform/ui/Dialogs.h"

#include <QDateTime>
#include <QLocale>
#include <QSet>
#include <algorithm>

namespace UnsentUploads {

namespace {

using Kind = Upload::Kind;

const QString kCrLf = QStringLiteral("\r\n");

QString Line(const QString& text) {
    return QStringLiteral("    ") + text + kCrLf;
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Whether the entry a kept add puts back is on the server now, as its list was last read; and
// with what permission, for a member.
bool Listed(const Upload& u, QString* permission = nullptr) {
    try {
        const auto account = MailboxObjects::User(u.place, u.account);
        if (!account) return false;
        QString key = u.kind == Kind::ListMember ? u.name : u.values.value(2);
        if (u.kind != Kind::ListMember) return account->POP3Links()->Exists(key);
        if (!account->MlUsers()->Exists(key)) return false;
        if (permission) *permission = account->MlUsers()->Item(key)->Permissions();
        return true;
    } catch (const platform::com::ComError&) {
        return false;
    }
}

// Adds an entry a replacement took off the server again, unless the server holds it now
// (another administrator added it meanwhile, or the removal was never carried out). A member the
// server holds otherwise is replaced when `replace` says so (the administrator, told, chose the kept
// one): taken off and added as kept, a cut meanwhile keeping it again.
ServerResult AddAgain(ICommands& commands, const Upload& u, bool replace) {
    // The account is looked up among the domain's accounts, which a new login has not read.
    const ServerResult accounts = commands.UserList(u.place);
    if (accounts != ServerResult::Done) return accounts;
    const ServerResult listed = u.kind == Kind::ListMember ? commands.MLUserList(u.place, u.account)
                                                           : commands.PopLinkList(u.place, u.account);
    if (listed != ServerResult::Done) return listed;
    QString held;
    if (Listed(u, &held)) {
        if (!replace || u.kind != Kind::ListMember) return listed;
        Upload before = u;
        before.text = held;
        Replacing replacing(u, before);
        QString member = u.name;
        const ServerResult removed = replacing.Removed(commands.MLUserDelete(u.place, u.account, member));
        if (removed != ServerResult::Done) return removed;
        QString permission = u.text;
        member = u.name;
        return replacing.Added(commands.MLUserAdd(u.place, u.account, member, permission));
    }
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

// Writes one kept upload again through the facade, as the window that made it wrote it; over
// another version of an entry to add again only when `replace` says so.
ServerResult Write(ICommands& commands, const Upload& u, bool replace) {
    switch (u.kind) {
    case Kind::File:
        return commands.FileWrite(u.name, u.place, u.text);
    case Kind::MailProc:
        return commands.MProcSave(u.place, u.name, u.text);
    case Kind::CustomDomain:
        return commands.CustDomAdd(u.name, u.text);
    case Kind::CustomMailbox:
        return commands.cmdAliasAdd(u.place, u.name, u.text);
    case Kind::ListMember:
    case Kind::Pop3Link:
        return AddAgain(commands, u, replace);
    }
    return ServerResult::Failed;
}

// Tells, once, what the administrator is to know of the kept list's file.
void TellNotices(Store& store) {
    for (const QString& notice : store.TakeNotices())
        platform::ui::warning(notice);
}

// Two texts of a file alike but for how their lines end, and blank lines at the end.
QString Comparable(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// What the server holds of a kept entry's target now, against the kept copy.
enum class Now {
    AsLeft,    // as it was before the write, or empty or missing, as a cut leaves it: write it
    AsKept,    // what was kept: nothing to write
    Newer,     // something else, written since: only when the administrator says so
    Unread,    // it could not be read: nothing is written
    OwnerGone, // the domain or account it lies within is gone
    Lost,      // the connection went
};

// The writes of the offer's Yes, one entry after another.
class Rewrite {
public:
    Rewrite(QString server, Store& store, QList<Upload> kept)
        : server_(std::move(server)), store_(store), kept_(std::move(kept)), done_(kept_.size(), false),
          dropped_(kept_.size(), false) {}

    // The writes, and when the connection ends under them, what stays kept: in the loss warning,
    // or on its own when there was none (the administrator ended the wait).
    void Run();

private:
    void Work();
    // Drops entry `i` from the kept list as offered, and every older copy.
    void Drop(qsizetype i) {
        dropped_[i] = true;
        store_.ForgetExactly(server_, kept_[i]);
    }
    // Entry `i` stays kept for `why`: the server's answer to its write, if one came.
    void StaysKept(qsizetype i, Upload::Why why, const QString& answer);
    // What stays kept when the connection ends now; empty when nothing does.
    QString LossWords() const;
    ServerCall Call() const { return ServerCall().WithinBusyWork(); }
    // Reads the domains, and the accounts of `domain`, once each (again after ReadAgain).
    bool ReadDomains();
    bool ReadAccounts(const QString& domain);
    void ReadAgain() {
        domainsRead_ = false;
        accountsRead_.clear();
    }
    // The domain or account `u` lies within when it is gone: its name as the words give it.
    // Empty when it is there; `lost` set when the connection went.
    QString GoneOwner(const Upload& u, Owner* gone, bool* lost);
    // Drops every entry not dealt with yet that lies within `gone` and tells it in one box.
    void DropWithin(const Owner& gone, const QString& named);
    // What the server holds now of the target of `u`.
    Now Compare(const Upload& u);
    // Whether the administrator wants the kept copies of `newer` written over the server's.
    bool AskNewer(const QList<qsizetype>& newer) const;
    // Writes entry `i`; false when nothing more is to be written (Abort, a lost connection).
    bool WriteOne(qsizetype i);
    QList<qsizetype> newer_; // the entries the administrator chose to write over a newer version
    void TellNotWritten() const;

    QString server_;
    Store& store_;
    QList<Upload> kept_;
    QList<bool> done_;    // written, dropped, or left kept with a word
    QList<bool> dropped_; // no longer kept: written, dropped, or dealt with by another console
    bool domainsRead_ = false;
    QSet<QString> accountsRead_;
    QStringList unread_, refused_, stopped_;
    bool lost_ = false;
    bool securityWritten_ = false;
    QString keptNote_; // the words of what the write under way kept anew, once it is over
};

bool Rewrite::ReadDomains() {
    if (domainsRead_) return true;
    const CallAnswer answer = Call().Run([](ICommands& c) { return c.DomainList(); });
    if (answer.Lost()) lost_ = true;
    domainsRead_ = answer.Done();
    return domainsRead_;
}

bool Rewrite::ReadAccounts(const QString& domain) {
    if (accountsRead_.contains(domain.toLower())) return true;
    const CallAnswer answer = Call().Run([&](ICommands& c) { return c.UserList(domain); });
    if (answer.Lost()) lost_ = true;
    if (!answer.Done()) return false;
    accountsRead_.insert(domain.toLower());
    return true;
}

QString Rewrite::GoneOwner(const Upload& u, Owner* gone, bool* lost) {
    const Owner owner = OwnerOf(u);
    const bool domainsRead = !owner.domain.isEmpty() && ReadDomains();
    *lost = lost_;
    if (!domainsRead) return {};
    const auto server = ServerConnection::Current().Server();
    bool domainHeld = false;
    try {
        QString key = owner.domain;
        domainHeld = server && server->Domains()->Exists(key);
    } catch (const platform::com::ComError&) {
    }
    if (!domainHeld) {
        *gone = {owner.domain, {}};
        return CVCommands::DomainNamed(owner.domain);
    }
    const bool accountsRead = !owner.account.isEmpty() && ReadAccounts(owner.domain);
    *lost = lost_;
    if (!accountsRead || MailboxObjects::User(owner.domain, owner.account)) return {};
    *gone = owner;
    // Named by what was kept for it: members belong to a mailing list, POP3 links to a mailbox.
    QString kind = QStringLiteral("mailbox or mailing list");
    for (const Upload& v : std::as_const(kept_)) {
        const Owner o = OwnerOf(v);
        if (!SameName(o.domain, owner.domain) || !SameName(o.account, owner.account)) continue;
        if (v.kind == Kind::ListMember) kind = QStringLiteral("mailing list");
        if (v.kind == Kind::Pop3Link) kind = QStringLiteral("mailbox");
    }
    return QStringLiteral("The ") + kind + QLatin1Char(' ') + modGeneral::FromListKey(owner.account) +
           QLatin1Char('@') + modGeneral::FromListKey(owner.domain);
}

void Rewrite::DropWithin(const Owner& gone, const QString& named) {
    qsizetype dropped = 0;
    for (qsizetype j = 0; j < kept_.size(); ++j) {
        if (done_[j]) continue;
        const Owner o = OwnerOf(kept_[j]);
        if (!SameName(o.domain, gone.domain) ||
            (!gone.account.isEmpty() && !SameName(o.account, gone.account)))
            continue;
        done_[j] = true;
        Drop(j);
        ++dropped;
    }
    platform::ui::warning(NoLongerExists(named) +
                          (dropped == 1
                               ? QStringLiteral("\r\n\r\nThe console drops the entry it kept for it.")
                               : QStringLiteral("\r\n\r\nThe console drops the %1 entries it kept "
                                                "for it.")
                                     .arg(dropped)));
}

Now Rewrite::Compare(const Upload& u) {
    if (u.Readd()) {
        const CallAnswer accounts = Call().Run([&](ICommands& c) { return c.UserList(u.place); });
        if (accounts.Lost()) return Now::Lost;
        const CallAnswer listed = Call().Run([&](ICommands& c) {
            return u.kind == Kind::ListMember ? c.MLUserList(u.place, u.account)
                                              : c.PopLinkList(u.place, u.account);
        });
        if (listed.Lost()) return Now::Lost;
        if (listed.Gone()) return Now::OwnerGone;
        if (!accounts.Done() || !listed.Done()) return Now::Unread;
        QString permission;
        if (!Listed(u, &permission)) return Now::AsLeft;
        // A link's remote password cannot be read back: one for the same remote account is it.
        return u.kind == Kind::Pop3Link || SameName(permission, u.text) ? Now::AsKept : Now::Newer;
    }
    ServerFileCheck::Content now;
    CallAnswer answer;
    const auto server = ServerConnection::Current().Server();
    switch (u.kind) {
    case Kind::File:
        answer = ServerFileCheck::ReadFile(Call(), u.name, u.place, now);
        break;
    case Kind::MailProc:
        answer = Call().Run([&](ICommands& c) { return c.MProcGet(u.place, u.name, true); });
        if (answer.Done())
            if (const auto user = MailboxObjects::User(u.place, u.name)) now = user->MailProc();
        break;
    case Kind::CustomDomain:
        answer = Call().Run([](ICommands& c) { return c.CustDomList(); });
        try {
            QString key = u.name;
            if (answer.Done() && server->CustomDomains()->Exists(key)) {
                answer = Call().Run([&](ICommands& c) { return c.CustDomGet(u.name); });
                if (answer.Done()) now = server->CustomDomains()->Item(key)->MailProc();
            }
        } catch (const platform::com::ComError&) {
            return Now::Unread;
        }
        break;
    case Kind::CustomMailbox:
        answer = Call().Run([&](ICommands& c) { return c.CmdAliasList(u.place); });
        try {
            QString key = u.name;
            if (answer.Done() && server->Domains()->Item(u.place)->CmdAliases()->Exists(key)) {
                answer = Call().Run([&](ICommands& c) { return c.CmdAliasGet(u.place, u.name); });
                if (answer.Done())
                    now = server->Domains()->Item(u.place)->CmdAliases()->Item(key)->MailProc();
            }
        } catch (const platform::com::ComError&) {
            return Now::Unread;
        }
        break;
    case Kind::ListMember:
    case Kind::Pop3Link:
        break;
    }
    if (answer.Lost()) return Now::Lost;
    if (answer.Gone()) return Now::OwnerGone;
    if (!answer.Done()) return Now::Unread;
    if (now && Comparable(*now) == Comparable(u.text)) return Now::AsKept;
    // Empty or missing, as a cut leaves it; or as it was before the write.
    if (!now || Comparable(*now).isEmpty()) return Now::AsLeft;
    if (u.beforeKnown && u.before && Comparable(*u.before) == Comparable(*now)) return Now::AsLeft;
    return Now::Newer;
}

bool Rewrite::AskNewer(const QList<qsizetype>& newer) const {
    // A copy kept without what the server held before it (by an earlier version of the console, or
    // of a target this console had not read) cannot be told older or newer than the server's.
    QString listed, unknown;
    for (qsizetype i : newer) {
        const Upload& u = kept_[i];
        const QString when =
            u.kept > 0 ? QStringLiteral("kept ") +
                             QLocale().toString(QDateTime::fromMSecsSinceEpoch(u.kept), QLocale::ShortFormat)
                       : QStringLiteral("kept by an earlier version of the console");
        (u.beforeKnown || u.Readd() ? listed : unknown) +=
            Line(u.Shown() + QStringLiteral(" (") + when + QLatin1Char(')'));
    }
    QString text;
    if (!listed.isEmpty())
        text +=
            QStringLiteral("The server holds a newer version of the following than the copy the console "
                           "kept when the connection ended: it was saved there after the copy was kept (by "
                           "this or another console, or by another administrator).\r\n\r\n") +
            listed + kCrLf;
    if (!unknown.isEmpty())
        text += QStringLiteral("The server holds something other than the copy the console kept of the "
                               "following, and the console cannot tell which is newer: it did not note what "
                               "the server held when the copy was kept.\r\n\r\n") +
                unknown + kCrLf;
    text += unknown.isEmpty() ? QStringLiteral("Write the kept copies over the newer versions on the server?")
                              : QStringLiteral("Write the kept copies over what the server holds?");
    text += QStringLiteral("\r\n\r\nNo keeps what the server holds and discards the kept copies.");
    return platform::ui::msgBox(text, platform::ui::Buttons::YesNo, platform::ui::Icon::Exclamation,
                                QString(), 2) == platform::ui::Answer::Yes;
}

bool Rewrite::WriteOne(qsizetype i) {
    const Upload& u = kept_[i];
    done_[i] = true;
    const int ignored = UnexpectedReplies::ignored, aborted = UnexpectedReplies::aborted;
    GoneWords gone;
    const bool replace = newer_.contains(i);
    const CallAnswer answer = Call().Run([&](ICommands& commands) { return Write(commands, u, replace); });
    if (answer.Lost()) {
        // A file cut under its write is kept anew (Sending); an entry whose add went out stays kept
        // for the connection's end, whatever kept it before.
        if (u.Readd() && PartialSave::LastCallSent()) StaysKept(i, Upload::Why::Ended, {});
        // What the keep anew says, for the words told once the wait ended by the administrator is over.
        keptNote_ = TakeKeptNote();
        return false;
    }
    if (answer.Gone()) {
        // Its domain or account went meanwhile: read again, it is told with all kept within it.
        ReadAgain();
        Owner owner;
        bool lost = false;
        const QString named = GoneOwner(u, &owner, &lost);
        if (lost) return false;
        if (!named.isEmpty()) {
            done_[i] = false;
            DropWithin(owner, named);
            return true;
        }
        refused_ << u.Shown();
        StaysKept(i, Upload::Why::Refused, answer.reply);
        return true;
    }
    if (UnexpectedReplies::aborted != aborted) {
        // Abort: nothing more is written; what is left stays kept.
        refused_ << u.Shown();
        StaysKept(i, Upload::Why::Aborted, answer.reply);
        for (qsizetype j = i + 1; j < kept_.size(); ++j) {
            if (done_[j]) continue;
            stopped_ << kept_[j].Shown();
            StaysKept(j, Upload::Why::Aborted, {});
        }
        return false;
    }
    if (!answer.Done() || UnexpectedReplies::ignored != ignored) {
        refused_ << u.Shown();
        StaysKept(i, Upload::Why::Refused, answer.reply);
        return true;
    }
    // Taken: a file written drops its copy itself (Sending); an entry added again, or found there.
    dropped_[i] = true;
    if (u.Readd()) store_.ForgetExactly(server_, u);
    if (u.kind == Kind::File && SameName(u.name, Security::SecurityFileName)) securityWritten_ = true;
    return true;
}

void Rewrite::TellNotWritten() const {
    QString text;
    const auto part = [&](const QString& heading, const QStringList& shown) {
        if (shown.isEmpty()) return;
        text += (text.isEmpty() ? QString() : kCrLf) + heading + kCrLf + kCrLf;
        for (const QString& s : shown)
            text += Line(s);
    };
    part(QStringLiteral("The server did not take the following:"), refused_);
    part(QStringLiteral("Writing was stopped before the following:"), stopped_);
    part(QStringLiteral("The following could not be read from the server to see what it holds now, so they "
                        "were not written:"),
         unread_);
    if (text.isEmpty()) return;
    platform::ui::warning(text +
                          QStringLiteral("\r\nThey are still kept: the console offers them again when you "
                                         "next connect to this server."));
}

void Rewrite::StaysKept(qsizetype i, Upload::Why why, const QString& answer) {
    Upload u = kept_[i];
    u.why = why;
    u.answer = answer;
    store_.Restate(server_, u);
}

QString Rewrite::LossWords() const {
    QStringList still;
    for (qsizetype i = 0; i < kept_.size(); ++i)
        if (!dropped_[i]) still << QStringLiteral("    ") + kept_[i].Shown();
    if (still.isEmpty()) return {};
    // What the write under way was sending is kept anew, where it is told.
    return QStringLiteral("The connection to this server ended before the console had written again all it "
                          "kept for it. The following are still kept: the console offers them again when you "
                          "next connect to this server.\r\n\r\n") +
           still.join(kCrLf) + (keptNote_.isEmpty() ? UnderWayNote() : keptNote_);
}

void Rewrite::Run() {
    // What became of the writes under way is told here, in the loss warning, not by each write.
    const PartialSave::OwnReport ownReport;
    const LossNote note([this] { return LossWords(); });
    Work();
    if (ServerConnection::Current().IsConnected() || note.Told()) return;
    const QString words = LossWords();
    if (!words.isEmpty()) platform::ui::warning(words);
}

void Rewrite::Work() {
    // First what the server holds now of each: what lies within a domain or account that is gone
    // goes with it, what the server already holds as kept is dropped, and what it holds newer is
    // asked about, once, for all.
    QList<qsizetype> toWrite, newer;
    for (qsizetype i = 0; i < kept_.size(); ++i) {
        if (done_[i]) continue;
        // Written again or discarded by another console while the question was up.
        if (!store_.Holds(server_, kept_[i])) {
            done_[i] = dropped_[i] = true;
            continue;
        }
        // The facade's words for what it finds gone are left to this offer.
        GoneWords goneWords;
        Owner owner;
        bool lost = false;
        const QString named = GoneOwner(kept_[i], &owner, &lost);
        if (lost) return;
        if (!named.isEmpty()) {
            DropWithin(owner, named);
            continue;
        }
        switch (Compare(kept_[i])) {
        case Now::Lost:
            return;
        case Now::AsLeft:
            toWrite << i;
            break;
        case Now::AsKept:
            done_[i] = true;
            Drop(i);
            break;
        case Now::Newer:
            newer << i;
            break;
        case Now::Unread:
            done_[i] = true;
            unread_ << kept_[i].Shown();
            break;
        case Now::OwnerGone: {
            ReadAgain();
            const QString again = GoneOwner(kept_[i], &owner, &lost);
            if (lost) return;
            if (!again.isEmpty()) {
                DropWithin(owner, again);
            } else {
                done_[i] = true;
                unread_ << kept_[i].Shown();
            }
            break;
        }
        }
    }
    if (!newer.isEmpty()) {
        if (AskNewer(newer)) {
            newer_ = newer;
            toWrite << newer;
            std::sort(toWrite.begin(), toWrite.end());
        } else {
            for (qsizetype i : newer) {
                done_[i] = true;
                Drop(i);
            }
        }
    }
    for (qsizetype i : toWrite) {
        if (done_[i]) continue;
        if (!store_.Holds(server_, kept_[i])) {
            dropped_[i] = true;
            continue;
        }
        if (!WriteOne(i)) break;
    }
    if (!lost_ && ServerConnection::Current().IsConnected()) TellNotWritten();
    // The access security was read from the file before it was written again.
    if (securityWritten_ && modStartup::AccessSecurity) {
        modStartup::AccessSecurity->LoadSecurity();
        modGeneral::UpdateSecurityPanel();
    }
}

} // namespace

void OfferAfterLogin() {
    TakeKeptNote();
    const QString server = ConnectedServer();
    if (server.isEmpty()) return;
    Store& store = TheStore();
    const QList<Upload> kept = store.Kept(server);
    TellNotices(store);
    if (kept.isEmpty()) return;
    // Each entry in the words of why it is kept: the connection ended under it, or it was offered
    // before and not taken.
    QString files, entries, refused, aborted;
    bool anyFile = false, anyEntry = false, anyUnknown = false;
    for (const Upload& u : kept) {
        (u.Readd() ? anyEntry : anyFile) = true;
        anyUnknown = anyUnknown || (!u.Readd() && !u.beforeKnown);
        const QString answered =
            u.answer.isEmpty() ? QString()
                               : QStringLiteral(" (the server answered: ") + u.answer + QLatin1Char(')');
        switch (u.why) {
        case Upload::Why::Ended:
            (u.Readd() ? entries : files) += Line(u.Shown());
            break;
        case Upload::Why::Refused:
            refused += Line(u.Shown() + answered);
            break;
        case Upload::Why::Aborted:
            aborted += Line(u.Shown() + answered);
            break;
        }
    }
    QString question;
    if (!files.isEmpty())
        question +=
            QStringLiteral("The connection to this server ended while the console was writing the "
                           "following, so the server may now hold them empty or not at all:\r\n\r\n") +
            files + kCrLf;
    if (!entries.isEmpty())
        question += QStringLiteral("The connection to this server ended after the console had taken the "
                                   "following off the server to add them back as you changed them, so the "
                                   "server may now lack them:\r\n\r\n") +
                    entries + kCrLf;
    if (!refused.isEmpty())
        question += QStringLiteral("The server did not take the following when the console last wrote them "
                                   "again:\r\n\r\n") +
                    refused + kCrLf;
    if (!aborted.isEmpty())
        question += QStringLiteral("You chose Abort when the console last wrote the following again, so the "
                                   "server did not take them or did not say it did:\r\n\r\n") +
                    aborted + kCrLf;
    const bool both = anyFile && anyEntry;
    const platform::ui::Answer answer = platform::ui::msgBox(
        question +
            (both ? QStringLiteral("Write and add them again now?\r\n\r\nYes writes and adds each that the "
                                   "server holds as the connection left it")
             : !anyFile ? QStringLiteral("Add them again now?\r\n\r\nYes adds those the server lacks now")
                        : QStringLiteral("Write them again now?\r\n\r\nYes writes each that the server "
                                         "holds as the connection left it")) +
            QStringLiteral("; where the server holds a newer version") +
            (anyUnknown ? QStringLiteral(", or one the console cannot tell older or newer than the kept copy")
                        : QString()) +
            QStringLiteral(
                ", the console asks first. No discards what was kept. Cancel asks again at the next "
                "connection."),
        platform::ui::Buttons::YesNoCancel, platform::ui::Icon::Question);
    if (answer == platform::ui::Answer::Cancel) return;
    if (answer == platform::ui::Answer::No) {
        // Only what was offered: what another console kept meanwhile is offered at the next login.
        for (const Upload& u : kept)
            store.ForgetExactly(server, u);
        return TellNotices(store);
    }
    Rewrite(server, store, kept).Run();
    TellNotices(store);
}

} // namespace UnsentUploads
