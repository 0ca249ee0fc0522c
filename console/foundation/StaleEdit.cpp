#include "StaleEdit.h"

#include "FacadeCall.h"

#include "platform/ui/Dialogs.h"

namespace StaleEdit {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The lines of what the server holds now that differ from what was shown; all of them when the
// two do not name the same things.
QStringList Differences(const Fields& shown, const Fields& now) {
    QStringList lines;
    for (qsizetype i = 0; i < now.size(); ++i) {
        const Field& field = now[i];
        const bool same = i < shown.size() && shown[i] == field;
        if (same && shown.size() == now.size()) continue;
        lines << field.caption + QStringLiteral(": ") +
                     (field.secret ? QStringLiteral("changed") : field.value);
    }
    return lines;
}

} // namespace

Verdict BeforeOverwrite(const QString& entry, const Fields& shown,
                        const std::function<ServerResult(std::optional<Fields>& now)>& reread) {
    std::optional<Fields> now;
    const ServerResult result = UntilFinal([&] {
        now.reset();
        return reread(now);
    });
    if (result == ServerResult::Lost) return Verdict::Lost;
    if (result != ServerResult::Done) return Verdict::Failed;
    if (!now || *now == shown) return Verdict::Write;
    const QString text = entry + QStringLiteral(" was changed on the server since this window read it.  ") +
                         QStringLiteral("The server now holds:") + kCrLf + kCrLf +
                         Differences(shown, *now).join(kCrLf) + kCrLf + kCrLf +
                         QStringLiteral("Do you want to overwrite it with the values here?  No leaves it as "
                                        "it is on the server and shows it here.");
    // No is the default: overwriting another administrator's change has to be chosen.
    const auto answer = platform::ui::msgBox(text, platform::ui::Buttons::YesNo,
                                             platform::ui::Icon::Exclamation, QString(), 2);
    return answer == platform::ui::Answer::Yes ? Verdict::Write : Verdict::Declined;
}

} // namespace StaleEdit
