/*
 * Shows the server's custom domains as list rows and handles deleting, editing and menu updates
 * for the selected one. RefreshList builds the rows from the connection's collection, fetching it
 * first when asked or when it was never fetched. Deleting and editing pass on the row's tag, the
 * name as the collection holds it, while the lower-cased row key serves only inside the list. Once
 * either has changed something, the rows are rebuilt, or the deleted row alone is dropped. The
 * window may be destroyed during a server call or a modal dialog, so results are checked before
 * its members are used again.
 */
#include "fCustDomain_List.h"

#include "console/foundation/ServerCall.h"
#include "fCustDomain_Info.h"

#include "UnnamedCustomDomain.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/fApp_Icons.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keys.h"

#include <QEvent>
#include <QPointer>

using platform::comctl::ListItem;

namespace {

const QString kName = ViewWindow::CustomDomains;

// The entries of the custom-domain Actions menu that need a selected row.
const char* const kSelectionEntries[] = {"mnuActCDomain_Delete", "mnuActCDomain_Sep2",
                                         "mnuActCDomain_Properties"};

// MenuBar is a callback that may be unset, so callers must be ready for null.
platform::comctl::PopupMenu* menuBar() {
    return modStartup::MainWindow.MenuBar ? modStartup::MainWindow.MenuBar() : nullptr;
}

void warnDeleteFailed() {
    platform::ui::msgBox(QStringLiteral("Could not delete the Custom Domain."), platform::ui::Buttons::OK,
                         platform::ui::Icon::Exclamation);
}

} // namespace

fCustDomain_List::fCustDomain_List(QWidget* parent)
    : ListViewWindow(kName, QStringLiteral("lvCDomains"), QStringLiteral("mnuActCDomain_"),
                     QStringLiteral("mnuActCDomain_NewCDomain"), parent) {
    setWindowTitle(QStringLiteral("Custom Domains"));
    setBannerText(QStringLiteral("Custom Domains List"),
                  QStringLiteral("This is a list of all custom domains handled by your server."));
    followAlphaIcons_ = true;
    highlightSortColumn_ = false;
    List()->setFullRowSelect(true);
    // The window is not filled here.
    const auto config = modStartup::Preferences;
    SetUp({{"Custom Domain Name", 4999.74}}, config ? config->WindowCDomainStyle() : -1, {List()},
          QStringLiteral("CUSTOMDOMAIN"));
}

void fCustDomain_List::RefreshList(bool bRefreshServer) {
    const auto security = modStartup::AccessSecurity;
    // Noted before any early return, so the mode is recorded even when the fetch below is skipped
    // or fails.
    securityContext_ = security ? security->CurrentMode() : 0;
    const auto server = ServerConnection::Current().Server();
    // Taken before the fetch and read after it: the rows come out right only if CustDomList
    // refills this same collection object.
    const auto domains = server ? server->CustomDomains() : nullptr;
    bool rebuild = true;
    if (bRefreshServer || !domains || !domains->Refreshed()) {
        // Returning here leaves the present rows and selection untouched.
        if (ServerConnection::Current().IsBusy() || !ServerConnection::Current().IsConnected()) return;
        const CallAnswer answer = ServerCall(this).Run([](ICommands& c) { return c.CustDomList(); });
        if (answer.Lost()) {
            // The facade's call has disconnected, which unloads the views, this one included:
            // touch nothing once it has gone.
            if (!answer.windowGone) hide();
            return;
        }
        if (answer.windowGone) return;
        rebuild = answer.Done(); // Failed: the facade has warned; the old rows stay
    }
    const auto config = modStartup::Preferences;
    // There must be no return between here and setRedraw(true), or the list would stay frozen.
    List()->setRedraw(false);
    if (rebuild && domains) {
        const bool lower = config && config->ForceLowerCase();
        const int icon = modGeneral::IconIndex(QStringLiteral("CUSTOMDOMAIN"));
        List()->clear();
        for (const auto& domain : domains->NewEnum()) {
            const QString name = domain->DomainName();
            if (security && security->IsBanned(name, 0)) continue;
            // Names that differ only in case share a key: the first listed keeps the row.
            if (List()->contains(name.toLower())) continue;
            QString text = name == UnnamedCustomDomain::Key ? UnnamedCustomDomain::Shown()
                                                            : modGeneral::FromListKey(name);
            // With lower case forced, "Example.COM" is shown as "example.com"; a text containing
            // the unnamed domain's key keeps its case.
            if (lower && !text.contains(UnnamedCustomDomain::Key)) text = text.toLower();
            // A domain named "Example.COM" gets the key "example.com" and the tag "Example.COM",
            // so the spelling the server calls use survives.
            List()->addItem(name.toLower(), text, icon, icon)->setTag(name);
        }
    }
    List()->sort();
    // Runs after the sort, so the first row in sorted order is selected; an earlier selection is
    // not restored.
    if (List()->count() > 0) {
        List()->item(0)->ensureVisible();
        List()->item(0)->setSelected(true);
    }
    List()->setRedraw(true);
}

void fCustDomain_List::DeleteSelected() {
    ListItem* item = List()->selectedItem();
    if (!item || UnnamedCustomDomain::Refused(item->tag())) return;
    const QString crlf = QStringLiteral("\r\n");
    if (platform::ui::msgBox(
            QStringLiteral("This will cause the selected Custom Domain to be deleted.  ") +
                QStringLiteral("Are you") + crlf + QStringLiteral("sure you want to proceed?"),
            platform::ui::Buttons::YesNo, platform::ui::Icon::None) != platform::ui::Answer::Yes)
        return;
    // Both are copied out here because the item is not touched again once the server call has run.
    const QString key = item->key();
    QString tag = item->tag();
    const auto server = ServerConnection::Current().Server();
    // A row can outlive a failed fetch that emptied the collection: such a row is refused here
    // rather than raised on inside the facade.
    if (!server || !ServerConnection::Current().IsConnected() || !server->CustomDomains()->Exists(tag)) {
        warnDeleteFailed();
        return;
    }
    const CallAnswer answer = ServerCall(this).Run([&](ICommands& c) { return c.CustDomDelete(tag); });
    if (answer.Stop()) return; // the console has disconnected
    // Only Failed keeps the row; any other result that got past Stop takes it off the list.
    if (answer.result == ServerResult::Failed) {
        warnDeleteFailed();
        return;
    }
    const auto config = modStartup::Preferences;
    // Either the whole list is fetched again, or just this row goes, which spares a server call
    // and keeps the other rows as they are.
    if (config && config->AlwaysRefresh())
        RefreshList(true);
    else
        List()->removeItem(key);
}

void fCustDomain_List::ViewSelected() {
    ListItem* item = List()->selectedItem();
    if (!item) return;
    // The modal dialog can outlast this window, for instance when a lost connection unloads the
    // views; the guard tells afterwards whether members may still be used.
    const platform::ui::FormGuard guard(this);
    // Created without a parent, so destroying this view does not delete it; the QPointer turns
    // null if the dialog is destroyed by other means.
    QPointer<fCustDomain_Info> dialog = new fCustDomain_Info;
    const bool changed = dialog->EditCustom(item->tag());
    // One removed meanwhile goes from the rows too: the dialog read the list again.
    const bool gone = dialog && dialog->Gone();
    if (dialog) platform::ui::unload(dialog);
    // No fetch is asked for: the rows are rebuilt from the collection, which the editor's own
    // calls have worked on.
    if (guard && (changed || gone)) RefreshList(false);
}

void fCustDomain_List::UpdateActionMenu() {
    platform::comctl::PopupMenu* menu = menuBar();
    if (!menu) return;
    const bool selected = List()->selectedItem() != nullptr;
    // The separator is hidden along with the two commands, so none is left dangling when no row is
    // selected.
    for (const char* key : kSelectionEntries)
        if (auto* entry = menu->item(QLatin1String(key))) entry->setVisible(selected);
}
