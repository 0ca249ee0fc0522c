/*
 * Compares what a window showed of an account with what the server holds now, just before a save
 * overwrites it. The shown values become the "before" fields, and a callback that reads the server
 * again supplies the "after" fields. StaleEntry::BeforeOverwrite gets both and returns the
 * verdict; the differences are then collected for the caller.
 */
#include "AccountRecheck.h"

#include "console/foundation/ICommands.h"
#include "console/foundation/MailboxObjects.h"

namespace AccountRecheck {

namespace {

const QString kPassword = QStringLiteral("Password");

} // namespace

StaleEntry::Verdict BeforeSave(const QString& entry, const QString& domain, const QString& account,
                               const Shown& shown, const Call& call, const Word& word, Now& now) {
    // Cleared first, so the early return too leaves nothing from a previous save.
    now = {};
    if (shown.variables.isEmpty() && !shown.password) return StaleEntry::Verdict::Act;
    StaleRecord::Fields before;
    for (const Shown::Variable& v : shown.variables)
        before.append(word(v.name, v.held));
    if (shown.password) before.append({kPassword, *shown.password, true});

    // Lives outside the callback because the code after the verdict reads it; it stays empty if no
    // reread found the account.
    std::optional<QString> password;
    const auto reread = [&](std::optional<StaleRecord::Fields>& fields) {
        if (!shown.variables.isEmpty()) {
            // Must precede the Variable lookups below, which take no server call of their own
            // here.
            const ServerResult result =
                call([&](ICommands& c) { return c.UserVarsRefresh(domain, account); });
            if (result != ServerResult::Done) return result;
        }
        if (shown.password) {
            // The one account, as the listing has it.
            cvcomm121::SearchResults hits;
            const ServerResult result =
                call([&](ICommands& c) { return c.UserSearch(domain, account, hits); });
            if (result != ServerResult::Done) return result;
            password.reset();
            for (qsizetype i = 1; i < hits.size(); ++i)
                if (hits[i].Mailbox.compare(account, Qt::CaseInsensitive) == 0 &&
                    hits[i].Domain.compare(domain, Qt::CaseInsensitive) == 0)
                    password = hits[i].Password;
            // An account no longer listed is left to the save's own call, which tells it gone.
            if (!password) return ServerResult::Done;
        }
        // A variable that already holds what OK writes loses nothing to it.
        StaleRecord::Fields after;
        for (const Shown::Variable& v : shown.variables) {
            const auto held = MailboxObjects::Variable(domain, account, v.name);
            // Shown "10", writing "20": if the server now has "20", the field repeats "10" and
            // counts as unchanged; if it has "30", the field differs.
            after.append(word(v.name, held == v.written ? v.held : held));
        }
        if (password) after.append({kPassword, *password, true});
        fields = after;
        return ServerResult::Done;
    };
    const StaleEntry::Verdict verdict =
        StaleEntry::BeforeOverwrite(StaleRecord::Entry(entry, before, reread));
    for (const Shown::Variable& v : shown.variables) {
        const auto held = MailboxObjects::Variable(domain, account, v.name);
        // Compared as worded, so values the window words alike are not listed as changed.
        if (held != v.written && word(v.name, v.held) != word(v.name, held)) now.variables << v.name;
    }
    if (password && password != shown.password) now.password = password;
    return verdict;
}

} // namespace AccountRecheck
