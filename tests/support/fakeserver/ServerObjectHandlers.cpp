#include "ServerObjectHandlers.h"

#include "CommandTable.h"
#include "FakeCorvane.h"
#include "HandlerSupport.h"
#include "ReplyCatalog.h"
#include "ServerFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <optional>

namespace twtest {

namespace {

using namespace handlers;

// A name that also stands in a path below the root: never "." or "..".
bool validPathName(const QString& name) {
    return validName(name) && name != QLatin1String(".") && name != QLatin1String("..");
}

QStringList sortedEntries(const QString& dir, QDir::Filters filters) {
    QStringList names = QDir(dir).entryList(filters | QDir::NoDotAndDotDot | QDir::Hidden);
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

// --- frozen messages -------------------------------------------------------------------------

QString spoolPath(const QString& lev0, const QString& lev1, const char* folder, const QString& file) {
    return QStringLiteral("\\spool\\%1\\%2\\%3\\%4").arg(lev0, lev1, QLatin1String(folder), file);
}

// The local file of a frozen message; empty when it does not exist.
QString frozenFile(ServerState& state, const Request& request) {
    const QString local = serverfiles::localPath(
        state, spoolPath(fieldText(request, 1), fieldText(request, 2), "froz", fieldText(request, 3)));
    return !local.isEmpty() && QFileInfo(local).isFile() ? local : QString();
}

// The envelope lines of a frozen message file, up to "<<MAIL-DATA>>".
void readEnvelope(const QString& path, QString& from, QString& to) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line == "<<MAIL-DATA>>") break;
        if (line.startsWith("MAIL FROM:"))
            from = text(line.mid(10).trimmed());
        else if (line.startsWith("RCPT TO:") && to.isEmpty())
            to = text(line.mid(8).trimmed());
    }
}

// The try count the server lists: 1 once the message has a log, else 0.
int tryCount(ServerState& state, const QString& lev0, const QString& lev1, const QString& file) {
    return serverfiles::read(state, spoolPath(lev0, lev1, "slog", file)).has_value() ? 1 : 0;
}

// When the server last looked at the message: the "[PeekTime]" line of its log, in seconds since
// 1970, written as UTC. A message without one shows the time of its file.
QString peekTime(ServerState& state, const QString& lev0, const QString& lev1, const QString& file,
                 const QFileInfo& info) {
    const auto log = serverfiles::read(state, spoolPath(lev0, lev1, "slog", file));
    for (const QByteArray& line : log.value_or(QByteArray()).split('\n')) {
        if (!line.startsWith("[PeekTime] ")) continue;
        bool number = false;
        const qint64 seconds = line.mid(11).trimmed().toLongLong(&number);
        if (number)
            return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc())
                .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    return info.lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Nine fields: the file, the two folder levels, sender, recipient, time, size, the try count and
// the queue folder.
Reply frozList(Session& session, const Request& request) {
    if (request.fields.size() != 1) return known(session, Known::BadSyntax);
    QList<QByteArray> lines;
    const QString spool = serverfiles::localPath(session.state(), QStringLiteral("\\spool"));
    for (const QString& lev0 : sortedEntries(spool, QDir::Dirs)) {
        for (const QString& lev1 : sortedEntries(spool + u'/' + lev0, QDir::Dirs)) {
            const QString frozen = spool + u'/' + lev0 + u'/' + lev1 + QStringLiteral("/froz");
            for (const QString& file : sortedEntries(frozen, QDir::Files)) {
                const QFileInfo info(frozen + u'/' + file);
                QString from, to;
                readEnvelope(info.filePath(), from, to);
                lines << quoted(file) + '\t' + quoted(lev0) + '\t' + quoted(lev1) + '\t' + quoted(from) +
                             '\t' + quoted(to) + '\t' +
                             quoted(peekTime(session.state(), lev0, lev1, file, info)) + '\t' +
                             quoted(QString::number(info.size())) + '\t' +
                             quoted(QString::number(tryCount(session.state(), lev0, lev1, file))) + '\t' +
                             quoted(QStringLiteral("froz"));
            }
        }
    }
    return list(lines);
}

Reply frozGetMsg(Session& session, const Request& request) {
    if (request.fields.size() != 4) return known(session, Known::BadSyntax);
    const QString local = frozenFile(session.state(), request);
    QFile file(local);
    if (local.isEmpty() || !file.open(QIODevice::ReadOnly)) return known(session, Known::CannotOpenFile);
    return listed(dataReply(file.readAll()));
}

Reply frozGetLog(Session& session, const Request& request) {
    if (request.fields.size() != 4) return known(session, Known::BadSyntax);
    if (frozenFile(session.state(), request).isEmpty()) return known(session, Known::CannotOpenFile);
    const auto log =
        serverfiles::read(session.state(), spoolPath(fieldText(request, 1), fieldText(request, 2), "slog",
                                                     fieldText(request, 3)));
    return listed(dataReply(log.value_or(QByteArray())));
}

// A message that is not there is no failure: it is gone either way.
Reply frozDel(Session& session, const Request& request) {
    if (request.fields.size() != 4) return known(session, Known::BadSyntax);
    const QString local = frozenFile(session.state(), request);
    if (local.isEmpty()) return Reply::text(okReply());
    if (!QFile::remove(local)) return known(session, Known::CannotOpenFile);
    const QString log =
        serverfiles::localPath(session.state(), spoolPath(fieldText(request, 1), fieldText(request, 2),
                                                          "slog", fieldText(request, 3)));
    if (!log.isEmpty()) QFile::remove(log);
    return Reply::text(okReply());
}

Reply frozSubmit(Session& session, const Request& request) {
    if (request.fields.size() != 4) return known(session, Known::BadSyntax);
    const QString local = frozenFile(session.state(), request);
    if (local.isEmpty()) return known(session, Known::CannotMoveFile);
    const QString queued =
        serverfiles::localPath(session.state(), spoolPath(fieldText(request, 1), fieldText(request, 2),
                                                          "mess", fieldText(request, 3)));
    QDir().mkpath(QFileInfo(queued).path());
    QFile::remove(queued);
    if (!QFile::rename(local, queued)) return known(session, Known::CannotOpenFile);
    return Reply::text(okReply());
}

// --- server files ----------------------------------------------------------------------------

// The folder a FILELIST names, as the server takes it: both separators, and "." for the folder
// itself ("", ".", "/", "./" and "\." all list the root). A lone backslash names no folder.
std::optional<QString> listedFolder(const QString& field) {
    if (field == QLatin1String("\\")) return std::nullopt;
    QString folder = field;
    folder.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QStringList parts = folder.split(QLatin1Char('\\'));
    parts.removeAll(QStringLiteral("."));
    return parts.join(QLatin1Char('\\'));
}

Reply fileList(Session& session, const Request& request) {
    if (request.fields.size() != 3) return known(session, Known::BadSyntax);
    const std::optional<QString> folder = listedFolder(unquoted(request.field(1)));
    if (!folder) return known(session, Known::DirectoryNotFound);
    const QString local = serverfiles::localPath(session.state(), *folder);
    if (local.isEmpty() || !QFileInfo(local).isDir()) return known(session, Known::DirectoryNotFound);
    const Filter filter(unquoted(request.field(2)));
    QList<QByteArray> lines;
    for (const QString& name : sortedEntries(local, QDir::Files)) {
        if (!filter.matches(name)) continue;
        lines << quoted(name) + '\t' + quoted(QString::number(QFileInfo(local + u'/' + name).size()));
    }
    return list(lines);
}

// --- domain aliases --------------------------------------------------------------------------

Reply aliasDomainList(Session& session, const Request& request) {
    if (request.fields.size() > 3) return known(session, Known::BadSyntax);
    const QString domainFilter = fieldText(request, 1);
    // A domain the server does not have (removed meanwhile, say) has no aliases: an empty list,
    // as real servers answer it.
    const Filter domains(domainFilter), aliases(fieldText(request, 2));
    QList<QByteArray> lines;
    for (const FakeDomainAlias& a : session.state().objects.domainAliases)
        if (domains.matches(a.domain) && aliases.matches(a.alias))
            lines << quoted(a.domain) + '\t' + quoted(a.alias);
    return list(lines);
}

Reply aliasDomainAdd(Session& session, const Request& request) {
    if (request.fields.size() != 3) return known(session, Known::BadSyntax);
    const QString domain = fieldText(request, 1);
    const QString alias = fieldText(request, 2);
    ServerState& state = session.state();
    FakeDomain* d = state.accounts.domain(domain);
    if (!d) return known(session, Known::Pop3DomainNotHandled);
    if (!validPathName(alias)) return known(session, Known::BadName);
    if (state.accounts.domain(alias)) return known(session, Known::DomainExists);
    if (state.objects.domainAlias(alias)) return known(session, Known::DomainAliasExists);
    state.objects.domainAliases.append({d->name, alias});
    return Reply::text(okReply());
}

Reply aliasDomainDel(Session& session, const Request& request) {
    if (request.fields.size() != 2) return known(session, Known::BadSyntax);
    const QString alias = fieldText(request, 1);
    const qsizetype removed = session.state().objects.domainAliases.removeIf(
        [&](const FakeDomainAlias& a) { return a.alias.compare(alias, Qt::CaseInsensitive) == 0; });
    if (removed == 0) return known(session, Known::DomainAliasNotFound);
    return Reply::text(okReply());
}

// --- custom domains --------------------------------------------------------------------------

Reply custDomList(Session& session, const Request& request) {
    if (request.fields.size() != 1) return known(session, Known::BadSyntax);
    QList<QByteArray> lines;
    for (const FakeCustomDomain& d : session.state().objects.customDomains)
        lines << quoted(d.name);
    return list(lines);
}

Reply custDomGet(Session& session, const Request& request) {
    if (request.fields.size() != 2) return known(session, Known::BadSyntax);
    const FakeCustomDomain* d = session.state().objects.customDomain(fieldText(request, 1));
    if (!d) return known(session, Known::NotACustomDomain);
    return listed(dataReply(d->mailProc));
}

// The lines of the upload become the custom domain's text; no lines at all remove it (and are
// no failure when there is nothing to remove).
Reply custDomSet(Session& session, const Request& request) {
    if (request.fields.size() != 2) return known(session, Known::BadSyntax);
    const QString name = fieldText(request, 1);
    // The unnamed custom domain that CUSTDOMLIST may show cannot be written under its empty name.
    if (name.isEmpty()) return known(session, Known::BadTagAddress);
    if (!validPathName(name)) return known(session, Known::BadName);
    return takeUpload(session, request, [name](Session& s, const QByteArray& data) {
        ServerState& state = s.state();
        FakeCustomDomain* d = state.objects.customDomain(name);
        if (data.isEmpty()) {
            state.objects.customDomains.removeIf(
                [&](const FakeCustomDomain& x) { return x.name.compare(name, Qt::CaseInsensitive) == 0; });
        } else if (d) {
            d->mailProc = data;
        } else {
            state.objects.customDomains.append({name, data});
        }
        return Reply::text(okReply());
    });
}

} // namespace

bool addFrozenMessage(ServerState& state, const FakeFrozenMessage& m) {
    // The envelope: where the message came from, the SMTP domain, the message id, sender and
    // recipient; the message follows "<<MAIL-DATA>>" as it was received, its lines that begin with
    // "." stuffed as SMTP carried them. Kept, like every file, with LF ends.
    QByteArray file = "127.0.0.1:25;127.0.0.1:40102\n" + state.hostName.toLatin1() + "\nS" +
                      m.file.toLatin1() + "\nMAIL FROM: <" + m.from.toLatin1() + ">\nRCPT TO: <" +
                      m.to.toLatin1() + ">\n<<MAIL-DATA>>\n";
    file += serverfiles::asReceived(m.message).replace("\r\n", "\n");
    if (!serverfiles::write(state, spoolPath(m.lev0, m.lev1, "froz", m.file), file)) return false;
    return m.log.isEmpty() || serverfiles::write(state, spoolPath(m.lev0, m.lev1, "slog", m.file),
                                                 QByteArray(m.log).replace("\r\n", "\n"));
}

void installServerObjectHandlers(FakeCorvane& server) {
    server.setHandler("FROZLIST", frozList);
    server.setHandler("FROZGETMSG", frozGetMsg);
    server.setHandler("FROZGETLOG", frozGetLog);
    server.setHandler("FROZDEL", frozDel);
    server.setHandler("FROZSUBMIT", frozSubmit);
    server.setHandler("FILELIST", fileList);
    server.setHandler("ALIASDOMAINLIST", aliasDomainList);
    server.setHandler("ALIASDOMAINADD", aliasDomainAdd);
    server.setHandler("ALIASDOMAINDEL", aliasDomainDel);
    server.setHandler("CUSTDOMLIST", custDomList);
    server.setHandler("CUSTDOMGET", custDomGet);
    server.setHandler("CUSTDOMSET", custDomSet);
}

} // namespace twtest
