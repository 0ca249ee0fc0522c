/*
 * Turns input on the main window into commands. ConnectCommands wires the menus, toolbar,
 * navigation bar and status bar to their handlers; menu clicks, and the toolbar buttons that
 * mirror menu entries, end in RunMenuKey, which finds the command in a table by its key. Commands
 * on the current view go through ParentViews and interfaces such as IViewWindow, so the list
 * windows are reached by name and not by class. RefusedWhileBusy is the gate between input and
 * command: while the server works it drops the keys that GoesOnWhileBusy does not name.
 */
#include "ParentCommands.h"

#include "IOptionsWindow.h"
#include "ParentViews.h"
#include "UnsavedWindows.h"
#include "fApp_Parent.h"
#include "fPhonebook_Connect.h"

#include "console/foundation/IDomainList.h"
#include "console/foundation/IFrozenList.h"
#include "console/foundation/IMailboxSearch.h"
#include "console/foundation/IMailboxView.h"
#include "console/foundation/IUpdateView.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modListView.h"
#include "console/foundation/modStartup.h"
#include "navbar/OBButton.h"
#include "navbar/OBButtons.h"
#include "navbar/ctxOutlookBar.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/MenuStrip.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/comctl/StatusBar.h"
#include "platform/comctl/Toolbar.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MdiHost.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QToolButton>
#include <functional>

using platform::ui::Buttons;
using platform::ui::Icon;

namespace {

QWidget* loadedForm(const QString& name) {
    return platform::ui::loadedForm(name);
}

// A loaded window of another area as the interface it is reached through; nullptr when the
// window is not loaded (or is not of that kind).
template <class Interface> Interface* loadedAs(const QString& name) {
    // The cast goes sideways from the widget to an interface the same object also inherits, which
    // only dynamic_cast can do. It passes a null pointer through, so a window that is not loaded
    // needs no test of its own.
    return dynamic_cast<Interface*>(loadedForm(name));
}

// A modeless window of the main window: brought to the front when loaded, else loaded and
// shown above the main window.
QWidget* showModeless(const QString& name, QWidget* owner) {
    // Asking for the loaded window first keeps a second click from creating a second one. The
    // result is null when the factory creates none, and callers have to allow for that.
    QWidget* form = platform::ui::loadedForm(name);
    if (!form) form = platform::ui::createForm(name);
    if (!form) return nullptr;
    platform::ui::showModeless(form, owner);
    return form;
}

// The selected row's key of a list, empty without a selection.
QString selectedKey(const platform::comctl::ListView* list) {
    const platform::comctl::ListItem* item = list ? list->selectedItem() : nullptr;
    return item ? item->key() : QString();
}

// The commands that go on while the server is busy: none of them touches a view's rows or calls
// the server. The end of the connection or of the console stops the work under way; the rest is
// the window's layout, the list styles, help and the about box.
bool GoesOnWhileBusy(const QString& command) {
    // A key missing here is refused while work is under way, so a new command is held back until
    // it is added. Toolbar keys are tested against the same list as menu keys, which is why
    // VARNHOLTWEB stands among them.
    static const QStringList keys = {QStringLiteral("mnuFile_Disconnect"),
                                     QStringLiteral("mnuFile_Exit"),
                                     QStringLiteral("mnuView_StatusBar"),
                                     QStringLiteral("mnuView_Description"),
                                     QStringLiteral("mnuView_Navigation"),
                                     QStringLiteral("mnuView_Customize"),
                                     QStringLiteral("mnuView_Large"),
                                     QStringLiteral("mnuView_Small"),
                                     QStringLiteral("mnuView_List"),
                                     QStringLiteral("mnuView_Detail"),
                                     QStringLiteral("mnuTools_ServerBackup"),
                                     QStringLiteral("mnuTools_ServerRestore"),
                                     QStringLiteral("mnuTools_SecondaryExport"),
                                     QStringLiteral("mnuTools_SecondaryImport"),
                                     QStringLiteral("mnuHelp_BugReport"),
                                     QStringLiteral("mnuHelp_ReleaseNotes"),
                                     QStringLiteral("mnuHelp_WhatsNew"),
                                     QStringLiteral("mnuHelp_VarnholtHome"),
                                     QStringLiteral("mnuHelp_CorvaneOfficalHome"),
                                     QStringLiteral("mnuHelp_About"),
                                     QStringLiteral("VARNHOLTWEB")};
    if (keys.contains(command)) return true;
    // An Actions menu's list styles.
    for (const char* style : {"_ViewLarge", "_ViewSmall", "_ViewList", "_ViewDetail"})
        if (command.endsWith(QLatin1String(style)) && command.startsWith(QLatin1String("mnuAct")))
            return true;
    return false;
}

} // namespace

bool ParentCommands::RefusedWhileBusy(const QString& command) {
    // The refusal is silent: the callers simply return, with no message. With no work under way
    // nothing is refused, not even an unknown key.
    return ServerConnection::Current().WorkUnderWay() && !GoesOnWhileBusy(command);
}

ParentCommands::ParentCommands(fApp_Parent& window, ParentViews& views) : window_(window), views_(views) {}

QString ParentCommands::ServiceHost() {
    return modStartup::ServiceHost;
}

// To be called once, after the window has built its bars: the pointers are read here, and a second
// call would connect each signal again and run each command twice.
void ParentCommands::ConnectCommands() {
    using platform::comctl::PopupMenu;
    using platform::comctl::Toolbar;
    QObject::connect(window_.MenuBar_, &PopupMenu::itemClick, &window_, &fApp_Parent::MenuBar_Click);
    QObject::connect(window_.mnuNew_, &PopupMenu::itemClick, &window_, &fApp_Parent::mnuNew_Click);
    QObject::connect(window_.mnuOfficeBar_, &PopupMenu::itemClick, &window_,
                     &fApp_Parent::mnuOfficeBar_Click);
    QObject::connect(window_.Toolbar_, &Toolbar::buttonClick, &window_, &fApp_Parent::Toolbar_ButtonClick);
    QObject::connect(window_.Toolbar_, &Toolbar::buttonDropDown, &window_,
                     &fApp_Parent::Toolbar_ButtonDropDown);
    // The window is the context object, so Qt drops the connection when the window goes. The
    // lambda also uses this object, which therefore has to live as long as the signal can come.
    QObject::connect(window_.tbMenu_, &platform::comctl::MenuStrip::menuDropDown, &window_,
                     [this](int) { tbMenu_MenuDropDown(); });
    QObject::connect(window_.StatusBar_, &platform::comctl::StatusBar::panelClick, &window_,
                     &fApp_Parent::StatusBar_PanelClick);
    QObject::connect(window_.OfficeBar_, &ctxOutlookBar::ButtonClick, &window_,
                     &fApp_Parent::OfficeBar_ButtonClick);
    // The signal's coordinates are dropped, because OfficeBar_MouseUp reads the cursor position
    // itself.
    QObject::connect(window_.OfficeBar_, &ctxOutlookBar::MouseUp, &window_,
                     [this](qint16& button, qint16&, float&, float&) { OfficeBar_MouseUp(button); });
}

// --- menu bar ------------------------------------------------------------------------------

void ParentCommands::MenuBar_Click(int index) {
    // Turning the position into a key keeps the command table independent of the order of the
    // menu's items.
    RunMenuKey(window_.MenuBar_->keyOf(index));
}

void ParentCommands::RunMenuKey(const QString& key) {
    using Command = std::function<void(fApp_Parent&)>;
    // The table is built on the first call and kept for the life of the program. Its functions
    // therefore take the window as an argument instead of capturing one.
    static const QHash<QString, Command> table = [] {
        QHash<QString, Command> t;
        // Binds one function to several keys, so that the same command in the File menu and in the
        // Actions menus acts alike. A key added twice keeps only the later function.
        const auto add = [&t](std::initializer_list<const char*> keys, const Command& run) {
            for (const char* k : keys)
                t.insert(QString::fromLatin1(k), run);
        };
        // The window is looked up when the command runs, not when the table is built, since views
        // are loaded and unloaded in between. When it is not loaded, the command does nothing.
        const auto view = [](const QString& window, void (IViewWindow::*member)()) {
            return [window, member](fApp_Parent&) {
                if (auto* v = dynamic_cast<IViewWindow*>(loadedForm(window))) (v->*member)();
            };
        };
        const auto showView = [](const QString& key) { return [key](fApp_Parent& w) { w.ShowView(key); }; };
        const auto helpLink = [](int link) { return [link](fApp_Parent& w) { w.OpenHelpLink(1, link); }; };
        // Places count from 0 and menu items from 1, so mnuWelcome1_Recent3 connects the profile
        // at place 2.
        const auto recent = [](int entry) {
            return [entry](fApp_Parent& w) {
                if (modStartup::Profiles) w.ConnectProfile(modStartup::Profiles->GetRecentPlace(entry));
            };
        };
        const auto toggle = [](const char* item, void (fApp_Parent::*apply)(bool)) {
            return [item, apply](fApp_Parent& w) {
                // The tick is flipped first and its new state is what gets applied: a ticked entry
                // loses its tick and the bar is told false. The item has to be one the menu bar
                // holds.
                platform::comctl::MenuItem* entry = w.MenuBar_->item(QString::fromLatin1(item));
                entry->setTicked(!entry->isTicked());
                (w.*apply)(entry->isTicked());
            };
        };
        // Keys bound to this do nothing when clicked, but being in the table keeps them from the
        // unidentified key message.
        const auto nothing = [](fApp_Parent&) {};

        add({"mnuFile_Connect", "mnuWelcome1_ServerList"},
            [](fApp_Parent& w) { w.WelcomeCommand(QStringLiteral("phonebook_open"), QString()); });
        add({"mnuFile_Disconnect"}, [](fApp_Parent& w) {
            const platform::ui::FormGuard guard(&w);
            // The connection may end while a question is open (the box then answers No): a Yes
            // to a question whose connection is gone or going does nothing.
            const auto stillConnected = [&] { return guard && ServerConnection::Current().IsConnected(); };
            // Each question lets events run while it is open, so the window and the connection are
            // tested again after each one and before the next step.
            if (platform::ui::msgBox(QStringLiteral("Are you sure you want to disconnect from the server?"),
                                     Buttons::YesNo, Icon::Question) != platform::ui::Answer::Yes ||
                !stillConnected())
                return;
            // The windows the disconnect closes are asked about their unsaved changes first; a No
            // keeps the connection and them as they are.
            if (!UnsavedWindows::LetGoOfConnection(&w) || !stillConnected()) return;
            w.Disconnect();
        });
        // A member function without arguments can be stored as it is: std::function calls it on
        // the window passed in.
        add({"mnuFile_NewDomain", "mnuActDomain_NewDomain"}, &fApp_Parent::NewDomain);
        add({"mnuFile_NewMailbox", "mnuActDomain_NewMailbox", "mnuActMbx_NewMailbox"},
            &fApp_Parent::NewMailbox);
        add({"mnuFile_NewMailingList", "mnuActDomain_NewMailingList", "mnuActMbx_NewMailingList"},
            &fApp_Parent::NewMailingList);
        add({"mnuFile_NewCustomDomain", "mnuActCDomain_NewCDomain"}, &fApp_Parent::NewCustomDomain);
        add({"mnuFile_NewCustomMailbox", "mnuActDomain_NewCustomMailbox", "mnuActMbx_NewCustomMailbox"},
            &fApp_Parent::NewCustomMailbox);
        add({"mnuFile_Options"}, [](fApp_Parent& w) { showModeless(ShellWindow::Options, &w); });
        add({"mnuFile_Exit"}, &fApp_Parent::Quit);
        add({"mnuActDomain_Explore"}, view(ViewWindow::Domains, &IViewWindow::ViewSelected));
        // The target domain comes from the row selected in the domain list. The plain import
        // entries further down pass an empty string instead.
        add({"mnuActDomain_ImportMailboxHere"}, [](fApp_Parent& w) {
            w.ImportMailboxes(modGeneral::ToListKey(selectedKey(w.views_->ViewList(ViewWindow::Domains))));
        });
        add({"mnuActMbx_ImportMailboxHere"}, [](fApp_Parent& w) {
            // Here the view itself names the domain, not its selected row. The domain is empty
            // when the view is not loaded.
            const auto* mailboxes = dynamic_cast<IMailboxView*>(loadedForm(ViewWindow::Mailboxes));
            w.ImportMailboxes(mailboxes ? mailboxes->Domain() : QString());
        });
        add({"mnuActDomain_ImportMailboxes", "mnuActMbx_ImportMailboxes", "mnuTools_ImportMailbox"},
            [](fApp_Parent& w) { w.ImportMailboxes(QString()); });
        add({"mnuActDomain_ShowExtra"}, [](fApp_Parent& w) {
            if (auto* v = dynamic_cast<IViewWindow*>(loadedForm(ViewWindow::Domains)))
                v->ShowExtra(selectedKey(w.views_->ViewList(ViewWindow::Domains)));
        });
        add({"mnuActMbx_ShowExtra"}, [](fApp_Parent& w) {
            if (auto* v = loadedAs<IMailboxView>(ViewWindow::Mailboxes))
                v->ShowExtra(selectedKey(w.views_->ViewList(ViewWindow::Mailboxes)), true);
        });
        add({"mnuActDomain_Delete"}, view(ViewWindow::Domains, &IViewWindow::DeleteSelected));
        add({"mnuActMbx_Delete"}, view(ViewWindow::Mailboxes, &IViewWindow::DeleteSelected));
        add({"mnuActCDomain_Delete"}, view(ViewWindow::CustomDomains, &IViewWindow::DeleteSelected));
        add({"mnuActFrozen_Delete"}, view(ViewWindow::FrozenList, &IViewWindow::DeleteSelected));
        add({"mnuActPOP3Conn_Delete"}, view(ViewWindow::Pop3Connectors, &IViewWindow::DeleteSelected));
        add({"mnuActDomain_Refresh", "mnuActMbx_Refresh", "mnuActCDomain_Refresh", "mnuActFrozen_Refresh",
             "mnuActPOP3Conn_Refresh"},
            &fApp_Parent::pWindowRefresh);
        add({"mnuActDomain_ExportList", "mnuActMbx_ExportList", "mnuActCDomain_ExportList",
             "mnuActSearch_ExportList", "mnuActPOP3Conn_ExportList"},
            &fApp_Parent::ExportCurrentList);
        // The frozen list has its own entry because it is taken by window name and exported with
        // an empty map, while ExportCurrentList goes by the current view and that view's map.
        add({"mnuActFrozen_ExportList"}, [](fApp_Parent& w) {
            if (platform::comctl::ListView* list = w.views_->ViewList(ViewWindow::FrozenList))
                modListView::ExportList(*list, QString());
        });
        // Builds the keys from menu name and suffix, so a menu called mnuActDomain gets
        // mnuActDomain_ViewLarge and so on. The style numbers do not follow the menu order: large
        // is 0, detail 1, small 2 and list 3. The View menu's entries below use the same numbers,
        // and GoesOnWhileBusy matches the same suffixes, so a change to one belongs in the others
        // too.
        for (const QString& m : ParentViews::ListActionMenus()) {
            for (const auto& [suffix, style] :
                 {std::pair{"_ViewLarge", 0}, {"_ViewSmall", 2}, {"_ViewList", 3}, {"_ViewDetail", 1}})
                t.insert(m + QString::fromLatin1(suffix), [style](fApp_Parent& w) { w.SetListStyle(style); });
            t.insert(m + QStringLiteral("_Properties"), &fApp_Parent::ShowProperties);
        }
        for (const auto& [item, style] : {std::pair{"mnuView_Large", 0},
                                          {"mnuView_Small", 2},
                                          {"mnuView_List", 3},
                                          {"mnuView_Detail", 1}})
            add({item}, [style](fApp_Parent& w) { w.SetListStyle(style); });
        add({"mnuActSearch_Search"}, &fApp_Parent::SearchMailboxes);
        add({"mnuActSearch_Reset"}, [](fApp_Parent&) {
            if (auto* v = loadedAs<IMailboxSearch>(ViewWindow::MailboxSearch)) v->ResetList();
        });
        add({"mnuActFrozen_RetryDelivery"}, [](fApp_Parent&) {
            if (auto* v = loadedAs<IFrozenList>(ViewWindow::FrozenList)) v->Reschedule();
        });
        add({"mnuActFrozen_DeleteAll"}, [](fApp_Parent&) {
            if (auto* v = loadedAs<IFrozenList>(ViewWindow::FrozenList)) v->DeleteAll();
        });
        add({"mnuActPOP3Conn_NewPOP3Conn"}, [](fApp_Parent& w) {
            // Without a server object the version counts as 0 and leads to the first branch.
            const qint32 version = ServerConnection::Current().Server()
                                       ? ServerConnection::Current().Server()->ServerVersionNumeric()
                                       : 0;
            // The server version chooses the window: 123 or lower takes the first, exactly 124 the
            // second, and 125 or higher the third.
            if (version <= 123)
                w.NewPop3Connector();
            else if (version == 124)
                w.NewPop3Connector124();
            else
                w.NewPop3Connector125();
        });
        add({"mnuActUpdate_Check"}, [](fApp_Parent&) {
            if (auto* v = loadedAs<IUpdateView>(ViewWindow::Update)) v->UpdateRun();
        });
        add({"mnuWelcome1_Recent1"}, recent(0));
        add({"mnuWelcome1_Recent2"}, recent(1));
        add({"mnuWelcome1_Recent3"}, recent(2));
        // Each Go entry brings up its view.
        for (const ParentViews::GoEntry& go : ParentViews::GoEntries())
            t.insert(go.key, showView(go.view));
        add({"mnuActWelcome2_Domains"}, showView(QLatin1String(ViewKey::Domains)));
        add({"mnuActWelcome2_CDomains"}, showView(QLatin1String(ViewKey::CustomDomains)));
        add({"mnuActWelcome2_Frozen"}, showView(QLatin1String(ViewKey::FrozenList)));
        add({"mnuActWelcome2_Search"}, showView(QLatin1String(ViewKey::MailboxSearch)));
        add({"mnuHelp_Update"}, showView(QLatin1String(ViewKey::Update)));
        add({"mnuWindow_Back"}, &fApp_Parent::HistoryBack);
        add({"mnuWindow_Forward"}, &fApp_Parent::HistoryForward);
        add({"mnuView_StatusBar"}, toggle("mnuView_StatusBar", &fApp_Parent::ApplyStatusBar));
        add({"mnuView_Description"}, toggle("mnuView_Description", &fApp_Parent::ApplyDescriptionBar));
        add({"mnuView_Navigation"}, toggle("mnuView_Navigation", &fApp_Parent::ApplyNavigationBar));
        add({"mnuView_Customize", "mnuTools_ServerBackup", "mnuTools_ServerRestore",
             "mnuTools_SecondaryExport", "mnuTools_SecondaryImport"},
            nothing);
        add({"mnuTools_ServerConfig"}, [](fApp_Parent& w) { modGeneral::ShowServerSettings(&w); });
        add({"mnuHelp_BugReport"},
            [](fApp_Parent&) { modGeneral::ShowBugReport(QStringLiteral("Entire Application")); });
        add({"mnuHelp_ReleaseNotes"}, helpLink(104));
        add({"mnuHelp_WhatsNew"}, helpLink(101));
        add({"mnuHelp_VarnholtHome"}, helpLink(102));
        add({"mnuHelp_CorvaneOfficalHome"}, helpLink(103));
        add({"mnuHelp_About"}, [](fApp_Parent& w) { showModeless(ShellWindow::About, &w); });
        return t;
    }();

    // The gate comes before the lookup, so while the server is busy even an unknown key is dropped
    // without the message below.
    if (RefusedWhileBusy(key)) return;
    const auto it = table.constFind(key);
    if (it == table.constEnd()) {
        platform::ui::msgBox(QStringLiteral("Menu Error.  UnIdentified Key: ") + key, Buttons::OK,
                             Icon::Exclamation);
        return;
    }
    it.value()(window_);
}

// The menu bar's menus drop down: the current view first hides the list styles of its Actions
// menu and then brings its entries up to date with its selection.
void ParentCommands::tbMenu_MenuDropDown() {
    QWidget* active = window_.mdi_->activeChild();
    if (!modGeneral::IsViewWindow(active)) return;
    // The pointer turns null if the view goes during ActionViewVisible; the cast then gives null
    // as well and the update is skipped. Hiding comes first so that the view has the last word on
    // its menu.
    const QPointer<QWidget> view(active);
    views_.ActionViewVisible(false);
    if (auto* v = dynamic_cast<IViewWindow*>(view.data())) v->UpdateActionMenu();
}

// --- toolbar -------------------------------------------------------------------------------

void ParentCommands::Toolbar_ButtonClick(int index) {
    const QString key = window_.Toolbar_->button(index)->key();
    // Sends the click through the menu entry, so button and entry share one command and one gate.
    // The gate then sees the menu key: DISCONNECT is not on the busy list but mnuFile_Disconnect
    // is, so the button still works while the server is busy. That is why these buttons are
    // matched before the toolbar key itself is tested.
    const auto menu = [this](const char* item) {
        MenuBar_Click(window_.MenuBar_->indexOf(QString::fromLatin1(item)));
    };
    // The three buttons of menu commands meet the gate there.
    if (key == QLatin1String("CONNECT"))
        menu("mnuFile_Connect");
    else if (key == QLatin1String("DISCONNECT"))
        menu("mnuFile_Disconnect");
    else if (key == QLatin1String("OPTIONS"))
        menu("mnuFile_Options");
    else if (RefusedWhileBusy(key))
        return;
    else if (key == QLatin1String("BACK"))
        window_.HistoryBack();
    else if (key == QLatin1String("FORWARD"))
        window_.HistoryForward();
    else if (key == QLatin1String("NEW"))
        window_.NewFromToolbar();
    else if (key == QLatin1String("SEARCH"))
        window_.ShowView(QLatin1String(ViewKey::MailboxSearch));
    else if (key == QLatin1String(ToolbarKey::Properties))
        ShowProperties();
    else if (key == QLatin1String(ToolbarKey::Refresh))
        pWindowRefresh();
    else if (key == QLatin1String(ToolbarKey::ExportList))
        ExportCurrentList();
    else if (key == QLatin1String("UPDATE"))
        window_.ShowView(QLatin1String(ViewKey::Update));
    else if (key == QLatin1String("VARNHOLTWEB"))
        OpenHelpLink(1, 102);
    else
        platform::ui::msgBox(QStringLiteral("UNKNOWN: ") + key);
}

void ParentCommands::Toolbar_ButtonDropDown(int index) {
    const platform::comctl::ToolbarButton* button = window_.Toolbar_->button(index);
    QWidget* face = button->widget();
    // The lower left corner of the button in screen coordinates, so that the menu opens right
    // beneath it. A button without a widget gives a null point.
    const QPoint below = face ? face->mapToGlobal(QPoint(0, face->height())) : QPoint();
    if (button->key() == QLatin1String("CONNECT")) {
        // With no profile store, or with place 0 empty, there is no recent connection to offer,
        // and the popup is given the server list's key instead.
        const bool recent = modStartup::Profiles && !modStartup::Profiles->GetRecentPlace(0).isEmpty();
        window_.MenuBar_->popup(
            recent ? QStringLiteral("mnuWelcome1_Recent1") : QStringLiteral("mnuWelcome1_ServerList"), below);
    } else if (button->key() == QLatin1String("NEW")) {
        window_.mnuNew_->popup(QStringLiteral("mnuNewDomain"), below);
    }
}

void ParentCommands::mnuNew_Click(int index) {
    struct Kind {
        const char* item;
        const char* text;
        const char* icon;
    };
    // The first column has to match the keys of the New menu, since a key without a row here does
    // nothing. The other two supply the button's text and the name of its icon.
    static const Kind kinds[] = {{"mnuNewDomain", "New Domain", "DOMAIN"},
                                 {"mnuNewMailbox", "New Mailbox", "MAILBOX"},
                                 {"mnuNewMailingList", "New Mailing List", "MAILINGLIST"},
                                 {"mnuNewCustomDomain", "New Custom Domain", "CUSTOMDOMAIN"},
                                 {"mnuNewCustomMailbox", "New Custom Mailbox", "CUSTOMMAILBOX"}};
    const QString key = window_.mnuNew_->keyOf(index);
    // Tested before the button is changed, so a refused choice leaves the button on its earlier
    // kind.
    if (RefusedWhileBusy(key)) return;
    for (const Kind& kind : kinds) {
        if (key != QLatin1String(kind.item)) continue;
        // The button remembers the kind, so a click on it repeats this command.
        platform::comctl::ToolbarButton* button = window_.Toolbar_->button(QStringLiteral("NEW"));
        // NewFromToolbar takes no argument and learns the kind from the button, so the button has
        // to be changed first. After New Mailbox has been chosen, the button reads New Mailbox and
        // a plain click on it creates another.
        button->setCaption(QString::fromLatin1(kind.text));
        button->setToolTip(QString::fromLatin1(kind.text));
        button->setImage(modGeneral::IconIndex(QString::fromLatin1(kind.icon)));
        window_.NewFromToolbar();
        return;
    }
}

void ParentCommands::mnuOfficeBar_Click(int index) {
    if (window_.mnuOfficeBar_->keyOf(index) != QLatin1String("mnuOfficeBarHide")) return;
    // The tick has to follow the bar. Left ticked, the next click on the View entry would only
    // take the tick away and hide a hidden bar once more.
    window_.MenuBar_->item(QStringLiteral("mnuView_Navigation"))->setTicked(false);
    window_.ApplyNavigationBar(false);
}

// --- navigation bar and status bar ---------------------------------------------------------

void ParentCommands::OfficeBar_ButtonClick(std::shared_ptr<OBButton> button) {
    // The null test has to come first, because the gate reads the button's key.
    if (!button || RefusedWhileBusy(button->Key())) return;
    // A button of class 1 is only marked as selected and opens no view.
    if (button->Class() == 1) {
        button->setSelected(true);
        return;
    }
    // An item brings up its view; the help group's website item opens the maker's website.
    const QString key = button->Key();
    const QString view = ParentViews::ViewOfNavItem(key);
    if (!view.isEmpty())
        window_.ShowView(view);
    else if (key == ParentViews::WebsiteItem())
        OpenHelpLink(1, 102);
}

void ParentCommands::ClickOfficeButton(const QString& sButtonGroup, const QString& sButtonKey) {
    if (RefusedWhileBusy(sButtonKey)) return;
    // The item found takes the same path as a click with the mouse. When the group or key is
    // unknown, there is no item and nothing happens.
    if (const auto item = views_.NavItem(sButtonGroup, sButtonKey)) OfficeBar_ButtonClick(item);
}

void ParentCommands::OfficeBar_MouseUp(int button) {
    if (button != 2) return;
    // GetCursorPosition fills both values by reference, and the popup opens at that point.
    qint32 x = 0, y = 0;
    modGeneral::GetCursorPosition(x, y);
    window_.mnuOfficeBar_->popup(QStringLiteral("mnuOfficeBarHide"), QPoint(x, y));
}

void ParentCommands::StatusBar_PanelClick(int index) {
    if (window_.StatusBar_->panel(index)->key() != QLatin1String("pnlSecurity")) return;
    // The panel opens the options, as File > Options does.
    if (RefusedWhileBusy(QStringLiteral("mnuFile_Options"))) return;
    const QPointer<QWidget> options = showModeless(ShellWindow::Options, &window_);
    // The tab is chosen after the window is shown, so a preferences window that was already open
    // on another tab switches to security as well. A null window fails the cast and is passed
    // over.
    if (auto* o = dynamic_cast<IOptionsWindow*>(options.data())) o->TabSelect(QStringLiteral("tabSecurity"));
}

// --- commands on the current view -----------------------------------------------------------

void ParentCommands::pWindowRefresh() {
    auto* view = dynamic_cast<IViewWindow*>(views_.LoadedView(views_.CurrentWindow()));
    if (!view) return;
    // Every list view reads its list from the server again; the search and frozen views take no
    // flag, they always ask.
    if (ParentViews::ListCommandsOf(views_.CurrentWindow())) view->RefreshList(true);
}

void ParentCommands::ExportCurrentList() {
    // A window without list commands yields nothing here, so the export is quietly left out for
    // it. Otherwise the entry supplies the map that goes with the list.
    const auto commands = ParentViews::ListCommandsOf(views_.CurrentWindow());
    if (!commands) return;
    if (platform::comctl::ListView* list = views_.ViewList(views_.CurrentWindow()))
        modListView::ExportList(*list, commands->exportMap);
}

void ParentCommands::ShowProperties() {
    QWidget* view = views_.LoadedView(views_.CurrentWindow());
    const auto commands = ParentViews::ListCommandsOf(views_.CurrentWindow());
    if (!commands) return;
    // A view marked with domainProperties shows its properties through IDomainList, the other list
    // views through ViewSelected. The return keeps the two apart even when the cast fails.
    if (commands->domainProperties) {
        if (auto* domains = dynamic_cast<IDomainList*>(view)) domains->ViewProperties(0);
        return;
    }
    if (auto* v = dynamic_cast<IViewWindow*>(view)) v->ViewSelected();
}

void ParentCommands::OpenHelpLink(int product, int link) {
    // Each arg call fills the lowest numbered marker still left, so the order host, product, link
    // has to stay. OpenHelpLink(1, 104) gives an address that ends in product=1 and link=104.
    ShellOpen(QStringLiteral("http://%1/trnw/1/redirect/go.asp?product=%2&link=%3")
                  .arg(modStartup::ServiceHost)
                  .arg(product)
                  .arg(link));
}

void ParentCommands::ShellOpen(const QString& target) {
    // The desktop's own handler opens it; when none does, the administrator is told, with the
    // address to copy.
    modGeneral::ShellOpen(target);
}

void ParentCommands::WelcomeCommand(const QString& command, const QString& argument) {
    // None of the command names handled below is on the busy list, so they are all refused while
    // the server works.
    if (RefusedWhileBusy(command)) return;
    static const std::pair<const char*, const char*> views[] = {{"domains_list", ViewKey::Domains},
                                                                {"custdom_list", ViewKey::CustomDomains},
                                                                {"pop3conn_list", ViewKey::Pop3Connectors},
                                                                {"frozen_list", ViewKey::FrozenList},
                                                                {"search_open", ViewKey::MailboxSearch}};
    // The commands that just open a view are settled here. The argument counts only for
    // phonebook_connect, where it names the profile; a command that matches nothing is ignored
    // without a message.
    for (const auto& [name, key] : views)
        if (command == QLatin1String(name)) {
            window_.ShowView(QString::fromLatin1(key));
            return;
        }
    if (command == QLatin1String("phonebook_connect")) {
        window_.ConnectProfile(argument);
    } else if (command == QLatin1String("phonebook_open") || command == QLatin1String("phonebook_new")) {
        QPointer<fPhonebook_Connect> dialog = platform::ui::findForm<fPhonebook_Connect>();
        // Noted before a dialog is created, because afterwards the pointer no longer tells an open
        // dialog from a new one.
        const bool loaded = dialog;
        if (!loaded) dialog = new fPhonebook_Connect(&window_, &window_);
        platform::ui::showModeless(dialog, &window_);
        if (command == QLatin1String("phonebook_new")) {
            // Only a dialog opened for this command is told to close after the new profile. One
            // that was already open keeps its own setting.
            if (!loaded) dialog->setCloseOnNewProfile(true);
            dialog->CreateNewEntry();
        }
    }
}
