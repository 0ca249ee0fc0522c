/*
 * Answers the commands on domains, mailboxes, external aliases and files by reading and changing
 * the ServerState of the session, together with the server's file tree. A handler gets the parsed
 * line, turns down bad input with one of the known failure lines, and otherwise returns OK or a
 * list. The two upload commands work in two steps: the handler settles the target path and returns
 * the go-ahead, and storeFile runs once the data has come. FakeCorvane holds its state lock around
 * both steps, so nothing here locks, and nothing here may call a FakeCorvane method that takes
 * that lock. Pointers into the lists last only until the list changes.
 */
#include "AccountHandlers.h"

#include "CommandTable.h"
#include "FakeCorvane.h"
#include "HandlerSupport.h"
#include "MailboxChildHandlers.h"
#include "ReplyCatalog.h"
#include "ServerFiles.h"
#include "ServerObjectHandlers.h"

#include <QRegularExpression>
#include <variant>

namespace twtest {

namespace {

using namespace handlers;

// The variables a new mailbox gets from a fresh server's userdef.tab.
QList<FakeVariable> defaultVariables() {
    // Only userAdd hands these out. A mailbox that a test makes with AccountData::addMailbox
    // starts without variables.
    return {{QStringLiteral("RealName"), QStringLiteral("??")},
            {QStringLiteral("HomePage"), QStringLiteral("??")},
            {QStringLiteral("Address"), QStringLiteral("??")},
            {QStringLiteral("Telephone"), QStringLiteral("??")},
            {QStringLiteral("MaxMBSize"), QStringLiteral("10000")},
            {QStringLiteral("SmtpPerms"), QStringLiteral("MR")},
            {QStringLiteral("ReceiveEnable"), QStringLiteral("1")},
            {QStringLiteral("PopEnable"), QStringLiteral("1")}};
}

// Gives a server path with backslashes, such as \domains\a.example\joe\mailproc.tab, not a path of
// the local file system.
QString mailProcFile(const QString& domain, const QString& mailbox) {
    return mailboxFolder(domain, mailbox) + QStringLiteral("\\mailproc.tab");
}

// An upload without lines deletes the file; otherwise the file is written.
Reply storeFile(Session& session, const QString& path, const QByteArray& data) {
    // Empty data has two sources: an upload whose first line is the closing ".", and a connection
    // that ended in mid-upload. An upload of one blank line is not empty, since it arrives here as
    // a single LF, and is written as a file.
    if (data.isEmpty()) {
        serverfiles::remove(session.state(), path);
        return Reply::text(okReply());
    }
    if (!serverfiles::write(session.state(), path, data)) return known(session, Known::CannotOpenFile);
    return Reply::text(okReply());
}

// The predicate sees the local address, "name@domain". An alias goes when the mailbox it leads to
// goes; its remote side plays no part.
void dropExternalAliasesOf(AccountData& data, const std::function<bool(const QString& local)>& gone) {
    data.externalAliases.removeIf([&](const FakeExternalAlias& a) { return gone(a.local); });
}

Reply domainList(Session& session, const Request& request) {
    const Filter filter(fieldText(request, 1));
    // A filter that matches nothing gives a list without data lines, not a failure.
    QList<QByteArray> lines;
    for (const FakeDomain& d : session.state().accounts.domains)
        if (filter.matches(d.name)) lines << quoted(d.name);
    return list(lines);
}

Reply domainAdd(Session& session, const Request& request) {
    // The command word counts as a field, so 2 stands for DOMAINADD and one name. The counts in
    // the other handlers work the same way.
    if (request.fields.size() != 2) return known(session, Known::BadSyntax);
    // The server keeps domain names in lower case.
    const QString name = fieldText(request, 1).toLower();
    AccountData& data = session.state().accounts;
    // The server takes any domain name that can name its folder ("bad_domain!" included); the
    // console checks names before it sends them.
    if (!validFolderName(name)) return known(session, Known::BadName);
    // From 1.25 on the server words this refusal without the word "Domain".
    if (data.domain(name))
        return known(session, editionNumber(session.state().edition) >= 125 ? Known::AlreadyExist
                                                                            : Known::DomainExists);
    // Both folders are made only after every check has passed, so a refused name leaves nothing
    // behind. The names are built from the lower-case form.
    data.domains.append({name, {}});
    serverfiles::makeFolder(session.state(), QStringLiteral("\\domains\\") + name);
    serverfiles::makeFolder(session.state(), QStringLiteral("\\cmdaliases\\") + name);
    return Reply::text(okReply());
}

Reply domainDel(Session& session, const Request& request) {
    if (request.fields.size() != 2) return known(session, Known::BadSyntax);
    const QString name = fieldText(request, 1);
    AccountData& data = session.state().accounts;
    FakeDomain* d = data.domain(name);
    if (!d) return known(session, Known::Pop3DomainNotHandled);
    // Folder and suffix are copied now because d points into the list and is no longer valid after
    // the removal below.
    const QString folder = QStringLiteral("\\domains\\") + d->name;
    const QString suffix = QLatin1Char('@') + d->name;
    data.domains.removeIf(
        [&](const FakeDomain& x) { return x.name.compare(name, Qt::CaseInsensitive) == 0; });
    dropExternalAliasesOf(data,
                          [&](const QString& local) { return local.endsWith(suffix, Qt::CaseInsensitive); });
    // The domain's aliases go with it.
    session.state().objects.domainAliases.removeIf(
        [&](const FakeDomainAlias& a) { return a.domain.compare(name, Qt::CaseInsensitive) == 0; });
    serverfiles::removeFolder(session.state(), folder);
    serverfiles::removeFolder(session.state(), QStringLiteral("\\cmdaliases\\") + name);
    return Reply::text(okReply());
}

Reply userList(Session& session, const Request& request) {
    // Both filters may be left off; only surplus fields are refused.
    if (request.fields.size() > 3) return known(session, Known::BadSyntax);
    const QString domainFilter = fieldText(request, 1);
    const QString userFilter = fieldText(request, 2);
    AccountData& data = session.state().accounts;
    // A domain the server does not have lists no mailboxes; it is no failure.
    const Filter domains(domainFilter), users(userFilter);
    // Lines come grouped by domain, in the order the domains were made, and within a domain in the
    // order of its mailboxes.
    QList<QByteArray> lines;
    for (const FakeDomain& d : data.domains) {
        if (!domains.matches(d.name)) continue;
        for (const FakeMailbox& m : d.mailboxes)
            if (users.matches(m.name))
                lines << quoted(d.name) + '\t' + quoted(m.name) + '\t' + quoted(m.password) + '\t' +
                             quoted(m.type);
    }
    return list(lines);
}

Reply userAdd(Session& session, const Request& request) {
    // The fields are the command, domain, mailbox, password and type.
    if (request.fields.size() != 5) return known(session, Known::BadSyntax);
    const QString domain = fieldText(request, 1);
    const QString name = fieldText(request, 2);
    const QString type = fieldText(request, 4);
    AccountData& data = session.state().accounts;
    FakeDomain* d = data.domain(domain);
    if (!d) return known(session, Known::Pop3DomainNotHandled);
    // The type is compared exactly, so "u" is refused. The order of the checks decides which
    // failure a doubly wrong command gets: an unknown domain is reported before a bad type, and a
    // bad type before a bad name.
    if (type != QLatin1String("U") && type != QLatin1String("M")) return known(session, Known::BadSyntax);
    if (!validName(name)) return known(session, Known::BadName);
    if (d->mailbox(name)) return known(session, Known::UserExists);
    d->mailboxes.append({name, fieldText(request, 3), type});
    // The reference is taken after the append, so that the variables go into the stored mailbox
    // and not into a copy. Nothing may be added to the list while it is in use.
    FakeMailbox& made = d->mailboxes.last();
    made.variables = defaultVariables();
    // The path uses the domain's stored spelling, so it does not depend on the letter case the
    // client sent.
    serverfiles::makeMailStore(session.state(), d->name, name);
    if (!saveVariables(session.state(), d->name, made)) return known(session, Known::CannotOpenFile);
    return Reply::text(okReply());
}

Reply userDel(Session& session, const Request& request) {
    if (request.fields.size() != 3) return known(session, Known::BadSyntax);
    AccountData& data = session.state().accounts;
    FakeDomain* d = data.domain(fieldText(request, 1));
    // An unknown domain is worded differently here than in USERADD and USERPASSWD, which answer
    // Pop3DomainNotHandled. Sharing one lookup between them would lose that difference.
    if (!d) return known(session, Known::DomainNotFound);
    const QString name = fieldText(request, 2);
    FakeMailbox* m = d->mailbox(name);
    if (!m) return known(session, Known::UserNotFound);
    // The address and the folder are worked out while m is still valid; the removal below
    // invalidates it.
    const QString local = m->name + QLatin1Char('@') + d->name;
    const QString folder = mailboxFolder(d->name, m->name);
    d->mailboxes.removeIf(
        [&](const FakeMailbox& x) { return x.name.compare(name, Qt::CaseInsensitive) == 0; });
    // The whole address is compared, so aliases of the domain's other mailboxes stay.
    dropExternalAliasesOf(data, [&](const QString& l) { return l.compare(local, Qt::CaseInsensitive) == 0; });
    serverfiles::removeFolder(session.state(), folder);
    return Reply::text(okReply());
}

Reply userPasswd(Session& session, const Request& request) {
    if (request.fields.size() != 4) return known(session, Known::BadSyntax);
    // A real server first asks whether it handles the domain, then looks the account up in its
    // TAB file.
    auto found = accountOf(session, request, {Known::Pop3DomainNotHandled, Known::RecordNotFound});
    // The lookup yields either the mailbox or the finished failure line, which is passed on as it
    // is.
    if (auto* r = std::get_if<Reply>(&found)) return *r;
    // Only the account in memory changes; no file is written for a new password.
    std::get<FakeMailbox*>(found)->password = fieldText(request, 3);
    return Reply::text(okReply());
}

// Lines of the remote domain, the remote name, the local domain and the local name.
Reply exAliasList(Session& session, const Request& request) {
    if (request.fields.size() != 2) return known(session, Known::BadSyntax);
    const Filter filter(fieldText(request, 1));
    QList<QByteArray> lines;
    for (const FakeExternalAlias& a : session.state().accounts.externalAliases) {
        // The filter looks at the local address, although each line lists the remote side first.
        if (!filter.matches(a.local)) continue;
        const QStringList remote = a.remote.split(QLatin1Char('@'));
        const QStringList local = a.local.split(QLatin1Char('@'));
        lines << quoted(remote.value(1)) + '\t' + quoted(remote.value(0)) + '\t' + quoted(local.value(1)) +
                     '\t' + quoted(local.value(0));
    }
    return list(lines);
}

Reply exAliasAdd(Session& session, const Request& request) {
    if (request.fields.size() != 3) return known(session, Known::BadSyntax);
    // The command names the local address first, while FakeExternalAlias holds the remote one
    // first; the append below swaps them.
    const QString local = fieldText(request, 1);
    const QString remote = fieldText(request, 2);
    AccountData& data = session.state().accounts;
    if (!validAddress(local) || !validAddress(remote)) return known(session, Known::BadEmailAddress);
    // A real server keeps it for any mailbox named, one it does not have too.
    for (const FakeExternalAlias& a : data.externalAliases)
        if (a.remote.compare(remote, Qt::CaseInsensitive) == 0)
            return known(session, Known::ExternalAliasExists);
    data.externalAliases.append({remote, local});
    return Reply::text(okReply());
}

Reply exAliasDel(Session& session, const Request& request) {
    if (request.fields.size() != 2) return known(session, Known::BadSyntax);
    const QString remote = fieldText(request, 1);
    AccountData& data = session.state().accounts;
    // The remote address alone identifies an alias, because EXALIASADD allows each one only once.
    // A local mailbox may have several.
    const qsizetype removed = data.externalAliases.removeIf(
        [&](const FakeExternalAlias& a) { return a.remote.compare(remote, Qt::CaseInsensitive) == 0; });
    if (removed == 0) return known(session, Known::ExternalAliasNotFound);
    return Reply::text(okReply());
}

// A configuration file's path; the server takes both separators in it, as in a listed folder
// ("/filters\spam.tab" is spam.tab of the filters folder).
QString cfgFilePath(const Request& request) {
    QString path = fieldText(request, 1);
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return path;
}

// A path that climbs out of the server's root.
bool climbsOut(const QString& path) {
    // Whole path parts are compared: \domains\..\x is caught, while a name such as a..b is not.
    // The path must already have its slashes turned into backslashes, as cfgFilePath does.
    return path.split(QLatin1Char('\\')).contains(QLatin1String(".."));
}

Reply cfgFileGet(Session& session, const Request& request) {
    if (request.fields.size() != 2) return known(session, Known::BadSyntax);
    const QString path = cfgFilePath(request);
    if (climbsOut(path)) return known(session, Known::RelativePathSyntax);
    const auto data = serverfiles::read(session.state(), path);
    if (!data) return known(session, Known::CannotOpenFile);
    return listed(dataReply(*data));
}

Reply cfgFileSet(Session& session, const Request& request) {
    if (request.fields.size() != 2) return known(session, Known::BadSyntax);
    const QString path = cfgFilePath(request);
    // A path without a local counterpart is refused before the go-ahead, so the client is never
    // asked for data that has no place.
    if (serverfiles::localPath(session.state(), path).isEmpty()) return known(session, Known::CannotOpenFile);
    // The server makes no folder: a file in the folder of a domain or account that is gone (deleted
    // with its folder) cannot be created.
    const QStringList folders = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    // \domains\a.example\x.tab has three parts, so only the domain must exist.
    // \domains\a.example\joe\mailproc.tab has four, so the mailbox joe must exist too. Shorter
    // paths and other folders are not checked here.
    if (folders.size() >= 3 && folders[0].compare(QLatin1String("domains"), Qt::CaseInsensitive) == 0) {
        AccountData& accounts = session.state().accounts;
        if (!accounts.domain(folders[1]) ||
            (folders.size() >= 4 && !accounts.mailbox(folders[1], folders[2])))
            return known(session, Known::CannotCreateFile);
    }
    // The path is captured by value because the function runs after this handler has returned. The
    // checks above are not repeated then.
    return takeUpload(session, request,
                      [path](Session& s, const QByteArray& data) { return storeFile(s, path, data); });
}

// The mail-processing file of the mailbox named by fields 1 and 2, or the failure line to answer
// (a domain the server does not handle, a mailbox not in its TAB file).
std::variant<QString, Reply> mailProcFileOf(Session& session, const Request& request) {
    if (request.fields.size() != 3) return known(session, Known::BadSyntax);
    auto found = accountOf(session, request, {Known::Pop3DomainNotHandled, Known::RecordNotFound});
    if (auto* r = std::get_if<Reply>(&found)) return *r;
    // The account was found, so its domain exists and d is not null. The path is built from the
    // stored names, not from the spelling in the request.
    const FakeDomain* d = session.state().accounts.domain(fieldText(request, 1));
    return mailProcFile(d->name, std::get<FakeMailbox*>(found)->name);
}

Reply userGetMProc(Session& session, const Request& request) {
    const auto path = mailProcFileOf(session, request);
    if (const auto* failure = std::get_if<Reply>(&path)) return *failure;
    // A mailbox without the file gets a failure of its own here, where CFGFILEGET would answer
    // CannotOpenFile for the same file.
    const auto data = serverfiles::read(session.state(), std::get<QString>(path));
    if (!data) return known(session, Known::MProcMissing);
    return listed(dataReply(*data));
}

Reply userSetMProc(Session& session, const Request& request) {
    const auto path = mailProcFileOf(session, request);
    if (const auto* failure = std::get_if<Reply>(&path)) return *failure;
    // Field count, domain and mailbox are settled before the go-ahead; only the writing waits for
    // the data.
    return takeUpload(session, request, [file = std::get<QString>(path)](Session& s, const QByteArray& data) {
        return storeFile(s, file, data);
    });
}

} // namespace

// Each call replaces the handler that the command table installed for the same command. The two
// installers at the end run last, so theirs would win if a command were named twice.
void installAccountHandlers(FakeCorvane& server) {
    server.setHandler("DOMAINLIST", domainList);
    server.setHandler("DOMAINADD", domainAdd);
    server.setHandler("DOMAINDEL", domainDel);
    server.setHandler("USERLIST", userList);
    server.setHandler("USERADD", userAdd);
    server.setHandler("USERDEL", userDel);
    server.setHandler("USERPASSWD", userPasswd);
    server.setHandler("EXALIASLIST", exAliasList);
    server.setHandler("EXALIASADD", exAliasAdd);
    server.setHandler("EXALIASDEL", exAliasDel);
    server.setHandler("CFGFILEGET", cfgFileGet);
    server.setHandler("CFGFILESET", cfgFileSet);
    server.setHandler("USERGETMPROC", userGetMProc);
    server.setHandler("USERSETMPROC", userSetMProc);
    installMailboxChildHandlers(server);
    installServerObjectHandlers(server);
}

} // namespace twtest
