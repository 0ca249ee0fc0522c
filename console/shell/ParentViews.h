#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class OBButton;
class fApp_Parent;
class fApp_Welcome;
class QWidget;

namespace platform::comctl {
class ListView;
}

// The key of each view, by which commands, the history and the connect set-up bring it up; the
// view table in ParentViews.cpp holds the rest of each view under its key.
namespace ViewKey {
inline constexpr char Welcome[] = "WELCOME";
inline constexpr char Update[] = "UPDATE";
inline constexpr char Domains[] = "DOMAINS";
inline constexpr char Mailboxes[] = "MAILBOXES";
inline constexpr char CustomDomains[] = "CUSTOMDOMAINS";
inline constexpr char MailboxSearch[] = "MAILBOXSEARCH";
inline constexpr char Pop3Connectors[] = "POP3CONN";
inline constexpr char FrozenList[] = "FROZENLIST";
} // namespace ViewKey

// The keys of the toolbar's buttons that act on a list view's list, and the three in the order
// the toolbar shows them: disabled on the pages and while not connected.
namespace ToolbarKey {
inline constexpr char Properties[] = "PROPERTIES";
inline constexpr char Refresh[] = "REFRESH";
inline constexpr char ExportList[] = "EXPORTLIST";
inline constexpr const char* ListButtons[] = {Properties, Refresh, ExportList};
} // namespace ToolbarKey

// The main window's views: bringing one up by its key, what the window changes when a view
// reports itself (the Actions menu, the Go menu's mark, the toolbar, the View menu and the
// navigation selection), the list styles, the welcome page, and the back and forward history.
class ParentViews {
public:
    explicit ParentViews(fApp_Parent& window);

    // An item of a navigation group: its caption, icon and key.
    struct NavigationItem {
        QString caption;
        QString icon;
        QString key;
    };
    // The items of the group "HELP": its views' items, then the maker's website.
    static QList<NavigationItem> HelpItems();
    // The key of the help group's item that opens the maker's website.
    static QString WebsiteItem();
    // The connected server's group's items, one per view it brings up, in the order the group
    // shows them.
    static QList<NavigationItem> ServerItems();
    // The view key ("DOMAINS") a navigation item key ("DOMN.DOMAINS") brings up; empty for none.
    static QString ViewOfNavItem(const QString& itemKey);
    // The key of a view's navigation item; empty for a view without one.
    static QString NavItemOfView(const QString& viewKey);

    // An entry of the Go menu: its key, caption and shortcut, and the key of the separator
    // before it (empty for none).
    struct GoEntry {
        QString key;
        QString caption;
        QString shortcut;
        QString separatorBefore;
        QString view;
    };
    // The Go menu's entries of the views, in the menu's order.
    static QList<GoEntry> GoEntries();
    // The keys of the views' Actions menus (the welcome page has one for each connection state).
    static QStringList ActionMenuKeys();
    // The Actions menus of the list views, which end with their own View and Properties entries.
    static QStringList ListActionMenus();

    // What the main window's commands on the current view do in a list view: Export List writes
    // the list with this value map (modListView::ExportList), and Properties shows the domain's
    // properties (IDomainList::ViewProperties) or else the selected entry (ViewSelected).
    struct ListCommands {
        QString exportMap;
        bool domainProperties;
    };
    // The list commands of a view window; nullopt for a view without a list of the server's
    // objects (the welcome and update pages), where F5, Export List and Properties do nothing.
    static std::optional<ListCommands> ListCommandsOf(const QString& windowName);

    // A view the disconnect unloads: its place among the windows unloaded first, and its window.
    struct UnloadStep {
        int place;
        QString window;
    };
    // The windows that go first with the connection, in their order: the views that do (those
    // left out outlive it) and, among them, the long-task window and the mailbox import wizard.
    static QList<UnloadStep> UnloadedOnDisconnect();

    // The views whose lists follow the grid-line preference, in the table's order.
    static QStringList GridLineViews();
    // The views that hide what the access security hides, in the order the preferences refresh
    // them after Lock and Unlock.
    static QStringList SecuredViews();

    // Shows or hides the Go menu's entries of the server's views (with the separator before
    // them): they are offered only while connected.
    void ShowServerGoEntries(bool shown);

    QString CurrentWindow() const { return CurrentViewName_; }
    void setCurrentWindow(const QString& name);
    // True when the view asked for is in front afterwards; false when it was refused (the
    // server busy, an older server, no domain chosen) or could not be shown.
    bool ShowView(const QString& key, const QString& domain = QString());
    void SetListStyle(int style);
    void CheckListStyle(int style);
    void ShowViewMenuItems(bool large, bool small, bool list, bool detail, bool extra);
    // Puts the Actions menu of that key on the menu bar or takes it off.
    void ShowActionsMenu(const QString& key, bool show);
    void SyncActionViewItems();
    void ActionViewVisible(bool bVisible);
    QString ActionMenuKey() const { return ActionMenuKey_; }

    void HistoryBack();
    void HistoryForward();
    void HistoryClear();
    void UpdateHistoryButtons();
    // The history of a window being loaded: nothing recorded yet, no walk running.
    void ResetHistory();
    QStringList ViewHistory() const { return ViewHistory_; }
    qint32 HistoryIndex() const { return HistoryIndex_; }
    qint32 HistoryStartIndex() const { return HistoryStartIndex_; }

    fApp_Welcome* Welcome() const;
    fApp_Welcome* NewWelcome();
    // The welcome page as the first view of a loaded window, with its unconnected Actions menu.
    void LoadWelcome();
    // The welcome page's default page in front, loaded again when it was closed.
    void ShowDefaultWelcome();
    // The welcome page's default page loaded again when it is the one up, so the profiles it
    // lists are the current ones.
    void ShowProfiles();

    // The loaded view of that window name, or nullptr.
    QWidget* LoadedView(const QString& windowName) const;
    // The list control of a loaded list view, or nullptr.
    platform::comctl::ListView* ViewList(const QString& windowName) const;
    // The navigation item of the connected server's group (group keyed by the server address).
    std::shared_ptr<OBButton> NavItem(const QString& group, const QString& key) const;
    // The refresh tick's part: the navigation selection and the Properties button by the
    // current view.
    void RefreshSelection();
    // A child of the view area came to the front.
    void onChildActivated(QWidget* child);

private:
    void SelectNavItem(const QString& group, const QString& key);
    // Highlights the navigation item of the view `windowName` as it becomes current; a view
    // without one (the mailbox view) takes the highlight away, so the bar never names another
    // view than the one shown.
    void SelectNavItemOf(const QString& windowName);
    // Shows a view window, loading, maximising and showing it when it is not loaded. True when
    // it was loaded now (the caller fills a new list).
    QWidget* ShowViewWindow(const QString& windowName, bool& created);
    void HistoryStep(int direction);

    fApp_Parent& window_;
    QPointer<fApp_Welcome> welcome_;
    QStringList ViewHistory_;
    qint32 HistoryIndex_ = 0;
    qint32 HistoryStartIndex_ = 0;
    QString CurrentViewName_;
    QString ActionMenuKey_;
    bool NavigatingFlag_ = false;
};
