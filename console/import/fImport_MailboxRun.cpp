// The mailbox import wizard's side of the run: the rows of its verification list handed to the
// run (MailboxImportRun.cpp), the run page showing how far, and what the run ended with told.
#include "ImportCutShort.h"
#include "MailboxImportRows.h"
#include "fImport_Mailbox.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/IMailboxView.h"
#include "console/foundation/ITextViewer.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/LossNote.h"
#include "console/foundation/PartialSave.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/ServerWait.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "cvcomm121/IZARivovi.h"
#include "platform/comctl/ListItem.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/ProgressBar.h"
#include "platform/msgloop/MessageLoop.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"

#include <QLabel>
#include <QPointer>
#include <vector>

namespace mi = MailboxImport;

namespace {

// Whether a row of the run names `domain` (list-key form), letter case aside.
bool ImportsInto(const std::vector<mi::VerifiedRow>& rows, const QString& domain) {
    const QString name = modGeneral::FromListKey(domain);
    for (const mi::VerifiedRow& row : rows)
        if (row.cells.size() > 1 && row.cells[1].compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

std::vector<mi::VerifiedRow> fImport_Mailbox::ListedRows() const {
    std::vector<mi::VerifiedRow> rows;
    rows.reserve(std::size_t(lvMailboxes_->count()));
    for (int r = 0; r < lvMailboxes_->count(); ++r) {
        const platform::comctl::ListItem& item = *lvMailboxes_->item(r);
        mi::VerifiedRow& row = rows.emplace_back();
        row.key = item.key();
        row.cells.reserve(mi::VerifiedRow::CellCount);
        for (int c = 0; c < mi::VerifiedRow::CellCount; ++c)
            row.cells.append(item.text(c));
        row.password = item.tag();
        row.error = item.toolTip();
    }
    return rows;
}

int fImport_Mailbox::ImportMailboxes() {
    const platform::ui::FormGuard guard(this);
    LockButtons();
    // The rows are read once: the list stays as it is while the run lasts.
    const std::vector<mi::VerifiedRow> rows = ListedRows();
    const int count = int(rows.size());
    pbImport_->setRange(0, count);
    DialogKit::ShowStatus(lblImport_, QStringLiteral("Refreshing domain list..."));

    // A lost connection ends the run at once: the wizard goes (the facade's call has disconnected,
    // which unloads it), nothing more is sent or shown.
    const auto lost = [&] {
        if (guard) {
            hide();
            platform::ui::unload(this);
        }
        return -1;
    };
    mi::RunHooks hooks;
    hooks.present = [&] { return bool(guard); };
    hooks.row = [&](int row) { pbImport_->setValue(row); };
    hooks.status = [&](const QString& status) { DialogKit::ShowStatus(lblImport_, status); };
    const qint32 serverVersion = ServerConnection::Current().Server()
                                     ? ServerConnection::Current().Server()->ServerVersionNumeric()
                                     : 0;
    // The mailboxes made before the connection ended: in the loss warning when it was cut, else
    // once the wizard has gone with the connection. Cut while the domain list was read, the run
    // sent no row.
    mi::RunOutcome progress;
    hooks.progress = &progress;
    const auto cutShort = [&] {
        ImportCutShort cut;
        cut.things = QStringLiteral("mailboxes");
        cut.done = QStringLiteral("created");
        cut.count = progress.created;
        for (const mi::VerifiedRow& row : rows)
            if (row.error.isEmpty()) ++cut.total;
        cut.last = progress.lastCreated;
        cut.lastRow = progress.lastCreatedRow;
        cut.underWay = progress.endAddress;
        cut.underWayRow = progress.endRow;
        cut.partly = progress.endAfterCreation;
        cut.sent = PartialSave::LastCallSent();
        return cut;
    };
    const LossNote note([&] { return cutShort().Message(); });
    // The run is work that stops before its next row once the main window asks it to before it
    // shuts down (ServerWait::StopWork); the shut-down waits until the run and its report are
    // over, and then ends the connection, as the report says.
    bool stopAsked = false;
    const ServerWait work(
        QString(), [&stopAsked] { stopAsked = true; }, ServerWait::Window::None);
    hooks.stopped = [&stopAsked] { return stopAsked; };
    const mi::RunOutcome outcome = mi::ImportRows(rows, serverVersion, hooks);
    if ((outcome.end == mi::RunOutcome::Ended && outcome.result == ServerResult::Lost) ||
        outcome.end == mi::RunOutcome::Stopped) {
        lost();
        if (!note.Told()) cutShort().Tell();
        return -1;
    }
    if (outcome.end == mi::RunOutcome::Ended) return -1;
    if (outcome.end == mi::RunOutcome::NoDomainList) {
        // The facade has warned; no row is imported.
        UnlockButtons();
        return -1;
    }
    const QString& errors = outcome.errors;
    const int created = outcome.created;

    pbImport_->setValue(count);
    platform::msgloop::DoEvents();
    if (!guard) return -1;
    // The views are rebuilt from what the console holds now; the run has asked the server for it.
    // The mailbox view only when it lists a domain of the import: another domain it may still
    // list (hidden, or removed on the server meanwhile) is none of the import's business.
    for (const QLatin1String name : {ViewWindow::Domains, ViewWindow::Mailboxes}) {
        QPointer<QWidget> form = platform::ui::loadedForm(name);
        if (auto* mailboxes = dynamic_cast<IMailboxView*>(form.data());
            mailboxes && !ImportsInto(rows, mailboxes->Domain()))
            continue;
        if (auto* view = dynamic_cast<IViewWindow*>(form.data())) view->RefreshList(false);
        if (!guard) return -1;
    }
    UnlockButtons();

    if (!errors.isEmpty()) {
        const bool view = platform::ui::msgBox(
                              QStringLiteral("There were errors while importing the mailbox list.  Do you") +
                                  QStringLiteral("\r\n") + QStringLiteral("Want to view the errors now?"),
                              platform::ui::Buttons::YesNo) == platform::ui::Answer::Yes;
        if (!guard) return -1;
        if (view) {
            QPointer<QWidget> viewer = platform::ui::createForm(ITextViewer::WindowName);
            if (viewer) {
                if (auto* text = dynamic_cast<ITextViewer*>(viewer.data()))
                    text->DisplayText(QStringLiteral("Import Errors"), errors);
                if (viewer) platform::ui::unload(viewer);
            }
            if (!guard) return -1;
        }
    }
    return created;
}
