#include "PartialSave.h"

#include "UnsentUploads.h"
#include "modStartup.h"
#include "platform/ui/Dialogs.h"

PartialSave::PartialSave() {
    ++recording_;
}

PartialSave::~PartialSave() {
    --recording_;
}

void PartialSave::Plan(const QString& change) {
    for (const auto& planned : changes_)
        if (planned.first == change) return;
    changes_.append({change, State::Planned});
}

ServerResult PartialSave::Sent(const QString& change, ServerResult result) {
    Plan(change);
    State state = State::Planned;
    if (result == ServerResult::Done) state = State::Saved;
    if (result == ServerResult::Failed) state = State::Refused;
    if (result == ServerResult::Lost) {
        // A call that never went out left the server as it was.
        state = callSent_ ? State::Unknown : State::Planned;
        cancelled_ = modStartup::WaitEndedByUser;
        if (UnsentUploads::TakeCut()) uploadCut_ = true;
    }
    for (auto& planned : changes_)
        if (planned.first == change) planned.second = state;
    return result;
}

ServerResult PartialSave::Unanswered(const QString& change, ServerResult result) {
    // A call that never went out changed nothing: the loss says enough.
    if (result != ServerResult::Lost || !callSent_ || Recording()) return result;
    PartialSave save;
    return save.Report(save.Sent(change, result));
}

ServerResult PartialSave::Kept(const QString& change) {
    Sent(change, ServerResult::Failed);
    kept_ = true;
    return ServerResult::Failed;
}

QStringList PartialSave::InState(State state) const {
    QStringList names;
    for (const auto& [name, s] : changes_)
        if (s == state) names << name;
    return names;
}

QStringList PartialSave::NotSaved() const {
    QStringList names;
    for (const auto& [name, s] : changes_)
        if (s == State::Planned || s == State::Refused) names << name;
    return names;
}

QString PartialSave::Message(ServerResult result) const {
    if (result == ServerResult::Done || changes_.isEmpty()) return {};
    const QStringList saved = Saved(), unknown = Unknown(), notSaved = NotSaved();
    // Everything reached the server before the connection went.
    if (unknown.isEmpty() && notSaved.isEmpty()) return {};
    QString text;
    if (result == ServerResult::Lost) {
        text = cancelled_
                   ? QStringLiteral("Saving was cancelled before all changes had been sent.")
                   : QStringLiteral("The connection to the server was lost before all changes had been "
                                    "sent.");
    } else {
        // A refusal of the first change was reported by itself, and nothing else was sent; a
        // change kept back was the administrator's own choice.
        if (saved.isEmpty() || kept_) return {};
        text = QStringLiteral("The server refused a change, so not all changes were saved.");
    }
    const auto line = [&text](const QString& caption, const QStringList& names) {
        if (!names.isEmpty())
            text +=
                QStringLiteral("\r\n\r\n") + caption + names.join(QStringLiteral(", ")) + QLatin1Char('.');
    };
    line(QStringLiteral("Saved on the server: "), saved);
    line(QStringLiteral("Not known whether saved (it was being sent): "), unknown);
    line(QStringLiteral("Not saved: "), notSaved);
    if (uploadCut_) text += UnsentUploads::CutNote();
    return text;
}

ServerResult PartialSave::Report(ServerResult result) const {
    const QString text = Message(result);
    if (!text.isEmpty()) platform::ui::warning(text);
    return result;
}
