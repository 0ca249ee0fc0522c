#pragma once

// What the fake server's command handlers share: reading fields, writing list lines and
// replies, and the server's rules for names and filters.

#include "FakeCorvane.h"
#include "ReplyCatalog.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <variant>

namespace twtest::handlers {

inline QString text(const QByteArray& field) {
    return QString::fromLatin1(field);
}

// A field that the command line carries in double quotes, without the pair.
inline QString unquoted(const QByteArray& field) {
    if (field.size() >= 2 && field.startsWith('"') && field.endsWith('"'))
        return text(field.mid(1, field.size() - 2));
    return text(field);
}

// A field as the server reads it. One that begins with a double quote runs to the next double
// quote that has no backslash before it; \" inside it is a double quote and every other
// backslash stays as it is ("\\" is two backslashes). So a value sent between plain quotes
// ends at its first quote of its own, and a backslash before the closing quote makes that quote
// a character. Any other field is taken as it stands.
inline QString fieldText(const QByteArray& field) {
    if (!field.startsWith('"')) return text(field);
    QByteArray value;
    for (qsizetype i = 1; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '\\' && i + 1 < field.size() && field[i + 1] == '"') {
            value += '"';
            ++i;
        } else if (c == '"') {
            break;
        } else {
            value += c;
        }
    }
    return text(value);
}

inline QString fieldText(const Request& request, int i) {
    return fieldText(request.field(i));
}

// What a command answers when the account it names is not there. The server words it by
// command: some commands first ask whether it handles the domain, others look the account up
// in its TAB file at once and answer a missing domain as a missing record.
struct MissingAccount {
    Known domain;  // the server does not handle the domain
    Known account; // the domain is there, the account is not
};

// The account named by fields 1 (domain) and 2 (name), or the failure line to answer.
inline std::variant<FakeMailbox*, Reply> accountOf(Session& session, const Request& request,
                                                   MissingAccount missing) {
    FakeDomain* d = session.state().accounts.domain(fieldText(request, 1));
    if (!d) return Reply::text(knownReply(missing.domain, session.state().edition));
    FakeMailbox* m = d->mailbox(fieldText(request, 2));
    if (!m) return Reply::text(knownReply(missing.account, session.state().edition));
    return m;
}

// A stored value as the server lists it: between double quotes, as it stands.
inline QByteArray quoted(const QString& s) {
    return '"' + s.toLatin1() + '"';
}

inline Reply known(Session& session, Known which) {
    return Reply::text(knownReply(which, session.state().edition));
}

// The status line, one line per entry, the closing ".".
inline QByteArray listReply(const QList<QByteArray>& lines) {
    // Made in one block of the final size: lists run to many thousand lines.
    const QByteArray status = listOkReply();
    qsizetype size = status.size() + 3;
    for (const QByteArray& line : lines)
        size += line.size() + 2;
    QByteArray reply;
    reply.reserve(size);
    reply += status;
    for (const QByteArray& line : lines) {
        reply += line;
        reply += "\r\n";
    }
    reply += ".\r\n";
    return reply;
}

// A file's bytes as the server sends them: the status line, each line of the file with CR LF
// (files are kept with LF ends) and a leading "." doubled, then the closing ".".
inline QByteArray dataReply(const QByteArray& file) {
    QByteArray reply = listOkReply();
    reply.reserve(reply.size() + file.size() + file.size() / 32 + 8);
    qsizetype from = 0;
    while (from < file.size()) {
        qsizetype end = file.indexOf('\n', from);
        if (end < 0) end = file.size();
        QByteArrayView line(file.constData() + from, end - from);
        if (line.endsWith('\r')) line.chop(1);
        if (line.startsWith('.')) reply += '.';
        reply += line;
        reply += "\r\n";
        from = end + 1;
    }
    return reply + ".\r\n";
}

// A list or file reply as the server sends it: the status line goes out in a packet of its own,
// ahead of the body.
inline Reply listed(QByteArray reply) {
    const qsizetype status = listOkReply().size();
    Reply out = Reply::text(std::move(reply));
    return out.split({status});
}

inline Reply list(const QList<QByteArray>& lines) {
    return listed(listReply(lines));
}

// The folder of a mailbox below the server's root.
inline QString mailboxFolder(const QString& domain, const QString& mailbox) {
    return QStringLiteral("\\domains\\%1\\%2").arg(domain, mailbox);
}

// A filter as the server takes it: "*" and "?" wildcards, no letter case; empty or "*" matches
// everything.
class Filter {
public:
    explicit Filter(const QString& filter) : all_(filter.isEmpty() || filter == QLatin1String("*")) {
        if (!all_)
            re_ = QRegularExpression(QRegularExpression::wildcardToRegularExpression(filter),
                                     QRegularExpression::CaseInsensitiveOption);
    }
    bool matches(const QString& name) const { return all_ || re_.match(name).hasMatch(); }

private:
    bool all_;
    QRegularExpression re_;
};

inline bool matches(const QString& filter, const QString& name) {
    return Filter(filter).matches(name);
}

inline bool isPattern(const QString& filter) {
    return filter.isEmpty() || filter.contains(QLatin1Char('*')) || filter.contains(QLatin1Char('?'));
}

// Names the server takes for domains and mailboxes: letters, digits, ".", "-" and "_".
inline bool validName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    return re.match(name).hasMatch();
}

// Names the server takes for a domain: any that can name a folder.
inline bool validFolderName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[^\\\\/:*?\"<>|\\s]+$"));
    return re.match(name).hasMatch() && name != QLatin1String(".") && name != QLatin1String("..");
}

inline bool validAddress(const QString& address) {
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    return at > 0 && at == address.lastIndexOf(QLatin1Char('@')) && validName(address.left(at)) &&
           validName(address.mid(at + 1));
}

} // namespace twtest::handlers
