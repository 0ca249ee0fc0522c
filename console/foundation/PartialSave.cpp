#include "PartialSave.h"

#include "ServerConnection.h"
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

void PartialSave::Sending(const QString& change) {
    Plan(change);
    underWay_ = change;
}

ServerResult PartialSave::Sent(const QString& change, ServerResult result) {
    Plan(change);
    underWay_.clear();
    State state = State::Planned;
    if (result == ServerResult::Done) state = State::Saved;
    if (result == ServerResult::Failed) state = State::Refused;
    if (result == ServerResult::Lost) {
        // A call that never went out left the server as it was.
        state = callSent_ ? State::Unknown : State::Planned;
        cancelled_ = ServerConnection::Current().WaitEndedByUser();
        keptNote_ += UnsentUploads::TakeKeptNote();
    }
    for (auto& planned : changes_)
        if (planned.first == change) planned.second = state;
    return result;
}

PartialSave::Lone::Lone(const QString& change) : change_(change) {
    if (change.isEmpty() || Recording()) return;
    save_.emplace();
    save_->lone_ = true;
    save_->Sending(change);
}

ServerResult PartialSave::Lone::operator()(ServerResult result) {
    if (!save_) return result;
    save_->Sent(change_, result);
    // A call that never went out changed nothing: the loss says enough.
    if (result == ServerResult::Lost && callSent_) save_->Report(result);
    return result;
}

ServerResult PartialSave::Kept(const QString& change) {
    underWay_.clear();
    Sent(change, ServerResult::Failed);
    kept_ = true;
    return ServerResult::Failed;
}

QStringList PartialSave::InState(const Changes& changes, State state) {
    QStringList names;
    for (const auto& [name, s] : changes)
        if (s == state) names << name;
    return names;
}

QStringList PartialSave::NotSaved(const Changes& changes) {
    QStringList names;
    for (const auto& [name, s] : changes)
        if (s == State::Planned || s == State::Refused) names << name;
    return names;
}

QStringList PartialSave::NotSaved() const {
    return NotSaved(changes_);
}

QString PartialSave::Lines(const Changes& changes) {
    const QStringList unknown = InState(changes, State::Unknown), notSaved = NotSaved(changes);
    // Everything reached the server before the connection went.
    if (unknown.isEmpty() && notSaved.isEmpty()) return {};
    QString text;
    const auto line = [&text](const QString& caption, const QStringList& names) {
        if (!names.isEmpty())
            text +=
                QStringLiteral("\r\n\r\n") + caption + names.join(QStringLiteral(", ")) + QLatin1Char('.');
    };
    line(QStringLiteral("Saved on the server: "), InState(changes, State::Saved));
    line(QStringLiteral("Not known whether saved (it was being sent): "), unknown);
    line(QStringLiteral("Not saved: "), notSaved);
    return text;
}

QString PartialSave::LossWords() const {
    Changes now = changes_;
    // A call that never went out left the server as it was.
    const bool cut = !underWay_.isEmpty() && callSent_;
    // A change alone whose call never went out changed nothing: the loss says enough.
    if (lone_ && !cut) return {};
    if (cut)
        for (auto& planned : now)
            if (planned.first == underWay_) planned.second = State::Unknown;
    QString text = Lines(now);
    if (text.isEmpty()) return {};
    // What the console kept of the work under way, to offer again.
    text += UnsentUploads::UnderWayNote();
    // The loss warning puts its own empty line before the words.
    return text.mid(4);
}

QString PartialSave::Message(ServerResult result) const {
    if (result == ServerResult::Done || changes_.isEmpty()) return {};
    const QString lines = Lines(changes_);
    if (lines.isEmpty()) return {};
    QString text;
    if (result == ServerResult::Lost) {
        text = cancelled_
                   ? QStringLiteral("Saving was cancelled before all changes had been sent.")
                   : QStringLiteral("The connection to the server was lost before all changes had been "
                                    "sent.");
    } else {
        // A refusal of the first change was reported by itself, and nothing else was sent; a
        // change kept back was the administrator's own choice.
        if (Saved().isEmpty() || kept_) return {};
        text = QStringLiteral("The server refused a change, so not all changes were saved.");
    }
    text += lines;
    text += keptNote_;
    return text;
}

ServerResult PartialSave::Report(ServerResult result) const {
    // The loss warning has said it.
    if (note_.Told()) return result;
    const QString text = Message(result);
    if (!text.isEmpty()) platform::ui::warning(text);
    return result;
}
