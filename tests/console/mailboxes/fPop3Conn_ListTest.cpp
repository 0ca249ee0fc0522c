// The POP3 connector view against the fake server: its rows are the server's connectors under
// the server object's keys, deleting goes connector by connector and stops at a lost
// connection, and a row whose connector is gone is fetched again rather than opened.
#include "Pop3ConnFixture.h"
#include "Screenshot.h"

#include "console/foundation/IViewWindow.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/mailboxes/fPop3Conn_Info.h"
#include "platform/ui/Keys.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

using namespace testing;
using platform::ui::Answer;
using twtest::FakePop3Link;

namespace {

// Fields run local domain, local user, server, external user, password, options and enabled flag.
// The first character of the local domain decides the kind shown in the rows: "@" is a forwarder,
// "?" redistributes and "&" appends.
const FakePop3Link kForward{"@x.com", "joe", "pop.y.com", "u", "pw", "APOP,STLS,Leave", true};
const FakePop3Link kRedistribute{"?t.com,a.com,b.com", "ann", "pop.z.com:995", "ann", "pw", "CLR", true};
const FakePop3Link kAppend{"&.relay.net,a.com", "1u", "pop.w.com", "1u", "pw", "FAPOP", true};

// A key joins local user, local domain, server and external user with colons, so a server with a
// port adds one more colon, as in "pop.z.com:995". The key that begins with a digit is held in
// braces; the two that begin and end with a letter are not.
const QString kForwardKey = QStringLiteral("joe:@x.com:pop.y.com:u");
const QString kRedistributeKey = QStringLiteral("ann:?t.com,a.com,b.com:pop.z.com:995:ann");
const QString kAppendKey = QStringLiteral("{1u:&.relay.net,a.com:pop.w.com:1u}");

const QString kLost = QStringLiteral("The connection to the server has been lost.");
const QString kQuestion = QStringLiteral("Are you sure you want to delete the selected POP3 connector(s)?");

// Select() and Keys() work on view_, so a test must have called OpenView() or Filled() before it
// uses them.
class fPop3Conn_ListTest : public Pop3ConnFixture {
protected:
    void SetUp() override {
        Pop3ConnFixture::SetUp();
        // The fake server's list already begins with the mailbox's own link at index 0. These
        // follow it in this order, so the forwarder is index 1 and the append connector is the
        // last; tests that change the list by position rely on that.
        for (const FakePop3Link& c : {kForward, kRedistribute, kAppend})
            Store(c);
        SwitchOff(kRedistribute);
    }

    void SwitchOff(const FakePop3Link& c) {
        server.withState([&](twtest::ServerState& s) {
            twtest::serverfiles::write(
                s, QStringLiteral("\\pop3links\\%1@%2.disabled").arg(c.externalUser, c.externalDomain),
                QByteArray());
        });
    }

    // The view filled from the server, the journal cleared.
    fPop3Conn_List& Filled() {
        fPop3Conn_List& view = OpenView();
        view.RefreshList(false);
        Lines();
        return view;
    }

    // Sets the state of every row, not just the named ones, so an earlier selection does not
    // linger and an empty list clears it.
    void Select(const QStringList& keys) {
        platform::comctl::ListView* list = view_->lvConnectors();
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(keys.contains(list->item(i)->key()));
    }

    // Keys come in display order, so a comparison with ElementsAre checks the sorting as well as
    // the content.
    QStringList Keys() const {
        QStringList keys;
        for (int i = 0; i < view_->lvConnectors()->count(); ++i)
            keys << view_->lvConnectors()->item(i)->key();
        return keys;
    }
};

TEST_F(fPop3Conn_ListTest, RowsAreTheServersConnectorsUnderTheServerObjectsKeys) {
    fPop3Conn_List& view = OpenView();
    view.RefreshList(false);
    EXPECT_THAT(Lines(), ElementsAre("POPLNKLIST\t\t"));

    // Sorted by server; the mailbox's own link is no connector.
    EXPECT_THAT(Rows(*view.lvConnectors()),
                ElementsAre(kAppendKey + "|pop.w.com||1u|Append|Yes",
                            kForwardKey + "|pop.y.com||u|Forward|Yes",
                            kRedistributeKey + "|pop.z.com:995||ann|Redistribute|No"));
    for (const QString& key : Keys()) {
        // Exists gets a copy, because the comparison below has to notice if the call rewrote the
        // key it was handed. Equality shows that a row key can be used for a lookup as it stands.
        QString held = key;
        EXPECT_TRUE(ServerConnection::Current().Server()->POP3Connectors()->Exists(held))
            << key.toStdString();
        EXPECT_EQ(held, key) << "already in the server object's key form";
        EXPECT_EQ(view.lvConnectors()->item(key)->icon(),
                  modGeneral::IconIndex(QStringLiteral("POP3CONNECTOR")));
    }
    EXPECT_TRUE(view.lvConnectors()->item(0)->isSelected());
    EXPECT_EQ(view.ListCount(), 3);
    EXPECT_EQ(view.lvConnectors()->objectName(), "lvConnectors");
    EXPECT_EQ(view.windowTitle(), "POP3 Connectors");
    EXPECT_EQ(view.lblDescription()->text(),
              "Connectors allow you to link one or more mail servers together through POP3 accounts.");
    twtest::saveScreenshot(&view, ViewWindow::Pop3Connectors);

    // Filled again from what is held, until the server is asked for.
    view.RefreshList(false);
    EXPECT_THAT(Lines(), IsEmpty());
    EXPECT_EQ(view.ListCount(), 3);
    // The append connector was stored last but is shown first, as pop.w.com sorts before pop.y.com
    // and pop.z.com. The row that goes is therefore the top one, and it goes only after a refresh
    // with true.
    server.withState([](twtest::ServerState& s) { s.accounts.pop3Links.removeLast(); });
    view.RefreshList(true);
    EXPECT_THAT(Lines(), ElementsAre("POPLNKLIST\t\t"));
    EXPECT_THAT(Keys(), ElementsAre(kForwardKey, kRedistributeKey));
}

TEST_F(fPop3Conn_ListTest, ARefusedListingKeepsTheRowsAndABusyConsoleFetchesNothing) {
    fPop3Conn_List& view = Filled();
    // The last row is selected beforehand, so that finding the first one selected at the end
    // proves the selection was set anew and not merely left alone.
    Select({kRedistributeKey});

    // Retry asks again; Abort keeps the rows as they were, sorted, the first one selected.
    const auto unexpected = twtest::Reply::text("-00099 Something odd\r\n");
    // Two replies are queued because Retry sends the command a second time: the first is answered
    // with Retry, the second with Abort, which gives the two journal lines expected below.
    server.scriptReply("POPLNKLIST", unexpected);
    server.scriptReply("POPLNKLIST", unexpected);
    ui.message(HasSubstr("unknown or unexpected response"), Answer::Retry);
    ui.message(HasSubstr("unknown or unexpected response"), Answer::Abort);
    view.RefreshList(true);
    EXPECT_THAT(Lines(), ElementsAre("POPLNKLIST\t\t", "POPLNKLIST\t\t"));
    EXPECT_THAT(Keys(), ElementsAre(kAppendKey, kForwardKey, kRedistributeKey));
    EXPECT_TRUE(view.lvConnectors()->item(0)->isSelected());
    EXPECT_TRUE(ui.done());

    ServerConnection::Current().ShowWork(QStringLiteral("Working..."));
    // The rows are emptied first so that both effects would show: a fetch would appear in the
    // journal, and a refill from the held connectors would bring the count back to 3.
    view.lvConnectors()->clear();
    view.RefreshList(true);
    EXPECT_THAT(Lines(), IsEmpty());
    EXPECT_EQ(view.ListCount(), 0) << "left untouched";
}

// What stays after a refusal is the connector on the server. Its row is removed from the view like
// those of the deleted ones.
TEST_F(fPop3Conn_ListTest, DeletingGoesKeyByKeyAndARefusedConnectorStays) {
    fPop3Conn_List& view = Filled();

    // Nothing selected: told so. No: nothing sent.
    Select({});
    // Boxes are scripted before the call that opens them, since DeleteSelected() needs the answer
    // before it can return. They are listed in the order in which they appear.
    ui.message(uiseam::text(QStringLiteral("There are no POP3 Connectors selected.")))
        .icon(platform::ui::Icon::Information);
    view.DeleteSelected();
    Select({kAppendKey});
    ui.message(uiseam::text(kQuestion), Answer::No)
        .buttons(platform::ui::Buttons::YesNo)
        .icon(platform::ui::Icon::None);
    view.DeleteSelected();
    EXPECT_THAT(Lines(), IsEmpty());

    // The server no longer knows the second row's connector (the forwarder) under the names the
    // console holds: it refuses that one, whose row goes as well, and the loop goes on with the
    // third.
    server.withState(
        [](twtest::ServerState& s) { s.accounts.pop3Links[1].externalUser = QStringLiteral("u2"); });
    // The whole deletion is driven by keys here: Ctrl+A selects the three rows and Delete starts
    // the same question that DeleteSelected() asked above.
    int ctrlA = 'A';
    emit view.lvConnectors()->keyDown(ctrlA, platform::ui::shift::Ctrl);
    ASSERT_EQ(view.lvConnectors()->selectedItems().size(), 3);
    ui.message(uiseam::text(kQuestion), Answer::Yes);
    ui.message(uiseam::text(QStringLiteral("The POP3 Link could not be found.")));
    int del = platform::ui::vk::Delete;
    emit view.lvConnectors()->keyDown(del, 0);
    // The commands follow the row order, so the refused forwarder sits between two accepted
    // deletes. The third line proves that the refusal did not end the loop.
    EXPECT_THAT(Lines(), ElementsAre("POPLNKDEL\t&.relay.net,a.com\t1u\tpop.w.com\t1u",
                                     "POPLNKDEL\t@x.com\tjoe\tpop.y.com\tu",
                                     "POPLNKDEL\t?t.com,a.com,b.com\tann\tpop.z.com:995\tann"));
    EXPECT_THAT(Keys(), IsEmpty());
    EXPECT_THAT(ServerConnectors(), ElementsAre("@x.com|joe|pop.y.com|u2|ON"));
}

// A connector listed without a local user cannot be deleted on a real server, which drops the
// empty field: the view says so, sends nothing for it and goes on with the other selected rows.
TEST_F(fPop3Conn_ListTest, AConnectorWithoutALocalUserIsToldAndNotSent) {
    Store({"@x.com", "", "pop.v.com", "nobody", "pw", "CLR", true});
    fPop3Conn_List& view = Filled();
    // The empty local user leaves the key starting with a colon. Its server pop.v.com sorts before
    // pop.w.com, so this row is met first and the append connector's delete shows that the loop
    // went on.
    const QString nobodyKey = QStringLiteral(":@x.com:pop.v.com:nobody");
    ASSERT_TRUE(Keys().contains(nobodyKey));
    Select({nobodyKey, kAppendKey});
    ui.message(uiseam::text(kQuestion), Answer::Yes);
    ui
        .message(uiseam::text(QStringLiteral(
            "The POP3 Connector for 'nobody' has no local user; the server can not switch or delete it.")))
        .icon(platform::ui::Icon::Exclamation);
    view.DeleteSelected();
    EXPECT_THAT(Lines(), ElementsAre("POPLNKDEL\t&.relay.net,a.com\t1u\tpop.w.com\t1u"));
    // Unlike a connector the server reports as not found, this one is known to be still there, so
    // its row remains.
    EXPECT_TRUE(Keys().contains(nobodyKey));
    EXPECT_FALSE(Keys().contains(kAppendKey));
    EXPECT_TRUE(ServerConnectors().contains("@x.com||pop.v.com|nobody|ON"));
}

TEST_F(fPop3Conn_ListTest, ALostConnectionClosesTheViewAndNothingMoreIsSent) {
    const struct {
        const char* command;
        bool remove;
    } cases[] = {{"POPLNKLIST", false}, {"POPLNKDEL", true}};
    // Each round needs its own connection and view, because the loss ends both. The first round
    // loses the connection on a refresh, the second on the first of three selected deletes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_NO_FATAL_FAILURE(Connect());
        ServerConnection::Current().setIdleText(QStringLiteral("Connected."));
        ServerConnection::Current().ShowIdle();
        fPop3Conn_List& view = OpenView();
        if (c.remove) {
            view.RefreshList(false);
            view.lvConnectors()->selectAll();
            ui.message(uiseam::text(kQuestion), Answer::Yes);
        }
        // The closing reply is scripted after the view was filled, and the journal is cleared
        // after that, so the one line counted below is the command that met the loss.
        server.scriptReply(c.command, twtest::Reply::closeOnly());
        server.clearJournal();
        // The counter runs on across the rounds, so the check uses the difference.
        const int before = disconnects;
        // The server may have removed the first before it closed: the loss warning says so.
        ui.message(uiseam::text(
            c.remove ? LostNotKnown(QStringLiteral("the removal of the POP3 connector 1u@pop.w.com"))
                     : kLost));
        if (c.remove)
            view.DeleteSelected();
        else
            view.RefreshList(true);
        // The pointer is tested first because the form may already be destroyed; one that still
        // exists must at least be unloaded.
        EXPECT_FALSE(view_ && platform::ui::isFormLoaded(view_)) << "the view is closed";
        EXPECT_EQ(disconnects - before, 1) << "the facade's disconnect only";
        const auto sent = Lines();
        ASSERT_EQ(sent.size(), 1u) << "the first delete met the loss; the others were not tried";
        EXPECT_TRUE(sent.front().startsWith(c.command));
        EXPECT_TRUE(ui.done());
        server.dropConnections();
    }
    // The scripted close took the place of carrying out the delete, so the fake server still holds
    // the three connectors.
    EXPECT_EQ(ServerConnectors().size(), 3);
}

TEST_F(fPop3Conn_ListTest, TheActionsMenuFollowsTheRowsAndPopsUpBesideTheSelectedOne) {
    const QStringList rowItems = {"mnuActPOP3Conn_Delete", "mnuActPOP3Conn_Sep2",
                                  "mnuActPOP3Conn_Properties"};
    // Only the mailbox's own link at index 0 is kept. It is not a connector, so the view comes up
    // empty.
    server.withState([](twtest::ServerState& s) { s.accounts.pop3Links.resize(1); });
    fPop3Conn_List& view = Filled();
    ASSERT_EQ(view.ListCount(), 0);
    view.UpdateActionMenu();
    for (const QString& key : rowItems)
        EXPECT_FALSE(Visible(key)) << key.toStdString();
    // No row: the context-menu key opens nothing (a popup would fail the script).
    int apps = platform::ui::vk::Apps;
    emit view.lvConnectors()->keyDown(apps, 0);

    Store(kForward);
    Store(kAppend);
    // The refresh has to ask the server, as the connectors held from the first fetch are none.
    view.RefreshList(true);
    view.UpdateActionMenu();
    for (const QString& key : rowItems)
        EXPECT_TRUE(Visible(key)) << key.toStdString();

    ExpectTheActionsMenuPopsUp(view, QStringLiteral("mnuActPOP3Conn_"));
}

TEST_F(fPop3Conn_ListTest, TheReviewOpensForTheFocusedRowAndAStoredSwitchShowsWithoutAFetch) {
    fPop3Conn_List& view = Filled();
    Select({kAppendKey, kForwardKey});
    view.lvConnectors()->item(kForwardKey)->setSelected(true); // the focus on the forwarder

    // The callback runs while the form is shown modally, which happens inside the keyDown emission
    // below. It has to close the form, here through Update, or the emission would not return.
    ui.modal(uiseam::text(QStringLiteral("fPop3Conn_Info")), [](QWidget* w) {
        auto& review = *static_cast<fPop3Conn_Info*>(w);
        EXPECT_EQ(review.lblCaption()->text(), "Forwarder");
        review.chkEnabled()->setChecked(false);
        review.cmdUpdate()->click();
    });
    int enter = platform::ui::vk::Return;
    emit view.lvConnectors()->keyDown(enter, 0);
    // The connectors read again first: the switch goes only over what the review showed.
    EXPECT_THAT(Lines(), ElementsAre("POPLNKLIST\t\t", "POPLNKENABLE\t0\t@x.com\tjoe\tpop.y.com\tu"));
    // The journal holds a single listing, sent before the switch, so the new state in this column
    // came from the view updating its row and not from another fetch.
    EXPECT_EQ(view.lvConnectors()->item(kForwardKey)->text(3), "No");
    EXPECT_EQ(platform::ui::loadedForm(QStringLiteral("fPop3Conn_Info")), nullptr)
        << "the review is unloaded";
    EXPECT_EQ(ServerConnectors().front(), "@x.com|joe|pop.y.com|u|OFF");

    // A switch the server refuses because it no longer has the connector (removed meanwhile):
    // told so, the review closes and the row goes.
    server.scriptReply("POPLNKENABLE", twtest::Reply::text("-00046 POP3 link not found\r\n"));
    ui.modal(uiseam::text(QStringLiteral("fPop3Conn_Info")), [this](QWidget* w) {
        auto& review = *static_cast<fPop3Conn_Info*>(w);
        review.chkEnabled()->setChecked(true);
        ui.message(uiseam::text(QStringLiteral("The POP3 Link could not be found.")));
        review.cmdUpdate()->click();
        EXPECT_FALSE(review.isVisible());
    });
    // Only this row is selected, and the double click must open the same form as Enter did. The
    // switch now goes back on, hence the 1 in the command where the first pass sent 0.
    Select({kForwardKey});
    emit view.lvConnectors()->dblClick();
    EXPECT_THAT(Lines(), ElementsAre("POPLNKLIST\t\t", "POPLNKENABLE\t1\t@x.com\tjoe\tpop.y.com\tu"));
    EXPECT_EQ(view.lvConnectors()->item(kForwardKey), nullptr);
    EXPECT_EQ(platform::ui::loadedForm(QStringLiteral("fPop3Conn_Info")), nullptr);
    EXPECT_TRUE(ui.done());
}

TEST_F(fPop3Conn_ListTest, ARowWhoseConnectorIsGoneIsFetchedAgainAndNotOpened) {
    fPop3Conn_List& view = Filled();
    Select({kForwardKey});
    // A reconnect leaves the server object with an empty, unfetched collection.
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Index 1 is the forwarder, whose row the view still shows and has selected.
    server.withState([](twtest::ServerState& s) { s.accounts.pop3Links.removeAt(1); });
    server.clearJournal();
    // No modal is scripted, so opening the form would fail the test. One new listing is expected
    // instead, and it leaves the two connectors the server still has.
    view.ViewSelected();
    EXPECT_THAT(Lines(), ElementsAre("POPLNKLIST\t\t"));
    EXPECT_THAT(Keys(), ElementsAre(kAppendKey, kRedistributeKey));
    EXPECT_TRUE(ui.done());
}

TEST_F(fPop3Conn_ListTest, ALostConnectionAtUpdateClosesTheReviewAndTheView) {
    fPop3Conn_List& view = Filled();
    server.scriptReply("POPLNKENABLE", twtest::Reply::closeOnly());
    const int before = disconnects;
    ui.modal(uiseam::text(QStringLiteral("fPop3Conn_Info")), [this](QWidget* w) {
        ui.message(
            uiseam::text(LostNotKnown(QStringLiteral("switching on the POP3 connector 1u@pop.w.com"))));
        static_cast<fPop3Conn_Info*>(w)->cmdUpdate()->click();
    });
    view.ViewSelected();
    EXPECT_FALSE(view_ && platform::ui::isFormLoaded(view_));
    EXPECT_EQ(platform::ui::loadedForm(QStringLiteral("fPop3Conn_Info")), nullptr);
    EXPECT_EQ(disconnects - before, 1);
    // The connectors are read again before the switch, and the close comes at the second command.
    // Update sends the switch even though the box was not touched, with 1 for enabled.
    EXPECT_THAT(Lines(),
                ElementsAre("POPLNKLIST\t\t", "POPLNKENABLE\t1\t&.relay.net,a.com\t1u\tpop.w.com\t1u"));
    EXPECT_TRUE(ui.done());
}

} // namespace
