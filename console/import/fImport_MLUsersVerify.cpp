// The member import's check page: the candidates held against the target list's members as the
// server has them, and the rows the administrator edits or takes out before the run.
#include "MemberImportRows.h"
#include "fImport_MLUsers.h"

#include "console/foundation/AskNewForm.h"
#include "console/foundation/ICommands.h"
#include "console/foundation/IMailingListMemberEditor.h"
#include "console/foundation/ServerCall.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modListView.h"
#include "console/foundation/modStartup.h"
#include "cvcomm121/IDomain.h"
#include "cvcomm121/IDomains.h"
#include "cvcomm121/IMlUsers.h"
#include "cvcomm121/IUser.h"
#include "cvcomm121/IUsers.h"
#include "cvcomm121/IZARivovi.h"
#include "platform/comctl/ListItem.h"
#include "platform/comctl/ListView.h"
#include "platform/msgloop/MessageLoop.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Keys.h"

#include <QPushButton>

using platform::comctl::ListItem;

void fImport_MLUsers::ShowRefreshPanel(bool on) {
    if (on) {
        pbRefresh_->show();
        lvMLUsers_->hide();
        setCursor(Qt::WaitCursor);
        LockButtons();
    } else {
        pbRefresh_->hide();
        lvMLUsers_->show();
        unsetCursor();
        UnlockButtons();
    }
    platform::msgloop::DoEvents();
}

// Walks from the server to the domain to the list by name, and does so again after each read, so
// no object found before a read is relied on after it. Returns nullptr in three cases: the window
// went, the connection went (then lost_ tells the caller), or the members could not be had
// although both are still there.
std::shared_ptr<cvcomm121::IMlUsers> fImport_MLUsers::TargetMembers() {
    QString domainKey = domain_;
    QString listKey = listName_;
    const auto list = [&]() -> std::shared_ptr<cvcomm121::IUser> {
        const auto server = ServerConnection::Current().Server();
        if (!server || !server->Domains()->Exists(domainKey)) return nullptr;
        const auto domain = server->Domains()->Item(domainKey);
        if (!domain->Users()->Exists(listKey)) return nullptr;
        return domain->Users()->Item(listKey);
    };
    const auto held = list();
    if (held && held->MlUsers()->Refreshed()) return held->MlUsers();
    // Members the console does not hold (never read, or the list gone from a domain or mailbox
    // list read since, as copying other lists may read them) are fetched.
    if (!ServerConnection::Current().IsConnected()) {
        Lost();
        return nullptr;
    }
    // Starting from Done lets the chain below pass over the reads it does not need. With the
    // domain known but the list missing, the domain read is skipped, the mailbox list is read, and
    // the members follow if the list has then turned up and is not yet refreshed.
    CallAnswer answer;
    answer.result = ServerResult::Done; // until a read answers otherwise
    const auto read = [&](auto call) { answer = ServerCall(this).Run(call); };
    const auto server = ServerConnection::Current().Server();
    if (server && !server->Domains()->Exists(domainKey)) read([](ICommands& c) { return c.DomainList(); });
    if (answer.Proceed() && !list()) read([&](ICommands& c) { return c.UserList(domain_); });
    if (answer.Proceed() && list() && !list()->MlUsers()->Refreshed())
        read([&](ICommands& c) { return c.MLUserList(domain_, listName_); });
    // This test comes before the next one because Lost() works on this window, which may no longer
    // exist after a server call.
    if (answer.windowGone) return nullptr;
    if (answer.Lost() || !ServerConnection::Current().IsConnected()) {
        Lost();
        return nullptr;
    }
    // A successful answer does not prove that the list exists or that its members were read, so
    // both are looked up once more before anything is handed out.
    const auto fetched = answer.Done() ? list() : nullptr;
    return fetched && fetched->MlUsers()->Refreshed() ? fetched->MlUsers() : nullptr;
}

// Missing members are no reason to stop: when TargetMembers gives nullptr without lost_ being set,
// no row is marked and the list is shown again. Once the window or the connection has gone, the
// method leaves without touching the panel.
void fImport_MLUsers::MarkExistingMembers() {
    const platform::ui::FormGuard guard(this);
    ShowRefreshPanel(true);
    if (!guard) return;
    const auto members = TargetMembers();
    if (!guard || lost_) return;
    if (members) {
        const bool marked = MemberImport::MarkMembers(
            *lvMLUsers_,
            [&](const QString& address) {
                QString key = address;
                return members->Exists(key);
            },
            [&] {
                // Pumping messages can close the window or end the connection, so the answer is
                // worked out after it; false makes MarkMembers stop early.
                platform::msgloop::DoEvents();
                return guard && !lost_;
            });
        if (!marked) return;
    }
    ShowRefreshPanel(false);
}

void fImport_MLUsers::RemoveExistingMembers(bool report) {
    const platform::ui::FormGuard guard(this);
    ShowRefreshPanel(true);
    if (!guard) return;
    // A negative count means the window went during the removal. Zero is an ordinary result and is
    // still reported when a report was asked for.
    const int removed = MemberImport::RemoveMarked(*lvMLUsers_, [&] {
        platform::msgloop::DoEvents();
        return bool(guard);
    });
    if (removed < 0) return;
    ShowRefreshPanel(false);
    if (!guard || !report) return;
    platform::ui::information(QString::number(removed) + QStringLiteral(" duplicate addresses removed."));
}

void fImport_MLUsers::cmdMLUserEdit_Click() {
    ListItem* row = lvMLUsers_->selectedItem();
    if (!row) return;
    // The key, not the row pointer, is kept across the dialog. The row is looked up again
    // afterwards, and if it has gone by then the changed permission is dropped.
    const QString key = row->key();
    QString permission = row->text(1);
    const platform::ui::FormGuard guard(this);
    const bool changed = AskNewForm<IMailingListMemberEditor>(
        IMailingListMemberEditor::WindowName, [&](IMailingListMemberEditor& dialog) {
            return dialog.UpdateMLUser(key, listName_, domain_, true, permission);
        });
    if (!guard || !changed) return;
    if (ListItem* same = lvMLUsers_->item(key)) same->setText(1, permission);
}

void fImport_MLUsers::cmdMLUserDel_Click() {
    const QList<ListItem*> selected = lvMLUsers_->selectedItems();
    if (selected.isEmpty()) {
        platform::ui::warning(QStringLiteral("There are no mailing list memebers selected."));
        return;
    }
    // The keys are gathered before the first removal, so the loop that removes does not depend on
    // row pointers that an earlier removal may have made invalid.
    QStringList keys;
    for (const ListItem* row : selected)
        keys << row->key();
    for (const QString& key : keys)
        lvMLUsers_->removeItem(key);
}

void fImport_MLUsers::lvMLUsers_ColumnClick(int column) {
    lvMLUsers_->toggleSort(column);
}

void fImport_MLUsers::lvMLUsers_KeyDown(int& keyCode, int shift) {
    namespace vk = platform::ui::vk;
    // Ctrl+A needs exactly the Ctrl state: with Shift held as well, the comparison fails and
    // nothing is selected.
    if (modListView::TakeEnter(*lvMLUsers_, keyCode)) {
        cmdMLUserEdit_Click();
    } else if (keyCode == 'A' && shift == platform::ui::shift::Ctrl) {
        lvMLUsers_->selectAll();
    } else if (keyCode == vk::Delete) {
        cmdMLUserDel_Click();
    }
}
