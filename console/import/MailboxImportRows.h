#pragma once

#include "MailboxImportFormat.h"
#include "console/foundation/ServerResult.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

class Security;

namespace MailboxImport {

// What the verification writes into a row's cells where the file gives no value, no size limit
// or a mailing list; the run reads the same texts back.
inline const QString kDefaultCell = QStringLiteral("[default]");
inline const QString kUnlimitedCell = QStringLiteral("[unlimited]");
inline const QString kMailingListCell = QStringLiteral("Mailing List");

// One line of the import file that passed its checks: the cells the verification list shows
// (from the mailbox to the homepage), the password the run sends, and the reason the server
// would refuse it.
struct VerifiedRow {
    static constexpr int CellCount = 8;
    QString key; // the list key of the mailbox at its domain
    // mailbox, domain, password shown, type, size, full name, telephone, homepage: CellCount
    // texts, a list the verification list's row can share rather than copy cell by cell
    QStringList cells;
    QString password; // as sent; a random one for a file without passwords
    // Why the server would refuse the row ("Already exists on server." ...); empty: it would not.
    QString error;
};

// How the file is read: what each field holds and what the options page chose.
struct VerifySettings {
    QString path;
    bool headers = false;                 // the first line names the columns
    std::array<int, FieldCodeCount> at{}; // the field (from 0) of each code, -1: none
    int fieldCount = 0;                   // the fields every line must have
    QString delimiter;
    QString qualifier;
    bool encodedPasswords = false;  // the password field holds encoded passwords
    bool temporaryPassword = false; // every mailbox gets temporaryPasswordText
    QString temporaryPasswordText;
    QString chosenDomain;      // the domain chooser's text
    bool chooserShown = false; // the chooser's domain replaces the addresses' own
};

// What the file pass found: the rows in file order, the error entries ("Line n: ..." lines, each
// ending in CR LF) and their number.
struct VerifyResult {
    std::vector<VerifiedRow> rows;
    QString errors;
    int errorCount = 0;
    bool unreadable = false; // the file could not be opened or read: no rows
    bool stopped = false;    // `going` said stop: the rows read until then
};

// Reads the import file once, line by line, into verified rows. `going` is asked with each new
// whole percentage of the file read; false stops the pass. `randomPassword` makes the password
// of a row when the file has none and no temporary one is chosen.
VerifyResult VerifyImportLines(const VerifySettings& settings, const std::function<bool(int percent)>& going,
                               const std::function<QString()>& randomPassword);

// Holds the rows against the server: a mailbox it holds (`existing`: "mailbox@domain" in lower
// case) or that the security hides, and a domain it lacks (`domainHeld`, unless the import builds
// domains) or that the security hides, mark the row and add an entry to `errors`. `going` as
// above, with the share of rows done; false stops.
void MarkServerConflicts(std::vector<VerifiedRow>& rows, const QSet<QString>& existing,
                         const Security* security,
                         const std::function<bool(const QString& domain)>& domainHeld, bool buildDomains,
                         QString& errors, int& errorCount, const std::function<bool(int percent)>& going);

// A password of letters and digits, from `shortest` to `longest` characters, every length and
// every character equally likely, drawn from the system's secure random source.
QString RandomPassword(qint32 shortest, qint32 longest);

} // namespace MailboxImport

class ICommands;

namespace MailboxImport {

struct RunOutcome;

// What the run needs of its caller: `present`, false once the wizard has gone (the run then ends
// at once); `stopped`, true once the run is asked to stop (it then ends before the next row);
// `row` and `status` show which row (from 1) and which step the run is at.
struct RunHooks {
    std::function<bool()> present;
    std::function<bool()> stopped;
    std::function<void(int row)> row;
    std::function<void(const QString& status)> status;
    // The outcome as it stands while the run goes, kept up to date here when given (the warning
    // of a connection cut under the run says how far it got).
    RunOutcome* progress = nullptr;
};

// How a run ended: Done, after every row; NoDomainList, the server's domain list could not be read
// and no row was sent; Ended, a call lost the connection or the wizard went meanwhile (`result`
// is that call's result); Stopped, asked to stop, after the last row it had begun (none under
// way).
struct RunOutcome {
    enum End { Done, NoDomainList, Ended, Stopped } end = Done;
    ServerResult result = ServerResult::Done;
    int created = 0; // mailboxes and lists made
    QString errors;  // the entries of the rows that failed, each ending in CR LF
    // The last mailbox made ("name@domain") and its row (from 1); none while `created` is 0.
    QString lastCreated;
    int lastCreatedRow = 0;
    // Where an Ended run stopped: the row (from 1) whose call said stop, its mailbox (none while
    // its domain was being made), and whether that call came after the mailbox was made (one of
    // its properties). Row 0: before any row. While the run goes: the row under way.
    int endRow = 0;
    QString endAddress;
    bool endAfterCreation = false;
};

// Creates the rows on the server in order: the domain when the console does not hold it, the
// mailbox, then its variables (full name, size, telephone, homepage) where a cell gives a value.
// A row with an error is passed over. A domain or mailbox the server refuses, or variables it
// does not give, add their entry and end the row; a refused variable adds its entry. The run then
// goes on, until the connection is lost or the wizard goes. Each call is made through ServerCall,
// repeated while the user asks to retry.
// Servers before 1.21 (`serverVersion`) take an unlimited size as a removed one.
RunOutcome ImportRows(const std::vector<VerifiedRow>& rows, qint32 serverVersion, const RunHooks& hooks);

} // namespace MailboxImport
