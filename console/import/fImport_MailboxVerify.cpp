// The mailbox import's verification: the verified rows of the source file shown in the
// verification list, and the rows held against the server.
#include "MailboxImportRows.h"
#include "console/foundation/ICommands.h"
#include "console/foundation/IProgressWindow.h"
#include "console/foundation/ServerCall.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modStartup.h"
#include "cvcomm121/IDomains.h"
#include "cvcomm121/IZARivovi.h"
#include "cvcomm121/SearchResult.h"
#include "fImport_Mailbox.h"
#include "platform/comctl/ListItem.h"
#include "platform/comctl/ListView.h"
#include "platform/msgloop/MessageLoop.h"
#include "platform/numbers/LeadingNumber.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSet>

#include <algorithm>
#include <array>

using platform::comctl::ListItem;
namespace mi = MailboxImport;

namespace {

const QColor kError(255, 0, 0);
const QString kCrLf = QStringLiteral("\r\n");

// The progress window of one verification, closed on every way out.
class Progress {
public:
    // Without a form, form_ stays null and the other methods do nothing, so the verification runs
    // on without a display. A form that does not offer IProgressWindow is still shown, just
    // without status and bar.
    Progress() {
        form_ = platform::ui::createForm(IProgressWindow::WindowName);
        if (!form_) return;
        if (auto* window = Window()) {
            window->setIsOnTop(true);
            window->setStatus(QStringLiteral("Verifying import file..."));
            window->setProgressRange(0, 100);
            window->setProgress(0);
        }
        form_->setWindowTitle(QStringLiteral("Import Mailboxes"));
        form_->show();
    }
    ~Progress() {
        if (!form_) return;
        // The on-top state is taken back while the window still exists, then it is hidden and
        // unloaded. The window may have gone by itself before; form_ is null then and nothing is
        // left to close.
        if (auto* window = Window()) window->setIsOnTop(false);
        form_->hide();
        platform::ui::unload(form_);
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // A new whole percentage in the caption and the bar; the caller then lets messages run.
    void Show(int percent, const QString& caption) {
        if (!form_) return;
        form_->setWindowTitle(caption + QStringLiteral(" (") + QString::number(percent) +
                              QStringLiteral("%)"));
        if (auto* window = Window()) window->setProgress(percent);
    }
    // A new phase: the plain caption, the status, the bar at 0 and Cancel no longer taken.
    void Phase(const QString& status) {
        if (!form_) return;
        form_->setWindowTitle(QStringLiteral("Import Mailboxes"));
        if (auto* window = Window()) {
            window->setStatus(status);
            window->setProgress(0);
            window->DisableCancel();
        }
    }
    bool Cancelled() const {
        // A window that has gone counts as not cancelled, so its loss alone does not stop the
        // work.
        const IProgressWindow* window = Window();
        return window && window->Cancelled();
    }

private:
    // The window's members while it is there; it may go while the work runs.
    IProgressWindow* Window() const { return dynamic_cast<IProgressWindow*>(form_.data()); }

    // Becomes null by itself when Qt destroys the window, which can happen whenever messages run
    // between two steps. A plain pointer would dangle there.
    QPointer<QWidget> form_;
};

} // namespace

QString fImport_Mailbox::RandomPassword(qint32 shortest, qint32 longest) {
    return mi::RandomPassword(shortest, longest);
}

bool fImport_Mailbox::VerifyImportFile() {
    // Messages run several times below, and this form can be destroyed meanwhile. After each such
    // point the guard has to be asked before a member is touched.
    const platform::ui::FormGuard guard(this);
    // Held by pointer so that the window can be closed before the final message boxes; an early
    // return closes it through the destructor.
    auto progress = std::make_unique<Progress>();
    lvMailboxes_->clear();
    errorsText_.clear();

    mi::VerifySettings settings;
    settings.path = txtFileLoc_->text().trimmed();
    settings.headers = chkHeaders_->isChecked();
    // Which field carries each code (-1: none), and how many fields a line has.
    settings.at.fill(-1);
    settings.fieldCount = lvFields_->columnCount();
    // Runs from the last column to the first, so the leftmost wins when two carry the same code:
    // with a code on columns 2 and 5, its entry is set to 4 first and then to 1. Columns count
    // from 1, fields from 0.
    for (int c = settings.fieldCount; c >= 1; --c) {
        const int code = ColumnCode(c);
        // The code serves as an index into settings.at, so values outside 1 to FieldCodeCount - 1
        // are passed over.
        if (code > 0 && code < mi::FieldCodeCount) settings.at[std::size_t(code)] = c - 1;
    }
    settings.delimiter = DelimiterOfOptions();
    settings.qualifier = mi::QualifierText(cmbQualifier_->currentIndex());
    settings.encodedPasswords = optPassword_[EncodedPasswords]->isChecked();
    settings.temporaryPassword = optPassword_[TemporaryPassword]->isChecked();
    settings.temporaryPasswordText = txtTempPassword_->text();
    settings.chosenDomain = cmbImportDomain_->currentText();
    // isHidden tells the box's own state; isVisible would also be false while a window around it
    // is not showing.
    settings.chooserShown = !cmbImportDomain_->isHidden();
    const bool buildDomains = chkBuildDomain_->isChecked();

    // --- The file pass
    bool gone = false;
    // False stops the file pass, either because the form has gone or because the user cancelled.
    // The two are told apart by `gone`, since only after a cancel may the members still be used.
    const auto going = [&](int percent) {
        progress->Show(percent, QStringLiteral("Import Mailbox"));
        platform::msgloop::DoEvents();
        gone = !guard;
        return !gone && !progress->Cancelled();
    };
    mi::VerifyResult verified =
        mi::VerifyImportLines(settings, going, [] { return mi::RandomPassword(8, 12); });
    if (gone) return false;
    const bool unreadable = verified.unreadable;
    const bool cancelled = verified.stopped;
    // References into `verified`: the server phase below adds to the same text, count and rows
    // that the file pass filled.
    QString& errors = verified.errors;
    int& errorCount = verified.errorCount;
    std::vector<mi::VerifiedRow>& rows = verified.rows;

    // The rows are held back from the view until the end: a mark on a shown row costs a repaint.
    // Their keys were found unique as the file was read, so the list takes them without looking
    // again, and each row shares its verified row's cells.
    lvMailboxes_->setRedraw(false);
    lvMailboxes_->reserve(int(rows.size()));
    // Item r of the list has to stand for rows[r], because the marks further down find their item
    // by that index. The password travels as the item's tag.
    for (const mi::VerifiedRow& row : rows)
        lvMailboxes_->addNewItem(row.key, row.cells)->setTag(row.password);

    // --- The server phase: the rows against the server's mailboxes and domains
    bool lost = false;
    if (!unreadable && !cancelled) {
        // A lambda called on the spot, so that a return inside leaves only the server phase. The
        // end below still turns redraw on again and closes the progress window.
        [&] {
            // One server request with its own progress phase. `lost` is set when the answer says
            // to stop; a form that has gone is reported as Lost without it, as the end asks the
            // guard itself.
            const auto call = [&](const QString& status, auto request) {
                progress->Phase(status);
                platform::msgloop::DoEvents();
                if (!guard) return ServerResult::Lost;
                const CallAnswer answer = ServerCall(this).Run(request);
                if (answer.Stop()) lost = true;
                return answer.result;
            };
            // The domain list is fetched only when the option to build domains is on offer but not
            // ticked.
            if (!buildDomains && !chkBuildDomain_->isHidden() &&
                call(QStringLiteral("Loading server domain list..."),
                     [](ICommands& c) { return c.DomainList(); }) != ServerResult::Done)
                return;
            cvcomm121::SearchResults found;
            if (call(QStringLiteral("Loading server mailbox list..."), [&](ICommands& c) {
                    return c.UserSearch(QStringLiteral("*"), QStringLiteral("*"), found);
                }) != ServerResult::Done)
                return;
            QSet<QString> existing;
            existing.reserve(found.size());
            for (const cvcomm121::SearchResult& r : found) {
                if (!r.Domain.isEmpty()) existing.insert((r.Mailbox + u'@' + r.Domain).toLower());
            }
            found.clear();

            progress->Phase(QStringLiteral("Scanning for pre-existing mailboxes..."));
            platform::msgloop::DoEvents();
            if (!guard) {
                lost = true;
                return;
            }
            const auto domains = ServerConnection::Current().Server()
                                     ? ServerConnection::Current().Server()->Domains()
                                     : nullptr;
            // Without a server there is no domain collection, and each domain then counts as not
            // held.
            const auto held = [&](const QString& domain) {
                QString name = domain;
                return domains && domains->Exists(name);
            };
            // Looks at the guard alone, not at Cancelled, because Phase has switched Cancel off by
            // now.
            const auto scanning = [&](int percent) {
                progress->Show(percent, QStringLiteral("Import Mailboxes"));
                platform::msgloop::DoEvents();
                lost = !guard;
                return !lost;
            };
            mi::MarkServerConflicts(rows, existing, modStartup::AccessSecurity.get(), held, buildDomains,
                                    errors, errorCount, scanning);
            if (lost) return;
            // Reached only when the scan ran with the form still there. Rows with an error text
            // turn red and show that text as their tool tip.
            for (std::size_t r = 0; r < rows.size(); ++r) {
                if (rows[r].error.isEmpty()) continue;
                ListItem* item = lvMailboxes_->item(int(r));
                item->setForeColor(kError);
                item->setToolTip(rows[r].error);
            }
        }();
    }

    // --- The end
    if (guard) lvMailboxes_->setRedraw(true);
    // Closed before any message box opens, as the progress window keeps itself on top.
    progress.reset();
    if (!guard) return false;
    // The form is still there but the server work cannot go on, so the form closes itself.
    if (lost) {
        hide();
        platform::ui::unload(this);
        return false;
    }
    if (unreadable) {
        // Replaces whatever text the file pass left, while the count goes up by one, so the result
        // is false.
        errors = QStringLiteral("Could not process file.") + kCrLf;
        ++errorCount;
        platform::ui::warning(QStringLiteral("Could not process file."));
        // The message box runs messages too, so the form can go while it is open.
        if (!guard) return false;
    } else if (cancelled) {
        platform::ui::msgBox(QStringLiteral("Import verification interrupted by the user."),
                             platform::ui::Buttons::OK, platform::ui::Icon::Information);
        if (!guard) return false;
    }
    // Written only here and cleared at the start, so a verification that ended early leaves no
    // error text behind.
    errorsText_ = errors;
    lvMailboxes_->autoFitColumns(1440);
    return errorCount == 0;
}
