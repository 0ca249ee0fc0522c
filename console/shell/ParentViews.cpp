#include "ParentViews.h"

#include "fApp_Parent.h"

#include "fApp_Welcome.h"

#include "console/foundation/Configuration.h"
#include "console/foundation/GoneEntry.h"
#include "console/foundation/IDomainChooser.h"
#include "console/foundation/ILongTask.h"
#include "console/foundation/IMailboxSearch.h"
#include "console/foundation/IMailboxView.h"
#include "console/foundation/INewObjectDialogs.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "cvcomm121/IDomains.h"
#include "navbar/OBButton.h"
#include "navbar/OBButtons.h"
#include "navbar/ctxOutlookBar.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/MenuStrip.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/comctl/Toolbar.h"
#include "platform/msgloop/MessageLoop.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MdiHost.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>

namespace {

using StyleGet = qint32 (Configuration::*)();
using StyleSet = void (Configuration::*)(qint32);

// What the console does with a listed view beyond showing it. F5 reads every listed view's list
// from the server again.
struct ListSide {
    const char* exportMap; // Export List's value map (modListView::ExportList)
    bool domainProperties; // Properties shows the domain's properties, not the selected entry's
    int unloadPlace;       // its place among the windows the disconnect unloads first (0: none)
    bool gridLines;        // its list follows the grid-line preference
    bool secured;          // it hides what the access security hides: refreshed after Lock, Unlock
};

// A view of the main window: everything the window keeps of it, in one row.
struct View {
    const char* key;
    QLatin1String window;
    const char* actionMenu; // while not connected, where the connected one differs (the welcome page)
    // The Go menu's entry: key, caption, shortcut, and the separator before it (nullptr: none).
    const char* goEntry;
    const char* goCaption;
    const char* goShortcut;
    const char* goSeparator;
    const char* navGroup; // "" for the server's group; nullptr: no navigation item (none lit)
    const char* navItem;
    // The caption and icon of the navigation item (nullptr for a view without one).
    const char* navCaption;
    const char* navIcon;
    bool listed; // a list of the server's objects, offered only while connected
    StyleGet styleGet;
    StyleSet styleSet;
    // The Actions menu while connected (nullptr: the one above, whatever the state).
    const char* actionMenuConnected;
    ListSide list; // empty for a view that is not listed
};

// The export's value map of the mailbox lists: the kind as its code, the hidden password empty.
const char* const kMailboxExportMap = "-|Mailing List::M|Standard Mailbox::U|************";

// The views stand in the Go menu's order; those of a navigation group in the order the group
// shows them. Kept in rows by hand: the formatter would give every field a line of its own.
// clang-format off
const View kViews[] = {
    {ViewKey::Welcome, ViewWindow::Welcome, "mnuActWelcome1", "mnuWindow_ViewWelcome", "&1 Welcome Screen",
     "Ctrl+1", nullptr, "HELP", "HELP.WELCOME", "Welcome Screen", "HOME", false, nullptr, nullptr,
     "mnuActWelcome2", {}},
    {ViewKey::Update, ViewWindow::Update, "mnuActUpdate", "mnuWindow_ViewUpdate", "&2 Product Update", "Ctrl+2",
     nullptr, "HELP", "HELP.UPDATE", "Update Tarnwick", "UPDATE", false, nullptr, nullptr, nullptr, {}},
    {ViewKey::Domains, ViewWindow::Domains, "mnuActDomain", "mnuWindow_ViewDomains", "&3 Local Domains", "Ctrl+3",
     "mnuWindow_Sep2", "", "DOMN.DOMAINS", "Local Domains", "DOMAIN", true, &Configuration::WindowDomainStyle,
     &Configuration::setWindowDomainStyle, nullptr, {"", true, 1, true, true}},
    {ViewKey::Mailboxes, ViewWindow::Mailboxes, "mnuActMbx", "mnuWindow_ViewMailboxes", "&4 Domain Mailboxes",
     "Ctrl+4", nullptr, nullptr, nullptr, nullptr, nullptr, true, &Configuration::WindowMailboxStyle,
     &Configuration::setWindowMailboxStyle, nullptr, {kMailboxExportMap, false, 3, true, true}},
    {ViewKey::CustomDomains, ViewWindow::CustomDomains, "mnuActCDomain", "mnuWindow_ViewCDomains",
     "&5 Custom Domains", "Ctrl+5", nullptr, "", "DOMN.CUSTOM", "Custom Domains", "CUSTOMDOMAIN", true,
     &Configuration::WindowCDomainStyle, &Configuration::setWindowCDomainStyle, nullptr,
     {"", false, 2, true, true}},
    {ViewKey::MailboxSearch, ViewWindow::MailboxSearch, "mnuActSearch", "mnuWindow_ViewSearch",
     "&6 Search for Mailboxes", "Ctrl+6", nullptr, "", "DOMN.SEARCH", "Search for Mailboxes", "MAILBOXSEARCH",
     true, &Configuration::WindowSearchStyle, &Configuration::setWindowSearchStyle, nullptr,
     {kMailboxExportMap, false, 4, true, true}},
    {ViewKey::Pop3Connectors, ViewWindow::Pop3Connectors, "mnuActPOP3Conn", "mnuWindow_ViewPOP3Conn",
     "&7 POP3 Connectors", "Ctrl+7", nullptr, "", "DOMN.POP3CONN", "POP3 Connectors", "POP3CONNECTOR", true,
     &Configuration::WindowPop3ConnStyle, &Configuration::setWindowPop3ConnStyle, nullptr,
     {"", false, 7, false, false}},
    {ViewKey::FrozenList, ViewWindow::FrozenList, "mnuActFrozen", "mnuWindow_ViewFrozen", "&8 Undeliverable Messages",
     "Ctrl+8", nullptr, "", "DOMN.FROZLIST", "Undeliverable Messages", "UNDELIVERABLE", true,
     &Configuration::WindowUndeliverableStyle, &Configuration::setWindowUndeliverableStyle, nullptr,
     {"", false, 6, true, false}},
};
// clang-format on

// The windows of the connection that are no views but go with them at the disconnect, in their
// places among the views' (ListSide::unloadPlace): the long-task window after the search view
// and, last, the mailbox import wizard, whose domains and verified rows belong to this server.
struct UnloadedBeside {
    int place;
    QLatin1String window;
};
const UnloadedBeside kUnloadedBesideViews[] = {{5, ILongTask::WindowName}, {8, IMailboxImport::WindowName}};

// The help group's item that is no view: the maker's website.
const char* const kWebsiteCaption = "Visit Varnholt Website";
const char* const kWebsiteIcon = "DOCUMENTVARNHOLT";
const char* const kWebsiteItem = "HELP.VARNHOLT";

const View* viewByWindow(const QString& window) {
    for (const View& v : kViews)
        if (window == v.window) return &v;
    return nullptr;
}

const View* viewByKey(const QString& key) {
    for (const View& v : kViews)
        if (key == QLatin1String(v.key)) return &v;
    return nullptr;
}

// The view whose Actions menu that is, in either connection state.
const View* viewByActionMenu(const QString& actionMenu) {
    for (const View& v : kViews)
        if (actionMenu == QLatin1String(v.actionMenu) ||
            (v.actionMenuConnected && actionMenu == QLatin1String(v.actionMenuConnected)))
            return &v;
    return nullptr;
}

// The view's Actions menu in that connection state.
QString actionMenuOf(const View& view, bool connected) {
    return QString::fromLatin1(connected && view.actionMenuConnected ? view.actionMenuConnected
                                                                     : view.actionMenu);
}

// The Go-menu entry of an Actions menu key.
QString goEntryOf(const QString& actionMenu) {
    const View* view = viewByActionMenu(actionMenu);
    return view ? QString::fromLatin1(view->goEntry) : QString();
}

// Whether that is a list view's Actions menu, with its own View and Properties entries.
bool isListMenu(const QString& key) {
    const View* view = viewByActionMenu(key);
    return view && view->listed;
}

QString serverGroup() {
    return ServerConnection::Current().Server() ? ServerConnection::Current().Server()->Address() : QString();
}

} // namespace

ParentViews::ParentViews(fApp_Parent& window) : window_(window) {}

namespace {

QList<ParentViews::NavigationItem> navigationItems(const char* group) {
    QList<ParentViews::NavigationItem> items;
    for (const View& v : kViews)
        if (v.navGroup && QLatin1String(v.navGroup) == QLatin1String(group))
            items.append({QString::fromLatin1(v.navCaption), QString::fromLatin1(v.navIcon),
                          QString::fromLatin1(v.navItem)});
    return items;
}

} // namespace

QList<ParentViews::NavigationItem> ParentViews::HelpItems() {
    QList<NavigationItem> items = navigationItems("HELP");
    items.append({QString::fromLatin1(kWebsiteCaption), QString::fromLatin1(kWebsiteIcon),
                  QString::fromLatin1(kWebsiteItem)});
    return items;
}

QString ParentViews::WebsiteItem() {
    return QString::fromLatin1(kWebsiteItem);
}

QList<ParentViews::NavigationItem> ParentViews::ServerItems() {
    return navigationItems("");
}

QList<ParentViews::GoEntry> ParentViews::GoEntries() {
    QList<GoEntry> entries;
    for (const View& v : kViews)
        entries.append({QString::fromLatin1(v.goEntry), QString::fromLatin1(v.goCaption),
                        QString::fromLatin1(v.goShortcut), QString::fromLatin1(v.goSeparator),
                        QString::fromLatin1(v.key)});
    return entries;
}

QStringList ParentViews::ActionMenuKeys() {
    QStringList keys;
    for (const View& v : kViews) {
        keys.append(QString::fromLatin1(v.actionMenu));
        if (v.actionMenuConnected) keys.append(QString::fromLatin1(v.actionMenuConnected));
    }
    return keys;
}

QStringList ParentViews::ListActionMenus() {
    QStringList keys;
    for (const View& v : kViews)
        if (v.listed) keys.append(QString::fromLatin1(v.actionMenu));
    return keys;
}

std::optional<ParentViews::ListCommands> ParentViews::ListCommandsOf(const QString& windowName) {
    const View* view = viewByWindow(windowName);
    if (!view || !view->listed) return std::nullopt;
    return ListCommands{QString::fromLatin1(view->list.exportMap), view->list.domainProperties};
}

QList<ParentViews::UnloadStep> ParentViews::UnloadedOnDisconnect() {
    QList<UnloadStep> steps;
    for (const View& v : kViews)
        if (v.list.unloadPlace > 0) steps.append({v.list.unloadPlace, v.window});
    for (const UnloadedBeside& w : kUnloadedBesideViews)
        steps.append({w.place, w.window});
    std::stable_sort(steps.begin(), steps.end(),
                     [](const UnloadStep& a, const UnloadStep& b) { return a.place < b.place; });
    return steps;
}

QStringList ParentViews::GridLineViews() {
    QStringList windows;
    for (const View& v : kViews)
        if (v.list.gridLines) windows.append(v.window);
    return windows;
}

QStringList ParentViews::SecuredViews() {
    QStringList windows;
    for (const View& v : kViews)
        if (v.list.secured) windows.append(v.window);
    return windows;
}

void ParentViews::ShowServerGoEntries(bool shown) {
    for (const View& v : kViews) {
        if (!v.listed) continue;
        if (v.goSeparator) window_.MenuBar_->item(QString::fromLatin1(v.goSeparator))->setVisible(shown);
        window_.MenuBar_->item(QString::fromLatin1(v.goEntry))->setVisible(shown);
    }
}

QString ParentViews::ViewOfNavItem(const QString& itemKey) {
    for (const View& v : kViews)
        if (v.navItem && itemKey == QLatin1String(v.navItem)) return QString::fromLatin1(v.key);
    return QString();
}

QString ParentViews::NavItemOfView(const QString& viewKey) {
    const View* v = viewByKey(viewKey);
    return v && v->navItem ? QString::fromLatin1(v->navItem) : QString();
}

fApp_Welcome* ParentViews::Welcome() const {
    return welcome_;
}

void ParentViews::ResetHistory() {
    ViewHistory_ = QStringList{QString()};
    HistoryIndex_ = 0;
    NavigatingFlag_ = false;
}

void ParentViews::LoadWelcome() {
    welcome_ = NewWelcome();
    window_.mdi_->addChild(welcome_);

    // The welcome page becomes the current view: it is recorded, and its unconnected Actions
    // menu goes on the menu bar with the Go menu's mark on it.
    CurrentViewName_ = ViewWindow::Welcome;
    ViewHistory_ = QStringList{QString(), CurrentViewName_};
    HistoryIndex_ = 1;
    ActionMenuKey_ = QStringLiteral("mnuActWelcome1");
    ShowActionsMenu(ActionMenuKey_, true);
    window_.MenuBar_->item(QStringLiteral("mnuWindow_ViewWelcome"))->setMarked(true);
    for (const char* key : ToolbarKey::ListButtons)
        window_.Toolbar_->button(QString::fromLatin1(key))->setEnabled(false);
    // No list on the welcome page: the style entries and the layout entry are hidden.
    for (const char* key : {"mnuView_Large", "mnuView_Small", "mnuView_List", "mnuView_Detail",
                            "mnuView_Sep1", "mnuView_Sep2", "mnuView_Customize"})
        window_.MenuBar_->item(QString::fromLatin1(key))->setVisible(false);
}

fApp_Welcome* ParentViews::NewWelcome() {
    auto* welcome = new fApp_Welcome;
    fApp_Parent* window = &window_;
    fApp_Welcome::MainWindowLink link;
    link.Connected = [window] { return window->Connected(); };
    // A page that finishes loading behind another view does not take the front from it.
    link.SetCurrentWindow = [window, welcome](const QString& name) {
        if (window->mdiArea()->activeChild() == welcome) window->setCurrentWindow(name);
    };
    link.MenuBar = [window] { return window->MenuBar(); };
    link.RunCommand = [window](const QString& command, const QString& argument) {
        window->WelcomeCommand(command, argument);
    };
    welcome->setLink(link);
    return welcome;
}

void ParentViews::ShowDefaultWelcome() {
    if (!welcome_ || !platform::ui::isFormLoaded(welcome_)) {
        welcome_ = NewWelcome();
        window_.mdi_->addChild(welcome_);
    }
    welcome_->ShowPage(QStringLiteral("default"), QStringLiteral("default.htm"));
    window_.mdi_->showChild(welcome_);
    welcome_->setFocus();
}

void ParentViews::ShowProfiles() {
    if (welcome_ && platform::ui::isFormLoaded(welcome_) && welcome_->Reference() == QLatin1String("default"))
        welcome_->ShowPage(QStringLiteral("default"), QStringLiteral("default.htm"));
}

QWidget* ParentViews::LoadedView(const QString& windowName) const {
    if (windowName == ViewWindow::Welcome)
        return welcome_ && platform::ui::isFormLoaded(welcome_) ? welcome_.data() : nullptr;
    return platform::ui::loadedForm(windowName);
}

platform::comctl::ListView* ParentViews::ViewList(const QString& windowName) const {
    const View* v = viewByWindow(windowName);
    if (!v || !v->listed) return nullptr;
    const auto* view = dynamic_cast<IViewWindow*>(LoadedView(windowName));
    return view ? view->List() : nullptr;
}

std::shared_ptr<OBButton> ParentViews::NavItem(const QString& group, const QString& key) const {
    if (group.isEmpty()) return nullptr;
    const auto groups = window_.OfficeBar_->Groups();
    if (!groups->Exists(group)) return nullptr;
    const auto items = groups->Item(group)->GroupItems();
    return items->Exists(key) ? items->Item(key) : nullptr;
}

void ParentViews::SelectNavItem(const QString& group, const QString& key) {
    const auto selected = window_.OfficeBar_->SelectedItem();
    if (selected && selected->Key() == key) return;
    if (const auto item = NavItem(group, key)) item->setSelected(true);
}

void ParentViews::SelectNavItemOf(const QString& windowName) {
    const View* view = viewByWindow(windowName);
    if (!view) return;
    if (view->navGroup)
        SelectNavItem(*view->navGroup ? QString::fromLatin1(view->navGroup) : serverGroup(),
                      QString::fromLatin1(view->navItem));
    else if (window_.OfficeBar_->SelectedItem())
        window_.OfficeBar_->setSelectedItem(nullptr);
}

void ParentViews::RefreshSelection() {
    const View* view = viewByWindow(CurrentViewName_);
    if (!view) return;
    // Selected only when another item is, so an unchanged selection is not set again. The
    // mailbox view, without an item, took the highlight away when it became current.
    if (view->navGroup)
        SelectNavItem(*view->navGroup ? QString::fromLatin1(view->navGroup) : serverGroup(),
                      QString::fromLatin1(view->navItem));
    const platform::comctl::ListView* list = ViewList(CurrentViewName_);
    window_.Toolbar_->button(QLatin1String(ToolbarKey::Properties))->setEnabled(list && list->selectedItem());
}

void ParentViews::onChildActivated(QWidget* child) {
    if (!child || !viewByWindow(child->objectName())) return;
    setCurrentWindow(child->objectName());
}

void ParentViews::setCurrentWindow(const QString& name) {
    if (!window_.config_) return;
    const View* view = viewByWindow(name);
    if (!view || (view->listed && !window_.ServerLive())) return;
    const bool welcome = view->key == QLatin1String(ViewKey::Welcome);
    if (welcome) {
        if (ActionMenuKey_ == actionMenuOf(*view, window_.Connected())) return;
    } else if (name == CurrentViewName_) {
        return;
    }
    CurrentViewName_ = name;

    if (!NavigatingFlag_) {
        QString entry = name;
        if (name == ViewWindow::Mailboxes) {
            const auto* mailboxes = dynamic_cast<IMailboxView*>(LoadedView(name));
            entry += QLatin1Char(',') + (mailboxes ? mailboxes->Domain() : QString());
        }
        if (ViewHistory_.size() <= 1) {
            ViewHistory_ = QStringList{QString(), entry};
            HistoryIndex_ = 1;
        } else {
            ViewHistory_ = ViewHistory_.mid(0, HistoryIndex_ + 1);
            if (ViewHistory_.value(HistoryIndex_) != entry) {
                ViewHistory_.append(entry);
                HistoryIndex_ = qint32(ViewHistory_.size() - 1);
            }
        }
        UpdateHistoryButtons();
    }

    const platform::ui::FormGuard guard(&window_);
    platform::msgloop::DoEvents();
    if (!guard || !window_.config_) return;
    // Whatever ran meanwhile may have changed the view (the administrator's Disconnect, asked and
    // carried out in those events, shows the welcome page): the last change has the last word, and
    // a list view none once the connection is ending.
    if (CurrentViewName_ != name || (view->listed && !window_.ServerLive())) return;

    if (!ActionMenuKey_.isEmpty()) {
        ShowActionsMenu(ActionMenuKey_, false);
        if (auto* go = window_.MenuBar_->item(goEntryOf(ActionMenuKey_))) go->setMarked(false);
    }

    window_.ShowConnected();
    SelectNavItemOf(name);
    const QString actionMenu = actionMenuOf(*view, window_.Connected());
    ShowActionsMenu(actionMenu, true);
    ActionMenuKey_ = actionMenu;
    if (auto* go = window_.MenuBar_->item(QString::fromLatin1(view->goEntry))) go->setMarked(true);

    if (view->listed) {
        window_.Toolbar_->button(QLatin1String(ToolbarKey::Properties))->setEnabled(false);
        window_.Toolbar_->button(QLatin1String(ToolbarKey::ExportList))->setEnabled(true);
        window_.Toolbar_->button(QLatin1String(ToolbarKey::Refresh))->setEnabled(true);
        ShowViewMenuItems(true, true, true, true, view->key == QLatin1String(ViewKey::Mailboxes));
        const auto* list = dynamic_cast<IViewWindow*>(LoadedView(name));
        CheckListStyle(list ? list->ListStyle() : -1);
    } else {
        for (const char* key : ToolbarKey::ListButtons)
            window_.Toolbar_->button(QString::fromLatin1(key))->setEnabled(false);
        ShowViewMenuItems(false, false, false, false, false);
    }
    SyncActionViewItems();
}

void ParentViews::ShowActionsMenu(const QString& key, bool show) {
    if (auto* title = window_.tbMenu_->title(key)) title->setVisible(show);
    // The menu tree's entry follows, so the menu's keys (F5) work exactly while it is offered.
    if (auto* menu = window_.MenuBar_->item(key)) menu->setVisible(show);
}

void ParentViews::ShowViewMenuItems(bool large, bool small, bool list, bool detail, bool extra) {
    window_.MenuBar_->item(QStringLiteral("mnuView_Large"))->setVisible(large);
    window_.MenuBar_->item(QStringLiteral("mnuView_Small"))->setVisible(small);
    window_.MenuBar_->item(QStringLiteral("mnuView_List"))->setVisible(list);
    window_.MenuBar_->item(QStringLiteral("mnuView_Detail"))->setVisible(detail);
    window_.MenuBar_->item(QStringLiteral("mnuView_Sep1"))->setVisible(large || small || list || detail);
    window_.MenuBar_->item(QStringLiteral("mnuView_Sep2"))->setVisible(extra);
    window_.MenuBar_->item(QStringLiteral("mnuView_Customize"))->setVisible(extra);
}

void ParentViews::CheckListStyle(int style) {
    static const char* const entries[] = {"mnuView_Large", "mnuView_Detail", "mnuView_Small", "mnuView_List"};
    for (const char* key : entries)
        window_.MenuBar_->item(QString::fromLatin1(key))->setMarked(false);
    if (style >= 0 && style <= 3)
        window_.MenuBar_->item(QString::fromLatin1(entries[style]))->setMarked(true);
}

void ParentViews::SyncActionViewItems() {
    if (!isListMenu(ActionMenuKey_)) return;
    for (const char* word : {"Large", "Small", "List", "Detail"}) {
        const platform::comctl::MenuItem* global =
            window_.MenuBar_->item(QStringLiteral("mnuView_") + QLatin1String(word));
        platform::comctl::MenuItem* own =
            window_.MenuBar_->item(ActionMenuKey_ + QStringLiteral("_View") + QLatin1String(word));
        if (!global || !own) continue;
        own->setVisible(global->isVisible());
        own->setMarked(global->isMarked());
    }
}

void ParentViews::ActionViewVisible(bool bVisible) {
    if (!isListMenu(ActionMenuKey_)) return;
    for (const char* suffix : {"_ViewSep", "_View"})
        if (auto* item = window_.MenuBar_->item(ActionMenuKey_ + QLatin1String(suffix)))
            item->setVisible(bVisible);
}

void ParentViews::SetListStyle(int style) {
    const View* view = viewByWindow(CurrentViewName_);
    Configuration* config = window_.config_;
    if (view && view->listed && config) {
        if (auto* list = dynamic_cast<IViewWindow*>(LoadedView(CurrentViewName_))) list->setListStyle(style);
        (config->*view->styleSet)(style);
    }
    CheckListStyle(style);
    SyncActionViewItems();
}

QWidget* ParentViews::ShowViewWindow(const QString& windowName, bool& created) {
    created = false;
    QWidget* view = LoadedView(windowName);
    if (!view) {
        view = windowName == ViewWindow::Welcome ? NewWelcome() : platform::ui::createForm(windowName);
        if (!view) return nullptr;
        if (windowName == ViewWindow::Welcome) welcome_ = static_cast<fApp_Welcome*>(view);
        created = true;
    }
    window_.mdi_->showChild(view);
    view->setFocus();
    return view;
}

bool ParentViews::ShowView(const QString& key, const QString& domain) {
    QString viewKey = key;
    if (key.startsWith(QLatin1Char('f'))) {
        const View* v = viewByWindow(key);
        viewKey = v ? QString::fromLatin1(v->key) : QString();
    }
    const View* view = viewByKey(viewKey);
    if (!view || (view->listed && !window_.ServerLive())) return false;
    const QString window = view->window;
    const platform::ui::FormGuard guard(&window_);
    bool created = false;
    // A view opened fills its rows; one shown again brings them in line with the preferences.
    auto fill = [&](QWidget* shown, bool full) {
        auto* list = dynamic_cast<IViewWindow*>(shown);
        if (!list) return;
        if (created)
            list->RefreshList(full);
        else
            list->ShownAgain();
    };
    const bool alwaysRefresh = window_.config_ && window_.config_->AlwaysRefresh();

    if (viewKey == QLatin1String(ViewKey::Welcome) || viewKey == QLatin1String(ViewKey::Update)) {
        if (!ShowViewWindow(window, created)) return false;
        setCurrentWindow(window);
        return true;
    } else if (viewKey == QLatin1String(ViewKey::Domains)) {
        if (ServerConnection::Current().WorkUnderWay()) return false;
        QPointer<QWidget> shown = ShowViewWindow(window, created);
        if (!shown) return false;
        fill(shown, alwaysRefresh);
        platform::msgloop::DoEvents();
        if (!guard || !shown || !platform::ui::isFormLoaded(shown)) return false;
        setCurrentWindow(window);
        SelectNavItem(serverGroup(), QString::fromLatin1(view->navItem));
        platform::msgloop::DoEvents();
        return bool(guard);
    } else if (viewKey == QLatin1String(ViewKey::CustomDomains)) {
        if (ServerConnection::Current().WorkUnderWay()) return false;
        // The view reports itself as it becomes active.
        QWidget* shown = ShowViewWindow(window, created);
        if (!shown) return false;
        fill(shown, alwaysRefresh);
        return bool(guard);
    } else if (viewKey == QLatin1String(ViewKey::FrozenList) ||
               viewKey == QLatin1String(ViewKey::Pop3Connectors)) {
        if (viewKey == QLatin1String(ViewKey::Pop3Connectors) &&
            (!ServerConnection::Current().Server() ||
             ServerConnection::Current().Server()->ServerVersionNumeric() < 123)) {
            platform::ui::information(QStringLiteral(
                "You must be running Corvane Server 1.23 or a later version to use this feature."));
            return false;
        }
        if (ServerConnection::Current().WorkUnderWay()) return false;
        QPointer<QWidget> shown = ShowViewWindow(window, created);
        if (!shown) return false;
        fill(shown, false);
        if (!guard || !shown || !platform::ui::isFormLoaded(shown)) return false;
        setCurrentWindow(window);
        return true;
    } else if (viewKey == QLatin1String(ViewKey::MailboxSearch)) {
        QWidget* shown = ShowViewWindow(window, created);
        if (!shown) return false;
        setCurrentWindow(window);
        if (!guard) return false;
        if (auto* search = dynamic_cast<IMailboxSearch*>(shown)) search->FocusSearchBox();
        return true;
    } else if (viewKey == QLatin1String(ViewKey::Mailboxes)) {
        QPointer<QWidget> shown = LoadedView(window);
        // Opened, or turned to another domain, the view would be emptied under the work under
        // way (its own load among it): it waits for that work's end.
        if (ServerConnection::Current().WorkUnderWay()) {
            const auto* mailboxes = dynamic_cast<IMailboxView*>(shown.data());
            if (!mailboxes || (!domain.isEmpty() && mailboxes->Domain() != domain)) return false;
        }
        if (!shown) {
            const auto domains = ServerConnection::Current().Server()
                                     ? ServerConnection::Current().Server()->Domains()
                                     : nullptr;
            if (!domains || domains->Count() == 0) {
                platform::ui::information(
                    QStringLiteral("The server does not have any domain names available to view."));
                return false;
            }
            // The chooser is asked also when a domain was passed: a view that is not open yet is
            // always opened on a domain the administrator picks.
            QString chosen = domain;
            bool picked = false;
            if (QWidget* chooser = platform::ui::createForm(IDomainChooser::WindowName)) {
                if (auto* ask = dynamic_cast<IDomainChooser*>(chooser)) picked = ask->ChooseDomain(chosen);
                platform::ui::unload(chooser);
            }
            if (!guard || !picked || chosen.isEmpty()) return false;
            shown = ShowViewWindow(window, created);
            if (!shown) return false;
            if (auto* mailboxes = dynamic_cast<IMailboxView*>(shown.data())) mailboxes->setDomain(chosen);
            fill(shown, alwaysRefresh);
        } else {
            auto* mailboxes = dynamic_cast<IMailboxView*>(shown.data());
            auto* list = dynamic_cast<IViewWindow*>(shown.data());
            const bool sameDomain = domain.isEmpty() || !mailboxes || mailboxes->Domain() == domain;
            if (!sameDomain) {
                mailboxes->setDomain(domain);
                if (list) list->RefreshList(false);
            }
            if (!guard || !shown || !platform::ui::isFormLoaded(shown)) return false;
            window_.mdi_->showChild(shown);
            shown->setFocus();
            // In front again, its rows follow the preferences.
            if (sameDomain && list) list->ShownAgain();
        }
        if (!guard || !shown || !platform::ui::isFormLoaded(shown)) return false;
        setCurrentWindow(window);
        return true;
    }
    return false;
}

// --- history -------------------------------------------------------------------------------

void ParentViews::UpdateHistoryButtons() {
    const bool back = HistoryIndex_ > 1;
    const bool forward = HistoryIndex_ < ViewHistory_.size() - 1;
    window_.Toolbar_->button(QStringLiteral("BACK"))->setEnabled(back);
    window_.MenuBar_->item(QStringLiteral("mnuWindow_Back"))->setEnabled(back);
    window_.Toolbar_->button(QStringLiteral("FORWARD"))->setEnabled(forward);
    window_.MenuBar_->item(QStringLiteral("mnuWindow_Forward"))->setEnabled(forward);
}

void ParentViews::HistoryClear() {
    HistoryIndex_ = 0;
    ViewHistory_ = QStringList{QString()};
    UpdateHistoryButtons();
}

void ParentViews::HistoryBack() {
    if (NavigatingFlag_) return;
    const platform::ui::FormGuard guard(&window_);
    HistoryStartIndex_ = HistoryIndex_;
    NavigatingFlag_ = true;
    HistoryStep(-1);
    if (!guard) return;
    // The views' activation reports of this walk are not recorded.
    QCoreApplication::sendPostedEvents(&window_, QEvent::MetaCall);
    NavigatingFlag_ = false;
}

void ParentViews::HistoryForward() {
    if (NavigatingFlag_) return;
    const platform::ui::FormGuard guard(&window_);
    HistoryStartIndex_ = HistoryIndex_;
    NavigatingFlag_ = true;
    HistoryStep(+1);
    if (!guard) return;
    QCoreApplication::sendPostedEvents(&window_, QEvent::MetaCall);
    NavigatingFlag_ = false;
}

void ParentViews::HistoryStep(int direction) {
    const QString start = ViewHistory_.value(HistoryStartIndex_);
    qint32 index = HistoryIndex_;
    while (true) {
        index += direction;
        if (index < 0 || index >= ViewHistory_.size()) break;
        const QString entry = ViewHistory_.at(index);
        if (entry == start) continue; // the view already shown
        const qsizetype comma = entry.indexOf(QLatin1Char(','));
        if (comma < 0) {
            // The history moves only with the view: one that is not shown now (the server busy,
            // the window refused) leaves the walk where it began.
            if (ShowView(entry)) HistoryIndex_ = index;
            UpdateHistoryButtons();
            return;
        }
        QString domain = entry.mid(comma + 1);
        const auto domains =
            ServerConnection::Current().Server() ? ServerConnection::Current().Server()->Domains() : nullptr;
        if (domains && domains->Exists(domain)) {
            // The view would show what was read before: another administrator may have removed
            // the domain meanwhile. The server is asked; one it no longer has is told as gone
            // (its row and its mailbox view go), and the walk stops there, with the view in front
            // as it was: a later step skips the domain as below.
            const platform::ui::FormGuard guard(&window_);
            const bool gone = GoneEntry::DomainGone(domain);
            // A lost connection has ended the walk: the disconnect cleared the history.
            if (!guard || !ServerConnection::Current().IsConnected()) return;
            if (!gone && ShowView(QLatin1String(ViewKey::Mailboxes), entry.mid(comma + 1)))
                HistoryIndex_ = index;
            if (!guard) return;
            UpdateHistoryButtons();
            return;
        }
        // the domain has been deleted since: skipped
    }
    if (direction > 0) {
        // Nothing later can be shown: those entries go, and the current view stays.
        ViewHistory_ = ViewHistory_.mid(0, HistoryStartIndex_ + 1);
        HistoryIndex_ = HistoryStartIndex_;
    } else {
        HistoryIndex_ = 0;
    }
    UpdateHistoryButtons();
}
