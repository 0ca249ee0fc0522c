#include "CustomActionSave.h"

#include "CustomActionCodec.h"
#include "CustomActionList.h"
#include "EntryDialog.h"
#include "PartialSave.h"
#include "ServerFileCheck.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"

CustomActionSave::CustomActionSave(EntryDialog& dialog, CustomActionList& actions)
    : dialog_(dialog), actions_(actions), store_(dialog, actions) {}

void CustomActionSave::Loaded(const QString& text) {
    store_.Loaded(text, CustomActionCodec::StoredLines(text));
}

void CustomActionSave::Ok(bool update, const Calls& calls) {
    using Outcome = CustomActionStore::Outcome;
    const platform::ui::FormGuard guard(&dialog_);
    // A write cut off by a lost connection (or a wait ended with Cancel) says whether the object
    // reached the server. The record lives here: a lost connection unloads the window.
    PartialSave save;
    const QString change = calls.change;
    const EntryDialog::SaveUnderWay saving(dialog_);
    const CustomActionStore::Target target{
        change,
        ServerFileCheck::ThroughObject(QStringLiteral("The ") + calls.noun + QLatin1Char(' ') + calls.shown,
                                       {}, calls.reread, calls.held),
        calls.save, [remove = calls.remove](const ServerFileCheck::Content&) { return remove(); }};
    Outcome outcome = Outcome::Unchanged;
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
                    QStringLiteral("cause the") + crlf + QLatin1Char(' ') + calls.title +
                    QStringLiteral(" to be deleted.  Are you ") + QStringLiteral("sure you want to proceed?"),
                platform::ui::Buttons::YesNo, platform::ui::Icon::None) != platform::ui::Answer::Yes)
            return;
        failure = QStringLiteral("Could not delete ") + calls.noun + QLatin1Char('.');
        outcome = store_.Write(save, target);
    } else if (!update) {
        failure = QStringLiteral("Could not add ") + calls.noun + QLatin1Char('.');
        outcome = CustomActionStore::Written(save.Send(change, [&] { return calls.add(actions_.Text()); }));
    } else {
        failure = QStringLiteral("Could not save ") + calls.noun + QLatin1Char('.');
        outcome = store_.Store(save, target);
    }
    switch (outcome) {
    case Outcome::Unsent:
        if (guard) calls.lost();                     // the console has disconnected
        if (!guard) save.Report(ServerResult::Lost); // lost before it was sent
        return;
    case Outcome::Gone:
        if (guard) calls.gone(); // nothing was sent, and there is nothing left to edit
        return;
    case Outcome::Declined:
    case Outcome::Unchecked:
        return; // nothing was sent: the window stays open with the rows
    case Outcome::Unchanged:
    case Outcome::Stored:
    case Outcome::Refused:
    case Outcome::Cut:
        break;
    }
    const ServerResult result = CustomActionStore::Result(outcome);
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
