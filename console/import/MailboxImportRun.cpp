// The mailbox import's run itself, without the wizard: the verified rows created on the server,
// each call made through ServerCall.
#include "MailboxImportRows.h"

#include "console/foundation/ICommands.h"
#include "console/foundation/PartialSave.h"
#include "console/foundation/ServerCall.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "cvcomm121/IDomain.h"
#include "cvcomm121/IDomains.h"
#include "cvcomm121/IUser.h"
#include "cvcomm121/IUserVars.h"
#include "cvcomm121/IUsers.h"
#include "cvcomm121/IZARivovi.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace MailboxImport {

namespace {

const QString kRemove = QStringLiteral(".|rm");

// The variables a row sets, in the order they are written.
const std::array<QString, 4> kVariables = {QStringLiteral("RealName"), QStringLiteral("MaxMBSize"),
                                           QStringLiteral("Telephone"), QStringLiteral("Homepage")};

// One verified row as the run sends it.
struct ImportRow {
    QString mailbox;
    QString domain;
    // The same in list-key form, as the console's collections hold them and the facade takes them.
    QString mailboxKey;
    QString domainKey;
    QString password;
    cvcomm121::CVUserType type = cvcomm121::cvUserStandard;
    std::array<QString, 4> values; // by kVariables; empty leaves the variable alone
};

// A cell of the row, "[default]" meaning nothing to set.
QString CellValue(const QString& cell) {
    const QString value = cell.trimmed();
    return value == kDefaultCell ? QString() : value;
}

ImportRow RowValues(const VerifiedRow& item, qint32 serverVersion) {
    ImportRow row;
    row.mailbox = item.cells.at(0).trimmed().toLower();
    row.domain = item.cells.at(1).trimmed().toLower();
    row.mailboxKey = modGeneral::ToListKey(row.mailbox);
    row.domainKey = modGeneral::ToListKey(row.domain);
    row.password = item.password;
    row.type =
        item.cells.at(3) == kMailingListCell ? cvcomm121::cvUserMailingList : cvcomm121::cvUserStandard;
    QString size = item.cells.at(4);
    if (size == kDefaultCell)
        size.clear();
    else if (size == kUnlimitedCell)
        // Servers before 1.21 know no "0" for no limit: there the limit is removed.
        size = serverVersion < 121 ? kRemove : QStringLiteral("0");
    row.values = {CellValue(item.cells.at(5)), size, CellValue(item.cells.at(6)),
                  CellValue(item.cells.at(7))};
    return row;
}

// The variables the console holds for the mailbox, or nothing when it holds no such mailbox.
// Each level is looked up only after Exists: Item raises for a name it does not hold.
std::shared_ptr<cvcomm121::IUserVars> VariablesOf(const ImportRow& row) {
    const auto server = ServerConnection::Current().Server();
    if (!server) return nullptr;
    QString domainName = row.domainKey;
    if (!server->Domains()->Exists(domainName)) return nullptr;
    const auto users = server->Domains()->Item(domainName)->Users();
    QString mailboxName = row.mailboxKey;
    if (!users->Exists(mailboxName)) return nullptr;
    return users->Item(mailboxName)->UserVars();
}

bool DomainHeld(const QString& domain) {
    const auto server = ServerConnection::Current().Server();
    QString name = domain;
    return server && server->Domains()->Exists(name);
}

} // namespace

RunOutcome ImportRows(const std::vector<VerifiedRow>& verified, qint32 serverVersion, const RunHooks& hooks) {
    // The outcome says what became of the row under way when the connection ends; the wizard
    // tells it (ImportCutShort).
    const PartialSave::OwnReport ownReport;
    RunOutcome own;
    RunOutcome& outcome = hooks.progress ? *hooks.progress : own;
    outcome = RunOutcome();
    ServerResult lastResult = ServerResult::Done;
    // The row under way, its mailbox, and whether that mailbox has been made: where the run
    // stops when a call says so.
    int& current = outcome.endRow;
    QString& currentAddress = outcome.endAddress;
    bool& currentCreated = outcome.endAfterCreation;
    const auto call = [&](const std::function<ServerResult(ICommands&)>& operation) {
        // Each call is a step of the run, which goes from the domain list to the last row.
        lastResult = ServerCall().WithinBusyWork().Run(operation).result;
        const bool going = lastResult != ServerResult::Lost && hooks.present();
        if (!going) {
            outcome.end = RunOutcome::Ended;
            outcome.result = lastResult;
        }
        return going;
    };
    if (!call([](ICommands& c) { return c.DomainList(); })) return outcome;
    if (lastResult != ServerResult::Done) {
        outcome.end = RunOutcome::NoDomainList;
        return outcome;
    }

    const int count = int(verified.size());
    std::vector<ImportRow> rows;
    rows.reserve(std::size_t(count));
    for (const VerifiedRow& row : verified)
        rows.push_back(RowValues(row, serverVersion));

    QString& errors = outcome.errors;
    const auto entry = [&errors](const QString& text) { errors += text + QStringLiteral("\r\n"); };
    int& created = outcome.created;
    for (int r = 0; r < count; ++r) {
        const ImportRow& row = rows[std::size_t(r)];
        const QString address = row.mailbox + QLatin1Char('@') + row.domain;
        current = r + 1;
        currentAddress.clear(); // no mailbox under way while its domain is made
        currentCreated = false;
        if (hooks.stopped && hooks.stopped()) {
            outcome.end = RunOutcome::Stopped;
            return outcome;
        }
        hooks.row(r + 1);
        // A row the verification found the server would refuse is not sent.
        if (!verified[std::size_t(r)].error.isEmpty()) continue;

        if (!DomainHeld(row.domainKey)) {
            hooks.status(QStringLiteral("Adding domain ") + row.domain + QStringLiteral("..."));
            if (!call([&](ICommands& c) { return c.DomainAdd(row.domainKey); })) return outcome;
            // A domain that could not be made holds no mailbox: the row ends with its entry.
            if (lastResult != ServerResult::Done || !DomainHeld(row.domainKey)) {
                entry(QStringLiteral("Unable to add domain: ") + row.domain);
                continue;
            }
        }

        hooks.status(QStringLiteral("Adding mailbox ") + address + QStringLiteral("..."));
        currentAddress = address;
        if (!call([&](ICommands& c) {
                QString name = row.mailboxKey;
                return c.UserAdd(row.domainKey, name, row.password, row.type);
            }))
            return outcome;
        if (lastResult != ServerResult::Done) {
            entry(QStringLiteral("Unable to add user: ") + address);
            continue;
        }
        ++created;
        outcome.lastCreated = address;
        outcome.lastCreatedRow = r + 1;
        // Its properties are under way from here on; a row that sets none has nothing left.
        currentCreated = true;
        if (std::all_of(row.values.begin(), row.values.end(), [](const QString& v) { return v.isEmpty(); }))
            currentAddress.clear();

        hooks.status(QStringLiteral("Updating ") + address + QStringLiteral(" properties..."));
        if (!call([&](ICommands& c) { return c.UserVarsRefresh(row.domainKey, row.mailboxKey); }))
            return outcome;
        if (lastResult != ServerResult::Done || !VariablesOf(row)) {
            entry(QStringLiteral("Unable to retrieve user variables for ") + address);
            continue;
        }

        for (std::size_t v = 0; v < kVariables.size(); ++v) {
            const QString& value = row.values[v];
            if (value.isEmpty()) continue;
            const auto variables = VariablesOf(row);
            QString name = kVariables[v];
            const bool exists = variables && variables->Exists(name);
            if (!exists && value == kRemove) continue;
            QString failure;
            if (!exists) {
                failure = QStringLiteral("Unable to add '");
                if (!call([&](ICommands& c) {
                        QString variable = kVariables[v];
                        return c.UserVarsAdd(row.domainKey, row.mailboxKey, variable, value);
                    }))
                    return outcome;
            } else if (value != kRemove) {
                failure = QStringLiteral("Unable to set '");
                if (!call([&](ICommands& c) {
                        return c.UserVarsSet(row.domainKey, row.mailboxKey, kVariables[v], value);
                    }))
                    return outcome;
            } else {
                failure = QStringLiteral("Unable to delete '");
                if (!call([&](ICommands& c) {
                        QString variable = kVariables[v];
                        return c.UserVarsDelete(row.domainKey, row.mailboxKey, variable);
                    }))
                    return outcome;
            }
            if (lastResult != ServerResult::Done)
                entry(failure + kVariables[v] + QStringLiteral("' for ") + address);
        }
    }
    return outcome;
}

} // namespace MailboxImport
