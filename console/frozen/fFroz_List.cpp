#include "fFroz_List.h"

#include "FrozenQueue.h"
#include "fFroz_MessageInfo.h"

#include "console/foundation/IProgressWindow.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/LossNote.h"
#include "console/foundation/PartialSave.h"
#include "console/foundation/ServerCall.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/ServerWait.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/msgloop/MessageLoop.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keys.h"

#include <QLabel>
#include <QPointer>

namespace {

const QString kName = ViewWindow::FrozenList;

platform::comctl::PopupMenu* menuBar() {
    return modStartup::MainWindow.MenuBar ? modStartup::MainWindow.MenuBar() : nullptr;
}

void showMenuItem(const char* key, bool visible) {
    if (platform::comctl::PopupMenu* menu = menuBar())
        if (platform::comctl::MenuItem* item = menu->item(QLatin1String(key))) item->setVisible(visible);
}

// The change a call makes on one message, as the reports name it.
QString ChangeOf(const QString& file, bool remove) {
    return (remove ? QStringLiteral("the deletion of the undeliverable message ")
                   : QStringLiteral("the rescheduling of the undeliverable message ")) +
           file;
}

// What became of the message whose call the connection ended under (`change`), in a save's
// words; empty when the call never went out, and so changed nothing.
QString EndedUnder(const QString& change) {
    PartialSave step;
    step.Sent(change, ServerResult::Lost);
    return step.Unknown().isEmpty() ? QString() : step.Message(ServerResult::Lost);
}

// How far a run over `total` messages got before the connection ended: `done` of them were
// `verb` ("deleted" or "rescheduled").
QString EndedAfter(int done, int total, const char* verb) {
    return QStringLiteral("%1 of %2 undeliverable messages were %3 before the connection ended.")
        .arg(done)
        .arg(total)
        .arg(QLatin1String(verb));
}

// The report of a run over `total` messages: how many of them the server took (`done`). A run the
// connection ended (`ended`) says so, and, when that was under a message whose call went out,
// what became of that message (`endedUnder`, in a save's words): the server may have carried its
// call out.
void TellRun(int done, int total, const char* verb, bool ended, const QString& endedUnder) {
    if (!ended) {
        platform::ui::msgBox(QString::number(done) + QStringLiteral(" undeliverable messages have been ") +
                                 QLatin1String(verb) + QLatin1Char('.'),
                             platform::ui::Buttons::OK, platform::ui::Icon::Information);
        return;
    }
    QString text = EndedAfter(done, total, verb);
    if (!endedUnder.isEmpty()) text += QStringLiteral("\r\n\r\n") + endedUnder;
    platform::ui::warning(text);
}

// A run over the messages that tells what became of them when the connection ends under it: in
// the loss warning when the connection was cut (how far it got, and the message whose call went
// out as not known), else in its own report. It is work that stops between two messages once the
// main window asks it to before it shuts down (ServerWait::StopWork); the shut-down waits until
// the run and its report are over.
class MessageRun {
public:
    MessageRun(int total, const char* verb) : total_(total), verb_(verb) {}
    // Asked to stop: no further message is sent.
    bool Stopped() const { return stopped_; }
    // The call that changes `change` goes out; Sent once it has answered.
    void Sending(const QString& change) { underWay_ = change; }
    ServerResult Sent(ServerResult result) {
        if (result == ServerResult::Done) ++done_;
        if (result == ServerResult::Lost) {
            ended_ = true;
            endedUnder_ = EndedUnder(underWay_);
        }
        underWay_.clear();
        return result;
    }
    // The run's report, unless the loss warning has said it.
    void Report() const {
        if (!note_.Told()) TellRun(done_, total_, verb_, ended_, endedUnder_);
    }

private:
    QString LossWords() const {
        QString text = EndedAfter(done_, total_, verb_);
        // A call that never went out changed nothing.
        if (underWay_.isEmpty() || !PartialSave::LastCallSent()) return text;
        PartialSave step;
        step.Sending(underWay_);
        const QString words = step.LossWords();
        return words.isEmpty() ? text : text + QStringLiteral("\r\n\r\n") + words;
    }

    int total_;
    const char* verb_;
    bool stopped_ = false;
    const ServerWait work_{QString(), [this] { stopped_ = true; }, ServerWait::Window::None};
    int done_ = 0;
    bool ended_ = false;
    QString underWay_;
    QString endedUnder_;
    const PartialSave::OwnReport ownReport_;
    const LossNote note_{[this] { return LossWords(); }};
};

} // namespace

fFroz_List::fFroz_List(QWidget* parent)
    : ListViewWindow(kName, QStringLiteral("lvMessages"), QStringLiteral("mnuActFrozen_"),
                     QStringLiteral("mnuActFrozen_AllTasks"), parent) {
    setWindowTitle(QStringLiteral("Undeliverable Messages"));
    setBannerText(QStringLiteral("Undeliverable Messages"),
                  QStringLiteral("There are a total of 0 messages listed that could not be delivered."));
    List()->setMultiSelect(true);
    List()->setFullRowSelect(true);
    const auto config = modStartup::Preferences;
    SetUp({{"Message ID", 2640.18}, {"From", 2459.9}, {"To", 2580.09}, {"Time / Date Stamp", 1755.21}},
          config ? config->WindowUndeliverableStyle() : 1, {List()}, QStringLiteral("UNDELIVERABLE"));
    connect(List(), &platform::comctl::ListView::keyDown, this, [this](int& keyCode, int shiftState) {
        if (keyCode == 65 && shiftState == platform::ui::shift::Ctrl) List()->selectAll();
    });
}

void fFroz_List::WriteCount() {
    lblDescription()->setText(QStringLiteral("There are a total of ") + QString::number(List()->count()) +
                              QStringLiteral(" messages listed that could not be delivered."));
}

void fFroz_List::RefreshList() {
    if (ServerConnection::Current().IsBusy()) return;
    const auto security = modStartup::AccessSecurity;
    securityContext_ = security ? security->CurrentMode() : 0;
    const platform::ui::FormGuard guard(this);
    const ServerResult result = FrozenQueue::RunTask(QStringLiteral("Gathering Undeliverable Messages"),
                                                     QStringLiteral("FrozList.GetFrozList"))
                                    .result;
    if (!guard || result != ServerResult::Done) return;

    const auto server = ServerConnection::Current().Server();
    const auto frozen = server ? server->FrozList() : nullptr;
    const int icon = modGeneral::IconIndex(QStringLiteral("MESSAGE"));
    List()->setRedraw(false);
    List()->clear();
    if (frozen) {
        for (const auto& message : frozen->NewEnum()) {
            const QString file = message->MessageFile();
            if (List()->contains(file)) continue; // a row that cannot be added is left out
            platform::comctl::ListItem* row = List()->addItem(file, file, icon, icon);
            row->setText(1, message->From());
            row->setText(2, message->ToUser());
            row->setText(3, message->TimeDate());
        }
    }
    List()->sort();
    SelectFirstRow();
    List()->setRedraw(true);
    WriteCount();
}

void fFroz_List::DeleteSelected() {
    ChangeSelected(true);
}

void fFroz_List::Reschedule() {
    ChangeSelected(false);
}

void fFroz_List::ChangeSelected(bool remove) {
    if (ServerConnection::Current().IsBusy()) return;
    const QList<platform::comctl::ListItem*> selected = List()->selectedItems();
    if (selected.isEmpty()) {
        WriteCount();
        return;
    }
    const QString question =
        remove ? QStringLiteral("Are you sure you want to delete the selected messages?")
               : QStringLiteral("Are you sure you want to reschedule the selected messages?");
    if (platform::ui::msgBox(question, platform::ui::Buttons::YesNo, platform::ui::Icon::None) !=
        platform::ui::Answer::Yes)
        return;
    QStringList files;
    for (const platform::comctl::ListItem* row : selected)
        files << row->text();

    const platform::ui::FormGuard guard(this);
    bool lost = false;
    MessageRun run(int(files.size()), remove ? "deleted" : "rescheduled");
    for (const QString& file : files) {
        if (run.Stopped()) break;
        run.Sending(ChangeOf(file, remove));
        const std::optional<CallAnswer> answer = FrozenQueue::Change(file, remove);
        const ServerResult result = answer ? answer->result : ServerResult::Failed;
        run.Sent(result);
        if (result == ServerResult::Lost || !guard) {
            // The disconnect has closed this view: nothing more is sent.
            lost = true;
            break;
        }
        if (result == ServerResult::Done) {
            List()->removeItem(file);
            // The banner follows the list at once, not when the report is dismissed.
            WriteCount();
        } else if (answer && answer->Gone()) {
            // Removed on the server meanwhile, as the user has been told: its row goes too.
            List()->removeItem(file);
            WriteCount();
        }
    }
    if (!lost && guard) WriteCount();
    // The report counts what the server took, not what was asked.
    run.Report();
}

void fFroz_List::DeleteAll() {
    if (ServerConnection::Current().IsBusy()) return;
    const platform::ui::FormGuard guard(this);
    bool kept = true;
    if (List()->count() > 0) kept = pMessagesDeleteAll();
    if (kept && guard) WriteCount();
}

bool fFroz_List::pMessagesDeleteAll() {
    if (ServerConnection::Current().IsBusy()) return true;
    const auto server = ServerConnection::Current().Server();
    const auto frozen = server ? server->FrozList() : nullptr;
    const auto commands = ServerConnection::Current().Operations();
    const qint32 total = frozen ? frozen->Count() : 0;
    if (List()->count() == 0 || total == 0 || !commands) return true;
    if (platform::ui::msgBox(QStringLiteral("WARNING!  You are about to delete all undeliverable ") +
                                 QStringLiteral("messages.  Are you sure you want to continue?"),
                             platform::ui::Buttons::YesNo,
                             platform::ui::Icon::None) != platform::ui::Answer::Yes)
        return true;

    const platform::ui::FormGuard guard(this);
    QPointer<QWidget> progress = platform::ui::createForm(IProgressWindow::WindowName);
    // The window's own members, asked again at each use: the window may go while the work runs.
    const auto window = [&progress] { return dynamic_cast<IProgressWindow*>(progress.data()); };
    if (auto* shown = window()) {
        progress->setWindowTitle(QStringLiteral("Frozen Messages"));
        shown->setStatus(QString());
        shown->setProgressRange(0, total);
        progress->show();
        shown->setIsOnTop(true);
        platform::msgloop::DoEvents();
    }

    // The walk goes over the queue as it stood at the start; deletions drop messages from the
    // collection as it runs.
    const auto messages = frozen->NewEnum();
    bool interrupted = false;
    bool lost = false;
    MessageRun run(total, "deleted");
    for (qint32 p = 1; p <= qint32(messages.size()); ++p) {
        if ((window() && window()->Cancelled()) || run.Stopped()) {
            interrupted = true;
            break;
        }
        const QString file = messages[p - 1]->MessageFile();
        if (auto* shown = window()) {
            shown->setProgress(p);
            shown->setStatus(QStringLiteral("Removing ") + file + QStringLiteral("..."));
        }
        const BatchStep state = p == 1 ? BatchStep::First : p == total ? BatchStep::Last : BatchStep::Middle;
        run.Sending(ChangeOf(file, true));
        const ServerResult result = run.Sent(ServerCall()
                                                 .WithinBusyWork()
                                                 .Run([&](ICommands& c) { return c.FrozDelete(file, state); })
                                                 .result);
        if (result == ServerResult::Lost) {
            lost = true;
            break;
        }
    }
    if (progress) {
        if (auto* shown = window()) shown->setIsOnTop(false);
        progress->hide();
        platform::ui::unload(progress);
    }
    commands->RestoreStatus();
    // The report counts what the server deleted, not what was sent.
    run.Report();
    if (interrupted)
        platform::ui::msgBox(QStringLiteral("Operation interrupted by user."), platform::ui::Buttons::OK,
                             platform::ui::Icon::Exclamation);
    // The main window that stopped the run shuts down next: nothing more is read.
    if (lost || !guard || run.Stopped()) return false;
    RefreshList();
    return static_cast<bool>(guard);
}

void fFroz_List::ViewSelected() {
    if (ServerConnection::Current().IsBusy()) return;
    const platform::comctl::ListItem* row = List()->selectedItem();
    if (!row) return;
    const QString file = row->text();
    const platform::ui::FormGuard guard(this);
    QPointer<fFroz_MessageInfo> details = new fFroz_MessageInfo;
    const bool changed = details->ViewMessage(file);
    const bool gone = details && details->Gone();
    if (details) platform::ui::unload(details);
    if (!guard) return;
    if (gone) {
        List()->removeItem(file);
        WriteCount();
    } else if (changed) {
        RefreshList();
    }
}

void fFroz_List::UpdateActionMenu() {
    const bool selected = List()->selectedItem() != nullptr;
    const bool rows = List()->count() > 0;
    showMenuItem("mnuActFrozen_AllTasks", selected || rows);
    if (selected || rows) showMenuItem("mnuActFrozen_RetryDelivery", selected);
    showMenuItem("mnuActFrozen_Sep1", selected || rows);
    showMenuItem("mnuActFrozen_Delete", selected);
    showMenuItem("mnuActFrozen_Sep2", selected);
    showMenuItem("mnuActFrozen_Properties", selected);
}
