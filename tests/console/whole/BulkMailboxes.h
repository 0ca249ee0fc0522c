#pragma once

// Mailboxes enough that a load of their extra information lasts while the administrator acts,
// and frozen messages enough that the queue's load does.
#include "tests/support/fakeserver/ServerObjectHandlers.h"
#include "tests/support/fakeserver/ServerState.h"

namespace losttest {

// The mailboxes bulk0001 to bulk`count` of example.com, each with a real name.
inline void AddBulkMailboxes(twtest::ServerState& s, int count) {
    for (int i = 1; i <= count; ++i)
        s.accounts
            .addMailbox(QStringLiteral("example.com"),
                        QStringLiteral("bulk%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("pw"))
            .variables.append({QStringLiteral("RealName"), QStringLiteral("Bulk %1").arg(i)});
}

// The frozen messages `stem`01.tmp to `stem``count`.tmp of joe@example.com; false when the fake
// server refused one.
inline bool AddBulkFrozen(twtest::ServerState& s, int count, const QString& stem) {
    bool added = true;
    for (int i = 1; i <= count; ++i)
        added = added &&
                twtest::addFrozenMessage(
                    s, {QStringLiteral("3"), QStringLiteral("4"),
                        QStringLiteral("%1%2.tmp").arg(stem).arg(i, 2, 10, QLatin1Char('0')),
                        QStringLiteral("joe@example.com"), QStringLiteral("nobody@unreachable.example"),
                        QStringLiteral("Subject: %1\r\n\r\n%1.\r\n").arg(stem).toLatin1(), QByteArray()});
    return added;
}

} // namespace losttest
