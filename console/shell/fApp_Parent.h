#pragma once

#include "IConnectionHost.h"
#include "console/foundation/ServerConnection.h"

#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <memory>

class Configuration;
class OBButton;
class ParentCommands;
class ParentConnection;
class ParentNewObjects;
class ParentViews;
class ctxOutlookBar;
class fApp_Welcome;

namespace platform::comctl {
class ListView;
class MenuStrip;
class PopupMenu;
class ReBar;
class StatusBar;
class Toolbar;
} // namespace platform::comctl
namespace platform::ui {
class MdiHost;
}

// The console's one main window: a multiple-document frame with the menu bar and toolbar in a
// band area on top, the navigation bar with its splitter on the left, the status bar at the
// bottom and the views as maximised child windows in the rest.
//
// Sizes the window keeps for its own layout are in twips and held in 32 bits: a window wider
// than 2184 pixels would not fit 16 bits and would be laid out again on every refresh tick.
//
// The window itself holds the frame: the parts above, the navigation bar's places, the three
// switches and the refresh tick. The rest is done by four parts it owns, and its members for
// them forward: ParentConnection (connection state, the lost-connection check and the
// shut-down), ParentViews (the views, the Actions menu and the history), ParentCommands (what
// menus, buttons and the navigation bar run) and ParentNewObjects (the New commands).
// The connect dialog reaches the window as the host of the connection its login makes.
class fApp_Parent : public QWidget, public IConnectionHost {
    Q_OBJECT
public:
    explicit fApp_Parent(QWidget* parent = nullptr);
    ~fApp_Parent() override;

    // Builds the window from the preferences, hidden. False, with nothing built, when there are
    // no preferences: the program then ends at once.
    bool Load(Configuration* configuration);

    QString StatusBarText() const;
    void setStatusBarText(const QString& text);
    bool ShuttingDown() const;

    // --- connection state, timers and shut-down ---
    // The console's connection state (ServerConnection::Current().State()) is Connected.
    bool Connected() const;
    // Sets the menu entries and toolbar buttons that follow the connection state.
    void ShowConnected();
    // The orderly disconnect: reports nothing, never fails, and runs once per end of a
    // connection (asked again while it runs or once it has run, it does nothing). The views it
    // unloads are deleted later, so a view that called it survives until it returns.
    void Disconnect();
    // The Exit command: asks first while connected; the next refresh tick shuts down.
    void Quit();
    // Connects the first profile marked to connect at start, if any.
    void ConnectOnStartup();
    // Connects a saved profile by name; without a stored password the connect dialog opens
    // at the password box instead.
    void ConnectProfile(const QString& name);
    // The lost-connection check of tmrConnection.
    void ConnectionTick();
    // The connection state is Disconnecting: the disconnect runs.
    bool Disconnecting() const;
    // True while the server object is logged in and no disconnect runs. Only then may a server
    // view be shown or report itself as the current view: a view that is being unloaded, or a
    // page link left from the last connection, must not bring the connected state back.
    bool ServerLive() const;
    // The connect dialog's host: the set-up on its login, the version panel emptied at a socket
    // reset, and the welcome page's profiles shown anew.
    bool SetUpConnection(const std::shared_ptr<cvcomm121::IZARivovi>& server, QWidget* dialog,
                         const std::shared_ptr<PhonebookEntry>& profile, const QString& password) override;
    void ClearServerVersion() override;
    void ShowProfiles() override;

    // --- views, Actions menu and history ---
    QString CurrentWindow() const;
    // Called by each view as it becomes active, with its window name; swaps the Actions menu,
    // records the history and sets the toolbar and View menu for the view.
    void setCurrentWindow(const QString& name);
    // Brings up a view by its key (or window name); `domain` serves the mailbox view only.
    void ShowView(const QString& key, const QString& domain = QString());
    void SetListStyle(int style);
    void CheckListStyle(int style);
    void ShowViewMenuItems(bool large, bool small, bool list, bool detail, bool extra);
    // Puts the Actions menu of that key on the menu bar or takes it off.
    void ShowActionsMenu(const QString& key, bool show);
    void SyncActionViewItems();
    void ActionViewVisible(bool bVisible);
    void HistoryBack();
    void HistoryForward();
    void HistoryClear();
    void UpdateHistoryButtons();
    // Handles the navigation button `sButtonKey` of group `sButtonGroup` as a click on it;
    // ignored while a server operation runs.
    void ClickOfficeButton(const QString& sButtonGroup, const QString& sButtonKey);
    // Adds an item to a navigation group with the icon of that key as its large icon, from the
    // icon store's list of the navigation bar's icon size.
    void AddNavigationItem(const std::shared_ptr<OBButton>& group, const QString& caption,
                           const QString& icon, const QString& key);
    platform::comctl::PopupMenu* MenuBar() const { return MenuBar_; }

    // --- command dispatch ---
    // A menu-bar entry chosen: runs the command of its key; an unknown key is reported.
    void MenuBar_Click(int index);
    // The command of a menu key, also of keys no entry carries; an unknown key is reported.
    void RunMenuKey(const QString& key);
    void Toolbar_ButtonClick(int index);
    // The arrow of a drop-down button: the recent profiles or the server list below CONNECT,
    // the New menu below NEW.
    void Toolbar_ButtonDropDown(int index);
    // An entry of the New menu: the NEW button takes its kind, then its command runs.
    void mnuNew_Click(int index);
    void mnuOfficeBar_Click(int index);
    // A navigation button clicked; ignored while a server operation runs.
    void OfficeBar_ButtonClick(std::shared_ptr<OBButton> button);
    // 2 is the right button, which opens the navigation bar's menu at the cursor.
    void OfficeBar_MouseUp(int button);
    void StatusBar_PanelClick(int index);
    // A menu of the menu bar is about to drop: the current view updates its Actions menu.
    void tbMenu_MenuDropDown();
    void pWindowRefresh();
    void ExportCurrentList();
    void ShowProperties();
    // Opens the maker's redirect page for that product and link in the user's browser.
    void OpenHelpLink(int product, int link);
    void ShellOpen(const QString& target);
    // The host of the maker's web service.
    static QString ServiceHost();

    // --- new-object commands ---
    void NewDomain();
    void NewCustomDomain();
    void NewMailbox();
    void NewMailingList();
    void NewCustomMailbox();
    void NewPop3Connector();
    void NewPop3Connector124();
    void NewPop3Connector125();
    // Opens the import wizard, tied to `domain` when not empty; nothing while it is open.
    void ImportMailboxes(const QString& domain);
    void SearchMailboxes();
    // Runs the command of the kind the NEW button shows.
    void NewFromToolbar();

    // The parts of the window, for the views, the other main-window code and tests.
    platform::comctl::StatusBar* statusBar() const { return StatusBar_; }
    platform::comctl::ReBar* reBar() const { return ReBar_; }
    platform::comctl::MenuStrip* tbMenu() const { return tbMenu_; }
    platform::comctl::Toolbar* toolbar() const { return Toolbar_; }
    platform::comctl::PopupMenu* mnuNew() const { return mnuNew_; }
    platform::comctl::PopupMenu* mnuOfficeBar() const { return mnuOfficeBar_; }
    ctxOutlookBar* OfficeBar() const { return OfficeBar_; }
    QWidget* pbContainer() const { return pbContainer_; }
    QWidget* pbRebarSupport() const { return pbRebarSupport_; }
    QLabel* lblSplitter() const { return lblSplitter_; }
    platform::ui::MdiHost* mdiArea() const { return mdi_; }
    fApp_Welcome* Welcome() const;
    // A new welcome page linked to this window (loaded, not yet shown).
    fApp_Welcome* NewWelcome();
    // The welcome page's commands that open a server view or the connect dialog.
    void WelcomeCommand(const QString& command, const QString& argument);
    QTimer& tmrConnection();
    QTimer& tmrRefresh() { return tmrRefresh_; }

    // Places in twips as the window keeps them.
    qint32 ContainerWidth() const { return containerWidth_; }
    qint32 OfficeBarLeft() const { return officeBarLeft_; }
    qint32 OfficeBarTop() const { return officeBarTop_; }
    qint32 OfficeBarWidth() const { return officeBarWidth_; }
    qint32 SplitterLeft() const { return splitterLeft_; }
    qint32 SplitterTop() const { return splitterTop_; }
    qint32 LastLayoutHeight() const { return LastLayoutHeight_; }
    qint32 LastLayoutWidth() const { return LastLayoutWidth_; }
    qint32 SplitterContainerWidth() const { return SplitterContainerWidth_; }
    QStringList ViewHistory() const;
    qint32 HistoryIndex() const;
    qint32 HistoryStartIndex() const;
    QString ActionMenuKey() const;

    // The splitter's mouse rules: button 1 left, 2 right, 4 middle (a mask while moving); x in
    // twips from the splitter's left edge.
    void SplitterMouseDown(int button, qint32 x);
    void SplitterMouseMove(int button, qint32 x);
    void SplitterMouseUp(int button, qint32 x);

    void ApplyDescriptionBar(bool show);
    void ApplyNavigationBar(bool show);
    void ApplyStatusBar(bool show);
    // The navigation bar's container, bar and splitter placed after the preferences' width.
    void ApplyNavbarGeometry();

    // The refresh tick: the layout after a change of the window's size, the navigation
    // selection and the Properties button by the current view, and the shut-down once asked.
    void RefreshTick();
    // The rebar reported a new height.
    void ReBarHeightChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The parts reach the preferences and the frame's own places through the window.
    friend class ParentCommands;
    friend class ParentConnection;
    friend class ParentNewObjects;
    friend class ParentViews;

    void BuildStatusBar();
    void LinkApplicationState();
    void BuildNavigation();
    void Place();
    void BuildMenus();
    void BuildMenuBar();
    void BuildPopupMenus();
    void BuildToolbar();
    void BuildReBar();
    void placeOfficeBar();
    void placeSplitter();

    Configuration* config_ = nullptr;

    platform::comctl::StatusBar* StatusBar_ = nullptr;
    QWidget* pbRebarSupport_ = nullptr;
    platform::comctl::ReBar* ReBar_ = nullptr;
    platform::comctl::MenuStrip* tbMenu_ = nullptr;
    platform::comctl::Toolbar* Toolbar_ = nullptr;
    QWidget* pbContainer_ = nullptr;
    ctxOutlookBar* OfficeBar_ = nullptr;
    QLabel* lblSplitter_ = nullptr;
    platform::ui::MdiHost* mdi_ = nullptr;
    platform::comctl::PopupMenu* MenuBar_ = nullptr;
    platform::comctl::PopupMenu* mnuNew_ = nullptr;
    platform::comctl::PopupMenu* mnuOfficeBar_ = nullptr;
    QTimer tmrRefresh_;
    bool themesActive_ = false;
    bool linked_ = false; // the application state reaches the status bar through this window

    // Twips places of the navigation bar's parts, kept as given so they read back exactly.
    qint32 containerWidth_ = 0;
    qint32 officeBarLeft_ = 0;
    qint32 officeBarTop_ = 60;
    qint32 officeBarWidth_ = 0;
    qint32 splitterLeft_ = 0;
    qint32 splitterTop_ = 60;
    bool splitterPressed_ = false;
    qint32 SplitterContainerWidth_ = 0;
    qint32 LastLayoutHeight_ = 0;
    qint32 LastLayoutWidth_ = 0;

    std::unique_ptr<ParentViews> views_;
    std::unique_ptr<ParentConnection> connection_;
    std::unique_ptr<ParentNewObjects> newObjects_;
    std::unique_ptr<ParentCommands> commands_;
};
