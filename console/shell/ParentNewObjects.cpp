/*
 * Runs the commands that create domains, mailboxes, mailing lists, custom objects and POP3
 * connectors, and those that import and search mailboxes. A creating command opens its dialog,
 * waits for the outcome, and then either adds one row to the loaded list or has the view refresh
 * itself. A dialog call can process events in which the main window or the dialog goes away, so
 * the commands hold a FormGuard and a QPointer and test them before touching either again. Lists
 * and views are reached through ParentViews, which gives null for one that is not loaded, and the
 * update is then skipped.
 */
#include "ParentNewObjects.h"

#include "ParentViews.h"
#include "fApp_Parent.h"

#include "console/foundation/Configuration.h"
#include "console/foundation/ICustomMailbox.h"
#include "console/foundation/IDomainList.h"
#include "console/foundation/IMailboxSearch.h"
#include "console/foundation/IMailboxView.h"
#include "console/foundation/INewObjectDialogs.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "cvcomm121/IDomain.h"
#include "cvcomm121/IDomains.h"
#include "cvcomm121/IUser.h"
#include "cvcomm121/IUsers.h"
#include "platform/comctl/ColumnHeader.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/Toolbar.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"

#include <QPointer>

namespace {

const QString kHidden = QStringLiteral("************");

// Gives only the displayed text. The row's key keeps its own spelling, so lookups by key do not
// depend on the lower-case preference.
QString rowText(const QString& key) {
    const QString text = modGeneral::FromListKey(key);
    return modStartup::Preferences && modStartup::Preferences->ForceLowerCase() ? text.toLower() : text;
}

// A dialog the connection's end unloaded is gone for its caller, though Qt deletes it later.
bool stillLoaded(const QPointer<QWidget>& dialog) {
    return dialog && platform::ui::isFormLoaded(dialog.data());
}

// Without an access security object the answer is false, so passwords stay masked; only mode 0
// shows them.
bool unlocked() {
    return modStartup::AccessSecurity && modStartup::AccessSecurity->CurrentMode() == 0;
}

// Here a missing access security object means that nothing is banned, the opposite default to
// unlocked(). Callers pass check 1 with a user name and 2 with a password.
bool banned(const QString& keyword, qint32 check) {
    return modStartup::AccessSecurity && modStartup::AccessSecurity->IsBanned(keyword, check);
}

// A missing connection or domain list counts as having no domains, so the account commands stop
// with their message before opening a dialog.
bool noDomains() {
    const auto domains =
        ServerConnection::Current().Server() ? ServerConnection::Current().Server()->Domains() : nullptr;
    return !domains || domains->Count() == 0;
}

// Matches the exact column title, so renaming a column in a view silently stops its cell from
// being filled. Callers write only to an index above 0, which leaves out both a missing column
// (-1) and the first one.
int columnOf(const platform::comctl::ListView& list, const QString& text) {
    for (int c = 0; c < list.columnCount(); ++c)
        if (list.column(c)->text() == text) return c;
    return -1;
}

// Sorted again by its current order, the row brought into view, selected and drawn.
void placeNewRow(platform::comctl::ListView& list, platform::comctl::ListItem* item) {
    // Sorting can move the new row, so it has to come before the scrolling, which would otherwise
    // bring the old position into view.
    list.sort();
    item->ensureVisible();
    item->setSelected(true);
    list.update();
}

void unloadForm(QWidget* form) {
    if (form) platform::ui::unload(form);
}

// The preset domain of an add dialog: the mailbox view's domain when it is current, else the
// domain list's selected row when that is current; empty otherwise.
QString presetDomain(const QString& current, platform::comctl::ListView* domainList) {
    // A mailbox view that is current but cannot be read matches neither test below and ends in the
    // empty result.
    if (current == ViewWindow::Mailboxes)
        if (const auto* view = dynamic_cast<IMailboxView*>(platform::ui::loadedForm(current)))
            return view->Domain();
    if (current == ViewWindow::Domains && domainList && domainList->selectedItem())
        return domainList->selectedItem()->key();
    return QString();
}

} // namespace

ParentNewObjects::ParentNewObjects(fApp_Parent& window, ParentViews& views)
    : window_(window), views_(views) {}

void ParentNewObjects::NewDomain() {
    const platform::ui::FormGuard guard(&window_);
    // An add dialog that is still loaded is taken up again, so a second one is not created beside
    // it.
    QPointer<QWidget> dialog = platform::ui::loadedForm(IDomainAdd::WindowName);
    if (!dialog) dialog = platform::ui::createForm(IDomainAdd::WindowName);
    if (!dialog) return;
    auto* adder = dynamic_cast<IDomainAdd*>(dialog.data());
    const bool added = adder && adder->AddDomain();
    // adder points into the dialog, so it may be asked for the new domain below only while the
    // dialog is still loaded.
    if (!guard || !stillLoaded(dialog)) return;
    if (added) {
        if (platform::comctl::ListView* list = views_.ViewList(ViewWindow::Domains)) {
            const QString key = adder->Domain();
            const int icon = modGeneral::IconIndex(QStringLiteral("DOMAIN"));
            platform::comctl::ListItem* item = list->addItem(key, rowText(key), icon, icon);
            // The cell is filled only if the list has this column beyond the first. A new domain
            // starts at 0 when the extra domain details are displayed, and shows a dash when they
            // are not.
            const int total = columnOf(*list, QStringLiteral("Total Mailboxes"));
            if (total > 0)
                item->setText(total, window_.config_ && window_.config_->DisplayExtraDomain()
                                         ? QStringLiteral("0")
                                         : QStringLiteral("-"));
            placeNewRow(*list, item);
        }
    }
    unloadForm(dialog);
}

void ParentNewObjects::NewCustomDomain() {
    const platform::ui::FormGuard guard(&window_);
    QPointer<QWidget> dialog = platform::ui::createForm(ICustomDomainEditor::WindowName);
    if (!dialog) return;
    auto* editor = dynamic_cast<ICustomDomainEditor*>(dialog.data());
    const bool saved = editor && editor->EditCustom(QString());
    if (!guard) return;
    if (saved) {
        QPointer<QWidget> view = views_.LoadedView(ViewWindow::CustomDomains);
        if (auto* v = dynamic_cast<IViewWindow*>(view.data())) {
            // The editor's result is not added as a single row; the view rebuilds its list, and
            // the AlwaysRefresh preference decides the kind of refresh.
            v->RefreshList(window_.config_ && window_.config_->AlwaysRefresh());
            if (!guard) return;
            // The list is fetched after the refresh because the view may have been unloaded during
            // it. An empty list does not take the focus.
            platform::comctl::ListView* list = views_.ViewList(ViewWindow::CustomDomains);
            if (list && list->count() > 0) list->setFocus();
        }
    }
    unloadForm(dialog);
}

void ParentNewObjects::NewMailbox() {
    NewAccount(IMailboxAdd::WindowName, false);
}

void ParentNewObjects::NewMailingList() {
    NewAccount(IMailingListAdd::WindowName, true);
}

// Both account kinds share this path: check for a domain, preset it, run the dialog, report
// success, update the domain view's count, then update the mailbox view if it shows the same
// domain.
void ParentNewObjects::NewAccount(const QString& dialogName, bool mailingList) {
    if (noDomains()) {
        platform::ui::information(
            mailingList ? QStringLiteral("You must first add a domain before creating a new mailing list.")
                        : QStringLiteral("You must first add a domain before creating a new mailbox."));
        return;
    }
    const platform::ui::FormGuard guard(&window_);
    QPointer<QWidget> dialog = platform::ui::createForm(dialogName);
    // This also covers a dialog that could not be created, since a null pointer does not count as
    // loaded.
    if (!guard || !stillLoaded(dialog)) return;
    const QString preset = presetDomain(views_.CurrentWindow(), views_.ViewList(ViewWindow::Domains));
    auto* account = dynamic_cast<IAccountAdd*>(dialog.data());
    // With no preset the dialog keeps whatever domain it starts with.
    if (account && !preset.isEmpty()) account->setDomain(preset);
    bool added = false;
    if (mailingList) {
        if (auto* add = dynamic_cast<IMailingListAdd*>(dialog.data())) added = add->AddMailingList();
    } else if (auto* add = dynamic_cast<IMailboxAdd*>(dialog.data())) {
        added = add->AddUser();
    }
    if (!guard || !stillLoaded(dialog)) return;
    if (!added) {
        unloadForm(dialog);
        return;
    }
    platform::ui::information(mailingList ? QStringLiteral("Mailing List added successfully.")
                                          : QStringLiteral("Mailbox added successfully."));
    // The message box can process events too, so the window and the dialog are tested again before
    // the dialog is read.
    if (!guard || !stillLoaded(dialog)) return;

    QPointer<QWidget> viewWindow = views_.LoadedView(ViewWindow::Mailboxes);
    auto* view = dynamic_cast<IMailboxView*>(viewWindow.data());
    // Both values are copied while the dialog is known to be loaded; the steps after this use the
    // copies, and the dialog itself is needed only for unloading.
    QString domain = account ? account->Domain() : QString();
    QString name = account ? account->Username() : QString();
    // The domain view's count of the domain's mailboxes follows.
    if (auto* domains = dynamic_cast<IDomainList*>(views_.LoadedView(ViewWindow::Domains)))
        domains->AccountAdded(domain, name);
    // Letter case does not matter: with the view on example.com, an account made in EXAMPLE.COM is
    // shown, while one made in example.org changes only the domain view's count.
    if (view && view->Domain().compare(domain, Qt::CaseInsensitive) == 0) {
        std::shared_ptr<cvcomm121::IUser> user;
        const auto domains =
            ServerConnection::Current().Server() ? ServerConnection::Current().Server()->Domains() : nullptr;
        if (domains && domains->Exists(domain)) {
            const auto users = domains->Item(domain)->Users();
            if (users && users->Exists(name)) user = users->Item(name);
        }
        // There are three outcomes: an account missing from the object model causes a full
        // refresh, one whose password and name both pass the ban check gets a row, and a banned
        // one is left out without a message.
        if (!user) {
            // Created on the server but not in the object model: the view asks the server
            // again rather than leave the new account out without a word.
            if (auto* list = dynamic_cast<IViewWindow*>(viewWindow.data())) list->RefreshList(true);
        } else if (!banned(user->Password(), 2) && !banned(user->UserName(), 1)) {
            // The type texts must match the export map in ParentViews.cpp. A mailing list gets the
            // tag "M-" and the type "Mailing List", which the map lists with M; a mailbox gets
            // "U-" and "Standard Mailbox", listed with U.
            AddMailboxRow(user->UserName(), user->UserName(), mailingList ? "MAILINGLIST" : "MAILBOX",
                          mailingList ? QStringLiteral("M-") : QStringLiteral("U-"),
                          unlocked() ? user->Password() : kHidden,
                          mailingList ? QStringLiteral("Mailing List") : QStringLiteral("Standard Mailbox"));
        }
    }
    if (guard) unloadForm(dialog);
}

void ParentNewObjects::AddMailboxRow(const QString& key, const QString& name, const char* icon,
                                     const QString& tag, const QString& password, const QString& type) {
    platform::comctl::ListView* list = views_.ViewList(ViewWindow::Mailboxes);
    if (!list) return;
    const int image = modGeneral::IconIndex(QString::fromLatin1(icon));
    platform::comctl::ListItem* item = list->addItem(key, rowText(name), image, image);
    item->setTag(tag);
    const int passwordColumn = columnOf(*list, QStringLiteral("Password"));
    if (passwordColumn > 0) item->setText(passwordColumn, password);
    const int typeColumn = columnOf(*list, QStringLiteral("Account Type"));
    if (typeColumn > 0) item->setText(typeColumn, type);
    // ShowExtra may let the list change or the view unload, so the list and item pointers from
    // above are not trusted afterwards. Both are looked up again, the item by its key, and a row
    // that has gone ends the work quietly.
    if (window_.config_ && window_.config_->DisplayExtraMailbox()) {
        const platform::ui::FormGuard guard(&window_);
        if (auto* view = dynamic_cast<IMailboxView*>(views_.LoadedView(ViewWindow::Mailboxes)))
            view->ShowExtra(key, false);
        if (!guard) return;
        list = views_.ViewList(ViewWindow::Mailboxes);
        if (!list || !(item = list->item(key))) return;
    }
    placeNewRow(*list, item);
}

void ParentNewObjects::NewCustomMailbox() {
    if (noDomains()) {
        platform::ui::information(
            QStringLiteral("You must first add a domain before creating a new custom mailbox."));
        return;
    }
    const platform::ui::FormGuard guard(&window_);
    QPointer<QWidget> window = platform::ui::createForm(ICustomMailbox::WindowName);
    if (!guard || !window) return;
    auto* custom = dynamic_cast<ICustomMailbox*>(window.data());
    if (custom) custom->setDomain(presetDomain(views_.CurrentWindow(), views_.ViewList(ViewWindow::Domains)));
    const bool saved = custom && custom->EditCustom();
    if (!guard || !stillLoaded(window)) return;
    if (saved) {
        const auto* view = dynamic_cast<IMailboxView*>(views_.LoadedView(ViewWindow::Mailboxes));
        const QString name = custom->Username();
        // The row's key gets a leading colon, so a custom mailbox "info" is stored as ":info" and
        // does not collide with an ordinary account keyed "info". Only the name is checked against
        // the bans, and the password cell reads N/A when unlocked.
        if (view && view->Domain().compare(custom->Domain(), Qt::CaseInsensitive) == 0 && !banned(name, 1))
            AddMailboxRow(QStringLiteral(":") + name, name, "CUSTOMMAILBOX", QStringLiteral("C-"),
                          unlocked() ? QStringLiteral("N/A") : kHidden, QStringLiteral("Custom Mailbox"));
    }
    if (guard) unloadForm(window);
}

void ParentNewObjects::NewPop3Connector() {
    RunConnectorWizard(IPop3ConnectorWizard::WindowName(Pop3Options::Edition::Oldest));
}

void ParentNewObjects::NewPop3Connector124() {
    RunConnectorWizard(IPop3ConnectorWizard::WindowName(Pop3Options::Edition::Edition124));
}

void ParentNewObjects::NewPop3Connector125() {
    RunConnectorWizard(IPop3ConnectorWizard::WindowName(Pop3Options::Edition::Edition125));
}

// The three connector commands differ only in the window name passed here. After success a loaded
// connector view is refreshed, with the same guard test before its list is used.
void ParentNewObjects::RunConnectorWizard(const QString& wizardName) {
    const platform::ui::FormGuard guard(&window_);
    QPointer<QWidget> wizard = platform::ui::createForm(wizardName);
    if (!wizard) return;
    auto* connector = dynamic_cast<IPop3ConnectorWizard*>(wizard.data());
    const bool added = connector && connector->GetConnector();
    if (!guard) return;
    if (added) {
        if (auto* view = dynamic_cast<IViewWindow*>(views_.LoadedView(ViewWindow::Pop3Connectors))) {
            view->RefreshList(window_.config_ && window_.config_->AlwaysRefresh());
            if (!guard) return;
            platform::comctl::ListView* list = views_.ViewList(ViewWindow::Pop3Connectors);
            if (list && list->count() > 0) list->setFocus();
        }
    }
    unloadForm(wizard);
}

void ParentNewObjects::ImportMailboxes(const QString& domain) {
    // Only one import wizard exists at a time; a second request does nothing while it is loaded.
    if (platform::ui::loadedForm(IMailboxImport::WindowName)) return;
    QWidget* wizard = platform::ui::createForm(IMailboxImport::WindowName);
    if (!wizard) return;
    if (auto* import = dynamic_cast<IMailboxImport*>(wizard); import && !domain.isEmpty())
        import->setDomain(domain);
    // The call returns while the wizard is still open, so it is not unloaded here. A disconnect
    // unloads it, as the last entry in the order kept by ParentViews.
    platform::ui::showModeless(wizard, &window_);
}

void ParentNewObjects::SearchMailboxes() {
    if (ServerConnection::Current().IsBusy()) return;
    const platform::ui::FormGuard guard(&window_);
    QPointer<QWidget> dialog = platform::ui::loadedForm(ISearchChooser::WindowName);
    if (!dialog) dialog = platform::ui::createForm(ISearchChooser::WindowName);
    if (!dialog) return;
    QString pattern;
    bool chosen = false;
    if (auto* chooser = dynamic_cast<ISearchChooser*>(dialog.data())) chosen = chooser->ChooseSearch(pattern);
    if (!guard) return;
    // Only a cancelled dialog is unloaded here. After a choice it is left as it is, and the next
    // search takes it up again if it is still loaded.
    if (!chosen) {
        unloadForm(dialog);
        return;
    }
    if (pattern.isEmpty()) return;
    // The view has to be opened before the pattern can be handed over. ShowView's result is not
    // used; the LoadedView test below catches a view that did not open.
    views_.ShowView(QLatin1String(ViewKey::MailboxSearch));
    if (!guard) return;
    QPointer<QWidget> search = views_.LoadedView(ViewWindow::MailboxSearch);
    if (!search) return;
    if (auto* searchView = dynamic_cast<IMailboxSearch*>(search.data())) {
        searchView->setSearchBoxText(pattern);
        searchView->setSearchText(pattern);
    }
    // ShowView does not fill the search view as it does the other lists, so this refresh starts
    // the search. The pattern must already be set when it runs.
    if (auto* view = dynamic_cast<IViewWindow*>(search.data())) view->RefreshList(true);
}

void ParentNewObjects::NewFromToolbar() {
    // The button's current image is the only record of the kind to create: with the MAILBOX icon
    // on it, a click runs NewMailbox. An image that matches no entry does nothing.
    const int image = window_.Toolbar_->button(QStringLiteral("NEW"))->image();
    // Icons are held by name and turned into an index at each click. A new kind for the button
    // needs its entry here as well as its command.
    static const std::pair<const char*, void (ParentNewObjects::*)()> kinds[] = {
        {"DOMAIN", &ParentNewObjects::NewDomain},
        {"MAILBOX", &ParentNewObjects::NewMailbox},
        {"MAILINGLIST", &ParentNewObjects::NewMailingList},
        {"CUSTOMDOMAIN", &ParentNewObjects::NewCustomDomain},
        {"CUSTOMMAILBOX", &ParentNewObjects::NewCustomMailbox}};
    for (const auto& [icon, command] : kinds)
        if (image == modGeneral::IconIndex(QString::fromLatin1(icon))) {
            (this->*command)();
            return;
        }
}
