#pragma once

// Mailboxes enough that a load of their extra information lasts while the administrator acts.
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

} // namespace losttest
