// The mailbox list view against the fake server: its rows are the server's accounts, it fetches
// only what it has not fetched, and a lost connection closes it without another word.
#include "MailboxFixture.h"
#include "Screenshot.h"
#include "StandInWindows.h"

#include "console/foundation/IViewWindow.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/fApp_Icons.h"
#include "console/foundation/modGeneral.h"
#include "console/mailboxes/fUser_List.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Keys.h"
#include "platform/ui/OleColor.h"
#include "tests/support/Pump.h"
#include "tests/support/fakeserver/ReplyCatalog.h"

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>

using namespace testing;
using platform::ui::Answer;

namespace {

// Drives a real list view through its public methods and signals while a scripted server answers,
// then compares rows, sent commands and message boxes with what is expected. A test prepares the
// server state, preferences or security mode, calls Open(), and calls RefreshList when it needs
// rows, because opening alone does not fill the list. Sent() gives the command lines since it was
// last called, so a call whose result is dropped marks a fresh start. Expected message boxes are
// registered through ui.message before the action that raises them. Keys() and ServerKeys() sort
// the same way, so view and server can be compared whatever the row order.
class fUser_ListTest : public MailboxFixture {
protected:
    // The view gets its size and is shown before the domain is set, so tests that measure geometry
    // start from 800 by 500. No rows are loaded here; a test that needs them calls RefreshList
    // itself.
    fUser_List& Open(const QString& domain = QStringLiteral("a.com")) {
        view_ = new fUser_List;
        view_->resize(800, 500);
        view_->show();
        view_->setDomain(domain);
        return *view_;
    }
    // The rows' keys, sorted.
    QStringList Keys() const {
        QStringList keys;
        for (int i = 0; i < view_->lvUsers()->count(); ++i)
            keys << view_->lvUsers()->item(i)->key();
        // Ignoring case here must match the sort in ServerKeys(), or two equal sets could come out
        // in different orders and compare unequal.
        keys.sort(Qt::CaseInsensitive);
        return keys;
    }
    // The server's accounts and custom mailboxes of a.com as the list keys them, sorted.
    QStringList ServerKeys() {
        // Account names go through ToListKey because the list does not key every mailbox by its
        // bare name: the mailbox 1x has the key {1x}, while joe stays joe.
        QStringList keys = State([](twtest::ServerState& s) {
            QStringList out;
            for (const auto& m : s.accounts.domain(QStringLiteral("a.com"))->mailboxes)
                out << modGeneral::ToListKey(m.name);
            return out;
        });
        // Custom mailboxes are no accounts but files under cmdaliases, so they are looked up
        // separately. Only sales.tab is checked; a test that adds another custom mailbox cannot
        // compare against this list as it stands.
        if (twtest::serverfiles::read(*stateRef(), QStringLiteral("\\cmdaliases\\a.com\\sales.tab")))
            keys << QStringLiteral(":sales");
        keys.sort(Qt::CaseInsensitive);
        return keys;
    }
    twtest::ServerState* stateRef() {
        twtest::ServerState* state = nullptr;
        server.withState([&](twtest::ServerState& s) { state = &s; });
        return state;
    }

    // A QPointer turns null when the view is destroyed, so a test can still ask about a view that
    // closed itself, which a plain reference would not allow.
    QPointer<fUser_List> view_;
};

TEST_F(fUser_ListTest, RowsAreTheServersAccountsAndASecondFillFetchesNothing) {
    fUser_List& view = Open();
    // Nothing is held for the domain yet, so even an unforced refresh asks for both the accounts
    // and the alias files.
    view.RefreshList(false);
    EXPECT_THAT(Sent(),
                ElementsAre("USERLIST\ta.com\t*", "\"FILELIST\"\t\"\\cmdaliases\\a.com\"\t\"*.tab\""));

    // Each row reads as key, first column, tag, then the remaining columns: name, size, password
    // and type. The tag's letter gives the kind of mailbox and its minus says that no extra
    // information is shown yet. Order follows the visible name and not the key, which is why
    // :sales stands between joe and team.
    EXPECT_THAT(Rows(*view.lvUsers()),
                ElementsAre("{1x}|1x|U-|||pw2|Standard Mailbox", "joe|joe|U-|||pw1|Standard Mailbox",
                            ":sales|sales|C-|||N/A|Custom Mailbox", "team|team|M-|||pw3|Mailing List"));
    EXPECT_EQ(Keys(), ServerKeys());
    EXPECT_EQ(view.lvUsers()->item(0)->icon(), modGeneral::IconIndex(QStringLiteral("MAILBOX")));
    EXPECT_EQ(view.lvUsers()->item(2)->icon(), modGeneral::IconIndex(QStringLiteral("CUSTOMMAILBOX")));
    EXPECT_EQ(view.lvUsers()->item(3)->icon(), modGeneral::IconIndex(QStringLiteral("MAILINGLIST")));
    EXPECT_TRUE(view.lvUsers()->item(0)->isSelected());
    EXPECT_EQ(view.SecurityContext(), Security::Unlocked);
    EXPECT_EQ(view.ListCount(), 4);
    twtest::saveScreenshot(&view, ViewWindow::Mailboxes);

    view.RefreshList(false);
    EXPECT_THAT(Sent(), IsEmpty());
    EXPECT_EQ(view.ListCount(), 4);
    // A forced refresh sends both commands again. The count staying at 4 shows that the rows are
    // replaced and not appended to the old ones.
    view.RefreshList(true);
    EXPECT_EQ(Sent().size(), 2u);
    EXPECT_EQ(view.ListCount(), 4);
}

TEST_F(fUser_ListTest, PasswordsAreMaskedUnlessUnlockedAndTheLockedFilterHidesRows) {
    // Only the unlocked mode shows passwords. In the other two a custom mailbox is masked as well,
    // although it has no password, so its N/A does not show through.
    const struct {
        qint32 mode;
        const char* mailbox;
        const char* custom;
    } modes[] = {{Security::Unlocked, "pw1", "N/A"},
                 {Security::Locked, "************", "************"},
                 {Security::NotConfigured, "************", "************"}};
    fUser_List& view = Open();
    // The same view is refilled under each mode, which shows that masking follows the mode at the
    // time of the refresh and not the one the view was opened with.
    for (const auto& m : modes) {
        security->setMode(m.mode);
        view.RefreshList(false);
        ASSERT_EQ(view.ListCount(), 4);
        EXPECT_EQ(view.lvUsers()->item(QStringLiteral("joe"))->text(3), m.mailbox) << m.mode;
        EXPECT_EQ(view.lvUsers()->item(QStringLiteral(":sales"))->text(3), m.custom) << m.mode;
        EXPECT_EQ(view.SecurityContext(), m.mode);
    }

    // Filters by password and by name, custom mailboxes included; only while locked.
    security->setMode(Security::NotConfigured);
    // The second argument chooses what the entry matches: 2 a password, 1 a name. The entry pw2
    // hits the mailbox 1x, and the other two hit team and sales by name, so joe is the one row
    // left once the mode is locked.
    security->Add(QStringLiteral("pw2"), 2);
    security->Add(QStringLiteral("team"), 1);
    security->Add(QStringLiteral("sales"), 1);
    view.RefreshList(false);
    // With security not configured the entries are present but hide nothing, although passwords
    // are masked in this mode too.
    EXPECT_EQ(view.ListCount(), 4);
    security->setMode(Security::Locked);
    view.RefreshList(false);
    EXPECT_EQ(Keys(), QStringList{"joe"});
}

TEST_F(fUser_ListTest, ExtraInformationFillsNameAndSizeAndGreysDisabledMailboxes) {
    // The values cover the separate cases: joe has a size of 0 and may not receive, 1x has a real
    // limit of 250, and team is a mailing list with POP switched off and no size variable at all.
    SetVariable("a.com", "joe", "RealName", "Joe Bloggs");
    SetVariable("a.com", "joe", "MaxMBSize", "0");
    SetVariable("a.com", "joe", "ReceiveEnable", "0");
    SetVariable("a.com", "1x", "MaxMBSize", "250");
    SetVariable("a.com", "team", "PopEnable", "0");
    SetVariable("a.com", "team", "RealName", "The team");
    RemoveVariable("a.com", "team", "MaxMBSize");
    // The preference has to be on before the refresh, since the fill itself then runs the extra
    // pass over the rows.
    modStartup::Preferences->setDisplayExtraMailbox(true);
    fUser_List& view = Open();
    view.RefreshList(false);

    const auto sent = Sent();
    EXPECT_THAT(sent, Contains("USERVARS\ta.com\tjoe"));
    EXPECT_THAT(sent, Contains("USERVARS\ta.com\tteam"));
    EXPECT_THAT(sent, Contains("USERVARS\ta.com\t1x"));
    // Five lines are the two list commands plus one USERVARS for each of the three accounts. The
    // custom mailbox has no account variables, so nothing is asked for it.
    EXPECT_EQ(sent.size(), 5u);
    // The plus in the tag marks rows whose extra information is shown. A size of 0 and a missing
    // size both read Unlimited, 250 is shown as it is, and the custom mailbox gets N/A in name and
    // size yet still counts as filled.
    EXPECT_THAT(Rows(*view.lvUsers()), ElementsAre("{1x}|1x|U+||250|pw2|Standard Mailbox",
                                                   "joe|joe|U+|Joe Bloggs|Unlimited|pw1|Standard Mailbox",
                                                   ":sales|sales|C+|N/A|N/A|N/A|Custom Mailbox",
                                                   "team|team|M+|The team|Unlimited|pw3|Mailing List"));
    const QColor grey = platform::ui::toQColor(platform::ui::syscolor::GrayText);
    EXPECT_EQ(view.lvUsers()->item(QStringLiteral("joe"))->foreColor(), grey);
    EXPECT_EQ(view.lvUsers()->item(QStringLiteral("joe"))->icon(), modGeneral::IconIndex("MAILBOXDISABLED"));
    EXPECT_NE(view.lvUsers()->item(QStringLiteral("team"))->foreColor(), grey) << "a list is never disabled";
    EXPECT_EQ(view.lvUsers()->item(QStringLiteral("team"))->icon(), modGeneral::IconIndex("MAILINGLIST"));
    // The waiting window covered the fill and is gone.
    ASSERT_TRUE(longTask);
    EXPECT_EQ(longTask->caption, "Loading Mailbox List");
    EXPECT_EQ(longTask->task, "Please wait, this may take several moments...");
    EXPECT_TRUE(longTask->cancelShown);
    // The window is put on top once and released once, in that order. It is unloaded afterwards,
    // but the object is still there, so its caption and log can be read.
    EXPECT_THAT(longTask->onTopLog, ElementsAre(true, false));
    EXPECT_FALSE(platform::ui::isFormLoaded(longTask));
    twtest::saveScreenshot(&view, QStringLiteral("fUser_List.extra"));

    // Filled again from what is held: the variables are not asked again.
    view.RefreshList(false);
    EXPECT_THAT(Sent(), IsEmpty());
}

TEST_F(fUser_ListTest, ASizeOfNothingIsUnlimitedOnlyAfterVersion120) {
    SetVariable("a.com", "joe", "MaxMBSize", "0");
    // The edition is changed before connecting again, so the new connection reports it; 1.20
    // becomes the number 120. The domain list is then read again, because a refresh looks for its
    // domain among those already held.
    server.setEdition(QStringLiteral("1.20"));
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_EQ(ServerConnection::Current().Server()->ServerVersionNumeric(), 120);
    ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
    fUser_List& view = Open();
    view.RefreshList(false);
    // The extra information is requested for this one row, so the preference can stay untouched.
    // At version 120 a size of 0 is shown as 0, where the default edition gives Unlimited.
    ASSERT_TRUE(view.ShowExtra(QStringLiteral("joe"), true));
    EXPECT_EQ(view.lvUsers()->item(QStringLiteral("joe"))->text(2), "0");
}

TEST_F(fUser_ListTest, AFailedVariableFetchStopsTheExtraPassButTheRowsAreSortedAndSelected) {
    modStartup::Preferences->setDisplayExtraMailbox(true);
    // The refusal is scripted for USERVARS alone, so the two list commands still succeed and the
    // rows exist before the extra pass fails.
    server.scriptReply("USERVARS", twtest::Reply::text("-00012 User not found\r\n"));
    ui.message(_);
    fUser_List& view = Open();
    view.RefreshList(false);
    // A minus on every tag, the custom mailbox included, means no row was marked as filled. A
    // later pass can therefore still tell that the information is owing.
    for (int i = 0; i < view.ListCount(); ++i)
        EXPECT_TRUE(view.lvUsers()->item(i)->tag().endsWith(u'-')) << i;
    EXPECT_EQ(view.lvUsers()->item(0)->key(), "{1x}");
    EXPECT_TRUE(view.lvUsers()->item(0)->isSelected());
    EXPECT_FALSE(platform::ui::isFormLoaded(longTask));
}

TEST_F(fUser_ListTest, AMissingDomainIsToldAndLeavesTheListEmpty) {
    // Opening on an unknown domain raises no message; the refresh does. It sends nothing either,
    // so the answer comes from the domain list already held.
    fUser_List& view = Open(QStringLiteral("gone.com"));
    ui.message("The domain gone.com no longer exists on the server.");
    view.RefreshList(false);
    EXPECT_EQ(view.ListCount(), 0);
    EXPECT_THAT(Sent(), IsEmpty());
}

TEST_F(fUser_ListTest, ARefreshWhileBusyLeavesTheRowsButTakesAwayWhatALockHides) {
    fUser_List& view = Open();
    security->setMode(Security::Unlocked);
    security->Add(QStringLiteral("pw2"), 2);
    security->Add(QStringLiteral("sales"), 1);
    view.RefreshList(false);
    ASSERT_EQ(view.ListCount(), 4);

    // Busy (a load of these rows may be under way): a refresh never empties the list. Under the
    // same mode the rows stay as they are; locked meanwhile, what the lock hides goes and the
    // passwords are masked. The mode is not taken as filled, so the options fill again.
    ServerConnection::Current().ShowWork(QStringLiteral("Working..."));
    view.RefreshList(false);
    EXPECT_EQ(view.ListCount(), 4);
    EXPECT_EQ(view.lvUsers()->item(QStringLiteral("joe"))->text(3), "pw1");
    security->setMode(Security::Locked);
    view.RefreshList(false);
    // The entry pw2 removes 1x by its password and the entry sales removes the custom mailbox,
    // which leaves joe and team.
    EXPECT_EQ(Keys(), (QStringList{"joe", "team"}));
    EXPECT_EQ(view.lvUsers()->item(QStringLiteral("joe"))->text(3), "************");
    // The context still names the mode of the last full fill. Were it set to Locked here, the view
    // would look up to date although it had only been trimmed.
    EXPECT_EQ(view.SecurityContext(), Security::Unlocked);
    ServerConnection::Current().ShowIdle();
    view.RefreshList(false);
    EXPECT_EQ(view.SecurityContext(), Security::Locked);
    EXPECT_EQ(Keys(), (QStringList{"joe", "team"}));
}

TEST_F(fUser_ListTest, DeleteRemovesTheAccountOnTheServerAndItsRow) {
    fUser_List& view = Open();
    view.RefreshList(false);
    Sent();
    const auto question = [](const char* name) {
        return QStringLiteral("WARNING!  You are about to permanently delete the mailbox '%1@a.com'.  Do you "
                              "wish to continue?")
            .arg(QLatin1String(name));
    };

    view.lvUsers()->item(QStringLiteral("joe"))->setSelected(true);
    ui.message(uiseam::text(question("joe")), Answer::Yes)
        .buttons(platform::ui::Buttons::YesNo)
        .icon(platform::ui::Icon::None);
    ui.message("Mailbox successfully removed.");
    view.DeleteSelected();
    // One command is enough: the row goes without the list being read again, and comparing with
    // the server's keys shows both sides agree.
    EXPECT_THAT(Sent(), ElementsAre("USERDEL\ta.com\tjoe"));
    EXPECT_EQ(Keys(), ServerKeys());

    view.lvUsers()->item(QStringLiteral(":sales"))->setSelected(true);
    ui.message(uiseam::text(question("sales")), Answer::Yes);
    ui.message("Mailbox successfully removed.");
    view.DeleteSelected();
    const auto sent = Sent();
    ASSERT_FALSE(sent.empty());
    // A custom mailbox is deleted through its alias file and not with USERDEL. Only the start of
    // the first line is compared, so the test does not depend on what follows the path.
    EXPECT_THAT(sent.front(), StartsWith("CFGFILESET\t\\cmdaliases\\a.com\\sales.tab"));
    EXPECT_EQ(Keys(), ServerKeys());
    EXPECT_FALSE(view.lvUsers()->contains(QStringLiteral(":sales")));

    // No: nothing sent. A refusal: the row and the account stay.
    view.lvUsers()->item(QStringLiteral("team"))->setSelected(true);
    ui.message(uiseam::text(question("team")), Answer::No);
    view.DeleteSelected();
    EXPECT_THAT(Sent(), IsEmpty());
    // The scripted refusal answers in place of the real command, so the account stays on the
    // server and the row must stay with it.
    server.scriptReply("USERDEL",
                       twtest::Reply::text(twtest::knownReply(twtest::Known::BadSyntax, server.edition())));
    ui.message(uiseam::text(question("team")), Answer::Yes);
    ui.message("The server did not understand the command.");
    view.DeleteSelected();
    EXPECT_TRUE(view.lvUsers()->contains(QStringLiteral("team")));
    EXPECT_EQ(Keys(), ServerKeys());
}

// A custom mailbox named at length: the list keeps its other columns in view, and the delete
// question shows the address whole, over several lines, in a box that fits the screen.
TEST_F(fUser_ListTest, ALongCustomMailboxLeavesTheColumnsAndItsDeleteQuestionOnTheScreen) {
    const QString alias = QString(200, u's');
    server.withState([&](twtest::ServerState& s) {
        twtest::serverfiles::write(s, "\\cmdaliases\\a.com\\" + alias + ".tab", "\"mailbox\"\n");
    });
    fUser_List& view = Open();
    view.setListStyle(int(platform::comctl::ListStyle::Details));
    view.RefreshList(false);
    // Column widths are read only after some event passes, so that pending layout work has been
    // done before the header is measured.
    twtest::PumpPasses(3);
    ASSERT_TRUE(view.lvUsers()->contains(":" + alias));
    auto* tree = qobject_cast<QTreeView*>(view.lvUsers()->itemView());
    ASSERT_TRUE(tree);
    const QHeaderView* header = tree->header();
    const int last = view.lvUsers()->columnCount() - 1;
    // The right edge of the last column must lie within the viewport, so no column needs scrolling
    // to be seen; the first column gives up width for this.
    EXPECT_LE(header->sectionPosition(last) + header->sectionSize(last), tree->viewport()->width());
    EXPECT_TRUE(view.lvUsers()->column(0)->shortened());
    twtest::saveScreenshot(&view, "fUser_List.long-name");

    view.lvUsers()->item(":" + alias)->setSelected(true);
    Sent();
    const QString question = "WARNING!  You are about to permanently delete the mailbox '" + alias +
                             "@a.com'.  Do you wish to continue?";
    // The checks run while the box is on screen, when its geometry is real. The answer No
    // afterwards keeps the mailbox, so the row must still be there and nothing is sent.
    ui.message(uiseam::text(question), Answer::No).onScreen([](QWidget* box) {
        const QRect screen = box->screen()->availableGeometry();
        EXPECT_LE(box->frameGeometry().width(), screen.width());
        EXPECT_TRUE(screen.contains(box->frameGeometry()));
        // Each button's position is mapped into the box's own coordinates first, because a button
        // may sit inside a nested widget.
        for (QPushButton* button : box->findChildren<QPushButton*>())
            EXPECT_TRUE(box->rect().contains(QRect(button->mapTo(box, QPoint()), button->size())));
        twtest::saveScreenshot(box, "fUser_List.delete-long-name");
    });
    view.DeleteSelected();
    EXPECT_THAT(Sent(), IsEmpty());
    EXPECT_TRUE(view.lvUsers()->contains(":" + alias));
}

TEST_F(fUser_ListTest, TheBarOfALongDomainEndsInAnEllipsisAndShowsTheWholeLineAsItsTooltip) {
    // The name is 262 characters long, too wide for either label at 800 pixels. It need not exist
    // on the server, as the list is never refreshed here.
    const QString domain = QString(250, u'a') + QStringLiteral(".example.com");
    const struct {
        const char* label;
        QString whole;
    } lines[] = {{"lblCaption", QStringLiteral("A") + domain.mid(1) + QStringLiteral(" Mailbox List")},
                 {"lblDescription",
                  QStringLiteral("This is a list of all mailboxes underneath the domain ") + domain}};
    fUser_List& view = Open(domain);
    for (const auto& line : lines) {
        SCOPED_TRACE(line.label);
        auto* label = view.findChild<QLabel*>(QLatin1String(line.label));
        ASSERT_TRUE(label);
        // The shortened text must fit by the label's own font metrics; ending in an ellipsis alone
        // would not prove that it is not clipped.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
        EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
        EXPECT_EQ(label->toolTip(), line.whole);
    }
    twtest::saveScreenshot(&view, "fUser_List.long-domain");
    // A name that fits shows whole, without a tooltip.
    view.setDomain(QStringLiteral("a.com"));
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("lblDescription"))->text(),
              QStringLiteral("This is a list of all mailboxes underneath the domain a.com"));
    EXPECT_TRUE(view.findChild<QLabel*>(QStringLiteral("lblDescription"))->toolTip().isEmpty());
}

TEST_F(fUser_ListTest, ALostConnectionClosesTheViewAndNothingMoreIsShownOrSent) {
    const QString lost = QStringLiteral("The connection to the server has been lost.");
    // Each case names the command on which the server hangs up, and the flags set up the path that
    // leads to it: the extra pass for USERVARS, a deletion for USERDEL, and an emptied domain for
    // DOMAINLIST.
    const struct {
        const char* command;
        bool extra;
        bool remove;
        bool emptied; // b.com's last mailbox removed meanwhile: the domain list is read again
    } cases[] = {{"USERLIST", false, false, false},
                 {"FILELIST", false, false, false},
                 {"USERVARS", true, false, false},
                 {"USERDEL", false, true, false},
                 {"DOMAINLIST", false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Every round connects and reads the domain list anew, since the round before ended with
        // its connection lost.
        ASSERT_NO_FATAL_FAILURE(Connect());
        ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
        ServerConnection::Current().setIdleText(QStringLiteral("Connected."));
        ServerConnection::Current().ShowIdle();
        modStartup::Preferences->setDisplayExtraMailbox(c.extra);
        fUser_List& view = Open(c.emptied ? QStringLiteral("b.com") : QStringLiteral("a.com"));
        // The mailbox goes after the domain list was read, so the client still believes b.com has
        // one. The forced refresh finds it empty, and that is what makes it read the domain list
        // again.
        if (c.emptied)
            server.withState([](twtest::ServerState& s) { s.accounts.domain("b.com")->mailboxes.clear(); });
        // The list must be filled and joe selected before the hang-up is scripted and the journal
        // cleared, so that the preparation neither fails nor appears among the lines checked
        // below.
        if (c.remove) {
            view.RefreshList(false);
            view.lvUsers()->item(QStringLiteral("joe"))->setSelected(true);
            ui.message(HasSubstr("permanently delete"), Answer::Yes);
        }
        server.scriptReply(c.command, twtest::Reply::closeOnly());
        server.clearJournal();
        const int before = disconnects;
        // The server may have removed the mailbox before it closed: the loss warning says so.
        ui.message(uiseam::text(
            c.remove ? LostNotKnown(QStringLiteral("the removal of the mailbox joe@a.com")) : lost));
        if (c.remove)
            view.DeleteSelected();
        else
            view.RefreshList(true);
        // The check goes through view_ and not the reference, because the view may already be
        // destroyed by now.
        EXPECT_FALSE(view_ && platform::ui::isFormLoaded(view_)) << "the view is closed";
        EXPECT_EQ(disconnects - before, 1) << "the facade's disconnect only";
        const auto sent = Sent();
        ASSERT_FALSE(sent.empty());
        // The command that met the loss must be the last line sent. For USERVARS, for example, the
        // two list commands come before it and no further mailbox is asked about.
        EXPECT_THAT(sent.back(), HasSubstr(c.command)) << "nothing after the line that met the loss";
        EXPECT_FALSE(longTask && platform::ui::isFormLoaded(longTask));
        EXPECT_TRUE(ui.done());
        server.dropConnections();
    }
}

TEST_F(fUser_ListTest, DomainNamesTheWindowWithoutKeyBraces) {
    const struct {
        const char* domain;
        const char* caption;
        const char* banner;
        const char* description;
    } rows[] = {
        {"sales.example", "sales.example", "Sales.example Mailbox List",
         "This is a list of all mailboxes underneath the domain sales.example"},
        {"{1abc.com}", "1abc.com", "1abc.com Mailbox List",
         "This is a list of all mailboxes underneath the domain 1abc.com"},
        {"Big.COM", "Big.COM", "Big.com Mailbox List",
         "This is a list of all mailboxes underneath the domain big.com"},
    };
    fUser_List& view = Open();
    view.RefreshList(false);
    for (const auto& r : rows) {
        view.setDomain(QString::fromLatin1(r.domain));
        EXPECT_EQ(view.Domain(), r.domain);
        EXPECT_EQ(view.windowTitle(), r.caption);
        EXPECT_EQ(view.lblCaption()->text(), r.banner);
        EXPECT_EQ(view.lblDescription()->text(), r.description);
        // Changing the domain empties the list at once, so rows of the old domain never stand
        // under the new name.
        EXPECT_EQ(view.ListCount(), 0);
    }
    // These two lines come from the refresh before the loop; setting a domain sends nothing by
    // itself.
    EXPECT_THAT(Sent(), SizeIs(2));
}

TEST_F(fUser_ListTest, TheActionsMenuFollowsTheSelectedRow) {
    fUser_List& view = Open();
    const char* rowItems[] = {"mnuActMbx_Sep2", "mnuActMbx_ShowExtra", "mnuActMbx_Delete", "mnuActMbx_Sep4",
                              "mnuActMbx_Properties"};
    // With no rows there is no selection, so the items that act on a row are hidden along with
    // their separators.
    view.UpdateActionMenu();
    for (const char* key : rowItems)
        EXPECT_FALSE(Visible(key)) << key;

    view.RefreshList(false);
    view.UpdateActionMenu();
    for (const char* key : rowItems)
        EXPECT_TRUE(Visible(key)) << key;
    EXPECT_TRUE(Enabled("mnuActMbx_ShowExtra"));
    // The key is that of the row the fill selected, so the menu, which looks at the selected row,
    // must now offer no further extra information.
    ASSERT_TRUE(view.ShowExtra(QStringLiteral("{1x}"), true));
    view.UpdateActionMenu();
    EXPECT_FALSE(Enabled("mnuActMbx_ShowExtra")) << "extra information already shown";

    ExpectTheActionsMenuPopsUp(view, QStringLiteral("mnuActMbx_"));
}

TEST_F(fUser_ListTest, HidingTheDescriptionBarGivesItsPlaceToTheList) {
    fUser_List& view = Open();
    const int listTop = view.lvUsers()->y();
    ASSERT_TRUE(view.DescriptionBar());
    view.setDescriptionBar(false);
    EXPECT_FALSE(view.DescriptionBar());
    // Without the bar the list starts where the banner stood and still reaches the bottom of the
    // window, so no gap is left.
    EXPECT_EQ(view.lvUsers()->y(), view.Banner()->y());
    EXPECT_EQ(view.lvUsers()->height(), view.height() - view.lvUsers()->y());
    view.setDescriptionBar(true);
    EXPECT_EQ(view.lvUsers()->y(), listTop);
    view.resize(640, 300);
    EXPECT_EQ(view.Banner()->width(), 640);
    EXPECT_EQ(view.lvUsers()->width(), 640 - view.lvUsers()->x());
    EXPECT_EQ(view.lvUsers()->y() + view.lvUsers()->height(), 300);
}

TEST_F(fUser_ListTest, ARowThatItsPropertyWindowChangedKeepsItsSortedPlace) {
    StandInWindows windows;
    windows.viewUser = [](const QString&, const QString&) { return true; };
    fUser_List& view = Open();
    view.RefreshList(false);
    const auto names = [&] {
        QStringList out;
        for (int i = 0; i < view.lvUsers()->count(); ++i)
            out << view.lvUsers()->item(i)->text(0);
        return out;
    };
    ASSERT_THAT(names(), ElementsAre("1x", "joe", "sales", "team"));
    for (const char* opened : {"joe", "{1x}"}) {
        view.lvUsers()->item(QLatin1String(opened))->setSelected(true);
        view.ViewSelected();
        EXPECT_THAT(names(), ElementsAre("1x", "joe", "sales", "team")) << opened;
        EXPECT_TRUE(view.lvUsers()->item(QLatin1String(opened))->isSelected()) << opened;
    }
    // Descending by the Mailbox column: the mailing list edited stays first.
    emit view.lvUsers()->columnClick(0);
    ASSERT_THAT(names(), ElementsAre("team", "sales", "joe", "1x"));
    view.lvUsers()->item(QStringLiteral("team"))->setSelected(true);
    view.ViewSelected();
    EXPECT_THAT(names(), ElementsAre("team", "sales", "joe", "1x"));
}

TEST_F(fUser_ListTest, OpeningARowHandsOverToItsPropertyWindowAndShowsWhatItChanged) {
    StandInWindows windows;
    server.withState([](twtest::ServerState& s) {
        s.accounts.addMailbox(QStringLiteral("a.com"), QStringLiteral("Ann"), QStringLiteral("pw"));
    });
    fUser_List& view = Open();
    view.RefreshList(false);

    // A name stored with capitals is shown and opened in lower case.
    QString openedAs;
    windows.viewUser = [&](const QString& name, const QString&) {
        openedAs = name;
        return false;
    };
    view.lvUsers()->item(QStringLiteral("Ann"))->setSelected(true);
    // The key keeps the stored spelling Ann while the first column shows ann, so rows are looked
    // up by the stored name and not by what is displayed.
    EXPECT_EQ(view.lvUsers()->item(QStringLiteral("Ann"))->text(0), "ann");
    view.ViewSelected();
    EXPECT_EQ(openedAs, "ann");
    // The log is cleared so that the later check counts only the three windows opened from here
    // on.
    windows.opened.clear();

    // The property window changed the password: the row shows the server object's.
    windows.viewUser = [&](const QString& name, const QString& domain) {
        EXPECT_EQ(domain, "a.com");
        // The change is made on the client's own server object, with no refresh of the list, so
        // the row can only show it by reading that object again after the window closes.
        ServerConnection::Current().Server()->Domains()->Item(domain)->Users()->Item(name)->Password("new");
        return true;
    };
    view.lvUsers()->item(QStringLiteral("{1x}"))->setSelected(true);
    int enter = platform::ui::vk::Return;
    emit view.lvUsers()->keyDown(enter, 0);
    EXPECT_EQ(view.lvUsers()->item(QStringLiteral("{1x}"))->text(3), "new");
    EXPECT_TRUE(view.lvUsers()->item(QStringLiteral("{1x}"))->isSelected());

    view.lvUsers()->item(QStringLiteral("team"))->setSelected(true);
    emit view.lvUsers()->dblClick();

    // A custom mailbox that the window removed loses its row; one that stays keeps it.
    windows.editCustom = [&] {
        server.withState([](twtest::ServerState& s) {
            twtest::serverfiles::remove(s, QStringLiteral("\\cmdaliases\\a.com\\sales.tab"));
        });
        // Removing the file changes only the server. The alias list has to be read again before
        // the window returns, or the client would still hold sales and the row would stay.
        EXPECT_EQ(ServerConnection::Current().Operations()->CmdAliasList(QStringLiteral("a.com")),
                  ServerResult::Done);
        return true;
    };
    view.lvUsers()->item(QStringLiteral(":sales"))->setSelected(true);
    view.ViewSelected();
    EXPECT_FALSE(view.lvUsers()->contains(QStringLiteral(":sales")));
    // The three ways of opening appear in order: the Enter key on 1x, a double click on team, and
    // a direct call for the custom mailbox. Each kind of row leads to its own window.
    EXPECT_THAT(windows.opened, ElementsAre("fUser_InfoStd", "fUser_InfoML", "fUser_Custom"));
    EXPECT_EQ(platform::ui::loadedForm("fUser_InfoStd"), nullptr) << "the property window is unloaded";

    // A mailbox that went meanwhile is not added again.
    windows.viewUser = [&](const QString&, const QString&) {
        QString joe = QStringLiteral("joe");
        EXPECT_EQ(ServerConnection::Current().Operations()->UserDelete(QStringLiteral("a.com"), joe),
                  ServerResult::Done);
        return true;
    };
    view.lvUsers()->item(QStringLiteral("joe"))->setSelected(true);
    view.ViewSelected();
    EXPECT_FALSE(view.lvUsers()->contains(QStringLiteral("joe")));
}

} // namespace
