#pragma once

#include "MailboxChildData.h"

#include <QList>
#include <QString>
#include <utility>

namespace twtest {

// The domains, mailboxes and external aliases of the fake server. Names compare without regard
// to letter case; the lists keep the order in which entries were made, which is the order the
// server lists them in.
struct FakeMailbox {
    // What lies below a new mailbox starts empty.
    FakeMailbox() = default;
    FakeMailbox(QString name, QString password, QString type = QStringLiteral("U"))
        : name(std::move(name)), password(std::move(password)), type(std::move(type)) {}

    QString name;
    QString password;
    QString type = QStringLiteral("U"); // "U" a mailbox, "M" a mailing list
    QList<FakeVariable> variables;
    FakeMailboxStats stats;
    QList<FakeListMember> members; // a mailing list's
};

struct FakeDomain {
    FakeDomain() = default;
    FakeDomain(QString name, QList<FakeMailbox> mailboxes)
        : name(std::move(name)), mailboxes(std::move(mailboxes)) {}

    QString name;
    QList<FakeMailbox> mailboxes;
    QList<FakeAlias> aliases;

    FakeMailbox* mailbox(const QString& mailboxName) {
        for (FakeMailbox& m : mailboxes)
            if (m.name.compare(mailboxName, Qt::CaseInsensitive) == 0) return &m;
        return nullptr;
    }
};

// An external address bound to a local mailbox (both as "name@domain").
struct FakeExternalAlias {
    QString remote;
    QString local;
};

struct AccountData {
    QList<FakeDomain> domains;
    QList<FakeExternalAlias> externalAliases;
    QList<FakePop3Link> pop3Links; // the mailboxes' links and the POP3 connectors, in order made

    FakeDomain* domain(const QString& domainName) {
        for (FakeDomain& d : domains)
            if (d.name.compare(domainName, Qt::CaseInsensitive) == 0) return &d;
        return nullptr;
    }
    FakeMailbox* mailbox(const QString& domainName, const QString& mailboxName) {
        FakeDomain* d = domain(domainName);
        return d ? d->mailbox(mailboxName) : nullptr;
    }
    // For tests that set the server up directly.
    FakeDomain& addDomain(const QString& domainName) {
        if (FakeDomain* d = domain(domainName)) return *d;
        domains.append({domainName, {}});
        return domains.last();
    }
    FakeMailbox& addMailbox(const QString& domainName, const QString& mailboxName, const QString& password,
                            const QString& type = QStringLiteral("U")) {
        FakeDomain& d = addDomain(domainName);
        d.mailboxes.append({mailboxName, password, type});
        return d.mailboxes.last();
    }
};

} // namespace twtest
