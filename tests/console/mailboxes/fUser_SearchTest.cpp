// The mailbox search view and the search dialog against the fake server.
#include "MailboxFixture.h"
#include "Screenshot.h"
#include "StandInWindows.h"
#include "console/foundation/INewObjectDialogs.h"
#include "console/foundation/IViewWindow.h"

#include "console/foundation/ServerConnection.h"
#include "console/mailboxes/fUser_GoSearch.h"
#include "console/mailboxes/fUser_Search.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Keys.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace testing;
using platform::ui::Answer;

namespace {

// Drives the search view as a user would and checks what it sends, lists and says. Sent() hands
// over the commands since the last call and forgets them, so a bare Sent() only clears the way for
// the next check. A message box opens inside the call that causes it, so its ui.message() must be
// queued before that call.
class fUser_SearchTest : public MailboxFixture {
protected:
    fUser_Search& Open() {
        view_ = new fUser_Search;
        view_->resize(800, 500);
        view_->show();
        return *view_;
    }
    // Types a pattern and presses Start Search.
    void Search(const QString& pattern) {
        // Uses view_ without a check, so Open() must come first. The click runs the whole search
        // before it returns, so the rows and commands can be checked right after.
        view_->txtSearch()->setText(pattern);
        view_->cmdSearch()->click();
    }

    // Turns null when the view is deleted, so the tests of a lost connection can ask after the
    // view without touching a dead object.
    QPointer<fUser_Search> view_;
};

TEST_F(fUser_SearchTest, APatternSearchesEveryDomainAndListsTheHitsInTheOrderTheHeaderShows) {
    fUser_Search& view = Open();
    ui.message("A total of 4 users were found.").icon(platform::ui::Icon::Information);
    Search(QStringLiteral("*@*"));
    EXPECT_THAT(Sent(), ElementsAre("USERLIST\t*\t*"));
    // The server answers joe, 1x, team, bob; the Mailbox column sorts them.
    EXPECT_THAT(Rows(*view.lvUsers()), ElementsAre("{1x}@a.com|1x|U|a.com|pw2|Standard Mailbox",
                                                   "bob@b.com|bob|U|b.com|pw4|Standard Mailbox",
                                                   "joe@a.com|joe|U|a.com|pw1|Standard Mailbox",
                                                   "team@a.com|team|M|a.com|pw3|Mailing List"));
    // A search selects its first hit, and later tests call ViewSelected() relying on that.
    EXPECT_TRUE(view.lvUsers()->item(0)->isSelected());
    EXPECT_EQ(view.SearchText(), "*@*");
    twtest::saveScreenshot(&view, ViewWindow::MailboxSearch);

    ui.message("A total of 1 users were found.");
    Search(QStringLiteral("j*@a*.com"));
    // The pattern is split at the @ and sent domain first: j*@a*.com becomes a*.com, then j*. The
    // *@* above could not show a swap.
    EXPECT_THAT(Sent(), ElementsAre("USERLIST\ta*.com\tj*"));
    EXPECT_EQ(view.ListCount(), 1);

    // A search without hits empties the list; without the count preference nothing is told.
    modStartup::Preferences->setDisplaySearchCount(false);
    Search(QStringLiteral("nobody@*"));
    EXPECT_EQ(view.ListCount(), 0);
    EXPECT_TRUE(ui.done());
}

TEST_F(fUser_SearchTest, HitsComeInTheOrderTheHeaderShows) {
    fUser_Search& view = Open();
    // With the count preference off a successful search opens no box, so none needs to be queued.
    modStartup::Preferences->setDisplaySearchCount(false);
    const auto names = [&] {
        QStringList out;
        for (int i = 0; i < view.lvUsers()->count(); ++i)
            out << view.lvUsers()->item(i)->text(0);
        return out;
    };
    // Ascending by the Mailbox column at first; a click reverses it, and the next search comes
    // back in that order.
    Search(QStringLiteral("*@*"));
    EXPECT_THAT(names(), ElementsAre("1x", "bob", "joe", "team"));
    EXPECT_TRUE(view.lvUsers()->item(0)->isSelected());
    // Column numbers start at 0: Mailbox is 0, Domain is 1. The signal is emitted directly in
    // place of a click on the header.
    emit view.lvUsers()->columnClick(0);
    // Emptied first, so that the order seen next comes from filling the list anew and not from
    // rows the click has already sorted.
    view.lvUsers()->clear();
    view.cmdSearch()->click();
    EXPECT_THAT(names(), ElementsAre("team", "joe", "bob", "1x"));
    // By the Domain column, descending: b.com first.
    emit view.lvUsers()->columnClick(1);
    // The first click on a new column sorts it ascending, the second turns it round.
    emit view.lvUsers()->columnClick(1);
    view.lvUsers()->clear();
    view.cmdSearch()->click();
    // Only the first row is certain: bob is the one hit in b.com, and the other three tie on
    // a.com.
    EXPECT_EQ(names().first(), "bob");
    EXPECT_TRUE(ui.done());
}

TEST_F(fUser_SearchTest, TheViewAndTheDialogCheckPatternsEachInTheirOwnWay) {
    // Both want text on each side of an @. The view also refuses a second @ and a space, which the
    // dialog lets through, so a@b@c and a b@c are false for the view and true for the dialog.
    const struct {
        const char* pattern;
        bool view;
        bool dialog;
    } rows[] = {{"a@b@c", false, true}, {"@abc", false, false}, {"abc@", false, false},
                {"abc", false, false},  {"a b@c", false, true}, {"a*@b*.com", true, true}};
    Open();
    modStartup::Preferences->setDisplaySearchCount(false);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.pattern);
        if (!r.view) ui.message("Invalid search string.").icon(platform::ui::Icon::Exclamation);
        Search(QString::fromLatin1(r.pattern));
        // A refused pattern must not reach the server; an accepted one costs exactly one command.
        EXPECT_EQ(Sent().size(), r.view ? 1u : 0u);

        fUser_GoSearch dialog;
        dialog.txtSearch()->setText(QString::fromLatin1(r.pattern));
        // Queued before ChooseSearch(), which does not return until the dialog closes; the handler
        // runs while it is open.
        ui.modal("fUser_GoSearch", [&](QWidget*) {
            dialog.cmdOk()->click();
            // A refused pattern leaves the dialog open, and without this Cancel ChooseSearch()
            // would never return.
            if (dialog.isVisible()) dialog.cmdCancel()->click();
        });
        if (!r.dialog) ui.message("Invalid search string.");
        // Filled beforehand to show that a refused and cancelled dialog empties the caller's
        // string and does not leave it as it was.
        QString chosen = QStringLiteral("untouched");
        EXPECT_EQ(dialog.ChooseSearch(chosen), r.dialog);
        EXPECT_EQ(chosen, r.dialog ? QString::fromLatin1(r.pattern) : QString());
        EXPECT_TRUE(ui.done());
    }
}

TEST_F(fUser_SearchTest, TheDialogOffersTheLastAcceptedPatternAndCancelLeavesIt) {
    fUser_GoSearch dialog;
    EXPECT_EQ(dialog.windowTitle(), "New Mail box Search");
    EXPECT_EQ(dialog.txtSearch()->text(), "*@*");
    ui.modal("fUser_GoSearch", [&](QWidget*) {
        dialog.txtSearch()->setText(QStringLiteral("info*@*.com"));
        EXPECT_FALSE(twtest::saveScreenshot(&dialog, ISearchChooser::WindowName).isEmpty());
        dialog.cmdOk()->click();
    });
    QString chosen;
    ASSERT_TRUE(dialog.ChooseSearch(chosen));
    EXPECT_EQ(chosen, "info*@*.com");
    // The same dialog object opens a second time and offers what the first round accepted. Closing
    // its window counts as Cancel.
    ui.modal("fUser_GoSearch", [&](QWidget*) {
        EXPECT_EQ(dialog.txtSearch()->text(), "info*@*.com");
        dialog.close();
    });
    EXPECT_FALSE(dialog.ChooseSearch(chosen));
}

TEST_F(fUser_SearchTest, TheLockedFilterHidesHitsByNamePasswordOrDomainAndPasswordsAreMasked) {
    fUser_Search& view = Open();
    modStartup::Preferences->setDisplaySearchCount(false);
    view.setSearchText(QStringLiteral("*@*"));
    // Each key strikes one hit by another field: 1x by name, pw3 is team's password, b.com is
    // bob's domain. Locked, that leaves 4 - 3 = 1 row, joe.
    security->Add(QStringLiteral("1x"), 1);
    security->Add(QStringLiteral("pw3"), 2);
    security->Add(QStringLiteral("b.com"), 0);
    const struct {
        qint32 mode;
        int rows;
        // Masking and hiding are separate: NotConfigured masks the passwords but keeps all 4 rows,
        // and Locked does both. The password is read from joe, the one row present in every mode.
        const char* password;
    } modes[] = {{Security::Unlocked, 4, "pw1"},
                 {Security::NotConfigured, 4, "************"},
                 {Security::Locked, 1, "************"}};
    for (const auto& m : modes) {
        security->setMode(m.mode);
        // No button is pressed: the refresh itself must fetch and fill the list under the mode
        // just set.
        view.RefreshList(true);
        EXPECT_EQ(view.ListCount(), m.rows) << m.mode;
        EXPECT_EQ(view.lvUsers()->item(QStringLiteral("joe@a.com"))->text(2), m.password);
        EXPECT_EQ(view.SecurityContext(), m.mode);
    }
}

TEST_F(fUser_SearchTest, ARefusedSearchKeepsTheRowsAndTellsNoCount) {
    fUser_Search& view = Open();
    ui.message(HasSubstr("A total of 4"));
    Search(QStringLiteral("*@*"));
    // Scripted only after the first search, which needs the server's real answer to fill the 4
    // rows that must survive.
    server.scriptReply("USERLIST", twtest::Reply::text("-00012 User not found\r\n"));
    ui.message(_); // the facade's warning, and no count after it
    Search(QStringLiteral("j*@*"));
    EXPECT_EQ(view.ListCount(), 4);
    EXPECT_TRUE(ui.done());

    // Busy under another mode: the old hits, filled unlocked, go.
    ServerConnection::Current().ShowWork(QStringLiteral("Working..."));
    security->setMode(Security::Locked);
    view.RefreshList();
    EXPECT_EQ(view.ListCount(), 0);
    // Two for the two searches, as Sent() was not called before: the refresh during the busy state
    // sent nothing.
    EXPECT_THAT(Sent(), SizeIs(2));
}

TEST_F(fUser_SearchTest, ResetEmptiesTheListButRefreshRepeatsTheLastSearch) {
    fUser_Search& view = Open();
    modStartup::Preferences->setDisplaySearchCount(false);
    view.RefreshList();
    EXPECT_THAT(Sent(), IsEmpty()) << "no search yet";
    Search(QStringLiteral("bob@*"));
    Sent();
    // Typed but never searched for, so neither Reset nor the refresh may take it up.
    view.txtSearch()->setText(QStringLiteral("x@y"));
    view.cmdReset()->click();
    EXPECT_EQ(view.txtSearch()->text(), "*@*");
    EXPECT_EQ(view.ListCount(), 0);
    // The box now says *@*, yet the refresh asks for bob@*. The pattern last searched for is kept
    // apart from the text, and Reset leaves it alone.
    view.RefreshList(false);
    EXPECT_THAT(Sent(), ElementsAre("USERLIST\t*\tbob"));
    EXPECT_EQ(view.ListCount(), 1);
}

TEST_F(fUser_SearchTest, OpeningAHitFetchesWhatIsMissingFirst) {
    StandInWindows windows;
    // Added on the server after the console connected, so the search finds them while the
    // console's own lists do not have them.
    server.withState([](twtest::ServerState& s) {
        s.accounts.addMailbox(QStringLiteral("c.com"), QStringLiteral("cat"), QStringLiteral("pw5"));
        s.accounts.addMailbox(QStringLiteral("a.com"), QStringLiteral("newbie"), QStringLiteral("pw6"));
    });
    fUser_Search& view = Open();
    modStartup::Preferences->setDisplaySearchCount(false);
    Search(QStringLiteral("*@*"));
    Sent();

    // The mailbox of a domain the console has not listed yet: the domains, then its mailboxes.
    windows.viewUser = [](const QString& name, const QString& domain) {
        EXPECT_EQ(name, "cat");
        EXPECT_EQ(domain, "c.com");
        return false;
    };
    view.lvUsers()->item(QStringLiteral("cat@c.com"))->setSelected(true);
    int enter = platform::ui::vk::Return;
    emit view.lvUsers()->keyDown(enter, 0);
    EXPECT_THAT(Sent(), ElementsAre("DOMAINLIST\t*", "USERLIST\tc.com\t*"));

    // A changed list: the whole search runs again.
    windows.viewUser = [](const QString&, const QString&) { return true; };
    view.lvUsers()->item(QStringLiteral("team@a.com"))->setSelected(true);
    emit view.lvUsers()->dblClick();
    // The domain a.com is already known, so only its mailboxes are fetched before the window
    // opens; the second command is the repeated search.
    EXPECT_THAT(Sent(), ElementsAre("USERLIST\ta.com\t*", "USERLIST\t*\t*"));
    EXPECT_THAT(windows.opened, ElementsAre("fUser_InfoStd", "fUser_InfoML"));

    // A hit whose mailbox has gone even from the fetched list: told so, the search again, no
    // window.
    server.withState([](twtest::ServerState& s) {
        s.accounts.domain(QStringLiteral("c.com"))->mailboxes.clear();
        // newbie was added last to a.com, so removeLast() takes that mailbox.
        s.accounts.domain(QStringLiteral("a.com"))->mailboxes.removeLast();
    });
    // Brings the console's list of a.com up to date without newbie, while the view still shows the
    // hit. Opening it then fetches a.com once more before giving up.
    ASSERT_EQ(ServerConnection::Current().Operations()->UserList(QStringLiteral("a.com")),
              ServerResult::Done);
    Sent();
    view.lvUsers()->item(QStringLiteral("newbie@a.com"))->setSelected(true);
    ui.message(uiseam::text(QStringLiteral("The mailbox newbie@a.com no longer exists on the server.")))
        .icon(platform::ui::Icon::Exclamation);
    view.ViewSelected();
    EXPECT_THAT(Sent(), ElementsAre("USERLIST\ta.com\t*", "USERLIST\t*\t*"));
    EXPECT_FALSE(view.lvUsers()->contains(QStringLiteral("newbie@a.com")));
    EXPECT_THAT(windows.opened, SizeIs(2));

    // A hit whose domain has gone: one fetch of the domains, then the warning.
    ASSERT_TRUE(view.lvUsers()->contains(QStringLiteral("cat@c.com")) == false);
    server.withState([](twtest::ServerState& s) {
        s.accounts.addMailbox(QStringLiteral("d.com"), QStringLiteral("dan"), QStringLiteral("pw7"));
    });
    Search(QStringLiteral("dan@*"));
    // d.com is the newest domain and so the last. It goes after the search, which leaves dan as a
    // selected hit without a domain.
    server.withState([](twtest::ServerState& s) { s.accounts.domains.removeLast(); });
    Sent();
    ui.message("The domain d.com no longer exists on the server.");
    view.ViewSelected();
    // With the domain gone no mailboxes are asked for, and the search is not repeated either.
    EXPECT_THAT(Sent(), ElementsAre("DOMAINLIST\t*"));
    EXPECT_THAT(windows.opened, SizeIs(2));
}

TEST_F(fUser_SearchTest, ALostConnectionClosesTheViewWithoutACount) {
    Open();
    // The server hangs up without a reply, in the middle of the search.
    server.scriptReply("USERLIST", twtest::Reply::closeOnly());
    ui.message("The connection to the server has been lost.");
    Search(QStringLiteral("*@*"));
    // The view may be deleted or merely unloaded by now; either will do, so the pointer is tested
    // first.
    EXPECT_FALSE(view_ && platform::ui::isFormLoaded(view_));
    EXPECT_THAT(Sent(), SizeIs(1));
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(disconnects, 1);
}

TEST_F(fUser_SearchTest, ALostConnectionWhileAHitsMailboxesAreReadDisconnectsOnce) {
    fUser_Search& view = Open();
    modStartup::Preferences->setDisplaySearchCount(false);
    Search(QStringLiteral("joe@*"));
    Sent();
    // The console has not listed a.com's mailboxes yet: they are read before the hit opens.
    server.scriptReply("USERLIST", twtest::Reply::closeOnly());
    view.lvUsers()->item(QStringLiteral("joe@a.com"))->setSelected(true);
    ui.message("The connection to the server has been lost.");
    view.ViewSelected();
    // ViewSelected() may have closed the view, so the checks from here on go through view_ and
    // leave the reference alone.
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(disconnects, 1) << "the facade's disconnect only";
    EXPECT_FALSE(view_ && platform::ui::isFormLoaded(view_));
    EXPECT_THAT(Sent(), ElementsAre("USERLIST\ta.com\t*"));
}

TEST_F(fUser_SearchTest, TheActionsMenuAndTheListKeys) {
    fUser_Search& view = Open();
    EXPECT_EQ(view.windowTitle(), "Mailbox Search");
    // With an empty list there is no hit to act on, so Properties and its separator are hidden.
    view.UpdateActionMenu();
    EXPECT_FALSE(Visible("mnuActSearch_Properties"));
    EXPECT_FALSE(Visible("mnuActSearch_Sep2"));
    modStartup::Preferences->setDisplaySearchCount(false);
    Search(QStringLiteral("*@*"));
    Sent();

    // The context-menu key does not bring the menu up to date; the right button does.
    ui.popup(QString());
    int key = platform::ui::vk::Apps;
    emit view.lvUsers()->keyDown(key, 0);
    // Still hidden although 4 hits are listed: the menu is as the update before the search left
    // it.
    EXPECT_FALSE(Visible("mnuActSearch_Properties"));
    ui.popup(QString());
    emit view.lvUsers()->mouseUp(platform::ui::button::Right, 0, QPoint(3, 3));
    EXPECT_TRUE(Visible("mnuActSearch_Properties"));
    EXPECT_TRUE(Visible("mnuActSearch_View"));

    // Delete does nothing here.
    int del = platform::ui::vk::Delete;
    emit view.lvUsers()->keyDown(del, 0);
    EXPECT_EQ(view.ListCount(), 4);
    EXPECT_THAT(Sent(), IsEmpty());
    EXPECT_TRUE(ui.done());
    view.Form_Activate();
    EXPECT_EQ(currentWindow, "fUser_Search");
}

TEST_F(fUser_SearchTest, EnterInTheSearchBoxStartsTheSearchAndInTheListOpensTheHit) {
    fUser_Search& view = Open();
    modStartup::Preferences->setDisplaySearchCount(false);
    view.txtSearch()->setText(QStringLiteral("j*@a*.com"));
    view.txtSearch()->setFocus();
    // Qt tells the main Return key from the Enter of the number pad, and both must start the
    // search.
    for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(view.txtSearch(), enter);
        EXPECT_THAT(Sent(), ElementsAre("USERLIST\ta*.com\tj*")) << enter;
        EXPECT_EQ(view.ListCount(), 1);
    }
    ui.message("Invalid search string.").icon(platform::ui::Icon::Exclamation);
    view.txtSearch()->setText(QStringLiteral("nobody"));
    QTest::keyClick(view.txtSearch(), Qt::Key_Return);
    EXPECT_THAT(Sent(), IsEmpty());

    // In the list Enter opens the hit, and starts no search.
    StandInWindows windows;
    // A valid pattern again: should Enter in the list also start a search, it would be sent and
    // the check below would find it.
    view.txtSearch()->setText(QStringLiteral("j*@a*.com"));
    view.lvUsers()->itemView()->setFocus();
    QTest::keyClick(view.lvUsers()->itemView(), Qt::Key_Return);
    EXPECT_THAT(windows.opened, ElementsAre("fUser_InfoStd"));
    // Not a check for silence, since opening the hit may fetch the domain's mailboxes first.
    EXPECT_THAT(Sent(), Not(Contains("USERLIST\ta*.com\tj*")));
    EXPECT_TRUE(ui.done());

    // The search dialog: Enter in its box is its OK.
    fUser_GoSearch dialog;
    dialog.txtSearch()->setText(QStringLiteral("a*@b*.com"));
    ui.modal("fUser_GoSearch", [&](QWidget*) {
        dialog.txtSearch()->setFocus();
        QTest::keyClick(dialog.txtSearch(), Qt::Key_Return);
        // Closes the dialog if Enter failed to, so that the test fails and does not hang.
        if (dialog.isVisible()) dialog.cmdCancel()->click();
    });
    QString chosen;
    EXPECT_TRUE(dialog.ChooseSearch(chosen));
    EXPECT_EQ(chosen, "a*@b*.com");
}

TEST_F(fUser_SearchTest, HidingTheDescriptionBarMovesTheSearchFrameUpToItsPlace) {
    fUser_Search& view = Open();
    const int frameTop = view.fraSearch()->y(), listTop = view.lvUsers()->y();
    view.setDescriptionBar(false);
    EXPECT_EQ(view.fraSearch()->y(), view.Banner()->y());
    // The list rises by as much as the frame: were the frame 50 below the banner's top, both would
    // move up 50.
    EXPECT_EQ(view.lvUsers()->y(), listTop - (frameTop - view.Banner()->y()));
    EXPECT_EQ(view.fraSearch()->frameShape(), QFrame::NoFrame);
    view.setDescriptionBar(true);
    EXPECT_EQ(view.fraSearch()->y(), frameTop);
    EXPECT_EQ(view.lvUsers()->y(), listTop);
    EXPECT_EQ(view.fraSearch()->frameShape(), QFrame::Box);
    view.resize(700, 400);
    // The frame keeps the same margin left and right, and the list reaches down to the window's
    // lower edge at 400.
    EXPECT_EQ(view.fraSearch()->width(), 700 - 2 * view.fraSearch()->x());
    EXPECT_EQ(view.lvUsers()->y() + view.lvUsers()->height(), 400);
}

} // namespace
