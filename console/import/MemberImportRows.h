#pragma once

#include <QColor>
#include <QString>
#include <functional>

namespace platform::comctl {
class ListItem;
class ListView;
} // namespace platform::comctl

// The member import's candidates, as the wizard's check list holds them: a row a member, keyed by
// its address in list-key form, with the address and the permission word as its two columns. A
// row whose address the target list already has is marked: red, with a tooltip that says so.
namespace MemberImport {

inline const QColor kExistingColor(255, 0, 0); // the colour 255 of the system: red
inline const QString kExistingTip = QStringLiteral("Already exists in mailing list.");

bool IsMarked(const platform::comctl::ListItem* row);
// The rows not marked: those the run is to send.
int UnmarkedCount(const platform::comctl::ListView& list);

// A row for the address unless one with an equal key is listed already: the list refuses a
// second row with an equal key, and the first occurrence stays as it is.
void AddCandidate(platform::comctl::ListView& list, const QString& address, const QString& permission);

// Marks the rows whose key `isMember` names. `going` is asked once per 100 rows looked up; false
// stops, the rows left as they were. When any row is to be marked, the rows are put back in their
// order with their marks while the painting is held: a mark set on a shown row costs the view a
// repaint of its own. False when `going` stopped.
bool MarkMembers(platform::comctl::ListView& list, const std::function<bool(const QString& key)>& isMember,
                 const std::function<bool()>& going);
// Takes the marked rows out, the painting held; `going` as above. The number of rows that went,
// or -1 when `going` stopped (the rows left as they were).
int RemoveMarked(platform::comctl::ListView& list, const std::function<bool()>& going);

} // namespace MemberImport

namespace MemberImport {

// What the run asks its caller before each row: go on; stop, as after the last row (the
// administrator confirmed Cancel); or end at once (the wizard went meanwhile).
enum class RunStep { Go, Stop, Gone };

// What the run needs of its caller. `next` is asked before each row; `present` after each call,
// whether the wizard is still there; `row` and `status` show which row (from 1) the run is at and
// what it does there (`now`: painted at once).
struct RunOutcome;

struct RunHooks {
    std::function<RunStep()> next;
    std::function<bool()> present;
    std::function<void(int row)> row;
    std::function<void(const QString& status, bool now)> status;
    // The outcome as it stands while the run goes, kept up to date here when given (the warning
    // of a connection cut under the run says how far it got).
    RunOutcome* progress = nullptr;
};

// How a run ended: Done, after the last row or a Stop; Failed, the server refused a member (the
// rows after it not sent); Gone, the wizard went (nothing more to show); Lost, the connection
// ended.
struct RunOutcome {
    enum End { Done, Failed, Gone, Lost } end = Done;
    int added = 0; // the members the server added
    // The last member added and its row (from 1); none while `added` is 0.
    QString last;
    int lastRow = 0;
    // Where a Lost run stopped: the member whose call was under way and its row; none when the
    // connection had ended before the call. While the run goes: the member being sent.
    QString underWay;
    int underWayRow = 0;
};

// Adds the list's rows to the mailing list `listName` of `domain`, one call a row, in their order
// as the list holds them while the run lasts; a marked row is passed over.
RunOutcome ImportRows(const platform::comctl::ListView& list, const QString& domain, const QString& listName,
                      const RunHooks& hooks);

} // namespace MemberImport
