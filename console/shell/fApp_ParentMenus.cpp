// The main window's menu tree, its two pop-up menus and its toolbar, built once while the window
// loads and addressed by key from then on.
#include "ParentViews.h"
#include "fApp_Parent.h"

#include "console/foundation/Configuration.h"
#include "console/foundation/fApp_Icons.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/MenuStrip.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/comctl/Toolbar.h"

#include <initializer_list>

using platform::comctl::ButtonStyle;
using platform::comctl::PopupMenu;
using platform::comctl::Toolbar;

namespace {

// A row has one starting state, so the values do not combine: a ticked row is also enabled and
// visible. Plain means enabled, visible and without a tick.
enum Start { Plain, Hidden, Disabled, Ticked };

// One menu row as written in the tables below. Rows refer to their parent by key, not by position,
// so a row can be inserted without renumbering others. A null shortcut or icon means the row has
// none, and leaving out the last value gives Plain.
struct Entry {
    const char* key;
    const char* parent; // nullptr: the top level
    const char* caption;
    const char* shortcut;
    const char* icon;
    Start start = Plain;
};

// A caption of a single hyphen is what marks a row as a separator. Separators still get keys of
// their own, so they can be addressed like other rows.
const char* const Sep = "-";

// Adds rows in table order and looks up each parent at that moment, so a parent must stand before
// its children, in the same table or in an earlier call. For example, mnuActDomain_New has to
// precede mnuActDomain_NewMailbox, which hangs under it.
void addEntries(PopupMenu& menu, std::initializer_list<Entry> entries) {
    for (const Entry& e : entries) {
        QString caption = QString::fromLatin1(e.caption);
        // Caption and shortcut travel as one text with a tab between them: "&Refresh" and "F5"
        // become "&Refresh\tF5".
        if (e.shortcut) caption += QLatin1Char('\t') + QString::fromLatin1(e.shortcut);
        // For both the parent and the icon, -1 stands for none: a top-level row, or a row without
        // a picture.
        const int parent = e.parent ? menu.indexOf(QString::fromLatin1(e.parent)) : -1;
        const int icon = e.icon ? modGeneral::IconIndex(QString::fromLatin1(e.icon)) : -1;
        const int index = menu.add(caption, parent, icon, QString::fromLatin1(e.key), e.start == Ticked,
                                   e.start != Disabled);
        // Visibility is not among the arguments of add, so it is set on the finished row.
        if (e.start == Hidden) menu.item(index)->setVisible(false);
    }
}

// The rows every list view's Actions menu ends with; `sep` names the separator before Properties.
void addListViewTail(PopupMenu& menu, const QString& key, const char* sep) {
    // The menu's own row must already be there, since it is found by key. Each new key is that key
    // plus a suffix, so "mnuActDomain" with "_Sep4" gives "mnuActDomain_Sep4". The caller passes
    // the separator's suffix because the menus have used up different numbers by then: the domain
    // menu has _Sep1 to _Sep3, the custom domain menu just _Sep1.
    const int top = menu.indexOf(key);
    const int viewSep = menu.add(QStringLiteral("-"), top, -1, key + QStringLiteral("_ViewSep"));
    const int view = menu.add(QStringLiteral("View"), top, -1, key + QStringLiteral("_View"));
    // These four hang under the View row, not the menu itself, so hiding that one row below takes
    // them all out of sight. The indexes kept in view and viewSep are used after further rows have
    // been added, which relies on add leaving earlier rows in place.
    menu.add(QStringLiteral("Lar&ge Icons"), view, -1, key + QStringLiteral("_ViewLarge"));
    menu.add(QStringLiteral("S&mall Icons"), view, -1, key + QStringLiteral("_ViewSmall"));
    menu.add(QStringLiteral("&List"), view, -1, key + QStringLiteral("_ViewList"));
    menu.add(QStringLiteral("&Detail"), view, -1, key + QStringLiteral("_ViewDetail"));
    menu.add(QStringLiteral("-"), top, -1, key + QLatin1String(sep));
    menu.add(QStringLiteral("&Properties"), top, modGeneral::IconIndex(QStringLiteral("PROPERTIES")),
             key + QStringLiteral("_Properties"));
    // The global View menu serves on the menu bar; a view shows these in its context menu.
    menu.item(viewSep)->setVisible(false);
    menu.item(view)->setVisible(false);
}

// An Actions menu: added with its entries (and the list-view tail when `tailSep` is given),
// then hidden, since the menu bar shows only the current view's.
void addActionsMenu(PopupMenu& menu, const char* key, std::initializer_list<Entry> entries,
                    const char* tailSep = nullptr) {
    // The top row goes in first because the entries name its key as their parent. Since these
    // menus share the caption "&Actions", the key is what tells them apart.
    const int top = menu.add(QStringLiteral("&Actions"), -1, -1, QString::fromLatin1(key));
    addEntries(menu, entries);
    if (tailSep) addListViewTail(menu, QString::fromLatin1(key), tailSep);
    // Hides just the top row. The entries keep their own visibility, so showing this one row later
    // brings back the menu as it was built.
    menu.item(top)->setVisible(false);
}

} // namespace

// Expects tbMenu_ and Toolbar_ to exist and config_ to be set, since the builders use them without
// a test.
void fApp_Parent::BuildMenus() {
    BuildMenuBar();
    BuildPopupMenus();
    BuildToolbar();
}

// One PopupMenu holds the whole menu bar, with a top-level row for each menu. The order of the
// calls below is therefore the order on the bar: File, the Actions menus, View, Tools, Go, Help.
// The Actions menus sit together, so whichever is shown appears between File and View.
void fApp_Parent::BuildMenuBar() {
    MenuBar_ = new PopupMenu(this);
    MenuBar_->setOwner(this);
    MenuBar_->setThemed(themesActive_);
    MenuBar_->setImageList(fApp_Icons::instance().list(16, modStartup::AlphaIcons));
    PopupMenu& m = *MenuBar_;

    // The program starts unconnected, so Disconnect and the New commands begin disabled, while
    // Connect, Preferences and Exit can be used at once.
    addEntries(
        m,
        {{"mnuFile", nullptr, "&File", nullptr, nullptr},
         {"mnuFile_Connect", "mnuFile", "&Connect to Server...", "Ctrl+C", "CONNECT"},
         {"mnuFile_Disconnect", "mnuFile", "&Disconnect", nullptr, "DISCONNECT", Disabled},
         {"mnuFile_Sep1", "mnuFile", Sep, nullptr, nullptr},
         {"mnuFile_NewDomain", "mnuFile", "New D&omain...", "Ctrl+D", "DOMAIN", Disabled},
         {"mnuFile_NewMailbox", "mnuFile", "New &Mailbox...", "Ctrl+M", "MAILBOX", Disabled},
         {"mnuFile_NewMailingList", "mnuFile", "New Mailing &List...", "Ctrl+L", "MAILINGLIST", Disabled},
         {"mnuFile_NewCustomDomain", "mnuFile", "New Custom D&omain...", "Ctrl+O", "CUSTOMDOMAIN", Disabled},
         {"mnuFile_NewCustomMailbox", "mnuFile", "New C&ustom Mailbox...", "Ctrl+U", "CUSTOMMAILBOX",
          Disabled},
         {"mnuFile_Sep2", "mnuFile", Sep, nullptr, nullptr},
         {"mnuFile_Options", "mnuFile", "&Preferences", nullptr, "OPTIONS"},
         {"mnuFile_Sep3", "mnuFile", Sep, nullptr, nullptr},
         {"mnuFile_Exit", "mnuFile", "E&xit", "Ctrl+X", nullptr}});

    // The menu nests two levels deep: New and All Tasks are rows of the menu and parents in turn.
    // _Sep2 lies inside All Tasks, yet it uses up a number, which is why the tail's separator is
    // _Sep4.
    addActionsMenu(
        m, "mnuActDomain",
        {{"mnuActDomain_NewDomain", "mnuActDomain", "&New Domain...", nullptr, "DOMAIN"},
         {"mnuActDomain_Explore", "mnuActDomain", "&View Domain...", nullptr, nullptr},
         {"mnuActDomain_Sep1", "mnuActDomain", Sep, nullptr, nullptr},
         {"mnuActDomain_New", "mnuActDomain", "N&ew", nullptr, nullptr},
         {"mnuActDomain_NewMailbox", "mnuActDomain_New", "&Mailbox...", nullptr, "MAILBOX"},
         {"mnuActDomain_NewMailingList", "mnuActDomain_New", "Mailing &List...", nullptr, "MAILINGLIST"},
         {"mnuActDomain_NewCustomMailbox", "mnuActDomain_New", "&Custom Mailbox...", nullptr,
          "CUSTOMMAILBOX"},
         {"mnuActDomain_AllTasks", "mnuActDomain", "&All Tasks", nullptr, nullptr},
         {"mnuActDomain_ImportMailboxes", "mnuActDomain_AllTasks", "Import Mailboxes...", nullptr, "IMPORT"},
         {"mnuActDomain_ImportMailboxHere", "mnuActDomain_AllTasks", "&Import Mailboxes Here...", nullptr,
          nullptr},
         {"mnuActDomain_Sep2", "mnuActDomain_AllTasks", Sep, nullptr, nullptr},
         {"mnuActDomain_ShowExtra", "mnuActDomain_AllTasks", "&Show Extra Information", nullptr, nullptr},
         {"mnuActDomain_Sep3", "mnuActDomain", Sep, nullptr, nullptr},
         {"mnuActDomain_Delete", "mnuActDomain", "&Delete", nullptr, "DELETE"},
         {"mnuActDomain_Refresh", "mnuActDomain", "&Refresh", "F5", "REFRESH"},
         {"mnuActDomain_ExportList", "mnuActDomain", "Export List...", nullptr, "EXPORTLIST"}},
        "_Sep4");

    // Here the New commands stand directly in the menu, without a submenu. From All Tasks on, the
    // key suffixes match those of the domain menu, so a change to a shared command usually
    // concerns both tables.
    addActionsMenu(
        m, "mnuActMbx",
        {{"mnuActMbx_NewMailbox", "mnuActMbx", "New &Mailbox...", nullptr, "MAILBOX"},
         {"mnuActMbx_NewMailingList", "mnuActMbx", "New Mailing &List...", nullptr, "MAILINGLIST"},
         {"mnuActMbx_NewCustomMailbox", "mnuActMbx", "New &Custom Mailbox...", nullptr, "CUSTOMMAILBOX"},
         {"mnuActMbx_Sep1", "mnuActMbx", Sep, nullptr, nullptr},
         {"mnuActMbx_AllTasks", "mnuActMbx", "&All Tasks", nullptr, nullptr},
         {"mnuActMbx_ImportMailboxes", "mnuActMbx_AllTasks", "Import Mailboxes...", nullptr, "IMPORT"},
         {"mnuActMbx_ImportMailboxHere", "mnuActMbx_AllTasks", "&Import Mailboxes Here...", nullptr, nullptr},
         {"mnuActMbx_Sep2", "mnuActMbx_AllTasks", Sep, nullptr, nullptr},
         {"mnuActMbx_ShowExtra", "mnuActMbx_AllTasks", "&Show Extra Information", nullptr, nullptr},
         {"mnuActMbx_Sep3", "mnuActMbx", Sep, nullptr, nullptr},
         {"mnuActMbx_Delete", "mnuActMbx", "&Delete", nullptr, "DELETE"},
         {"mnuActMbx_Refresh", "mnuActMbx", "&Refresh", "F5", "REFRESH"},
         {"mnuActMbx_ExportList", "mnuActMbx", "Export List...", nullptr, "EXPORTLIST"}},
        "_Sep4");

    // With _Sep1 as the sole separator in the table, the tail continues with _Sep2.
    addActionsMenu(
        m, "mnuActCDomain",
        {{"mnuActCDomain_NewCDomain", "mnuActCDomain", "New &Custom Domain...", nullptr, "CUSTOMDOMAIN"},
         {"mnuActCDomain_Sep1", "mnuActCDomain", Sep, nullptr, nullptr},
         {"mnuActCDomain_Delete", "mnuActCDomain", "&Delete", nullptr, "DELETE"},
         {"mnuActCDomain_Refresh", "mnuActCDomain", "&Refresh", "F5", "REFRESH"},
         {"mnuActCDomain_ExportList", "mnuActCDomain", "Export List...", nullptr, "EXPORTLIST"}},
        "_Sep2");

    // Same shape and suffixes as the custom domain menu, apart from the command that creates an
    // entry.
    addActionsMenu(
        m, "mnuActPOP3Conn",
        {{"mnuActPOP3Conn_NewPOP3Conn", "mnuActPOP3Conn", "New POP3 &Connector...", nullptr, "POP3CONNECTOR"},
         {"mnuActPOP3Conn_Sep1", "mnuActPOP3Conn", Sep, nullptr, nullptr},
         {"mnuActPOP3Conn_Delete", "mnuActPOP3Conn", "&Delete", nullptr, "DELETE"},
         {"mnuActPOP3Conn_Refresh", "mnuActPOP3Conn", "&Refresh", "F5", "REFRESH"},
         {"mnuActPOP3Conn_ExportList", "mnuActPOP3Conn", "Export List...", nullptr, "EXPORTLIST"}},
        "_Sep2");

    // The search list has Reset in place of Delete and Refresh, so code that handles those
    // suffixes for the other lists finds no such rows here.
    addActionsMenu(
        m, "mnuActSearch",
        {{"mnuActSearch_Search", "mnuActSearch", "&Search For Mailbox...", nullptr, "MAILBOXSEARCH"},
         {"mnuActSearch_Reset", "mnuActSearch", "&Reset", nullptr, nullptr},
         {"mnuActSearch_Sep1", "mnuActSearch", Sep, nullptr, nullptr},
         {"mnuActSearch_ExportList", "mnuActSearch", "&Export List...", nullptr, "EXPORTLIST"}},
        "_Sep2");

    // Two different deletes: mnuActFrozen_DeleteAll sits under All Tasks, mnuActFrozen_Delete in
    // the menu itself. Their keys differ by the ending alone, so compare whole keys, not prefixes.
    addActionsMenu(
        m, "mnuActFrozen",
        {{"mnuActFrozen_AllTasks", "mnuActFrozen", "&All Tasks", nullptr, nullptr},
         {"mnuActFrozen_RetryDelivery", "mnuActFrozen_AllTasks", "&Retry Delivery...", nullptr, nullptr},
         {"mnuActFrozen_DeleteAll", "mnuActFrozen_AllTasks", "&Delete All Messages...", nullptr, nullptr},
         {"mnuActFrozen_Sep1", "mnuActFrozen", Sep, nullptr, nullptr},
         {"mnuActFrozen_Delete", "mnuActFrozen", "&Delete", nullptr, "DELETE"},
         {"mnuActFrozen_Refresh", "mnuActFrozen", "&Refresh", "F5", "REFRESH"},
         {"mnuActFrozen_ExportList", "mnuActFrozen", "&Export List...", nullptr, "EXPORTLIST"}},
        "_Sep2");

    // No separator suffix is passed, so this menu and the two welcome menus get no View or
    // Properties rows.
    addActionsMenu(m, "mnuActUpdate",
                   {{"mnuActUpdate_Check", "mnuActUpdate", "&Check for Update...", nullptr, "UPDATE"}});

    // The rows use the prefix mnuWelcome1 although their menu is mnuActWelcome1. A key put
    // together from the menu's key and a suffix does not find them; use the keys as written.
    addActionsMenu(
        m, "mnuActWelcome1",
        {{"mnuWelcome1_ServerList", "mnuActWelcome1", "&Open Server List...", nullptr, "SERVERLIST"},
         {"mnuWelcome1_Sep1", "mnuActWelcome1", Sep, nullptr, nullptr},
         {"mnuWelcome1_ConnectTo", "mnuActWelcome1", "&Connect To", nullptr, nullptr},
         {"mnuWelcome1_Recent1", "mnuWelcome1_ConnectTo", "&1 <Server 1>", nullptr, nullptr},
         {"mnuWelcome1_Recent2", "mnuWelcome1_ConnectTo", "&2 <Server 2>", nullptr, nullptr},
         {"mnuWelcome1_Recent3", "mnuWelcome1_ConnectTo", "&3 <Server 3>", nullptr, nullptr}});

    // In this second welcome menu the rows do carry the menu's own key as their prefix.
    addActionsMenu(
        m, "mnuActWelcome2",
        {{"mnuActWelcome2_Domains", "mnuActWelcome2", "&Domains", nullptr, "DOMAIN"},
         {"mnuActWelcome2_CDomains", "mnuActWelcome2", "&Custom Domains", nullptr, "CUSTOMDOMAIN"},
         {"mnuActWelcome2_Frozen", "mnuActWelcome2", "&Undeliverable Messages", nullptr, "UNDELIVERABLE"},
         {"mnuActWelcome2_Search", "mnuActWelcome2", "Mailbox &Search", nullptr, "MAILBOXSEARCH"}});

    // The four icon and list choices repeat those of addListViewTail under other keys, such as
    // mnuView_Large against mnuActDomain_ViewLarge, so a change to them belongs in both places.
    // The ticks on the three bars are fixed starting marks, set without looking at the bars
    // themselves. The Go menu has the key mnuWindow.
    addEntries(m,
               {{"mnuView", nullptr, "&View", nullptr, nullptr},
                {"mnuView_Large", "mnuView", "Lar&ge Icons", nullptr, nullptr},
                {"mnuView_Small", "mnuView", "S&mall Icons", nullptr, nullptr},
                {"mnuView_List", "mnuView", "&List", nullptr, nullptr},
                {"mnuView_Detail", "mnuView", "&Detail", nullptr, nullptr},
                {"mnuView_Sep1", "mnuView", Sep, nullptr, nullptr},
                {"mnuView_Description", "mnuView", "Description Bar", nullptr, nullptr, Ticked},
                {"mnuView_Navigation", "mnuView", "Navigation Bar", nullptr, nullptr, Ticked},
                {"mnuView_StatusBar", "mnuView", "Status Bar", nullptr, nullptr, Ticked},
                {"mnuView_Sep2", "mnuView", Sep, nullptr, nullptr},
                {"mnuView_Customize", "mnuView", "&Customize Layout...", nullptr, nullptr},

                {"mnuTools", nullptr, "&Tools", nullptr, nullptr},
                {"mnuTools_ImportMailbox", "mnuTools", "Import Mailbox Wizard...", nullptr, "IMPORT"},
                {"mnuTools_Sep1", "mnuTools", Sep, nullptr, nullptr},
                {"mnuTools_ServerConfig", "mnuTools", "Server &Configuration...", nullptr, "CORVANE"},

                {"mnuWindow", nullptr, "&Go", nullptr, nullptr},
                {"mnuWindow_Back", "mnuWindow", "&Back", "Alt+Left Arrow", "ARROWBACK", Disabled},
                {"mnuWindow_Forward", "mnuWindow", "&Forward", "Alt+Right Arrow", "ARROWFORWARD", Disabled},
                {"mnuWindow_Sep1", "mnuWindow", Sep, nullptr, nullptr}});

    // The Go menu's entries of the views come from the view table.
    const int go = m.indexOf(QStringLiteral("mnuWindow"));
    // These rows land after mnuWindow_Sep1, the last row of the table above. separatorBefore
    // serves twice: when it is not empty, a separator is added ahead of the entry, and the text
    // becomes that separator's key.
    for (const ParentViews::GoEntry& entry : ParentViews::GoEntries()) {
        if (!entry.separatorBefore.isEmpty()) m.add(QString::fromLatin1(Sep), go, -1, entry.separatorBefore);
        m.add(entry.caption + QLatin1Char('\t') + entry.shortcut, go, -1, entry.key);
    }

    // Added after the loop so that Help is the last title on the bar. _Sep3 belongs to the
    // Additional Information submenu, while _Sep4 is back in the Help menu, before About.
    addEntries(m, {{"mnuHelp", nullptr, "&Help", nullptr, nullptr},
                   {"mnuHelp_VarnholtHome", "mnuHelp", "Varnholt Website", "F1", "DOCUMENTVARNHOLT"},
                   {"mnuHelp_Sep1", "mnuHelp", Sep, nullptr, nullptr},
                   {"mnuHelp_Update", "mnuHelp", "Check for &Updates...", nullptr, "UPDATE"},
                   {"mnuHelp_BugReport", "mnuHelp", "Send &Bug Report...", nullptr, "BUGREPORT"},
                   {"mnuHelp_Sep2", "mnuHelp", Sep, nullptr, nullptr},
                   {"mnuHelp_Information", "mnuHelp", "Additional Information", nullptr, nullptr},
                   {"mnuHelp_ReleaseNotes", "mnuHelp_Information", "Release Notes", nullptr, nullptr},
                   {"mnuHelp_WhatsNew", "mnuHelp_Information", "What's New", nullptr, nullptr},
                   {"mnuHelp_Sep3", "mnuHelp_Information", Sep, nullptr, nullptr},
                   {"mnuHelp_CorvaneOfficalHome", "mnuHelp_Information", "Offical Corvane Website", nullptr,
                    nullptr},
                   {"mnuHelp_Sep4", "mnuHelp", Sep, nullptr, nullptr},
                   {"mnuHelp_About", "mnuHelp", "&About", nullptr, nullptr}});

    MenuBar_->item(QStringLiteral("mnuWindow_Back"))->setEnabled(false);
    MenuBar_->item(QStringLiteral("mnuWindow_Forward"))->setEnabled(false);
    // Called once all rows are in. A new row belongs above this line, or it would be added after
    // the shortcuts are bound and the bar is built.
    MenuBar_->bindShortcuts(this);

    tbMenu_->build(MenuBar_);
    // Needs the bar built just before, since the titles are looked up there. Enabling a title is
    // separate from showing it: the Actions menus stay hidden. Each key in the list has to name a
    // menu added above.
    for (const QString& key : ParentViews::ActionMenuKeys())
        tbMenu_->title(key)->setEnabled(true);
}

void fApp_Parent::BuildPopupMenus() {
    // The loop runs over the addresses of the two members, so each new menu is stored in the
    // member itself. Both get the same owner, theme setting and 16-pixel icons as the menu bar.
    for (PopupMenu** menu : {&mnuNew_, &mnuOfficeBar_}) {
        *menu = new PopupMenu(this);
        (*menu)->setOwner(this);
        (*menu)->setThemed(themesActive_);
        (*menu)->setImageList(fApp_Icons::instance().list(16, modStartup::AlphaIcons));
    }
    // The top row serves as a container for the commands below it. These keys have no underscore,
    // unlike mnuFile_NewDomain and its neighbours, and they live in another menu object, so
    // looking them up in MenuBar_ fails. The rows also start enabled, whereas their File menu
    // counterparts start disabled.
    addEntries(*mnuNew_,
               {{"mnuNew", nullptr, "_MnuNew", nullptr, nullptr},
                {"mnuNewDomain", "mnuNew", "New D&omain...", nullptr, "DOMAIN"},
                {"mnuNewMailbox", "mnuNew", "New &Mailbox...", nullptr, "MAILBOX"},
                {"mnuNewMailingList", "mnuNew", "New Mailing &List...", nullptr, "MAILINGLIST"},
                {"mnuNewCustomDomain", "mnuNew", "New Custom D&omain...", nullptr, "CUSTOMDOMAIN"},
                {"mnuNewCustomMailbox", "mnuNew", "New C&ustom Mailbox...", nullptr, "CUSTOMMAILBOX"}});
    // Built the same way, with a container row and its single command.
    addEntries(*mnuOfficeBar_,
               {{"mnuOfficeBar", nullptr, "_MnuOfficeBar", nullptr, nullptr},
                {"mnuOfficeBarHide", "mnuOfficeBar", "&Hide Navigation Bar", nullptr, nullptr}});
}

void fApp_Parent::BuildToolbar() {
    struct Button {
        const char* key; // nullptr: a separator
        const char* caption;
        const char* tip;
        const char* icon;
        ButtonStyle style;
    };
    const ButtonStyle Drop = ButtonStyle::DropDown, Btn = ButtonStyle::Default, Sp = ButtonStyle::Separator;
    // Buttons appear in this order from left to right. Many have an empty caption and show their
    // name in the tip instead. CONNECT and NEW are the two drop-down buttons. The keys from
    // ToolbarKey are shared constants; the others are plain text and must match wherever a button
    // is looked up, as at the end of this method.
    static const Button buttons[] = {
        {"CONNECT", "Connect", "Connect to Server", "CONNECT", Drop},
        {"DISCONNECT", "Disconnect", "Disconnect from Server", "DISCONNECT", Btn},
        {nullptr, "", "", nullptr, Sp},
        {"BACK", "Back", "Back", "ARROWBACK", Btn},
        {"FORWARD", "", "Forward", "ARROWFORWARD", Btn},
        {nullptr, "", "", nullptr, Sp},
        {"NEW", "New Mailbox", "New Mailbox", "MAILBOX", Drop},
        {nullptr, "", "", nullptr, Sp},
        {"SEARCH", "Search", "Mailbox Search", "MAILBOXSEARCH", Btn},
        {nullptr, "", "", nullptr, Sp},
        {ToolbarKey::Properties, "", "Properties", "PROPERTIES", Btn},
        {ToolbarKey::Refresh, "", "Refresh", "REFRESH", Btn},
        {ToolbarKey::ExportList, "", "Export List", "EXPORTLIST", Btn},
        {nullptr, "", "", nullptr, Sp},
        {"UPDATE", "", "Update Tarnwick", "UPDATE", Btn},
        {"OPTIONS", "", "Application Preferences", "OPTIONS", Btn},
        {nullptr, "", "", nullptr, Sp},
        {"VARNHOLTWEB", "", "Visit Varnholt Website", "DOCUMENTVARNHOLT", Btn},
    };
    // Just the exact value 24 selects the large icons; a setting of 0 or 32, say, gives 16.
    // IconIndex supplies the same number for either size, so both lists must hold their icons in
    // the same order.
    Toolbar_->setImageList(
        fApp_Icons::instance().list(config_->ToolbarIconSize() == 24 ? 24 : 16, modStartup::AlphaIcons));
    // A separator has a null key, which fromLatin1 turns into a null QString, so it cannot be
    // looked up by key as the buttons can.
    for (const Button& b : buttons)
        Toolbar_->addButton(QString::fromLatin1(b.key), QString::fromLatin1(b.caption),
                            QString::fromLatin1(b.tip),
                            b.icon ? modGeneral::IconIndex(QString::fromLatin1(b.icon)) : -1, b.style);
    // The toolbar hides Disconnect at the start, where the File menu shows it disabled. Code that
    // switches the connected state has to handle visibility here and enabling there.
    Toolbar_->button(QStringLiteral("DISCONNECT"))->setVisible(false);
    // Back and Forward start disabled, in step with the same commands in the Go menu.
    Toolbar_->button(QStringLiteral("BACK"))->setEnabled(false);
    Toolbar_->button(QStringLiteral("FORWARD"))->setEnabled(false);
}
