#pragma once

#include "console/foundation/ServerResult.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

// The variables a property window writes when OK is pressed, each measured against the value
// its field stood for when the variables were last loaded. Only a value the administrator
// changed is sent: sending the others again would put what was read at opening back over a
// change made on the server since.
class MailboxVariableChanges {
public:
    // A variable's name and the value OK writes for it (".|IGNORE": none).
    using Values = QList<std::pair<QString, QString>>;
    // The value of a variable OK leaves alone.
    static inline const QString Ignore = QStringLiteral(".|IGNORE");

    // What the server held of each variable (nothing: it had none).
    using Held = QHash<QString, std::optional<QString>>;
    // The state of each variable's field (its text, its tick, ...) as the window words it.
    using Fields = QHash<QString, QString>;

    // The values the fields stand for as a load has just left them, in the form OK writes, what
    // the server held of them as that load read it, and the fields' states. A variable in
    // `notShown` is one whose field the load left as it was: it keeps the value and the state
    // noted before, or takes these when none were.
    void Loaded(const Values& values, const Held& held, const Fields& fields,
                const QSet<QString>& notShown = {});
    // The variables whose fields the administrator changed since a load last showed them: a load
    // leaves these as typed, and OK sends them (after its check for a change made elsewhere).
    QStringList Typed(const Fields& now) const;
    // The variables of `fields` that `names` does not name.
    static QStringList Except(const Fields& fields, const QStringList& names);
    // What the server held of a variable when its field was last shown.
    std::optional<QString> HeldWhenShown(const QString& name) const { return held_.value(name); }
    // Sends, in order, each value that is not ".|IGNORE" and differs from the one noted for its
    // variable through `send` (a result of the facade: Done goes on, anything else ends the run
    // and is returned). A value sent is noted, so a second OK after a later failure does not send
    // it again.
    ServerResult Send(const Values& values,
                      const std::function<ServerResult(const QString& name, const QString& value)>& send);
    // The names of the variables Send would send for `values`, in order.
    QStringList Pending(const Values& values) const;
    // What the server holds of `name` once Send has sent its value in `values`: the value, or
    // nothing for a removal.
    static std::optional<QString> Written(const Values& values, const QString& name);

private:
    QHash<QString, QString> noted_;
    Held held_;
    Fields shown_;
};
