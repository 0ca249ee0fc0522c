#include "CustomActionSave.h"

#include "CustomActionCodec.h"
#include "CustomActionList.h"
#include "EntryDialog.h"
#include "PartialSave.h"
#include "ServerFileCheck.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"

CustomActionSave::CustomActionSave(EntryDialog& dialog, CustomActionList& actions)
    : dialog_(dialog), actions_(actions) {}

void CustomActionSave::Loaded(const QString& text) {
    loaded_ = text;
    actions_.SetStoredLines(CustomActionCodec::StoredLines(loaded_));
}

bool CustomActionSave::MayOverwrite(const Calls& calls) {
    const platform::ui::FormGuard guard(&dialog_);
    const ServerFileCheck::Verdict verdict = ServerFileCheck::BeforeWrite(
        {ServerFileCheck::ThroughObject(QStringLiteral("The ") + calls.noun + QLatin1Char(' ') + calls.shown,
                                        loaded_, calls.reread, calls.held)});
    if (!guard) return false;
    if (verdict == ServerFileCheck::Verdict::Lost) calls.lost(); // the console has disconnected
    return verdict == ServerFileCheck::Verdict::Write;
}

void CustomActionSave::Ok(bool update, const Calls& calls) {
    const platform::ui::FormGuard guard(&dialog_);
    // A write cut off by a lost connection (or a wait ended with Cancel) says whether the object
    // reached the server. The record lives here: a lost connection unloads the window.
    PartialSave save;
    const QString change = calls.change;
    const EntryDialog::SaveUnderWay saving(dialog_);
    ServerResult result = ServerResult::Done;
    QString failure;
    if (actions_.count() == 0) {
        // A new object without actions is no object: nothing to add.
        if (!update) {
            calls.cancelled();
            return;
        }
        const QString crlf = QStringLiteral("\r\n");
        if (platform::ui::msgBox(
                QStringLiteral("The ") + calls.noun +
                    QStringLiteral(" does not contain any actions.  This will ") +
                    QStringLiteral("cause the") + crlf + QLatin1Char(' ') + change +
                    QStringLiteral(" to be deleted.  Are you ") + QStringLiteral("sure you want to proceed?"),
                platform::ui::Buttons::YesNo, platform::ui::Icon::None) != platform::ui::Answer::Yes)
            return;
        save.Plan(change);
        if (!MayOverwrite(calls) || !guard) {
            if (!guard) save.Report(ServerResult::Lost); // lost before it was sent
            return;
        }
        failure = QStringLiteral("Could not delete ") + calls.noun + QLatin1Char('.');
        result = calls.remove();
    } else if (!update) {
        failure = QStringLiteral("Could not add ") + calls.noun + QLatin1Char('.');
        result = calls.add(actions_.Text());
    } else if (!actions_.Changed()) {
        // Saving unchanged actions would only put back what was read at opening over a change
        // made on the server since.
        result = ServerResult::Done;
    } else {
        save.Plan(change);
        if (!MayOverwrite(calls) || !guard) {
            if (!guard) save.Report(ServerResult::Lost); // lost before it was sent
            return;
        }
        failure = QStringLiteral("Could not save ") + calls.noun + QLatin1Char('.');
        result = calls.save(actions_.Text());
    }
    if (!failure.isEmpty()) save.Sent(change, result);
    if (result == ServerResult::Lost || !guard) save.Report(ServerResult::Lost);
    if (!guard) return;
    if (result == ServerResult::Done) {
        calls.confirmed();
    } else if (result == ServerResult::Lost) {
        calls.lost(); // the console has already disconnected
    } else {
        platform::ui::msgBox(failure, platform::ui::Buttons::OK, platform::ui::Icon::Exclamation);
    }
}
