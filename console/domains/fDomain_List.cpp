#include "fDomain_List.h"

#include "console/foundation/GoneEntry.h"
#include "console/foundation/ServerCall.h"
#include "fDomain_Delete.h"
#include "fDomain_Properties.h"

#include "console/foundation/IMailboxView.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/fApp_Icons.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keys.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QVBoxLayout>

using platform::comctl::ListItem;

namespace {

const QString kName = ViewWindow::Domains;
const QString kMailboxView = ViewWindow::Mailboxes;
// The server maker's web site, named at the end of the "unsupported feature" warning.
const QString kServerMakerSite = QStringLiteral("https://www.corvane.example/");

// The entries of the domain Actions menu that need a selected row.
const char* const kSelectionEntries[] = {
    "mnuActDomain_Explore", "mnuActDomain_New",       "mnuActDomain_ImportMailboxHere",
    "mnuActDomain_Sep2",    "mnuActDomain_ShowExtra", "mnuActDomain_Delete",
    "mnuActDomain_Sep4",    "mnuActDomain_Properties"};

platform::comctl::PopupMenu* menuBar() {
    return modStartup::MainWindow.MenuBar ? modStartup::MainWindow.MenuBar() : nullptr;
}

// A domain or account name, in key form or as shown, as a row's key and Total Mailboxes hold it.
QString countKey(const QString& name) {
    return modGeneral::ToListKey(modGeneral::FromListKey(name)).toLower();
}

bool isNumber(const QString& text) {
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

} // namespace

fDomain_List::fDomain_List(QWidget* parent)
    : ListViewWindow(kName, QStringLiteral("lvDomains"), QStringLiteral("mnuActDomain_"),
                     QStringLiteral("mnuActDomain_NewDomain"), parent) {
    setWindowTitle(QStringLiteral("Local Domains"));
    setBannerText(QStringLiteral("Local Domains List"),
                  QStringLiteral("This is a list of all domains handled by your server."));
    followAlphaIcons_ = true;
    // 0 -> 1, 1 -> 2, 2 -> 1, re-sorted by the column, which takes the mark.
    highlightSortColumn_ = false;
    List()->setFullRowSelect(true);
    const auto config = modStartup::Preferences;
    SetUp({{"Domain Name", 4999.74}, {"Total Mailboxes", 1440}}, config ? config->WindowDomainStyle() : -1,
          {List()}, QStringLiteral("DOMAIN"));
    List()->column(1)->setSortType(platform::comctl::SortType::Number);

    // The rows as the collection holds them; the counts wait for the opening fill, which follows
    // at once, so one opening asks the server once.
    loading_ = true;
    RefreshList(false);
    loading_ = false;
}

void fDomain_List::RefreshList(bool bRefreshServer) {
    const auto security = modStartup::AccessSecurity;
    securityContext_ = security ? security->CurrentMode() : 0;
    if (bRefreshServer) {
        // Lost: the facade's call has disconnected, which unloads the views, this one included,
        // so nothing of the window is touched any more.
        const CallAnswer answer = ServerCall(this).Run([](ICommands& c) { return c.DomainList(); });
        if (!answer.Proceed()) return;
    }
    const auto server = ServerConnection::Current().Server();
    const auto config = modStartup::Preferences;
    const bool lower = config && config->ForceLowerCase();
    const bool extra = config && config->DisplayExtraDomain();
    const int icon = modGeneral::IconIndex(QStringLiteral("DOMAIN"));
    extraFilled_ = extra;

    List()->setRedraw(false);
    List()->clear();
    counted_.clear();
    if (server) {
        for (const auto& domain : server->Domains()->NewEnum()) {
            const QString name = domain->DomainName();
            if (security && security->IsBanned(name, 0)) continue;
            const QString text = modGeneral::FromListKey(name);
            ListItem* item = List()->addItem(name.toLower(), lower ? text.toLower() : text, icon, icon);
            item->setText(1, extra ? QStringLiteral("0") : QStringLiteral("-"));
        }
    }
    const platform::ui::FormGuard guard(this);
    // Nothing to count without rows: a list that was never fetched asks the server nothing.
    if (extra && !loading_ && List()->count() > 0) CountMailboxes(QStringLiteral("*"));
    if (!guard) return;
    List()->sort();
    if (List()->count() > 0) {
        List()->item(0)->ensureVisible();
        List()->item(0)->setSelected(true);
    }
    List()->setRedraw(true);
}

bool fDomain_List::FollowsPreferences() const {
    const auto config = modStartup::Preferences;
    return extraFilled_ == (config && config->DisplayExtraDomain());
}

bool fDomain_List::CountMailboxes(const QString& sKey) {
    cvcomm121::SearchResults results;
    const CallAnswer answer =
        ServerCall(this).Run([&](ICommands& c) { return c.UserSearch(sKey, QStringLiteral("*"), results); });
    if (!answer.Proceed()) return false;
    const qsizetype records = results.isEmpty() ? 0 : results.size() - 1; // element 0 is empty
    if (sKey != QLatin1String("*")) {
        if (ListItem* item = List()->item(sKey)) {
            item->setText(1, QString::number(records));
            QSet<QString>& held = counted_[item->serial()];
            held.clear();
            for (qsizetype i = 1; i < results.size(); ++i)
                held.insert(countKey(results[i].Mailbox));
        }
        return true;
    }
    // One pass over the records; each finds its row by key. Counts are gathered first and
    // written once per row.
    const auto security = modStartup::AccessSecurity;
    QHash<QString, QStringList> accounts;
    for (qsizetype i = 1; i < results.size(); ++i) {
        const QString domain = results[i].Domain.toLower();
        if (security && security->IsBanned(domain, 0)) continue;
        accounts[domain].append(countKey(results[i].Mailbox));
    }
    for (auto it = accounts.cbegin(); it != accounts.cend(); ++it) {
        ListItem* item = List()->item(it.key());
        if (!item) continue;
        bool ok = false;
        const qint64 start = item->text(1).toLongLong(&ok);
        if (!ok) continue; // a cell that is no number is skipped
        item->setText(1, QString::number(start + it.value().size()));
        QSet<QString>& held = counted_[item->serial()];
        for (const QString& account : it.value())
            held.insert(account);
    }
    return true;
}

void fDomain_List::AccountAdded(const QString& domain, const QString& account) {
    CountAccount(domain, account, true);
}

void fDomain_List::AccountRemoved(const QString& domain, const QString& account) {
    CountAccount(domain, account, false);
}

void fDomain_List::CountAccount(const QString& domain, const QString& account, bool held) {
    // A cell that is no number ("-" without the counts) stays.
    ListItem* item = List()->item(countKey(domain));
    bool ok = false;
    const qint64 count = item ? item->text(1).toLongLong(&ok) : 0;
    if (!ok) return;
    // What the count holds already moves nothing: an account removed by another administrator
    // before the count was read, then found gone, is not counted out a second time.
    QSet<QString>& accounts = counted_[item->serial()];
    const QString name = countKey(account);
    if (accounts.contains(name) == held) return;
    if (held)
        accounts.insert(name);
    else
        accounts.remove(name);
    item->setText(1, QString::number(qMax<qint64>(0, count + (held ? 1 : -1))));
}

void fDomain_List::DeleteSelected() {
    ListItem* item = List()->selectedItem();
    if (!item || ServerConnection::Current().WorkUnderWay()) return;
    const QString key = item->key();
    const platform::ui::FormGuard guard(this);
    QPointer<fDomain_Delete> dialog = new fDomain_Delete;
    const bool deleted = dialog->DeleteDomain(modGeneral::ToListKey(modGeneral::FromListKey(key)));
    if (dialog) platform::ui::unload(dialog);
    if (!guard || !deleted) return;
    // Its row goes, its mailbox view closes and the search drops the hits in it.
    GoneEntry::DropDomain(key);
    if (!guard) return;
    if (List()->count() > 0) {
        List()->item(0)->setSelected(true);
        List()->item(0)->ensureVisible();
        List()->itemView()->setFocus();
    }
}

void fDomain_List::ViewSelected() {
    ListItem* item = List()->selectedItem();
    // While a load or another call runs, the mailbox view is left to it: choosing its domain
    // would empty the list under the load.
    if (!item || ServerConnection::Current().WorkUnderWay()) return;
    const QString key = item->key();
    // Opened again on lists read before, the mailbox view shows them as they were read: another
    // administrator may have removed the domain meanwhile, so the server is asked first (a view
    // that reads the lists finds it so itself).
    const platform::ui::FormGuard guard(this);
    if (!ReadsMailboxes(key) && (GoneEntry::DomainGone(key) || !guard)) return;
    QWidget* form = platform::ui::loadedForm(kMailboxView);
    if (form) {
        form->setFocus();
    } else {
        form = platform::ui::createForm(kMailboxView);
        if (!form) return;
        if (modStartup::MainWindow.ShowView)
            modStartup::MainWindow.ShowView(form);
        else
            form->showMaximized();
    }
    const QPointer<QWidget> view(form);
    auto* mailboxes = dynamic_cast<IMailboxView*>(form);
    auto* list = dynamic_cast<IViewWindow*>(form);
    if (mailboxes && mailboxes->Domain() != key) {
        mailboxes->setDomain(key);
        if (list) {
            const auto config = modStartup::Preferences;
            list->RefreshList(config && config->AlwaysRefresh());
        }
    } else if (list) {
        list->ShownAgain();
    }
    // The fill may have closed the view again (its domain was removed on the server meanwhile).
    if (view && platform::ui::isFormLoaded(view) && modStartup::MainWindow.SetCurrentWindow)
        modStartup::MainWindow.SetCurrentWindow(kMailboxView);
}

bool fDomain_List::ReadsMailboxes(const QString& key) const {
    const auto* shown = dynamic_cast<IMailboxView*>(platform::ui::loadedForm(kMailboxView));
    // Shown again on the same domain, it fills its rows from what was read.
    if (shown && shown->Domain() == key) return false;
    const auto config = modStartup::Preferences;
    const auto server = ServerConnection::Current().Server();
    QString name = key;
    if ((config && config->AlwaysRefresh()) || !server || !server->Domains()->Exists(name)) return true;
    const auto domain = server->Domains()->Item(name);
    return !domain->Users()->Refreshed() || !domain->CmdAliases()->Refreshed();
}

void fDomain_List::ViewProperties(qint32 lCurrentTab) {
    ListItem* item = List()->selectedItem();
    if (!item) return;
    const auto server = ServerConnection::Current().Server();
    if (server && server->ServerVersionNumeric() > 118) {
        QPointer<fDomain_Properties> properties = new fDomain_Properties;
        properties->GetDomainProperties(item->key(), lCurrentTab);
        if (properties) platform::ui::unload(properties);
        return;
    }
    const QString crlf = QStringLiteral("\r\n");
    platform::ui::msgBox(
        QStringLiteral("UNSUPPORTED FEATURE:  Due to changes in Corvane, this feature is not") + crlf +
            QStringLiteral("available on servers running Corvane 1.18 or earlier.  It is recommended ") +
            crlf + QStringLiteral("that you upgrade to Corvane 1.20 or later.") + crlf + crlf +
            QStringLiteral("For more information please visit ") + kServerMakerSite,
        platform::ui::Buttons::OK, platform::ui::Icon::Exclamation);
}

void fDomain_List::UpdateActionMenu() {
    platform::comctl::PopupMenu* menu = menuBar();
    if (!menu) return;
    ListItem* item = List()->selectedItem();
    for (const char* key : kSelectionEntries)
        if (auto* entry = menu->item(QLatin1String(key))) entry->setVisible(item != nullptr);
    if (!item) return;
    if (auto* entry = menu->item(QStringLiteral("mnuActDomain_ShowExtra")))
        entry->setEnabled(!isNumber(item->text(1)));
}
