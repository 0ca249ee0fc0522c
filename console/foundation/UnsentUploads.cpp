#include "UnsentUploads.h"

#include "UnsentStore.h"

#include "PartialSave.h"
#include "ServerConnection.h"
#include "modGeneral.h"

#include "cvcomm121/IZARivovi.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Dialogs.h"

#include <map>
#include <memory>
#include <utility>

namespace UnsentUploads {

Store& TheStore() {
    static std::map<QString, std::unique_ptr<Store>> stores;
    const QString file = FileName();
    std::unique_ptr<Store>& store = stores[file];
    if (!store) store = std::make_unique<Store>(file);
    return *store;
}

namespace {

using Kind = Upload::Kind;

void Forget(const QString& server, const Upload& upload) {
    TheStore().Forget(server, upload);
}

Keeping Keep(const QString& server, const Upload& upload) {
    return TheStore().Keep(server, upload);
}

// What the server held of a target as this console last read or wrote it, per server.
struct HeldCopy {
    QString server;
    Upload target;
    std::optional<QString> text;
};
QList<HeldCopy> heldCopies;

QString keptNote;               // the words of the keeps no report has taken yet
Sending* sending = nullptr;     // the innermost upload under way
Replacing* replacing = nullptr; // the innermost replacement under way

} // namespace

namespace {

const QString kMailProcFile = QStringLiteral("mailproc.tab");

// The folders of a file's place on the server ("domains\\example.com" or "/domains/example.com").
QStringList Folders(const QString& place) {
    return QString(place)
        .replace(QLatin1Char('/'), QLatin1Char('\\'))
        .split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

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
        const QStringList folders = Folders(place);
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

Owner OwnerOf(const Upload& u) {
    switch (u.kind) {
    case Kind::File: {
        const QStringList folders = Folders(u.place);
        const auto is = [&](const char* name) {
            return folders.value(0).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
        };
        if (folders.size() >= 2 && is("domains")) return {folders[1], folders.value(2)};
        if (folders.size() >= 2 && is("cmdaliases")) return {folders[1], {}};
        return {};
    }
    case Kind::MailProc:
        return {u.place, u.name};
    case Kind::CustomMailbox:
        return {u.place, {}};
    case Kind::ListMember:
    case Kind::Pop3Link:
        return {u.place, u.account};
    case Kind::CustomDomain:
        break;
    }
    return {};
}

void NoteHeld(const Upload& target, const std::optional<QString>& text) {
    const QString server = ConnectedServer();
    if (server.isEmpty() || target.Readd()) return;
    heldCopies.removeIf([&](const HeldCopy& c) { return c.server == server && c.target.SameTarget(target); });
    heldCopies << HeldCopy{server, target, text};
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
    ignored_ = UnexpectedReplies::ignored;
    // A removal answered Lost after its command went out may have been carried out: nothing more
    // is sent, and the entry may stay off the server.
    pending_ = result == ServerResult::Done || (result == ServerResult::Lost && PartialSave::LastCallSent());
    if (result == ServerResult::Lost && pending_) KeepNow();
    return result;
}

ServerResult Replacing::Added(ServerResult result) {
    if (!pending_ || server_.isEmpty()) return result;
    // An add let pass with Ignore may not have been carried out: what is kept for it stays.
    if (result == ServerResult::Done && UnexpectedReplies::ignored != ignored_) return result;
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
      ignored_(UnexpectedReplies::ignored),
      // A removal is named by the facade's own change.
      lone_(removes ? QString() : upload_.Shown()) {
    sending = this;
    for (const HeldCopy& c : std::as_const(heldCopies)) {
        if (c.server != server_ || !c.target.SameTarget(upload_)) continue;
        upload_.beforeKnown = true;
        upload_.before = c.text;
    }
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
    // Done after Ignore: the server never said it took the file, so nothing kept for it goes.
    const bool taken = result == ServerResult::Done && UnexpectedReplies::ignored == ignored_;
    if (taken || (removes_ && result == ServerResult::Lost)) Forget(server_, upload_);
    if (taken) NoteHeld(upload_, removes_ ? std::nullopt : std::optional<QString>(upload_.text));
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

void TryAgain() {
    TheStore().TryAgain();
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
