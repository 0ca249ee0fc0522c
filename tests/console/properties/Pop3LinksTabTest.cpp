/*
 * Drives the POP3 links tab inside a small host window against a fake server and compares three
 * things: the rows shown, the commands sent and the losses reported to the host. A test stores
 * links in the server's state, opens a window, loads the tab, then acts through buttons and list
 * signals. Expected messages, menus and dialogs are queued on ui before the action that raises
 * them, since a modal dialog is handled while that action is still running. The journal is cleared
 * after preparation, so sent() holds what the step under test caused.
 */
#include "console/properties/Pop3LinksTab.h"
#include "MailboxDialogFixture.h"
#include "Screenshot.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/UnsentUploads.h"
#include "console/mailboxes/MailboxDialogForms.h"
#include "console/mailboxes/fUser_Pop3Lnk.h"
#include "platform/comctl/ColumnHeader.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using twtest::FakePop3Link;
using twtest::Known;
using twtest::ServerState;
using uiseam::Answer;
using uiseam::Buttons;
using uiseam::Icon;
using uiseam::text;

namespace {

// The host hands this text to the tab, which shows it after a refused listing; the failure test
// compares against the same constant.
const QString kLoadFailed = QStringLiteral("Unable to retrieve External POP3 Links.");

// The window around the tab: it hides when the tab reports a lost connection.
class TestHost : public QWidget, public IAccountTabHost {
public:
    // The tab receives this object as the host it asks for domain and account. Adding it to the
    // layout makes it a child widget, so the window deletes it and the raw pointer needs no
    // cleanup.
    TestHost() {
        setObjectName(QStringLiteral("Pop3LinksTabHost"));
        tab = new Pop3LinksTab(*this, kLoadFailed, this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(tab);
        resize(640, 260);
    }
    QString Domain() const override { return QStringLiteral("a.com"); }
    QString Account() const override { return QStringLiteral("joe"); }
    void ConnectionLost() override {
        // Counted rather than flagged, so that tests can tell one report from a repeated one.
        ++losses;
        hide();
    }
    Pop3LinksTab* tab;
    int losses = 0;
};

class Pop3LinksTabTest : public MailboxDialogFixture {
protected:
    void SetUp() override {
        MailboxDialogFixture::SetUp();
        MailboxDialogForms::Register();
    }

    // The console reconnected to a server of that edition, with the matching facade.
    void useEdition(const QString& edition) {
        // The edition has to be set before connecting, because the command set is then chosen from
        // the version number of the connected server. The domain and user lists are read next, and
        // the journal is cleared last so that none of this shows up in sent(). A failed ASSERT
        // leaves just this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        server.setEdition(edition);
        ASSERT_NO_FATAL_FAILURE(Connect());
        ServerConnection::Current().setOperations(
            modStartup::CommandsForServer(ServerConnection::Current().Server()->ServerVersionNumeric()));
        ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
        ASSERT_EQ(ServerConnection::Current().Operations()->UserList(QStringLiteral("a.com")),
                  ServerResult::Done);
        server.clearJournal();
    }

    // Writes straight into the server's state, so no command reaches the journal and an open list
    // does not show the link until the next Load. The password is fixed to "secret", which the
    // password test relies on.
    void storeLink(const QString& host, const QString& user, const QString& authType, bool enabled = true) {
        server.withState([&](ServerState& s) {
            s.accounts.pop3Links.append({QStringLiteral("a.com"), QStringLiteral("joe"), host, user,
                                         QStringLiteral("secret"), authType, enabled});
        });
    }

    // Three links of joe, listed on a fresh window.
    void openWithThreeLinks() {
        for (const char* host : {"pop1.b.org", "pop2.b.org", "pop3.b.org"})
            storeLink(QString::fromLatin1(host), QStringLiteral("u"), QStringLiteral("APOP"));
        host = std::make_unique<TestHost>();
        ASSERT_TRUE(tab()->Load());
        server.clearJournal();
    }

    // Needs a window in host; before one is made there is no tab to return.
    Pop3LinksTab* tab() const { return host->tab; }
    platform::comctl::ListView* list() const { return tab()->lvPopLnk(); }

    QStringList columns() const {
        QStringList out;
        for (int i = 0; i < list()->columnCount(); ++i)
            out << list()->column(i)->text();
        return out;
    }
    // An unknown key yields an empty list, so a missing row fails the comparison instead of
    // dereferencing null.
    QStringList row(const QString& key) const {
        QStringList out;
        platform::comctl::ListItem* item = list()->item(key);
        if (!item) return out;
        for (int i = 0; i < list()->columnCount(); ++i)
            out << item->text(i);
        return out;
    }
    QStringList keys() const {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out << list()->item(i)->key();
        return out;
    }
    QList<FakePop3Link> links() {
        return State([](ServerState& s) { return s.accounts.pop3Links; });
    }
    // Emits the list's signal directly instead of sending a Qt key event, so the window needs
    // neither focus nor to be shown.
    void key(int code, int shift = 0) { emit list()->keyDown(code, shift); }

    // Assigning a new window destroys the previous one with its tab and list, so pointers taken
    // from tab() or list() must not be kept across it.
    std::unique_ptr<TestHost> host;
};

// The server's option string as each edition's list shows it.
TEST_F(Pop3LinksTabTest, TheCellsDecodeTheOptionStringByServerVersion) {
    struct Case {
        const char* authType;
        QStringList cells; // Authentication and, above 1.23, Connection, Leave Messages, Outbound IP
    };
    struct Edition {
        const char* name;
        QStringList columns;
        QList<Case> cases;
    };
    const QStringList newColumns{"Server",     "Username",       "Password",    "Authentication",
                                 "Connection", "Leave Messages", "Outbound IP", "Enabled"};
    const QList<Case> newCases{
        {"FAPOP,FSTLS,Leave,OutBind=10.0.0.5", {"Require APOP", "Require TLS", "Yes", "10.0.0.5"}},
        {"", {"Clear text", "Unencrypted", "No", "(default)"}},
        {"APOP,OutBind", {"Autodetect", "Unencrypted", "No", ""}},
        {"apop,stls,leave", {"Autodetect", "Autodetect", "Yes", "(default)"}},
        {"CLR,POPS,OutBind=10.0.0.1=x", {"Clear text", "Full TLS", "No", "10.0.0.1"}},
        // Empty items that another tool wrote match nothing and do not stop the list.
        {",,CLR,,OutBind=10.0.0.9,", {"Clear text", "Unencrypted", "No", "10.0.0.9"}},
    };
    // For 1.23 the string is compared as a whole, not item by item: "APOP" alone reads "Use APOP",
    // but "APOP,Leave" matches nothing and leaves the cell empty. The same "APOP" reads
    // "Autodetect" from 1.24 on.
    const QList<Edition> editions{
        {"1.23",
         {"Server", "Username", "Password", "Authentication", "Enabled"},
         {{"apop", {"Use APOP"}},
          {"APOP,Leave", {""}},
          {"CLR", {"Clear text"}},
          {"clr", {"Clear text"}},
          {"", {""}}}},
        {"1.24", newColumns, newCases},
        {"1.25", newColumns, newCases},
    };
    for (const Edition& e : editions) {
        SCOPED_TRACE(e.name);
        // The server's state outlives the round, so links of the previous edition would otherwise
        // be listed too.
        server.withState([](ServerState& s) { s.accounts.pop3Links.clear(); });
        // The index makes each key unique and alternates the Enabled cell: 0 shows Yes, 1 shows
        // No. The port in the host name checks that it survives into the cell and the key.
        for (int i = 0; i < e.cases.size(); ++i)
            storeLink(QStringLiteral("pop%1.b.org:995").arg(i), QStringLiteral("u%1").arg(i),
                      QString::fromLatin1(e.cases[i].authType), i % 2 == 0);
        ASSERT_NO_FATAL_FAILURE(useEdition(QString::fromLatin1(e.name)));
        // A fresh window per edition, because the columns are already in place after construction;
        // they are checked before Load is called.
        host = std::make_unique<TestHost>();
        EXPECT_EQ(columns(), e.columns);
        ASSERT_TRUE(tab()->Load());
        EXPECT_EQ(sent(), QList<QByteArray>{"POPLNKLIST\ta.com\tjoe"});
        ASSERT_EQ(list()->count(), e.cases.size());
        for (int i = 0; i < e.cases.size(); ++i) {
            SCOPED_TRACE(e.cases[i].authType);
            // Hides the fixture's server within this loop body: here the name means the link's
            // host.
            const QString server = QStringLiteral("pop%1.b.org:995").arg(i);
            const QString user = QStringLiteral("u%1").arg(i);
            const QStringList expected = QStringList{server, user, "************"} + e.cases[i].cells +
                                         QStringList{i % 2 == 0 ? "Yes" : "No"};
            EXPECT_EQ(row(modGeneral::ToListKey(user + '@' + server)), expected);
        }
        // Eight columns means 1.24 or 1.25, so the short 1.23 layout gets no picture.
        if (e.columns.size() == 8)
            twtest::saveScreenshot(host.get(), QStringLiteral("Pop3LinksTab.") + e.name);
    }
}

TEST_F(Pop3LinksTabTest, PasswordsShowOnlyWhileTheSecurityIsUnlocked) {
    storeLink(QStringLiteral("pop.b.org"), QStringLiteral("u"), QStringLiteral("APOP"));
    for (const auto mode : {Security::Unlocked, Security::Locked, Security::NotConfigured}) {
        SCOPED_TRACE(int(mode));
        // The mode has to be in place before the window loads, since the password cell is checked
        // as that Load filled it. A security that is not configured masks like a locked one.
        modStartup::AccessSecurity = std::make_shared<SecurityInMode>(mode);
        host = std::make_unique<TestHost>();
        ASSERT_TRUE(tab()->Load());
        EXPECT_EQ(row(QStringLiteral("u@pop.b.org")).value(2),
                  mode == Security::Unlocked ? "secret" : "************");
    }
}

TEST_F(Pop3LinksTabTest, ListingSortsByServerAndSelectsTheFirstRow) {
    // No useEdition here, so the fixture's own connection serves the tab.
    host = std::make_unique<TestHost>();
    ASSERT_TRUE(tab()->Load());
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(list()->selectedItem(), nullptr);
    // Nothing to edit, nothing for the context-menu key; Remove says why.
    key(platform::ui::vk::Return);
    key(platform::ui::vk::Apps);
    ui.message(text("There are no POP3 Links selected.")).icon(Icon::Information);
    tab()->cmdPopLnkDel()->click();
    EXPECT_TRUE(ui.done());

    // Stored in reverse order, so that the sorted result cannot come from the order in which the
    // server holds the links.
    storeLink(QStringLiteral("zz.b.org"), QStringLiteral("u"), QStringLiteral("APOP"));
    storeLink(QStringLiteral("aa.b.org"), QStringLiteral("u"), QStringLiteral("APOP"));
    ASSERT_TRUE(tab()->Load());
    EXPECT_EQ(keys(), (QStringList{"u@aa.b.org", "u@zz.b.org"}));
    EXPECT_TRUE(list()->item(0)->isSelected());
    EXPECT_FALSE(list()->item(1)->isSelected());
    // The list is already ascending by server, so a click on that same column turns it round.
    emit list()->columnClick(0);
    EXPECT_EQ(keys(), (QStringList{"u@zz.b.org", "u@aa.b.org"}));
}

TEST_F(Pop3LinksTabTest, AFailedListingWarnsAndKeepsTheRows) {
    ASSERT_NO_FATAL_FAILURE(openWithThreeLinks());
    // One refusal leads to two messages: first one whose wording is left open here, then the tab's
    // own warning. The three rows stay, and a refusal does not count as a lost connection.
    refuseNext("POPLNKLIST", Known::UserNotFound);
    ui.message(testing::_);
    ui.message(text(kLoadFailed)).icon(Icon::Exclamation).title(text(platform::ui::productName()));
    EXPECT_FALSE(tab()->Load());
    EXPECT_EQ(list()->count(), 3);
    EXPECT_EQ(host->losses, 0);

    // While another operation runs nothing is asked and nothing is said.
    server.clearJournal();
    // Marks the connection as busy. Both calls then return false without a command and without a
    // message, which is why none is queued; ShowIdle ends the busy state again.
    ServerConnection::Current().ShowWork(QStringLiteral("Retrieving Domain List..."));
    EXPECT_FALSE(tab()->Load());
    EXPECT_FALSE(tab()->DeletePop3Link(QStringLiteral("u@pop1.b.org")));
    ServerConnection::Current().ShowIdle();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(list()->count(), 3);
}

TEST_F(Pop3LinksTabTest, RemovingGoesOnPastARefusedLink) {
    ASSERT_NO_FATAL_FAILURE(openWithThreeLinks());
    // The second link vanished on the server meanwhile: its removal is refused, and its row goes
    // as well.
    server.withState([](ServerState& s) { s.accounts.pop3Links.removeAt(1); });
    list()->selectAll();
    ui.message(text("Are you sure you want to delete the selected POP3 external link(s)?"), Answer::Yes)
        .buttons(Buttons::YesNo)
        .icon(Icon::None);
    // Raised for pop2 alone. The loop still goes on to pop3, so three commands are sent although
    // the middle one is refused.
    ui.message(text("The POP3 Link could not be found."));
    key(platform::ui::vk::Delete);
    EXPECT_EQ(sent(), (QList<QByteArray>{"POPLNKDEL\ta.com\tjoe\tpop1.b.org\tu",
                                         "POPLNKDEL\ta.com\tjoe\tpop2.b.org\tu",
                                         "POPLNKDEL\ta.com\tjoe\tpop3.b.org\tu"}));
    EXPECT_TRUE(keys().isEmpty());
    EXPECT_TRUE(links().isEmpty());
}

TEST_F(Pop3LinksTabTest, NoSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(openWithThreeLinks());
    // A part of the question is enough here; its full wording, buttons and icon are checked in the
    // removal test above.
    ui.message(testing::HasSubstr("Are you sure"), Answer::No);
    tab()->cmdPopLnkDel()->click();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(list()->count(), 3);
}

TEST_F(Pop3LinksTabTest, ALostConnectionEndsTheRemovalAndHidesTheWindow) {
    ASSERT_NO_FATAL_FAILURE(openWithThreeLinks());
    // Shown first, because a window that was never shown is invisible anyway and the visibility
    // check at the end would prove nothing.
    host->show();
    list()->selectAll();
    // The connection closes without a reply, so whether pop1 was removed stays unknown. The
    // message says so, the rows stay, and pop2 and pop3 are not attempted.
    server.scriptReply("POPLNKDEL", twtest::Reply::closeOnly());
    ui.message(testing::HasSubstr("Are you sure"), Answer::Yes);
    ui.message(text(LostNotKnown(QStringLiteral("the removal of the POP3 Link u@pop1.b.org of joe@a.com"))));
    tab()->cmdPopLnkDel()->click();
    EXPECT_EQ(sent(), QList<QByteArray>{"POPLNKDEL\ta.com\tjoe\tpop1.b.org\tu"});
    EXPECT_EQ(list()->count(), 3);
    EXPECT_EQ(host->losses, 1);
    EXPECT_FALSE(host->isVisible());
    // Nothing further goes out from this tab.
    EXPECT_FALSE(tab()->Load());
    EXPECT_FALSE(tab()->DeletePop3Link(QStringLiteral("u@pop2.b.org")));
    // No dialog is queued for this click: after the loss, New must not open one. The count of one
    // command and one loss shows that the later calls did nothing.
    tab()->cmdPopLnkAdd()->click();
    EXPECT_EQ(sent().size(), 1);
    EXPECT_EQ(host->losses, 1);
}

// New and Edit open the dialog of the server's edition; a change lists the links again.
TEST_F(Pop3LinksTabTest, NewAndEditOpenTheDialogOfTheServersEdition) {
    ASSERT_NO_FATAL_FAILURE(useEdition(QStringLiteral("1.24")));
    storeLink(QStringLiteral("pop.b.org"), QStringLiteral("u"), QStringLiteral("CLR"));
    host = std::make_unique<TestHost>();
    ASSERT_TRUE(tab()->Load());
    server.clearJournal();

    // The handler plays the user while the click below is still waiting for the dialog. The cast
    // relies on the 1.24 and 1.25 forms sharing the class fUser_Pop3Lnk.
    ui.modal(text("fUser_Pop3Lnk124"), [](QWidget* w) {
        auto& dialog = *static_cast<fUser_Pop3Lnk*>(w);
        dialog.txtDomain()->setText(QStringLiteral("pop.c.org"));
        dialog.txtUserName()->setText(QStringLiteral("v"));
        dialog.txtPassword()->setText(QStringLiteral("pw"));
        dialog.txtPassword2()->setText(QStringLiteral("pw"));
        dialog.cmdUpdate()->click();
    });
    tab()->cmdPopLnkAdd()->click();
    EXPECT_TRUE(ui.done());
    // Adding takes two commands, one for the link and one for its enabled state, and the tab then
    // lists again. The untouched options go out as APOP,STLS, which the Connection column shows as
    // Autodetect.
    EXPECT_EQ(sent(),
              (QList<QByteArray>{"POPLNKADD\ta.com\tjoe\tpop.c.org\tv\tpw\tAPOP,STLS",
                                 "POPLNKENABLE\t1\ta.com\tjoe\tpop.c.org\tv", "POPLNKLIST\ta.com\tjoe"}));
    EXPECT_EQ(keys(), (QStringList{"u@pop.b.org", "v@pop.c.org"}));
    EXPECT_EQ(row(QStringLiteral("v@pop.c.org")).value(4), "Autodetect");

    // Edit on the selected row, by Enter; once the dialog is closed, even cancelled, the links
    // are read again (the dialog may have read them, and the rows show what was read last).
    server.clearJournal();
    ui.modal(text("fUser_Pop3Lnk124"), [](QWidget* w) {
        auto& dialog = *static_cast<fUser_Pop3Lnk*>(w);
        // Listing again selected the first row, so Enter edits pop.b.org and not the link just
        // added.
        EXPECT_EQ(dialog.txtDomain()->text(), "pop.b.org");
        dialog.cmdCancel()->click();
    });
    key(platform::ui::vk::Return);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(sent(), QList<QByteArray>{"POPLNKLIST\ta.com\tjoe"});

    // Two rows selected: Edit opens nothing and says nothing.
    server.clearJournal();
    list()->selectAll();
    tab()->cmdPopLnkEdit()->click();
    // A double click follows the same rule as the Edit button: with two rows selected it opens
    // nothing.
    emit list()->dblClick();
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(Pop3LinksTabTest, TheMenuOffersWhatTheSelectionAllows) {
    ASSERT_NO_FATAL_FAILURE(openWithThreeLinks());
    // A key missing from the last menu is recorded as a failure, so a misspelt one cannot slip
    // through EXPECT_FALSE by returning false.
    auto visible = [&](const char* key) {
        for (const auto& entry : ui.lastPopup())
            if (entry.key == QLatin1String(key)) return entry.visible;
        ADD_FAILURE() << key;
        return false;
    };
    // One row: Properties opens the dialog of the server's edition on that row.
    ui.popup(QStringLiteral("mnuPop3Properties"));
    // Queued after the popup because choosing Properties is what opens this dialog. With the
    // fixture's own connection, the expected form is the 1.25 one.
    ui.modal(text("fUser_Pop3Lnk125"), [](QWidget* w) {
        EXPECT_EQ(static_cast<fUser_Pop3Lnk*>(w)->txtDomain()->text(), "pop1.b.org");
        static_cast<fUser_Pop3Lnk*>(w)->cmdCancel()->click();
    });
    key(platform::ui::vk::Apps);
    EXPECT_TRUE(visible("mnuPop3Delete"));
    EXPECT_TRUE(visible("mnuPop3Properties"));

    // Several rows: no Properties; Refresh lists the links again.
    list()->selectAll();
    ui.popup(QStringLiteral("mnuPop3Refresh"));
    key(platform::ui::vk::Apps);
    EXPECT_TRUE(visible("mnuPop3Delete"));
    EXPECT_FALSE(visible("mnuPop3Sep2"));
    EXPECT_FALSE(visible("mnuPop3Properties"));
    // The links read again after the dialog closed, then by Refresh.
    EXPECT_EQ(sent(), (QList<QByteArray>{"POPLNKLIST\ta.com\tjoe", "POPLNKLIST\ta.com\tjoe"}));

    ui.popup(QStringLiteral("mnuPop3New"));
    ui.modal(text("fUser_Pop3Lnk125"),
             [](QWidget* w) { static_cast<fUser_Pop3Lnk*>(w)->cmdCancel()->click(); });
    key(platform::ui::vk::Apps);
    EXPECT_TRUE(ui.done());

    // Ctrl+A selects every row.
    list()->item(0)->setSelected(true);
    // Leaves a single row selected, so that the three selected rows below can only come from
    // Ctrl+A.
    for (int i = 1; i < list()->count(); ++i)
        list()->item(i)->setSelected(false);
    key('A', platform::ui::shift::Ctrl);
    EXPECT_EQ(list()->selectedItems().size(), 3);
}

// The console disconnected while the dialog was open: the tab sends nothing after it and the
// window goes.
TEST_F(Pop3LinksTabTest, NothingIsSentAfterADialogReturnsOnALostConnection) {
    ASSERT_NO_FATAL_FAILURE(openWithThreeLinks());
    host->show();
    ui.modal(text("fUser_Pop3Lnk125"), [this](QWidget* w) {
        auto& dialog = *static_cast<fUser_Pop3Lnk*>(w);
        EXPECT_EQ(dialog.txtDomain()->text(), "pop1.b.org");
        // The console disconnected meanwhile (the administrator's Disconnect, or the check that
        // found the connection gone): the dialog goes with the connection.
        modStartup::MainWindow.Disconnect();
        // The form is already unloaded while this handler is still running, so dialog is not
        // touched after the disconnect.
        EXPECT_FALSE(platform::ui::isFormLoaded(w));
    });
    tab()->cmdPopLnkEdit()->click();
    EXPECT_TRUE(ui.done());
    // A closed dialog is normally followed by POPLNKLIST; its absence shows that the tab checks
    // the connection before listing again.
    EXPECT_EQ(sent(), QList<QByteArray>{"QUIT"}) << "the disconnect's own, nothing of the tab";
    EXPECT_EQ(host->losses, 1);
    EXPECT_FALSE(host->isVisible());
}

TEST_F(Pop3LinksTabTest, ADialogThatLosesTheConnectionLeavesTheListAlone) {
    ASSERT_NO_FATAL_FAILURE(openWithThreeLinks());
    host->show();
    ui.modal(text("fUser_Pop3Lnk125"), [this](QWidget* w) {
        auto& dialog = *static_cast<fUser_Pop3Lnk*>(w);
        // Both password fields must carry the new value. Saving a changed link removes the old one
        // first and would then add it back, so a loss during the removal leaves both steps open.
        dialog.txtPassword()->setText(QStringLiteral("new"));
        dialog.txtPassword2()->setText(QStringLiteral("new"));
        server.scriptReply("POPLNKDEL", twtest::Reply::closeOnly());
        // The link may be gone: it is kept to be added again, for the session only (its password).
        ui.message(
            text(LostNotKnown(QStringLiteral("the removal of the POP3 link u@pop1.b.org of joe@a.com")) +
                 QStringLiteral("\r\n\r\nNot saved: the POP3 link u@pop1.b.org of joe@a.com added back "
                                "as changed.") +
                 UnsentUploads::AddAgainNote({UnsentUploads::Keeping::Where::SessionSecret, {}})));
        dialog.cmdUpdate()->click();
    });
    tab()->cmdPopLnkEdit()->click();
    EXPECT_TRUE(ui.done());
    // The listing comes before the removal, and none follows it: the tab leaves its three rows as
    // they were, and the loss reaches the host once.
    EXPECT_EQ(sent(), (QList<QByteArray>{"POPLNKLIST\ta.com\tjoe", "POPLNKDEL\ta.com\tjoe\tpop1.b.org\tu"}));
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(host->losses, 1);
    EXPECT_FALSE(host->isVisible());
    EXPECT_EQ(list()->count(), 3);
}

} // namespace
