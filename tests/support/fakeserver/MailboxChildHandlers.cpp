#include "MailboxChildHandlers.h"

#include "FakeCorvane.h"
#include "HandlerSupport.h"
#include "ReplyCatalog.h"
#include "ServerFiles.h"

#include <algorithm>
#include <variant>

namespace twtest {

namespace {

using namespace handlers;

// Field i as the server reads it.
QString field(const Request& request, int i) {
    return fieldText(request, i);
}

int fieldCount(const Request& request) {
    return static_cast<int>(request.fields.size());
}

Reply ok() {
    return Reply::text(okReply());
}

QByteArray line(std::initializer_list<QString> fields) {
    QByteArray out;
    for (const QString& f : fields) {
        if (!out.isEmpty()) out += '\t';
        out += quoted(f);
    }
    return out;
}

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// How each command answers an account that is not there, as a real server does: the variables
// and the members, listed or changed, first ask for the domain, the statistics look the account
// up in the TAB file at once, a missing domain included.
const MissingAccount kVariablesMissing{Known::Pop3DomainNotHandled, Known::RecordNotFound};
const MissingAccount kStatisticsMissing{Known::RecordNotFound, Known::RecordNotFound};
const MissingAccount kMembersMissing{Known::Pop3DomainNotHandled, Known::RecordNotFound};

// The same for a mailing list: a mailbox of another type is no list.
std::variant<FakeMailbox*, Reply> mailingListOf(Session& session, const Request& request,
                                                MissingAccount missing) {
    auto found = accountOf(session, request, missing);
    if (auto* m = std::get_if<FakeMailbox*>(&found); m && (*m)->type != QLatin1String("M"))
        return known(session, Known::NotAMailingList);
    return found;
}

// --- variables -----------------------------------------------------------------------------

Reply userVars(Session& session, const Request& request) {
    if (fieldCount(request) != 3) return known(session, Known::BadSyntax);
    auto found = accountOf(session, request, kVariablesMissing);
    if (auto* r = std::get_if<Reply>(&found)) return *r;
    QList<QByteArray> lines;
    for (const FakeVariable& v : std::get<FakeMailbox*>(found)->variables)
        lines << line({v.name, v.value});
    return list(lines);
}

// Domain, mailbox, then name and value pairs; the value ".|rm" removes the variable.
Reply userVarsSet(Session& session, const Request& request) {
    const int n = fieldCount(request);
    if (n < 5 || (n - 3) % 2 != 0) return known(session, Known::BadSyntax);
    auto found = accountOf(session, request, kVariablesMissing);
    if (auto* r = std::get_if<Reply>(&found)) return *r;
    for (int i = 3; i < n; i += 2)
        if (field(request, i).isEmpty()) return known(session, Known::BadSyntax);
    FakeMailbox& mailbox = *std::get<FakeMailbox*>(found);
    QList<FakeVariable>& variables = mailbox.variables;
    for (int i = 3; i < n; i += 2) {
        const QString name = field(request, i);
        const QString value = field(request, i + 1);
        const auto held = std::find_if(variables.begin(), variables.end(),
                                       [&](const FakeVariable& v) { return same(v.name, name); });
        if (value == QLatin1String(".|rm")) {
            if (held != variables.end()) variables.erase(held);
        } else if (held != variables.end()) {
            held->value = value;
        } else {
            variables.append({name, value});
        }
    }
    FakeDomain* d = session.state().accounts.domain(field(request, 1));
    if (!saveVariables(session.state(), d->name, mailbox)) return known(session, Known::CannotOpenFile);
    return ok();
}

// --- statistics ----------------------------------------------------------------------------

Reply userStat(Session& session, const Request& request) {
    if (fieldCount(request) != 3) return known(session, Known::BadSyntax);
    auto found = accountOf(session, request, kStatisticsMissing);
    if (auto* r = std::get_if<Reply>(&found)) return *r;
    const FakeDomain* d = session.state().accounts.domain(field(request, 1));
    const FakeMailbox& m = *std::get<FakeMailbox*>(found);
    return list({
        line({QStringLiteral("RealAddress"), m.name + QLatin1Char('@') + d->name}),
        line({QStringLiteral("MailboxSize"), m.stats.mailboxSize}),
        line({QStringLiteral("MailboxMessages"), m.stats.mailboxMessages}),
        line({QStringLiteral("LastLoginTimeDate"), m.stats.lastLoginTimeDate}),
        line({QStringLiteral("LastLoginIP"), m.stats.lastLoginIP}),
    });
}

// --- aliases -------------------------------------------------------------------------------

// An alias name may hold the wildcards "*" and "?"; "*" alone catches all mail of the domain.
bool validAliasName(const QString& alias) {
    QString plain = alias;
    plain.remove(QLatin1Char('*')).remove(QLatin1Char('?'));
    return !alias.isEmpty() && (plain.isEmpty() || validName(plain));
}

// Filters on the domain, the alias and the target, each optional. A domain the server does not
// have lists no aliases; it is no failure.
Reply aliasList(Session& session, const Request& request) {
    if (fieldCount(request) > 4) return known(session, Known::BadSyntax);
    const QString domainFilter = field(request, 1);
    const QString aliasFilter = field(request, 2);
    const QString targetFilter = field(request, 3);
    AccountData& data = session.state().accounts;
    QList<QByteArray> lines;
    for (const FakeDomain& d : data.domains) {
        if (!matches(domainFilter, d.name)) continue;
        for (const FakeAlias& a : d.aliases)
            if (matches(aliasFilter, a.alias) && matches(targetFilter, a.target))
                lines << line({d.name, a.alias, a.target});
    }
    return list(lines);
}

// Domain, alias, target: a mailbox of the domain by name, or any mailbox by its address. The
// server looks the domain and the target up in its TAB file: either missing is a record not found.
Reply aliasAdd(Session& session, const Request& request) {
    if (fieldCount(request) != 4) return known(session, Known::BadSyntax);
    const QString alias = field(request, 2);
    const QString target = field(request, 3);
    AccountData& data = session.state().accounts;
    FakeDomain* d = data.domain(field(request, 1));
    if (!d) return known(session, Known::RecordNotFound);
    if (!validAliasName(alias)) return known(session, Known::BadName);
    for (const FakeAlias& a : d->aliases)
        if (same(a.alias, alias)) return known(session, Known::AliasExists);
    const qsizetype at = target.indexOf(QLatin1Char('@'));
    if (at < 0) {
        if (!d->mailbox(target)) return known(session, Known::RecordNotFound);
    } else {
        if (!validAddress(target)) return known(session, Known::BadEmailAddress);
        if (!data.mailbox(target.mid(at + 1), target.left(at))) return known(session, Known::RecordNotFound);
    }
    d->aliases.append({alias, target});
    return ok();
}

// An alias that is not there is not found, in a domain the server does not have as well.
Reply aliasDel(Session& session, const Request& request) {
    if (fieldCount(request) != 3) return known(session, Known::BadSyntax);
    FakeDomain* d = session.state().accounts.domain(field(request, 1));
    if (!d) return known(session, Known::AliasNotFound);
    const QString alias = field(request, 2);
    if (d->aliases.removeIf([&](const FakeAlias& a) { return same(a.alias, alias); }) == 0)
        return known(session, Known::AliasNotFound);
    return ok();
}

// --- mailing-list members ------------------------------------------------------------------

Reply mlUserList(Session& session, const Request& request) {
    if (fieldCount(request) != 3) return known(session, Known::BadSyntax);
    auto found = mailingListOf(session, request, kMembersMissing);
    if (auto* r = std::get_if<Reply>(&found)) return *r;
    QList<QByteArray> lines;
    for (const FakeListMember& member : std::get<FakeMailbox*>(found)->members)
        lines << line({member.address, member.permissions});
    return list(lines);
}

// Domain, list, address and, optionally, the permissions ("RW" when left out). The server does
// not check the permissions: any text is kept and listed as it came.
Reply mlUserAdd(Session& session, const Request& request) {
    const int n = fieldCount(request);
    if (n < 4 || n > 5) return known(session, Known::BadSyntax);
    const QString address = field(request, 3);
    const QString permissions = n == 5 ? field(request, 4) : QStringLiteral("RW");
    auto found = mailingListOf(session, request, kMembersMissing);
    if (auto* r = std::get_if<Reply>(&found)) return *r;
    if (!validAddress(address)) return known(session, Known::BadEmailAddress);
    QList<FakeListMember>& members = std::get<FakeMailbox*>(found)->members;
    for (const FakeListMember& member : members)
        if (same(member.address, address)) return known(session, Known::MlUserExists);
    members.append({address, permissions});
    return ok();
}

Reply mlUserDel(Session& session, const Request& request) {
    if (fieldCount(request) != 4) return known(session, Known::BadSyntax);
    auto found = mailingListOf(session, request, kMembersMissing);
    if (auto* r = std::get_if<Reply>(&found)) return *r;
    const QString address = field(request, 3);
    if (std::get<FakeMailbox*>(found)->members.removeIf(
            [&](const FakeListMember& member) { return same(member.address, address); }) == 0)
        return known(session, Known::MlUserNotFound);
    return ok();
}

// --- POP3 links ----------------------------------------------------------------------------

bool isConnector(const QString& localDomain) {
    return !localDomain.isEmpty() && QStringLiteral("@&?").contains(localDomain.front());
}

// The link named by four fields from `first` on: local domain, local user, external domain,
// external user.
QList<FakePop3Link>::iterator findLink(AccountData& data, const Request& request, int first) {
    const QString localDomain = field(request, first);
    const QString localUser = field(request, first + 1);
    const QString externalDomain = field(request, first + 2);
    const QString externalUser = field(request, first + 3);
    return std::find_if(data.pop3Links.begin(), data.pop3Links.end(), [&](const FakePop3Link& l) {
        return same(l.localDomain, localDomain) && same(l.localUser, localUser) &&
               same(l.externalDomain, externalDomain) && same(l.externalUser, externalUser);
    });
}

// A connector's switch lives in the server root's pop3links folder: a switched-off connector has
// a file there named after its remote account.
QString connectorSwitchFile(const FakePop3Link& link) {
    return QStringLiteral("\\pop3links\\%1@%2.disabled").arg(link.externalUser, link.externalDomain);
}

bool isEnabled(ServerState& state, const FakePop3Link& link) {
    if (!isConnector(link.localDomain)) return link.enabled;
    return !serverfiles::read(state, connectorSwitchFile(link)).has_value();
}

void setEnabled(ServerState& state, FakePop3Link& link, bool on) {
    if (!isConnector(link.localDomain))
        link.enabled = on;
    else if (on)
        serverfiles::remove(state, connectorSwitchFile(link));
    else
        serverfiles::write(state, connectorSwitchFile(link), QByteArray());
}

// The links of one mailbox, of one local domain, or, with no names, all links and connectors.
Reply popLnkList(Session& session, const Request& request) {
    if (fieldCount(request) > 3) return known(session, Known::BadSyntax);
    const QString localDomain = field(request, 1);
    const QString localUser = field(request, 2);
    QList<QByteArray> lines;
    for (const FakePop3Link& l : session.state().accounts.pop3Links) {
        if (!localDomain.isEmpty() && !same(l.localDomain, localDomain)) continue;
        if (!localUser.isEmpty() && !same(l.localUser, localUser)) continue;
        lines << line({l.localDomain, l.localUser, l.externalDomain, l.externalUser, l.externalPassword,
                       l.authType,
                       isEnabled(session.state(), l) ? QStringLiteral("ON") : QStringLiteral("OFF")});
    }
    return list(lines);
}

Reply popLnkAdd(Session& session, const Request& request) {
    if (fieldCount(request) != 7) return known(session, Known::BadSyntax);
    FakePop3Link link{field(request, 1),
                      field(request, 2),
                      field(request, 3),
                      field(request, 4),
                      field(request, 5),
                      field(request, 6),
                      true};
    AccountData& data = session.state().accounts;
    if (link.externalDomain.isEmpty() || link.externalUser.isEmpty()) return known(session, Known::BadSyntax);
    if (!isConnector(link.localDomain)) {
        if (!data.domain(link.localDomain)) return known(session, Known::Pop3DomainNotHandled);
        if (!data.mailbox(link.localDomain, link.localUser)) return known(session, Known::UserNotFound);
    }
    if (findLink(data, request, 1) != data.pop3Links.end()) return known(session, Known::Pop3LinkExists);
    data.pop3Links.append(std::move(link));
    return ok();
}

Reply popLnkDel(Session& session, const Request& request) {
    if (fieldCount(request) != 5) return known(session, Known::BadSyntax);
    AccountData& data = session.state().accounts;
    const auto it = findLink(data, request, 1);
    if (it == data.pop3Links.end()) return known(session, Known::Pop3LinkNotFound);
    setEnabled(session.state(), *it, true);
    data.pop3Links.erase(it);
    return ok();
}

// The switch (1 on, 0 off) comes first, then the link's four names.
Reply popLnkEnable(Session& session, const Request& request) {
    if (fieldCount(request) != 6) return known(session, Known::BadSyntax);
    const QString enable = field(request, 1);
    if (enable != QLatin1String("0") && enable != QLatin1String("1")) return known(session, Known::BadSyntax);
    AccountData& data = session.state().accounts;
    const auto it = findLink(data, request, 2);
    if (it == data.pop3Links.end()) return known(session, Known::Pop3LinkNotFound);
    setEnabled(session.state(), *it, enable == QLatin1String("1"));
    return ok();
}

} // namespace

bool saveVariables(ServerState& state, const QString& domain, const FakeMailbox& mailbox) {
    QByteArray file;
    for (const FakeVariable& v : mailbox.variables)
        file += handlers::quoted(v.name) + '\t' + handlers::quoted(v.value) + '\n';
    return serverfiles::write(
        state, handlers::mailboxFolder(domain, mailbox.name) + QStringLiteral("\\user.tab"), file);
}

void installMailboxChildHandlers(FakeCorvane& server) {
    server.setHandler("USERVARS", userVars);
    server.setHandler("USERVARSSET", userVarsSet);
    server.setHandler("USERSTAT", userStat);
    server.setHandler("ALIASLIST", aliasList);
    server.setHandler("ALIASADD", aliasAdd);
    server.setHandler("ALIASDEL", aliasDel);
    server.setHandler("MLUSERLIST", mlUserList);
    server.setHandler("MLUSERADD", mlUserAdd);
    server.setHandler("MLUSERDEL", mlUserDel);
    server.setHandler("POPLNKLIST", popLnkList);
    server.setHandler("POPLNKADD", popLnkAdd);
    server.setHandler("POPLNKDEL", popLnkDel);
    server.setHandler("POPLNKENABLE", popLnkEnable);
}

} // namespace twtest
