// The member import's run: the rows of the check list added to the mailing list, with the run
// page showing how far.
#include "ImportCutShort.h"
#include "MemberImportRows.h"
#include "fImport_MLUsers.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/LossNote.h"
#include "console/foundation/PartialSave.h"
#include "console/foundation/ServerWait.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/ProgressBar.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"

#include <QLabel>
#include <QPushButton>

namespace mm = MemberImport;

bool fImport_MLUsers::ImportMembers() {
    running_ = true;
    LockButtons();
    cmdCancel_->setEnabled(true);
    const platform::ui::FormGuard guard(this);
    pgbImport_->setRange(0, lvMLUsers_->count());
    // What the run tells when the connection ends in it; the wizard has gone with the connection.
    const PartialSave::OwnReport ownReport;
    ImportCutShort cut;
    cut.things = QStringLiteral("members");
    cut.done = QStringLiteral("added to the mailing list");
    cut.total = mm::UnmarkedCount(*lvMLUsers_);
    // The run is work that stops before its next row once the console is asked to shut down
    // (ServerWait::StopWork); the shut-down waits until the run and its report are over, and then
    // ends the connection, as the report says.
    bool stopAsked = false;
    bool stoppedByClose = false;
    const ServerWait work(
        QString(), [&stopAsked] { stopAsked = true; }, ServerWait::Window::None);
    mm::RunHooks hooks;
    // Cancel asks first; the run goes on when the administrator says No.
    hooks.next = [&] {
        if (!stopAsked && cancelRequested_) {
            const bool stop =
                platform::ui::msgBox(QStringLiteral("Are you sure you want to cancel the import?"),
                                     platform::ui::Buttons::YesNo) == platform::ui::Answer::Yes;
            if (!guard) return mm::RunStep::Gone;
            if (stop && !stopAsked) return mm::RunStep::Stop;
            cancelRequested_ = false;
        }
        stoppedByClose = stopAsked;
        return stopAsked ? mm::RunStep::Stop : mm::RunStep::Go;
    };
    hooks.present = [&] { return bool(guard); };
    hooks.row = [&](int row) { pgbImport_->setValue(row); };
    hooks.status = [&](const QString& status, bool now) {
        DialogKit::ShowStatus(lblImport_, status);
        if (now) lblImport_->repaint();
    };
    mm::RunOutcome progress;
    hooks.progress = &progress;
    const auto cutShort = [&] {
        ImportCutShort now = cut;
        now.count = progress.added;
        now.last = progress.last;
        now.lastRow = progress.lastRow;
        now.underWay = progress.underWay;
        now.underWayRow = progress.underWayRow;
        now.sent = PartialSave::LastCallSent();
        return now;
    };
    // A cut says it in the loss warning.
    const LossNote note([&] { return cutShort().Message(); });
    const mm::RunOutcome outcome = mm::ImportRows(*lvMLUsers_, domain_, listName_, hooks);
    if (outcome.end == mm::RunOutcome::Gone) return false;
    if (outcome.end == mm::RunOutcome::Lost || stoppedByClose) {
        if (guard) Lost();
        if (!note.Told()) cutShort().Tell();
        return false;
    }
    DialogKit::ShowStatus(lblImport_, QStringLiteral("Finished."));
    platform::ui::information(outcome.added == 0
                                  ? QStringLiteral("No users were imported.")
                                  : QStringLiteral("Imported ") + QString::number(outcome.added) +
                                        QStringLiteral(" users successfully."));
    if (!guard) return false;
    running_ = false;
    UnlockButtons();
    return outcome.end != mm::RunOutcome::Failed;
}
