// The member import's run: the candidate rows added to the mailing list through the server
// operations.
#include "MemberImportRows.h"

#include "console/foundation/ICommands.h"
#include "console/foundation/ServerCall.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/ListItem.h"
#include "platform/comctl/ListView.h"

using platform::comctl::ListItem;

namespace MemberImport {

// Walks the list row by row and sends each unmarked one, ending at the first refusal or lost
// connection. A stop asked for between rows leaves the loop and ends as Done, with the counts
// reached so far.
RunOutcome ImportRows(const platform::comctl::ListView& list, const QString& domain, const QString& listName,
                      const RunHooks& hooks) {
    RunOutcome own;
    RunOutcome& outcome = hooks.progress ? *hooks.progress : own;
    // Resetting through the reference also clears what an earlier run left in the caller's
    // progress object.
    outcome = RunOutcome();
    const auto end = [&](RunOutcome::End how) {
        outcome.end = how;
        return outcome;
    };
    const int n = list.count();
    for (int r = 1; r <= n; ++r) {
        const RunStep step = hooks.next();
        if (step == RunStep::Gone) return end(RunOutcome::Gone);
        if (step == RunStep::Stop) break;
        const ListItem* row = list.item(r - 1);
        if (!row) break;
        hooks.row(r);
        const QString text = row->text(0);
        if (IsMarked(row)) {
            hooks.status(QStringLiteral("Ignoring ") + text + QStringLiteral("..."), true);
            continue;
        }
        hooks.status(QStringLiteral("Adding ") + text + QStringLiteral("..."), false);
        QString permission = row->text(1);
        // Checked before the member is noted as under way, so a connection already gone ends the
        // run as Lost with no member named.
        if (!ServerConnection::Current().IsConnected()) return end(RunOutcome::Lost);
        outcome.underWay = text;
        outcome.underWayRow = r;
        // Each add is a step of the run, which goes from the first row to the last.
        const ServerResult result = ServerCall()
                                        .WithinBusyWork()
                                        .Run([&](ICommands& c) {
                                            // Fresh copies are made each time the operation runs,
                                            // so a repeated attempt starts from the row's own
                                            // address and word.
                                            QString address = text;
                                            QString word = permission;
                                            return c.MLUserAdd(domain, listName, address, word);
                                        })
                                        .result;
        // Leaves before the two fields below are cleared, so the outcome still names the member
        // whose fate is unknown.
        if (result == ServerResult::Lost) return end(RunOutcome::Lost);
        outcome.underWay.clear();
        outcome.underWayRow = 0;
        // Asked ahead of the result, so a wizard that went during the call ends the run as Gone
        // even when the server refused the member.
        if (!hooks.present()) return end(RunOutcome::Gone);
        if (result != ServerResult::Done) return end(RunOutcome::Failed);
        // With row 2 of three marked and both others accepted, added ends at 2 and lastRow at 3.
        ++outcome.added;
        outcome.last = text;
        outcome.lastRow = r;
    }
    return outcome;
}

} // namespace MemberImport
