#include "StaleEntry.h"

#include "platform/ui/Dialogs.h"

namespace StaleEntry {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString Changed(const Entry& entry, const QString& now) {
    return entry.name + QStringLiteral(" was changed on the server since it was read: ") + entry.told(now) +
           QLatin1Char('.');
}

// The read's verdict before the act's own question: Act, Gone, Failed or Lost; Changed when the
// server holds something else than the window showed.
Verdict Compare(const Entry& entry, Held& now, MissingEntry* missing) {
    const Verdict read = ReadAgain(entry.reread, now, missing);
    if (read != Verdict::Act) return read;
    if (!now) return Verdict::Gone;
    const auto same = [&](const QString& other) { return now->compare(other, entry.letterCase) == 0; };
    return same(entry.shown) || (entry.written && same(*entry.written)) ? Verdict::Act : Verdict::Changed;
}

// The entry read again; one changed meanwhile is named with what the server holds now, and
// `question` asked, No the default: overwriting or removing another administrator's change has
// to be chosen.
Verdict AskedAbout(const Entry& entry, Held* now, MissingEntry* missing, const QString& question) {
    Held held;
    const Verdict verdict = Compare(entry, held, missing);
    if (now) *now = held;
    if (verdict != Verdict::Changed) return verdict;
    return Asked(Changed(entry, *held) + kCrLf + kCrLf + question +
                 QStringLiteral("  No leaves it as it is on the server and shows it here."));
}

} // namespace

Verdict ReadAgain(const std::function<CallAnswer(Held&)>& reread, Held& now, MissingEntry* missing) {
    now.reset();
    const CallAnswer answer = reread(now);
    if (missing) *missing = answer.missing;
    switch (answer.result) {
    case ServerResult::Done:
        return Verdict::Act;
    case ServerResult::Lost:
        return Verdict::Lost;
    default:
        return Verdict::Failed;
    }
}

Verdict Asked(const QString& text) {
    const auto answer = platform::ui::msgBox(text, platform::ui::Buttons::YesNo,
                                             platform::ui::Icon::Exclamation, QString(), 2);
    return answer == platform::ui::Answer::Yes ? Verdict::Act : Verdict::Declined;
}

Verdict BeforeRemoval(const Entry& entry, const QString& unsent, Held* now, MissingEntry* missing) {
    Held held;
    const Verdict verdict = Compare(entry, held, missing);
    if (now) *now = held;
    if (verdict == Verdict::Changed)
        platform::ui::warning(Changed(entry, *held) + QStringLiteral("  ") + unsent);
    return verdict;
}

Verdict BeforeOverwrite(const Entry& entry, Held* now, MissingEntry* missing) {
    return AskedAbout(entry, now, missing, QStringLiteral("Do you want to overwrite it with your change?"));
}

Verdict BeforeLosingChange(const Entry& entry, Held* now, MissingEntry* missing) {
    return AskedAbout(entry, now, missing, QStringLiteral("Do you want to remove it all the same?"));
}

} // namespace StaleEntry
