/*
 * Lists a mailbox's variables by name and value and lets the administrator add, edit and remove
 * them. Read refreshes them from the server and refills the list from MailboxObjects; the key of
 * each row is the name that the editor and the removal work with. A successful change is not
 * written into the rows: the tab emits reloadRequested and leaves the reload to its receiver. The
 * tab may be gone after a call or a dialog, so a FormGuard is tested before its members are used
 * again.
 */
#include "MailboxVariablesTab.h"

#include "console/foundation/AskNewForm.h"
#include "console/foundation/CVCommands.h"
#include "console/foundation/GoneEntry.h"
#include "console/foundation/IMailboxVariableEditor.h"
#include "console/foundation/MailboxObjects.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/StaleRecord.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modListView.h"
#include "cvcomm121/IUserVar.h"
#include "cvcomm121/IUserVars.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"

#include <QPushButton>

using platform::comctl::ListItem;

MailboxVariablesTab::MailboxVariablesTab(IAccountTabHost& host, QWidget* parent) : AccountTab(host, parent) {
    setObjectName(QStringLiteral("pbTabProperties"));
    BuildPanel({.list = QStringLiteral("lvUserVars"),
                .columns = {{QStringLiteral("Variable"), 1814.74}, {QStringLiteral("Value"), 3974.74}},
                .newCaption = QStringLiteral("&New"),
                .newName = QStringLiteral("cmdUserVarAdd"),
                .editCaption = QStringLiteral("&Edit"),
                .editName = QStringLiteral("cmdUserVarEdit"),
                .removeCaption = QStringLiteral("&Remove"),
                .removeName = QStringLiteral("cmdUserVarDel"),
                .menu = QStringLiteral("mnuVars"),
                .menuNewCaption = QStringLiteral("&New Property..."),
                .menuNewIcon = QStringLiteral("USERVARIABLE")});
}

bool MailboxVariablesTab::Load() {
    return Read(QString());
}

bool MailboxVariablesTab::Read(const QString& selected) {
    // While another call is running nothing is sent, and the rows stay as they are.
    if (ServerConnection::Current().IsBusy()) return false;
    const platform::ui::FormGuard guard(this);
    const CallAnswer answer =
        Call(Server().WarnOnFailure(QStringLiteral("Could not retrieve user variables.")),
             [&](ICommands& c) { return c.UserVarsRefresh(Host().Domain(), Host().Account()); });
    // The list is cleared further down, after this test, so a failed read keeps the old rows.
    if (!guard || !answer.Done()) return false;
    // No return may come between here and setRedraw(true), or the list would stay frozen.
    List()->setRedraw(false);
    List()->clear();
    // When the mailbox is not found the list is left empty, and the read still counts as done.
    if (const auto mailbox = MailboxObjects::User(Host().Domain(), Host().Account())) {
        for (const auto& variable : mailbox->UserVars()->NewEnum())
            List()
                ->addItem(variable->VarName(), modGeneral::FromListKey(variable->VarName()))
                ->setText(1, variable->VarValue());
    }
    List()->sort();
    List()->setRedraw(true);
    // Selected after the refill, because clear() took the earlier rows and their selection away.
    modListView::SelectRow(*List(), selected);
    return true;
}

// An empty name asks for a new variable, any other edits that one. True means the caller has to
// ask for a reload; false covers an unchanged variable as well as a lost connection, a vanished
// account and a tab that is gone.
bool MailboxVariablesTab::UpdateVariable(const QString& name) {
    const platform::ui::FormGuard guard(this);
    MissingEntry gone;
    const bool changed =
        AskNewForm<IMailboxVariableEditor>(IMailboxVariableEditor::WindowName, [&](auto& dialog) {
            const bool updated = dialog.UpdateVariable(Host().Account(), Host().Domain(), name);
            // Copied out here because the dialog can be reached inside this function alone, while
            // the answer is needed after it has closed.
            gone = dialog.Gone();
            return updated;
        });
    if (!guard) return false;
    // Removed on the server meanwhile, as the user has been told: the account's window closes,
    // or the variable's row goes.
    if (gone.AccountOrItsDomain()) {
        Host().AccountGone(gone);
        return false;
    }
    // A new variable has no row yet, so the empty name is left out.
    if (gone && !name.isEmpty()) List()->removeItem(name);
    if (!StillConnected()) return false;
    // Unchanged, the list is read again all the same: the dialog may have read the variables
    // (another administrator may have changed or added one meanwhile), and the rows show what
    // the console read last. The variable edited stays selected. A change reloads the window.
    if (!changed) Read(name);
    return changed;
}

void MailboxVariablesTab::AddVariable() {
    if (!StillConnected()) return;
    // The signal carries true after an addition or a removal and false after an edit.
    if (UpdateVariable(QString())) emit reloadRequested(true);
}

void MailboxVariablesTab::EditVariable() {
    if (!StillConnected()) return;
    // With rows but none selected there is nothing to edit.
    const ListItem* item = List()->selectedItem();
    if (!item) return;
    if (UpdateVariable(item->key())) emit reloadRequested(false);
}

void MailboxVariablesTab::RemoveVariables() {
    if (!StillConnected()) return;
    if (!List()->selectedItem()) {
        platform::ui::information(QStringLiteral("There are no Mailbox Properties selected."));
        return;
    }
    if (platform::ui::msgBox(QStringLiteral("Are you sure you want to deleted the selected ") +
                                 QStringLiteral("Mailbox Properties?"),
                             platform::ui::Buttons::YesNo) != platform::ui::Answer::Yes)
        return;
    // The keys are copied before the first call, so the loop holds no row pointers while calls and
    // questions run.
    QStringList keys;
    for (const ListItem* item : List()->selectedItems())
        keys << item->key();
    const platform::ui::FormGuard guard(this);
    for (const QString& key : keys) {
        // The removal takes the value with it: one another administrator set meanwhile goes
        // only when the administrator here says so. One removed meanwhile is told gone by the
        // removal, which then sends nothing.
        const StaleEntry::Verdict verdict = BeforeRemoval(key);
        // Leaves the loop but not the method: variables removed before the stop still need the
        // reload at the end. A declined variable, in contrast, is skipped and the next one is
        // tried.
        if (!guard || verdict == StaleEntry::Verdict::Lost || verdict == StaleEntry::Verdict::Failed) break;
        if (verdict == StaleEntry::Verdict::Declined) continue;
        const CallAnswer answer = Call([&](ICommands& c) {
            // The call gets its own copy, so the list of keys stays as it was.
            QString name = key;
            return c.UserVarsDelete(Host().Domain(), Host().Account(), name);
        });
        if (!guard) return;
        // A variable found already gone is as good as removed, so the loop goes on; any other
        // failure ends it.
        if (!answer.Done() && !answer.Gone()) break;
    }
    // Runs after a partial removal too, so the rows follow what really went. With the connection
    // or the account gone there is nothing left to read.
    if (guard && !Lost() && !AccountGone()) emit reloadRequested(true);
}

// Compares the value in the row, which is what the administrator saw, with a fresh reading from
// the server, and returns the verdict on whether the removal may go ahead. The reading is passed
// as a function, so StaleEntry makes the call when it needs it.
StaleEntry::Verdict MailboxVariablesTab::BeforeRemoval(const QString& key) {
    const QString domain = Host().Domain(), account = Host().Account();
    const auto value = [](const QString& v) { return StaleRecord::Fields{{QStringLiteral("Value"), v}}; };
    // Without a row for the key, an empty value is what the fresh one is compared with.
    const ListItem* row = List()->item(key);
    return StaleEntry::BeforeLosingChange(StaleRecord::Entry(
        CVCommands::VariableNamed(domain, account, key), value(row ? row->text(1) : QString()),
        [&](std::optional<StaleRecord::Fields>& fields) {
            // The refresh has to come first, as the lookup below reads from MailboxObjects and
            // sends nothing itself.
            const ServerResult result =
                Call([&](ICommands& c) { return c.UserVarsRefresh(domain, account); }).result;
            if (result != ServerResult::Done) return result;
            // A variable no longer found leaves `fields` untouched while the result is still Done,
            // which keeps a vanished variable apart from a failed call.
            if (const auto now = MailboxObjects::Variable(domain, account, key)) fields = value(*now);
            return result;
        }));
}

void MailboxVariablesTab::RefreshEntries() {
    // Goes through the same signal as a change made here instead of calling Read directly, so the
    // receiver decides what is loaded again.
    emit reloadRequested(true);
}
