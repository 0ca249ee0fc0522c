/*
 * Decides which variables a save has to send by comparing them with what was noted at the last
 * load. Loaded fills three tables under the same names: the value to write, what the server held
 * and the state of the field. Typed compares field states, while Pending compares values, and Send
 * works through the pending ones and notes each success.
 */
#include "MailboxVariableChanges.h"

void MailboxVariableChanges::Loaded(const Values& values, const Held& held, const Fields& fields,
                                    const QSet<QString>& notShown) {
    for (const auto& [name, value] : values) {
        // The three tables skip together, so a field left as typed is still measured against the
        // load that last showed it.
        if (notShown.contains(name) && noted_.contains(name)) continue;
        noted_.insert(name, value);
        held_.insert(name, held.value(name));
        shown_.insert(name, fields.value(name));
    }
}

QStringList MailboxVariableChanges::Typed(const Fields& now) const {
    QStringList typed;
    for (auto field = now.constBegin(); field != now.constEnd(); ++field) {
        // A field without a noted state is not reported as changed.
        const auto shown = shown_.constFind(field.key());
        if (shown != shown_.constEnd() && *shown != field.value()) typed << field.key();
    }
    return typed;
}

QStringList MailboxVariableChanges::Except(const Fields& fields, const QStringList& names) {
    QStringList others;
    for (auto field = fields.constBegin(); field != fields.constEnd(); ++field)
        if (!names.contains(field.key())) others << field.key();
    return others;
}

QStringList MailboxVariableChanges::Pending(const Values& values) const {
    QStringList names;
    for (const auto& [name, value] : values) {
        if (value == Ignore) continue;
        const auto noted = noted_.constFind(name);
        // A variable that was never noted counts as pending whatever its value.
        if (noted != noted_.constEnd() && *noted == value) continue;
        names << name;
    }
    return names;
}

ServerResult MailboxVariableChanges::Send(
    const Values& values,
    const std::function<ServerResult(const QString& name, const QString& value)>& send) {
    const QStringList pending = Pending(values);
    for (const auto& [name, value] : values) {
        if (!pending.contains(name)) continue;
        const ServerResult result = send(name, value);
        if (result != ServerResult::Done) return result;
        // Noted right after its own call, so a later failure loses nothing already sent. The field
        // state in shown_ stays, so Typed goes on naming the field until the next Loaded.
        noted_.insert(name, value);
        held_.insert(name, Written(values, name));
    }
    return ServerResult::Done;
}

// ".|rm" is the value that stands for a removal; a name absent from `values` gives nothing as
// well.
std::optional<QString> MailboxVariableChanges::Written(const Values& values, const QString& name) {
    for (const auto& [n, value] : values)
        if (n == name) return value == QLatin1String(".|rm") ? std::nullopt : std::optional<QString>(value);
    return std::nullopt;
}
