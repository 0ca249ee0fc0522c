#pragma once

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

namespace twtest {

// What the fake server keeps below a mailbox: its variables, its statistics and, for a mailing
// list, its members; and, in a domain, the aliases that lead to a mailbox. Values are kept
// without the quotes they travel in; names compare without regard to letter case.

struct FakeVariable {
    QString name;
    QString value;
};

// The figures USERSTAT reports besides the mailbox's real address.
struct FakeMailboxStats {
    QString mailboxSize = QStringLiteral("0");
    QString mailboxMessages = QStringLiteral("0");
    // A mailbox never used reports the null address, with the time it was made, written as the
    // server writes it ("Mon, 14 Dec 2026 03:20:51 -0000").
    QString lastLoginIP = QStringLiteral("0.0.0.0");
    QString lastLoginTimeDate = QLocale::c().toString(QDateTime::currentDateTimeUtc(),
                                                      QStringLiteral("ddd, dd MMM yyyy hh:mm:ss -0000"));
};

struct FakeListMember {
    QString address;
    QString permissions;
};

// An alias of a domain: mail to alias@domain goes to target, a mailbox of the domain by its
// bare name or any mailbox by its full address.
struct FakeAlias {
    QString alias;
    QString target;
};

// A POP3 link: the remote account whose mail the server collects into the local mailbox. A
// local domain beginning with "@", "&" or "?" makes it a server-wide POP3 connector instead.
struct FakePop3Link {
    QString localDomain;
    QString localUser;
    QString externalDomain;
    QString externalUser;
    QString externalPassword;
    QString authType;
    bool enabled = true;
};

} // namespace twtest
