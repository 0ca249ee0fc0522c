#pragma once

#include "StaleEntry.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// An entry a window shows as several things at once (a POP3 link's password and options, a
// member's permission, a variable's value, a connector's switch, the settings a property window
// writes), checked through StaleEntry like any other: compared as a whole with what the server
// holds now, and told by the things that differ ("its Password is now another one and its
// Enabled is now "No"").
namespace StaleRecord {

// One thing the window shows: its caption and its value, both as the window words them. A secret
// (a password) is compared but told only as changed.
struct Field {
    QString caption;
    QString value;
    bool secret = false;
    bool operator==(const Field&) const = default;
};
using Fields = QList<Field>;

// The entry for StaleEntry::BeforeOverwrite: `name` names it as the subject of a sentence,
// `shown` is what the window showed, and `reread` reads it again into its argument (nothing when
// the server no longer has it), answering as StaleEntry::Entry::reread does. `written`, when
// given, is what the act writes: a server that holds that already is not asked about.
StaleEntry::Entry Entry(const QString& name, const Fields& shown,
                        const std::function<CallAnswer(std::optional<Fields>&)>& reread,
                        const std::optional<Fields>& written = std::nullopt);

// Whether an act goes on after that check: the entry as shown, overwriting chosen, or gone (the
// act's own call then finds it gone, tells it and sends nothing).
inline bool Acts(StaleEntry::Verdict verdict) {
    return verdict == StaleEntry::Verdict::Act || verdict == StaleEntry::Verdict::Gone;
}

} // namespace StaleRecord
