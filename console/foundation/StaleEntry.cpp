#include "StaleEntry.h"

#include "ServerCall.h"

#include "platform/ui/Dialogs.h"

namespace StaleEntry {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Reads the entry again: Done with what the server holds now in `now`, or the read's other final
// answer. The read is a step of the act it comes before: whether the console is free for that act
// is its caller's test.
ServerResult Reread(const Entry& entry, Held& now) {
    return ServerCall()
        .WithinBusyWork()
        .Run([&](ICommands&) {
            now.reset();
            return entry.reread(now);
        })
        .result;
}

QString Changed(const Entry& entry, const QString& now) {
    return entry.name + QStringLiteral(" was changed on the server since it was read: ") + entry.told(now) +
           QLatin1Char('.');
}

// The read's verdict before the act's own question: Act, Gone, Failed or Lost; Changed when the
// server holds something else than the window showed.
Verdict Compare(const Entry& entry, Held& now) {
    switch (Reread(entry, now)) {
    case ServerResult::Done:
        break;
    case ServerResult::Lost:
        return Verdict::Lost;
    default:
        return Verdict::Failed;
    }
    if (!now) return Verdict::Gone;
    const auto same = [&](const QString& other) { return now->compare(other, entry.letterCase) == 0; };
    return same(entry.shown) || (entry.written && same(*entry.written)) ? Verdict::Act : Verdict::Changed;
}

// The entry read again; one changed meanwhile is named with what the server holds now, and
// `question` asked, No the default: overwriting or removing another administrator's change has
// to be chosen.
Verdict Asked(const Entry& entry, Held* now, const QString& question) {
    Held held;
    const Verdict verdict = Compare(entry, held);
    if (now) *now = held;
    if (verdict != Verdict::Changed) return verdict;
    const auto answer =
        platform::ui::msgBox(Changed(entry, *held) + kCrLf + kCrLf + question +
                                 QStringLiteral("  No leaves it as it is on the server and shows it here."),
                             platform::ui::Buttons::YesNo, platform::ui::Icon::Exclamation, QString(), 2);
    return answer == platform::ui::Answer::Yes ? Verdict::Act : Verdict::Declined;
}

} // namespace

Verdict BeforeRemoval(const Entry& entry, const QString& unsent, Held* now) {
    Held held;
    const Verdict verdict = Compare(entry, held);
    if (now) *now = held;
    if (verdict == Verdict::Changed)
        platform::ui::warning(Changed(entry, *held) + QStringLiteral("  ") + unsent);
    return verdict;
}

Verdict BeforeOverwrite(const Entry& entry, Held* now) {
    return Asked(entry, now, QStringLiteral("Do you want to overwrite it with your change?"));
}

Verdict BeforeLosingChange(const Entry& entry, Held* now) {
    return Asked(entry, now, QStringLiteral("Do you want to remove it all the same?"));
}

} // namespace StaleEntry
