#pragma once

#include "ServerResult.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The check a window makes before it writes back an entry it showed (a POP3 link, a list member,
// a variable, a connector's switch, a property window's settings): it reads the entry again and
// compares it with what it showed. An entry another administrator changed meanwhile is
// overwritten only when the administrator confirms, after being told what the server holds now.
namespace StaleEdit {

// One thing a window shows of an entry: its caption, and its value as the window words it. A
// secret (a password) is compared but never written into a box.
struct Field {
    QString caption;
    QString value;
    bool secret = false;
    bool operator==(const Field&) const = default;
};
using Fields = QList<Field>;

enum class Verdict {
    Write,    // as shown, changed and the administrator chose to overwrite it, or no longer held
              // (the act's own call then finds it gone, and the facade tells it)
    Declined, // changed, and the administrator chose not to overwrite it: nothing is written
    Failed,   // it could not be read again; the administrator was told
    Lost,     // the connection is lost: nothing more is sent
};

// `entry` names it as the subject of a sentence ("The POP3 Link joe@pop.example.net"); `shown`
// is what the window showed; `reread` reads it again and gives what the server holds now
// (nothing when it no longer has it), answering as a facade call does.
Verdict BeforeOverwrite(const QString& entry, const Fields& shown,
                        const std::function<ServerResult(std::optional<Fields>& now)>& reread);

} // namespace StaleEdit
