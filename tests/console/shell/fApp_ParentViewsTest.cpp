// The main window's views with stand-in views: what a view's activation changes, bringing views
// up by key, the list styles and the back and forward history.
#include "MainConsole.h"

#include "console/foundation/CCommands125.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/ServerConnection.h"
#include "console/shell/ParentViews.h"
#include "platform/comctl/MenuStrip.h"

#include <algorithm>

using platform::ui::Icon;
using uiseam::text;

namespace {

class fApp_ParentViewsTest : public MainConsole {
protected:
    void SetUp() override {
        MainConsole::SetUp();
        server.withState([](twtest::ServerState& s) {
            s.accounts.addMailbox(QStringLiteral("b.com"), QStringLiteral("ann"), QStringLiteral("pw"));
        });
        AddProfile(QStringLiteral("Lab"));
        // The assertion is fatal, so when the connect fails GoogleTest skips the test body instead
        // of reporting a string of follow-on failures.
        ASSERT_TRUE(ConnectWith(QStringLiteral("Lab")));
        Settle();
    }
    // Opens the mailbox view on a domain through the chooser.
    void ShowMailboxes(const QString& domain) {
        // The answer must be set before the call, because the chooser is shown even when a domain
        // is passed. It stays set afterwards, so a later ShowView of the mailbox view gets the
        // same answer until a test changes or clears it.
        standIns_.answer = domain;
        window->ShowView(QStringLiteral("MAILBOXES"), domain);
    }
    // Returns the visible ones among the keys in the order they were passed, so a comparison with
    // a literal list names the entry that is missing or too many.
    QStringList Visible(std::initializer_list<const char*> keys) const {
        QStringList out;
        for (const char* key : keys)
            if (Menu(key)->isVisible()) out << QString::fromLatin1(key);
        return out;
    }
};

TEST_F(fApp_ParentViewsTest, AListViewTakesTheActionsMenuTheMarksAndTheButtons) {
    window->ShowView(QStringLiteral("DOMAINS"));
    auto* domains = StandInViews::loaded("fDomain_List");
    ASSERT_NE(domains, nullptr);
    EXPECT_EQ(domains->refreshes, QList<bool>{false}) << "a new view fills its list, AlwaysRefresh off";
    EXPECT_EQ(window->CurrentWindow(), "fDomain_List");
    // ActionMenuKey and the visible titles are checked separately: the key must change, the new
    // title must appear and the former one must go, or two Actions menus would stand side by side.
    EXPECT_EQ(window->ActionMenuKey(), "mnuActDomain");
    EXPECT_TRUE(window->tbMenu()->title(QStringLiteral("mnuActDomain"))->isVisible());
    EXPECT_FALSE(window->tbMenu()->title(QStringLiteral("mnuActWelcome2"))->isVisible());
    EXPECT_TRUE(Menu("mnuWindow_ViewDomains")->isMarked());
    EXPECT_FALSE(Menu("mnuWindow_ViewWelcome")->isMarked());
    EXPECT_FALSE(Button("PROPERTIES")->isEnabled());
    EXPECT_TRUE(Button("EXPORTLIST")->isEnabled());
    EXPECT_TRUE(Button("REFRESH")->isEnabled());
    EXPECT_EQ(window->OfficeBar()->SelectedItem()->Key(), "DOMN.DOMAINS");
    // Seven keys go in and five come back: mnuView_Sep2 and mnuView_Customize have to be hidden
    // for the domain list.
    EXPECT_EQ(
        Visible({"mnuView_Large", "mnuView_Small", "mnuView_List", "mnuView_Detail", "mnuView_Sep1",
                 "mnuView_Sep2", "mnuView_Customize"}),
        (QStringList{"mnuView_Large", "mnuView_Small", "mnuView_List", "mnuView_Detail", "mnuView_Sep1"}));
    EXPECT_TRUE(Menu("mnuView_Detail")->isMarked()) << "the view shows details";
    EXPECT_TRUE(Menu("mnuActDomain_ViewDetail")->isMarked());
    EXPECT_TRUE(Menu("mnuActDomain_ViewLarge")->isVisible());

    // Only the mailbox view offers the layout entry.
    ShowMailboxes(QStringLiteral("a.com"));
    EXPECT_TRUE(Menu("mnuView_Customize")->isVisible());
    EXPECT_TRUE(Menu("mnuView_Sep2")->isVisible());

    // The welcome page: no styles, no list buttons, the connected Actions menu.
    window->ShowView(ViewWindow::Welcome);
    // The key ends in 2 because the console is connected; the same page has mnuActWelcome1 once
    // the connection is gone, as the end of this test shows.
    EXPECT_EQ(window->ActionMenuKey(), "mnuActWelcome2");
    EXPECT_TRUE(Visible({"mnuView_Large", "mnuView_Small", "mnuView_List", "mnuView_Detail", "mnuView_Sep1",
                         "mnuView_Sep2", "mnuView_Customize"})
                    .isEmpty());
    for (const char* key : {"PROPERTIES", "EXPORTLIST", "REFRESH"})
        EXPECT_FALSE(Button(key)->isEnabled()) << key;
    // The mailbox view was current just before, and this entry belongs to its Actions menu. No
    // style mark may show on it while the welcome page is up.
    EXPECT_FALSE(Menu("mnuActMbx_ViewLarge")->isMarked());

    // The same name again changes nothing; the welcome page after a disconnect swaps its menu.
    const QStringList history = window->ViewHistory();
    // Reporting the window that is already current must not lengthen the history, or Back would
    // need an extra step that shows nothing new.
    window->setCurrentWindow(ViewWindow::Welcome);
    EXPECT_EQ(window->ViewHistory(), history);
    window->Disconnect();
    // The name is again the one already current, yet the menu has to change from mnuActWelcome2 to
    // mnuActWelcome1. A shortcut for an unchanged name must therefore still look at the connection
    // state.
    window->setCurrentWindow(ViewWindow::Welcome);
    EXPECT_EQ(window->ActionMenuKey(), "mnuActWelcome1");
    EXPECT_TRUE(window->tbMenu()->title(QStringLiteral("mnuActWelcome1"))->isVisible());
    EXPECT_FALSE(window->tbMenu()->title(QStringLiteral("mnuActWelcome2"))->isVisible());
}

TEST_F(fApp_ParentViewsTest, AStyleIsSetOnTheViewStoredAndMarkedInBothMenus) {
    window->ShowView(QStringLiteral("DOMAINS"));
    auto* domains = StandInViews::loaded("fDomain_List");
    // Ties a style number to its entry in the View menu and in the domain list's own Actions menu.
    // The numbers don't follow the menu's order: Detail is 1, Small 2 and List 3.
    struct Case {
        int style;
        const char* global;
        const char* own;
    };
    // The view starts in style 1, so the order 0, 2, 3, 1 makes each step a real change, including
    // the return to the starting style.
    for (const Case& c : {Case{0, "mnuView_Large", "mnuActDomain_ViewLarge"},
                          Case{2, "mnuView_Small", "mnuActDomain_ViewSmall"},
                          Case{3, "mnuView_List", "mnuActDomain_ViewList"},
                          Case{1, "mnuView_Detail", "mnuActDomain_ViewDetail"}}) {
        SCOPED_TRACE(c.style);
        window->SetListStyle(c.style);
        EXPECT_EQ(domains->style, c.style);
        EXPECT_EQ(modStartup::Preferences->WindowDomainStyle(), c.style);
        // Counts marks over all eight entries, four in each menu. With style 0 the two Large
        // entries give 2; a Detail mark left over from before would make it 3 or 4, so the sum
        // proves that the old marks were cleared.
        int marked = 0;
        for (const char* word : {"Large", "Small", "List", "Detail"}) {
            marked += Menu(qPrintable(QStringLiteral("mnuView_") + QLatin1String(word)))->isMarked();
            marked += Menu(qPrintable(QStringLiteral("mnuActDomain_View") + QLatin1String(word)))->isMarked();
        }
        EXPECT_EQ(marked, 2);
        EXPECT_TRUE(Menu(c.global)->isMarked());
        EXPECT_TRUE(Menu(c.own)->isMarked());
    }
    // The Actions menu's own view entries show only where the view pops it up.
    window->ActionViewVisible(true);
    EXPECT_TRUE(Menu("mnuActDomain_View")->isVisible());
    EXPECT_TRUE(Menu("mnuActDomain_ViewSep")->isVisible());
    window->ActionViewVisible(false);
    EXPECT_FALSE(Menu("mnuActDomain_View")->isVisible());
    EXPECT_EQ(modStartup::Preferences->WindowMailboxStyle(), 1) << "other views keep theirs";
}

TEST_F(fApp_ParentViewsTest, BackAndForwardWalkTheRecordedViews) {
    window->ShowView(QStringLiteral("DOMAINS"));
    ShowMailboxes(QStringLiteral("a.com"));
    // Index 0 holds an empty name, so the welcome page is at 1, the domain list at 2 and the
    // mailbox view at 3. A mailbox entry carries its domain after the comma, which is what lets
    // Back and Forward bring up the right one.
    EXPECT_EQ(window->ViewHistory(), (QStringList{"", "fApp_Welcome", "fDomain_List", "fUser_List,a.com"}));
    EXPECT_TRUE(Button("BACK")->isEnabled());
    EXPECT_FALSE(Button("FORWARD")->isEnabled());

    // Going back moves the index from 3 to 2 and leaves the four entries alone; the one at 3 is
    // what Forward returns to.
    window->HistoryBack();
    EXPECT_EQ(window->CurrentWindow(), "fDomain_List");
    EXPECT_EQ(window->HistoryIndex(), 2);
    EXPECT_TRUE(Button("FORWARD")->isEnabled());
    EXPECT_TRUE(Menu("mnuWindow_Forward")->isEnabled());
    Settle(); // late activation reports record nothing
    EXPECT_EQ(window->ViewHistory().size(), 4);

    window->HistoryForward();
    EXPECT_EQ(window->CurrentWindow(), "fUser_List");
    // The domain comes back with the view from the part of the entry after the comma.
    EXPECT_EQ(StandInViews::loaded("fUser_List")->domain, "a.com");
    EXPECT_EQ(window->HistoryIndex(), 3);
    EXPECT_FALSE(Button("FORWARD")->isEnabled());

    // Recording after Back drops what followed.
    window->HistoryBack();
    window->ShowView(QStringLiteral("MAILBOXSEARCH"));
    // The index was 2 when the search view was recorded, so the new entry takes place 3 and
    // replaces fUser_List,a.com. The length stays 4, and with nothing behind the new entry Forward
    // is off in the toolbar and the menu.
    EXPECT_EQ(window->ViewHistory(), (QStringList{"", "fApp_Welcome", "fDomain_List", "fUser_Search"}));
    EXPECT_FALSE(Button("FORWARD")->isEnabled());
    EXPECT_FALSE(Menu("mnuWindow_Forward")->isEnabled());

    // The mailbox view for another domain is one entry more; the same view again is none.
    ShowMailboxes(QStringLiteral("a.com"));
    // standIns_.answer is still a.com from the call before, although b.com is passed here. The
    // view is refreshed, but as it is already the current one the last history entry stays as it
    // was.
    window->ShowView(QStringLiteral("MAILBOXES"), QStringLiteral("b.com"));
    EXPECT_EQ(StandInViews::loaded("fUser_List")->refreshes, (QList<bool>{false, false}));
    EXPECT_EQ(window->ViewHistory().last(), "fUser_List,a.com") << "the view already current records nothing";
}

// The history before the deletion has the domain list at 2, the mailboxes of b.com at 3 and the
// search view at 4. The deletion happens while the search view is current, so the dead entry is
// one that Back has to pass over.
TEST_F(fApp_ParentViewsTest, AnEntryOfADeletedDomainIsSkipped) {
    window->ShowView(QStringLiteral("DOMAINS"));
    ShowMailboxes(QStringLiteral("b.com"));
    window->ShowView(QStringLiteral("MAILBOXSEARCH"));
    QString gone = QStringLiteral("b.com");
    ASSERT_EQ(ServerConnection::Current().Operations()->DomainDelete(gone), ServerResult::Done);

    // Starting from 4, Back meets the entry for b.com at 3, finds the domain gone and goes on to 2
    // within the same call.
    window->HistoryBack();
    EXPECT_EQ(window->CurrentWindow(), "fDomain_List");
    EXPECT_EQ(window->HistoryIndex(), 2);

    // Forward finds only the deleted domain and the view already shown: those entries go.
    window->HistoryForward();
    EXPECT_EQ(window->CurrentWindow(), "fUser_Search");
    // Two steps are enough to get from the search view over the domain list to the welcome page,
    // so the deleted domain's entry costs no step of its own.
    window->HistoryBack();
    window->HistoryBack();
    EXPECT_EQ(window->CurrentWindow(), "fApp_Welcome");
    EXPECT_EQ(window->HistoryIndex(), 1);
    // Index 1 is the oldest view that can be shown, since index 0 has only the empty name; Back
    // must be off here and not at 0.
    EXPECT_FALSE(Button("BACK")->isEnabled());
}

// Unlike the test before, no usable view follows the deleted domain's entry here, so Forward has
// nowhere to land.
TEST_F(fApp_ParentViewsTest, AForwardWalkThatFindsNothingStaysAndDropsTheRest) {
    window->ShowView(QStringLiteral("DOMAINS"));
    ShowMailboxes(QStringLiteral("b.com"));
    window->HistoryBack();
    QString gone = QStringLiteral("b.com");
    ASSERT_EQ(ServerConnection::Current().Operations()->DomainDelete(gone), ServerResult::Done);
    window->HistoryForward();
    EXPECT_EQ(window->CurrentWindow(), "fDomain_List");
    EXPECT_EQ(window->HistoryIndex(), 2);
    // Forward tries index 3, finds b.com deleted and runs out of entries. It stays at 2 and cuts
    // the list from four entries to three, which is why the Forward button goes off.
    EXPECT_EQ(window->ViewHistory(), (QStringList{"", "fApp_Welcome", "fDomain_List"}));
    EXPECT_FALSE(Button("FORWARD")->isEnabled());
}

TEST_F(fApp_ParentViewsTest, TheMailboxViewAsksForADomainAndRefusesAServerWithout) {
    // Cancelling the chooser leaves the current view.
    window->ShowView(QStringLiteral("DOMAINS"));
    // An empty answer stands for a cancelled chooser.
    standIns_.answer.clear();
    window->ShowView(QStringLiteral("MAILBOXES"), QStringLiteral("a.com"));
    EXPECT_EQ(standIns_.chooserShown, 1) << "asked although a domain was passed";
    EXPECT_EQ(window->CurrentWindow(), "fDomain_List");
    // The form must not even be loaded: the domain has to be settled before the view is created,
    // or a cancel would leave an unused window behind.
    EXPECT_EQ(platform::ui::loadedForm(ViewWindow::Mailboxes), nullptr);

    // Both domains have to go to reach the case of a server without any; with one left the chooser
    // would come up instead of the message.
    for (const QString& domain : {QStringLiteral("a.com"), QStringLiteral("b.com")}) {
        QString d = domain;
        ASSERT_EQ(ServerConnection::Current().Operations()->DomainDelete(d), ServerResult::Done);
    }
    // The expected message is registered before the call that raises it.
    ui.message(text("The server does not have any domain names available to view.")).icon(Icon::Information);
    window->ShowView(QStringLiteral("MAILBOXES"));
    // Still 1 from the cancelled call above: on an empty server the message replaces the chooser.
    EXPECT_EQ(standIns_.chooserShown, 1);
    EXPECT_EQ(window->CurrentWindow(), "fDomain_List");
}

TEST_F(fApp_ParentViewsTest, TheConnectorViewNeedsServer123AndBusyServersBringNoListUp) {
    // The session opened in SetUp has to end first, because the scripted greeting is meant for the
    // connection made next.
    ServerConnection::Current().Server()->Disconnect();
    server.setEdition(QStringLiteral("1.23"));
    // The greeting names 1.22, one step below the 1.23 that the connector view asks for, so the
    // test sits right at the limit.
    server.scriptGreeting(twtest::Reply::text("+00000 <9.9@fake> Corvane 1.22 CTRL Server\r\n"));
    window->Disconnect();
    // The stamp in the scripted greeting isn't put into the server's state here, so the profile
    // logs in without MD5 and doesn't depend on it.
    modStartup::Profiles->Item(QStringLiteral("Lab"))->UseMD5(false);
    ASSERT_TRUE(ConnectWith(QStringLiteral("Lab")));
    ui.message(text("You must be running Corvane Server 1.23 or a later version to use this feature."))
        .icon(Icon::Information);
    window->ShowView(QStringLiteral("POP3CONN"));
    EXPECT_EQ(platform::ui::loadedForm(ViewWindow::Pop3Connectors), nullptr);
    EXPECT_EQ(window->CurrentWindow(), "fApp_Welcome");

    // While a server operation runs the list views stay down; search needs no server.
    ServerConnection::Current().ShowWork(QStringLiteral("Working..."));
    for (const char* key : {"DOMAINS", "CUSTOMDOMAINS", "FROZENLIST"})
        window->ShowView(QString::fromLatin1(key));
    // An empty list covers the three busy attempts and the refused connector view alike: none of
    // them got as far as creating a window.
    EXPECT_TRUE(standIns_.created.isEmpty());
    window->ShowView(ViewWindow::MailboxSearch);
    EXPECT_EQ(window->CurrentWindow(), "fUser_Search");
    auto* search = StandInViews::loaded("fUser_Search");
    // The search field starts with a pattern that is already selected, so typing replaces it.
    EXPECT_EQ(search->search->selectedText(), "*@*");
    // The busy state has to end here, or the custom domain list below would be held back like the
    // three lists above.
    ServerConnection::Current().ShowIdle();

    // A view that reports itself as it becomes active is recorded then.
    window->ShowView(QStringLiteral("CUSTOMDOMAINS"));
    Settle();
    EXPECT_EQ(window->CurrentWindow(), "fCustDomain_List");
    EXPECT_EQ(window->ViewHistory().last(), "fCustDomain_List");
}

// Every entry of the Go menu, chosen after each other one: the navigation bar highlights the
// item of the view now shown, and none while a domain's mailboxes show, which have no item; the
// refresh tick keeps it so.
TEST_F(fApp_ParentViewsTest, TheNavigationBarHighlightsTheViewEachGoEntryShows) {
    struct Entry {
        const char* go;
        const char* window;
        const char* item; // "": none
    };
    const Entry entries[] = {
        {"mnuWindow_ViewWelcome", "fApp_Welcome", "HELP.WELCOME"},
        {"mnuWindow_ViewUpdate", "fUpdate_View", "HELP.UPDATE"},
        {"mnuWindow_ViewDomains", "fDomain_List", "DOMN.DOMAINS"},
        {"mnuWindow_ViewCDomains", "fCustDomain_List", "DOMN.CUSTOM"},
        {"mnuWindow_ViewMailboxes", "fUser_List", ""},
        {"mnuWindow_ViewSearch", "fUser_Search", "DOMN.SEARCH"},
        {"mnuWindow_ViewFrozen", "fFroz_List", "DOMN.FROZLIST"},
        {"mnuWindow_ViewPOP3Conn", "fPop3Conn_List", "DOMN.POP3CONN"},
    };
    standIns_.answer = QStringLiteral("a.com");
    // Chooses an entry through the menu bar's click handler, as a user would. A failed assertion
    // in a lambda leaves just the lambda, so the callers check CurrentWindow again themselves.
    const auto choose = [this](const char* key) {
        const int index = window->MenuBar()->indexOf(QLatin1String(key));
        ASSERT_GE(index, 0);
        window->MenuBar_Click(index);
        Settle();
    };
    // Having no selected item is a normal result and gives an empty string, which compares equal
    // to the "" that the mailbox entry has in the table.
    const auto highlighted = [this] {
        const auto item = window->OfficeBar()->SelectedItem();
        return item ? item->Key() : QString();
    };
    // Eight entries give 56 ordered pairs once the pairs of an entry with itself are left out.
    // Order matters: a highlight wrongly kept from the earlier view shows up in just some of them,
    // for example when the mailbox view follows the domain list.
    for (const Entry& before : entries) {
        for (const Entry& after : entries) {
            // Comparing addresses works because both loops take references into the same array.
            if (&before == &after) continue;
            SCOPED_TRACE(std::string(before.go) + " then " + after.go);
            choose(before.go);
            // Fatal, since without the first view in place the change to the second would prove
            // nothing.
            ASSERT_EQ(window->CurrentWindow(), before.window);
            choose(after.go);
            ASSERT_EQ(window->CurrentWindow(), after.window);
            EXPECT_EQ(highlighted(), after.item);
            window->RefreshTick();
            EXPECT_EQ(highlighted(), after.item);
        }
    }
}

TEST_F(fApp_ParentViewsTest, ClickingTheServersItemsBringsTheirViewsUp) {
    struct Case {
        const char* item;
        const char* window;
    };
    for (const Case& c : {Case{"DOMN.DOMAINS", "fDomain_List"}, Case{"DOMN.SEARCH", "fUser_Search"},
                          Case{"DOMN.FROZLIST", "fFroz_List"}, Case{"DOMN.POP3CONN", "fPop3Conn_List"}}) {
        // An item is addressed by the server's address and the item key together, so the click
        // names the connected server's group.
        window->ClickOfficeButton(ServerConnection::Current().Address(), QString::fromLatin1(c.item));
        EXPECT_EQ(window->CurrentWindow(), c.window) << c.item;
    }
    ServerConnection::Current().ShowWork(QStringLiteral("Working..."));
    window->ClickOfficeButton(ServerConnection::Current().Address(), QStringLiteral("DOMN.DOMAINS"));
    // The loop ended on the connector list, so that is the view that has to remain.
    EXPECT_EQ(window->CurrentWindow(), "fPop3Conn_List") << "ignored while busy";
}

// The view table is the one list of the views. Every view is in the Go menu and brings its
// Actions menu up; a list view (F5, Export List and Properties act on it) has its own View and
// Properties entries and goes when the console disconnects, in the table's order, while the pages
// without a list stay.
TEST_F(fApp_ParentViewsTest, TheViewTableGivesEveryViewItsMenusAndItsPlaceInTheDisconnect) {
    standIns_.answer = QStringLiteral("a.com");
    QStringList windows;
    for (const ParentViews::GoEntry& go : ParentViews::GoEntries()) {
        SCOPED_TRACE(go.key.toStdString());
        const int index = window->MenuBar()->indexOf(go.key);
        ASSERT_GE(index, 0);
        window->MenuBar_Click(index);
        Settle();
        const QString shown = window->CurrentWindow();
        ASSERT_NE(platform::ui::loadedForm(shown), nullptr);
        // Two menu entries leading to the same window would be caught here; the names gathered
        // also serve the disconnect checks further down.
        EXPECT_FALSE(windows.contains(shown)) << "one Go entry per view";
        windows << shown;
        EXPECT_TRUE(Menu(qPrintable(go.key))->isMarked());
        const QString actions = window->ActionMenuKey();
        EXPECT_TRUE(ParentViews::ActionMenuKeys().contains(actions)) << actions.toStdString();
        EXPECT_TRUE(window->tbMenu()->title(actions)->isVisible());
        // Having list commands is what counts as being a list view. The checks below hold the
        // other tables and the menu bar to this one answer.
        const bool listed = ParentViews::ListCommandsOf(shown).has_value();
        EXPECT_EQ(ParentViews::ListActionMenus().contains(actions), listed);
        // The lookup gives null for a missing entry, so the comparison works both ways: a list
        // view must have these entries and a page must not.
        for (const char* own : {"_Properties", "_ViewLarge", "_ViewDetail"})
            EXPECT_EQ(window->MenuBar()->item(actions + QLatin1String(own)) != nullptr, listed) << own;
        // Only a list has grid lines and entries the access security hides.
        if (!listed) {
            EXPECT_FALSE(ParentViews::GridLineViews().contains(shown));
            EXPECT_FALSE(ParentViews::SecuredViews().contains(shown));
        }
    }
    EXPECT_EQ(windows, (QStringList{"fApp_Welcome", "fUpdate_View", "fDomain_List", "fUser_List",
                                    "fCustDomain_List", "fUser_Search", "fPop3Conn_List", "fFroz_List"}));

    // Exactly the list views go with the connection, each at a place of its own, and among them
    // the long-task window after the search view and, last, the mailbox import wizard.
    QList<ParentViews::UnloadStep> steps = ParentViews::UnloadedOnDisconnect();
    // The steps are put in order by place before the neighbours are compared. After sorting, two
    // steps with the same place stand next to each other, and the strict comparison in the loop
    // then fails for them.
    std::sort(
        steps.begin(), steps.end(),
        [](const ParentViews::UnloadStep& a, const ParentViews::UnloadStep& b) { return a.place < b.place; });
    QStringList unloaded;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (i > 0) {
            EXPECT_LT(steps[i - 1].place, steps[i].place) << steps[i].window.toStdString();
        }
        unloaded << steps[i].window;
    }
    // Checked for each view in both directions: a list view missing from the unloading fails, and
    // so does a page that is in it.
    for (const QString& shown : windows)
        EXPECT_EQ(unloaded.contains(shown), ParentViews::ListCommandsOf(shown).has_value())
            << shown.toStdString();
    EXPECT_EQ(unloaded, (QStringList{"fDomain_List", "fCustDomain_List", "fUser_List", "fUser_Search",
                                     "fApp_LongProcess", "fFroz_List", "fPop3Conn_List", "fImport_Mailbox"}));
    // These two windows aren't views of the Go menu and no deletion is recorded for them, so they
    // are taken out before the comparison with what was really deleted.
    QStringList unloadedViews = unloaded;
    unloadedViews.removeAll(QStringLiteral("fApp_LongProcess"));
    unloadedViews.removeAll(QStringLiteral("fImport_Mailbox"));

    QStringList deleted;
    QObject recording; // the pages that stay are deleted after the test: not recorded then
    // QObject emits destroyed from its own destructor, when the form's class part is already gone,
    // so the name is captured beforehand. Since recording is declared after deleted, it is
    // destroyed first and cuts the connections while the list still exists.
    for (const QString& shown : windows)
        QObject::connect(platform::ui::loadedForm(shown), &QObject::destroyed, &recording,
                         [&deleted, shown] { deleted << shown; });
    window->Disconnect();
    Settle();
    EXPECT_EQ(deleted, (QStringList{"fDomain_List", "fCustDomain_List", "fUser_List", "fUser_Search",
                                    "fFroz_List", "fPop3Conn_List"}));
    // The literal list pins the order itself; this second comparison ties the table to what the
    // window really does.
    EXPECT_EQ(deleted, unloadedViews);
    EXPECT_NE(platform::ui::loadedForm(ViewWindow::Welcome), nullptr);
    EXPECT_NE(platform::ui::loadedForm(ViewWindow::Update), nullptr);
}

} // namespace
