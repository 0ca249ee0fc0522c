#pragma once

#include "console/foundation/ServerResult.h"
#include "console/foundation/StaleRecord.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

class ICommands;

// Before the OK of a mailbox's or mailing list's window writes the account's settings: what it is
// about to overwrite (the variables it changed, and the password when it sends a new one) is read
// again and compared with what the window showed. Another administrator's change made since is
// overwritten only when the administrator says so (StaleEntry::BeforeOverwrite).
namespace AccountRecheck {

// What OK is about to overwrite, as the window showed it.
struct Shown {
    struct Variable {
        QString name;
        // What the server held of it when its field was shown (nothing: not set).
        std::optional<QString> held;
        // What OK writes: a value, or nothing for a removal.
        std::optional<QString> written;
    };
    // Each variable OK sends.
    QList<Variable> variables;
    // The password the window showed, when OK sends another.
    std::optional<QString> password;
};

// What the server holds now of what changed since it was shown (and is not already what OK
// writes).
struct Now {
    QStringList variables;
    std::optional<QString> password;
};

// The window's own server call (busy test, retries, a lost connection or a removed account told
// to the window).
using Call = std::function<ServerResult(const std::function<ServerResult(ICommands&)>&)>;
// A variable and its value (nothing: not set) as the window words them.
using Word = std::function<StaleRecord::Field(const QString& name, const std::optional<QString>& value)>;

// `entry` names the account ("The mailbox joe@example.com"). Fills `now` with what changed on
// the server since it was shown; on Declined the window shows that.
StaleEntry::Verdict BeforeSave(const QString& entry, const QString& domain, const QString& account,
                               const Shown& shown, const Call& call, const Word& word, Now& now);

} // namespace AccountRecheck
