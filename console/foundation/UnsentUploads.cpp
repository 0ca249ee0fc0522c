#include "UnsentUploads.h"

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
#include "platform/shell/Shell.h"
#include "platform/ui/Dialogs.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <utility>

namespace UnsentUploads {

namespace {

using Kind = Upload::Kind;

struct Entry {
    QString server;
    Upload upload;
};

// The files that hold passwords: kept for the session, never written to the disk.
bool HoldsSecrets(const Upload& u) {
    if (u.kind == Kind::Pop3Link) return true; // its remote password
    if (u.kind != Kind::File) return false;
    for (const QString& name : {QStringLiteral("ctrlaccounts.tab"), QStringLiteral("smtpauth.tab"),
                                QStringLiteral("smtpextauth.tab"), Security::SecurityFileName})
        if (u.name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QJsonObject ToJson(const Entry& e) {
    return {{QStringLiteral("server"), e.server},
            {QStringLiteral("kind"), int(e.upload.kind)},
            {QStringLiteral("name"), e.upload.name},
            {QStringLiteral("place"), e.upload.place},
            {QStringLiteral("text"), e.upload.text},
            {QStringLiteral("account"), e.upload.account},
            {QStringLiteral("values"), QJsonArray::fromStringList(e.upload.values)}};
}

QList<Entry> Read(const QString& path) {
    QList<Entry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return entries;
    for (const QJsonValue& v : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonObject o = v.toObject();
        const int kind = o.value(QStringLiteral("kind")).toInt(-1);
        const QString server = o.value(QStringLiteral("server")).toString();
        if (kind < int(Kind::File) || kind > int(Kind::Pop3Link) || server.isEmpty()) continue;
        Upload upload{Kind(kind),
                      o.value(QStringLiteral("name")).toString(),
                      o.value(QStringLiteral("place")).toString(),
                      o.value(QStringLiteral("text")).toString(),
                      o.value(QStringLiteral("account")).toString(),
                      {}};
        for (const QJsonValue& value : o.value(QStringLiteral("values")).toArray())
            upload.values << value.toString();
        entries.append({server, upload});
    }
    return entries;
}

// The kept uploads of the user whose data folder holds FileName(): read from the file at the
// first use, and again should the folder change (a test's own folder).
struct Store {
    QString file;
    bool read = false;
    QList<Entry> entries;

    void Save() const {
        QJsonArray array;
        for (const Entry& e : entries)
            if (!HoldsSecrets(e.upload)) array.append(ToJson(e));
        if (array.isEmpty()) {
            QFile::remove(file);
            return;
        }
        // A file that cannot be written leaves the uploads kept for the session.
        platform::shell::replaceFile(file, QJsonDocument(array).toJson(QJsonDocument::Compact), true);
    }
};

Store& TheStore() {
    static Store store;
    const QString file = FileName();
    if (!store.read || store.file != file) {
        store.file = file;
        store.entries = Read(file);
        store.read = true;
    }
    return store;
}

void Forget(const QString& server, const Upload& upload) {
    Store& store = TheStore();
    if (store.entries.removeIf(
            [&](const Entry& e) { return e.server == server && e.upload.SameTarget(upload); }) > 0)
        store.Save();
}

void Keep(const QString& server, const Upload& upload) {
    Store& store = TheStore();
    store.entries.removeIf([&](const Entry& e) { return e.server == server && e.upload.SameTarget(upload); });
    store.entries.append({server, upload});
    store.Save();
}

bool cut = false;               // an upload was cut while a PartialSave recorded the save
bool uploading = false;         // an upload is being sent
bool keptAdd = false;           // a replacement kept its add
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

Replacing::Replacing(Upload add) : server_(ConnectedServer()), add_(std::move(add)), outer_(replacing) {
    replacing = this;
}

Replacing::~Replacing() {
    replacing = outer_;
}

bool Replacing::EntryMayBeOff() const {
    return pending_ || (removing_ && PartialSave::LastCallSent());
}

ServerResult Replacing::Removed(ServerResult result) {
    removing_ = false;
    // A removal answered Lost after its command went out may have been carried out: nothing more
    // is sent, and the entry may stay off the server.
    pending_ = result == ServerResult::Done || (result == ServerResult::Lost && PartialSave::LastCallSent());
    if (result == ServerResult::Lost && pending_ && !server_.isEmpty()) {
        Keep(server_, add_);
        keptAdd = true;
    }
    return result;
}

ServerResult Replacing::Added(ServerResult result) {
    return Added(add_, result);
}

ServerResult Replacing::Added(const Upload& add, ServerResult result) {
    if (!pending_ || server_.isEmpty()) return result;
    if (result == ServerResult::Done) {
        pending_ = false;
        Forget(server_, add_);
        Forget(server_, add);
    } else if (result == ServerResult::Lost) {
        // Whether or not its command went out, the entry may now be off the server.
        pending_ = false;
        Keep(server_, add);
        keptAdd = true;
    }
    return result;
}

Sending::Sending(Upload upload, bool removes)
    : server_(ConnectedServer()), upload_(std::move(upload)), removes_(removes), outer_(uploading),
      // A removal is named by the facade's own change.
      lone_(removes ? QString() : upload_.Shown()) {
    if (!removes_) uploading = true;
}

Sending::~Sending() {
    uploading = outer_;
}

ServerResult Sending::operator()(ServerResult result) {
    if (server_.isEmpty()) return result;
    if (result == ServerResult::Done || (removes_ && result == ServerResult::Lost)) Forget(server_, upload_);
    if (result != ServerResult::Lost || removes_) return result;
    // A write that never went out left the file on the server as it was.
    if (PartialSave::LastCallSent()) {
        Keep(server_, upload_);
        cut = true; // the report of its save says it, or its own
    }
    return lone_(result);
}

bool UploadUnderWay() {
    return uploading;
}

bool ReplacementUnderWay() {
    return replacing && replacing->EntryMayBeOff();
}

bool TakeKeptAdd() {
    return std::exchange(keptAdd, false);
}

QString AddAgainNote() {
    return QStringLiteral(
        "\r\n\r\nWhat was taken off the server to be added back may now be missing there. It is kept: "
        "the console offers to add it again when you next connect to this server.");
}

bool TakeCut() {
    const bool was = cut;
    cut = false;
    return was;
}

QString CutNote() {
    return QStringLiteral(
        "\r\n\r\nA file the server was receiving may now be empty or missing on the server. "
        "What you wrote is kept: the console offers to write it again when you next "
        "connect to this server.");
}

QList<Upload> Kept(const QString& server) {
    QList<Upload> uploads;
    for (const Entry& e : TheStore().entries)
        if (e.server == server) uploads.append(e.upload);
    return uploads;
}

QString ConnectedServer() {
    const auto server = ServerConnection::Current().Server();
    if (!server || server->PortStatus() != cvcomm121::PortConnected) return {};
    return server->Address().toLower() + QLatin1Char(':') + QString::number(server->Port());
}

void OfferAfterLogin() {
    cut = false;
    keptAdd = false;
    const QString server = ConnectedServer();
    if (server.isEmpty()) return;
    const QList<Upload> kept = Kept(server);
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
        for (const Upload& u : kept)
            Forget(server, u);
        return;
    }
    bool securityWritten = false;
    for (const Upload& u : kept) {
        // Each write that works drops its upload from the store (Sending); a refused one was told
        // and stays kept, and after a lost connection nothing more is sent. The writes are one
        // piece of work, made one after another.
        const ServerResult result =
            ServerCall().WithinBusyWork().Run([&](ICommands& commands) { return Write(commands, u); }).result;
        if (result == ServerResult::Lost) return;
        // An entry added again, or found on the server, is no longer kept.
        if (result == ServerResult::Done && u.Readd()) Forget(server, u);
        if (result == ServerResult::Done && u.kind == Kind::File &&
            u.name.compare(Security::SecurityFileName, Qt::CaseInsensitive) == 0)
            securityWritten = true;
    }
    // The access security was read from the file before it was written again.
    if (securityWritten && modStartup::AccessSecurity) {
        modStartup::AccessSecurity->LoadSecurity();
        modGeneral::UpdateSecurityPanel();
    }
}

QString FileName() {
    return platform::shell::specialFolder(platform::shell::folder::AppData) +
           QStringLiteral("/Varnholt/Tarnwick/unsent.json");
}

} // namespace UnsentUploads
