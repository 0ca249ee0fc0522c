/*
 * Drives the aliases tab inside a small window against a test server and compares four things: the
 * command lines sent, the rows shown, the aliases the server holds afterwards and the messages
 * raised. Expected messages, menu choices and modal handlers are set up before the action that
 * triggers them. The server's journal is shared by a whole test and is emptied by lines() and
 * load(), so each check sees only the commands since the last one. Tests that need rows load
 * first, then select, add or remove.
 */
#include "console/properties/AliasesTab.h"
#include "../mailboxes/MailboxDialogFixture.h"
#include "Screenshot.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/ServerConnection.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/Form.h"
#include "platform/ui/Keys.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using uiseam::Answer;
using uiseam::text;

namespace {

const QString kLost = QStringLiteral("The connection to the server has been lost.");
const QString kRefused = QStringLiteral("Could not user aliases.");

// A window that carries the tab for the mailbox joe@a.com, as the property windows do.
class TabHost : public platform::ui::Form, public IAccountTabHost {
public:
    TabHost() {
        setObjectName(QStringLiteral("AliasesTabHost"));
        setWindowTitle(QStringLiteral("Mailbox Information"));
        // The window is both the tab's host and its Qt parent, so the tab is deleted with it.
        tab = new AliasesTab(*this, kRefused, this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(tab);
        setDefaultButton(tab->DefaultButton());
        resize(420, 320);
    }
    QString Domain() const override { return QStringLiteral("a.com"); }
    QString Account() const override { return QStringLiteral("joe"); }
    // Hides the window as well as counting, so a test can tell a loss told through this method
    // from a window taken away by the disconnect, which leaves losses at 0.
    void ConnectionLost() override {
        ++losses;
        hide();
    }
    AliasesTab* tab;
    int losses = 0;
};

// How joe's aliases are read: those of his domain naming him, then those naming his address.
const QString kOwn = QStringLiteral("ALIASLIST\ta.com\t*\tjoe");
const QString kByAddress = QStringLiteral("ALIASLIST\t*\t*\tjoe@a.com");

class AliasesTabTest : public MailboxDialogFixture {
protected:
    void SetUp() override {
        MailboxDialogFixture::SetUp();
        // Three aliases lead to joe: two in his own domain by plain name and one in other.com by
        // full address, which only the second listing finds. The alias other belongs to staff and
        // must never show up among his rows.
        server.withState([](twtest::ServerState& s) {
            s.accounts.domain("a.com")->aliases << twtest::FakeAlias{"Sales", "joe"}
                                                << twtest::FakeAlias{"24h", "joe"}
                                                << twtest::FakeAlias{"other", "staff"};
            s.accounts.addDomain("other.com").aliases << twtest::FakeAlias{"Info", "joe@a.com"};
        });
        host = new TabHost;
    }
    void TearDown() override {
        // The pointer is null if the window has already been deleted, and deleting null does
        // nothing. The window goes before the base fixture takes down what it works with.
        delete host.data();
        MailboxDialogFixture::TearDown();
    }
    // The command lines since the last look, and the journal emptied.
    QStringList lines() {
        QStringList out;
        for (const QByteArray& line : sent())
            out << QString::fromLatin1(line);
        server.clearJournal();
        return out;
    }
    QStringList rows() const {
        QStringList out;
        platform::comctl::ListView* lv = host->tab->lvAliases();
        for (int i = 0; i < lv->count(); ++i)
            out << lv->item(i)->key() + " " + lv->item(i)->text(0) + " " + lv->item(i)->text(1);
        return out;
    }
    // Covers every domain and every target, so staff's alias is counted too: four in all after
    // SetUp.
    QStringList aliasesOnServer() {
        return State([](twtest::ServerState& s) {
            QStringList out;
            for (const auto& d : s.accounts.domains)
                for (const auto& a : d.aliases)
                    out << a.alias + "@" + d.name;
            return out;
        });
    }
    // Sets the selection to exactly these keys; rows not named are deselected, and an empty list
    // clears it.
    void select(const QStringList& keys) {
        platform::comctl::ListView* lv = host->tab->lvAliases();
        for (int i = 0; i < lv->count(); ++i)
            lv->item(i)->setSelected(keys.contains(lv->item(i)->key()));
    }
    // Drops the listing commands from the journal, so that the next lines() starts with the action
    // under test.
    bool load() {
        const bool ok = host->tab->Load();
        server.clearJournal();
        return ok;
    }

    QPointer<TabHost> host;
};

TEST_F(AliasesTabTest, LoadsTheAliasesOfBothFormsSortedAndLowerCased) {
    ASSERT_TRUE(host->tab->Load());
    EXPECT_EQ(lines(), (QStringList{"ALIASLIST\ta.com\t*\tjoe", "ALIASLIST\t*\t*\tjoe@a.com"}));
    // The key keeps the server's spelling while the shown name is in lower case. 24h, which begins
    // with a digit, stands in braces in the key but not in the shown name.
    EXPECT_EQ(rows(), (QStringList{"{24h}@a.com 24h a.com", "Info@other.com info other.com",
                                   "Sales@a.com sales a.com"}));
    EXPECT_TRUE(host->tab->lvAliases()->item(0)->isSelected());
    EXPECT_EQ(host->defaultButton(), host->tab->cmdAliasAdd());
    // Registered before showModal(), which does not return until the window is closed; hiding it
    // here ends that wait.
    ui.modal("AliasesTabHost", [&](QWidget* w) {
        twtest::saveScreenshot(w, "AliasesTab");
        w->hide();
    });
    host->showModal();
}

TEST_F(AliasesTabTest, ARefusedListingWarnsWithTheWindowsTextAndKeepsTheRows) {
    ASSERT_TRUE(load());
    refuseNext("ALIASLIST", twtest::Known::UserNotFound);
    ui.message(testing::_); // the facade's own warning
    ui.message(text(kRefused)).icon(uiseam::Icon::Exclamation);
    EXPECT_FALSE(host->tab->Load());
    // The second listing is not asked for once the first is refused, and the three rows of the
    // earlier load stay.
    EXPECT_EQ(lines(), QStringList{"ALIASLIST\ta.com\t*\tjoe"});
    EXPECT_EQ(rows().size(), 3);

    // While another operation runs nothing is asked and nothing is said.
    ServerConnection::Current().ShowWork(QStringLiteral("Retrieving Domain List..."));
    EXPECT_FALSE(host->tab->Load());
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(host->losses, 0);
}

TEST_F(AliasesTabTest, AddsInTheOwnDomainOrInAnother) {
    ASSERT_TRUE(load());
    // A name without a domain, or in joe's own, is sent with the plain target joe; in another
    // domain the target is his full address. Outer blanks are cut, so " * " becomes the catch-all
    // "*". Help is sent as help while lower case is forced, and Desk goes out as typed when it is
    // not.
    const struct {
        const char* typed;
        bool lower;
        const char* line;
        const char* row;
    } cases[] = {
        {" * ", true, "ALIASADD\ta.com\t*\tjoe", "*@a.com * a.com"},
        {"x@other.com", true, "ALIASADD\tother.com\tx\tjoe@a.com", "x@other.com x other.com"},
        {"Help", true, "ALIASADD\ta.com\thelp\tjoe", "help@a.com help a.com"},
        {"Desk", false, "ALIASADD\ta.com\tDesk\tjoe", "Desk@a.com Desk a.com"},
        {"7days", true, "ALIASADD\ta.com\t7days\tjoe", "{7days}@a.com 7days a.com"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Set in each round, as the preference would otherwise carry over from the case before.
        modStartup::Preferences->setForceLowerCase(c.lower);
        host->tab->txtAlias()->setText(c.typed);
        host->tab->cmdAliasAdd()->click();
        EXPECT_EQ(lines(), QStringList{c.line});
        EXPECT_TRUE(rows().contains(c.row)) << rows().join(" | ").toStdString();
        EXPECT_TRUE(host->tab->txtAlias()->text().isEmpty());
    }
    EXPECT_TRUE(aliasesOnServer().contains("x@other.com"));
    EXPECT_TRUE(aliasesOnServer().contains("*@a.com"));
    // The rows the console made are the rows the next listing makes.
    const QStringList added = rows();
    ASSERT_TRUE(host->tab->Load());
    QStringList keys, reloaded;
    for (const QString& row : added)
        keys << row.section(' ', 0, 0);
    for (const QString& row : rows())
        reloaded << row.section(' ', 0, 0);
    // Only the keys are compared, cut from each row at its first blank. The lists must also agree
    // in order, so an added row has to stand where a fresh listing would put it.
    EXPECT_EQ(reloaded, keys);
}

TEST_F(AliasesTabTest, RefusesMalformedAliasesBeforeAskingTheServer) {
    ASSERT_TRUE(load());
    // An empty part on either side of the @, a second @, nothing but blanks, and a blank inside
    // the name or the domain. The text stays in the box exactly as typed, blanks included.
    for (const char* typed : {"@x", "x@", "a@b@c", "", "   ", "a b", "joe@a b"}) {
        SCOPED_TRACE(typed);
        host->tab->txtAlias()->setText(typed);
        ui.message(text("Invalid alias name.")).icon(uiseam::Icon::Information);
        host->tab->AddAlias();
        EXPECT_EQ(host->tab->txtAlias()->text(), typed);
    }
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(rows().size(), 3);

    // A refused add keeps the text for another try.
    host->tab->txtAlias()->setText("other");
    // The name is well formed, so it is sent; the server refuses it because other already exists
    // in a.com for staff.
    ui.message(testing::_);
    host->tab->AddAlias();
    EXPECT_EQ(lines(), QStringList{"ALIASADD\ta.com\tother\tjoe"});
    EXPECT_EQ(host->tab->txtAlias()->text(), "other");
    EXPECT_EQ(rows().size(), 3);
}

TEST_F(AliasesTabTest, ARefusedRemovalKeepsItsRowAndTheOthersStillGo) {
    ASSERT_TRUE(load());
    // The server refuses the first alias; someone removed the second meanwhile: it is told as
    // gone and its row goes with the third.
    refuseNext("ALIASDEL", twtest::Known::BadSyntax);
    server.withState([](twtest::ServerState& s) { s.accounts.domain("other.com")->aliases.clear(); });
    select({"{24h}@a.com", "Info@other.com", "Sales@a.com"});
    ui.message(text("Are you sure you want to delete the selected alias(es)?"), Answer::Yes)
        .buttons(uiseam::Buttons::YesNo)
        .icon(uiseam::Icon::None);
    ui.message(text("The server did not understand the command."));
    ui.message(text("The alias Info@other.com no longer exists on the server."));
    host->tab->RemoveAliases();
    // Each is read again first (joe's aliases); the one no longer listed is looked up, found
    // nowhere and not sent.
    EXPECT_EQ(lines(),
              (QStringList{kOwn, kByAddress, "ALIASDEL\ta.com\t24h", kOwn, kByAddress,
                           "ALIASLIST\tother.com\tInfo\t*", kOwn, kByAddress, "ALIASDEL\ta.com\tSales"}));
    // Only the refused alias keeps its row. Info loses its row although no ALIASDEL was sent for
    // it, and Sales was deleted normally.
    EXPECT_EQ(rows(), QStringList{"{24h}@a.com 24h a.com"});
    EXPECT_EQ(aliasesOnServer(), (QStringList{"24h@a.com", "other@a.com"}));

    // Without a selection only the hint; No sends nothing.
    select({});
    ui.message(text("There are no aliases selected.")).icon(uiseam::Icon::Information);
    host->tab->RemoveAliases();
    select({"{24h}@a.com"});
    ui.message(text("Are you sure you want to delete the selected alias(es)?"), Answer::No);
    host->tab->RemoveAliases();
    // Covers both attempts above, since the journal was last emptied before them: neither the hint
    // nor the answer No leads to a command, not even to reading the aliases again.
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(AliasesTabTest, TheRemovalsStopAtALostConnection) {
    ASSERT_TRUE(load());
    select({"{24h}@a.com", "Info@other.com", "Sales@a.com"});
    refuseNext("ALIASDEL", twtest::Known::BadSyntax);
    // Takes effect on the second ALIASDEL, after the refusal of the first: the server closes the
    // connection without a reply. The console cannot tell whether Info was removed, and the
    // message says so.
    server.scriptReply("ALIASDEL", twtest::Reply::closeOnly());
    host->show();
    ui.message(text("Are you sure you want to delete the selected alias(es)?"), Answer::Yes);
    ui.message(testing::_);
    ui.message(text(LostNotKnown(QStringLiteral("the removal of the alias Info@other.com of joe@a.com"))));
    host->tab->RemoveAliases();
    // Sales is missing from the commands: after the loss the loop neither reads its alias again
    // nor sends its removal.
    EXPECT_EQ(lines(), (QStringList{kOwn, kByAddress, "ALIASDEL\ta.com\t24h", kOwn, kByAddress,
                                    "ALIASDEL\tother.com\tInfo"}));
    // Nothing was removed: joe's three aliases and the one of staff are still there.
    EXPECT_EQ(aliasesOnServer().size(), 4);
    // The disconnect took the window away with the connection (deleted once nothing of it runs).
    ASSERT_TRUE(host);
    EXPECT_FALSE(platform::ui::isFormLoaded(host));
    EXPECT_FALSE(host->isVisible());
    EXPECT_EQ(rows().size(), 3);
    EXPECT_EQ(host->losses, 0) << "gone with the connection: nothing more to tell it";

    // Nothing more goes out from this tab.
    host->tab->txtAlias()->setText("late");
    // No message is expected here, so the add has to end silently as well as unsent.
    host->tab->AddAlias();
    EXPECT_FALSE(host->tab->Load());
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_TRUE(host->tab->Lost());
}

TEST_F(AliasesTabTest, ALossWhileLoadingTakesTheWindowAway) {
    server.scriptReply("ALIASLIST", twtest::Reply::closeOnly());
    host->show();
    ui.message(text(kLost));
    EXPECT_FALSE(host->tab->Load());
    ASSERT_TRUE(host);
    EXPECT_FALSE(platform::ui::isFormLoaded(host)) << "the disconnect took the window away";
    EXPECT_FALSE(host->isVisible());
    EXPECT_TRUE(host->tab->Lost());
    // The second listing is not tried after the first one lost the connection.
    EXPECT_EQ(lines(), QStringList{"ALIASLIST\ta.com\t*\tjoe"});
}

TEST_F(AliasesTabTest, TheMenuOffersDeleteOnlyOverARowAndRefreshReloads) {
    ASSERT_TRUE(load());
    platform::comctl::ListView* lv = host->tab->lvAliases();
    host->show();
    // Keys of the entries shown in the last popup, in menu order; hidden entries are left out.
    auto visible = [&] {
        QStringList out;
        for (const auto& e : ui.lastPopup())
            if (e.visible) out << e.key;
        return out;
    };
    // Right button over empty space: Refresh only, which lists again.
    ui.popup("mnuAliasesRefresh");
    // Five pixels above the lower edge, which lies below the three rows and so hits none of them.
    emit lv->mouseUp(platform::ui::button::Right, 0, QPoint(5, lv->height() - 5));
    EXPECT_EQ(visible(), QStringList{"mnuAliasesRefresh"});
    // Two lines are the two listings of a reload. Reading them also empties the journal for the
    // removal that follows.
    EXPECT_EQ(lines().size(), 2);

    // The context-menu key at the selected row: Delete as well, which removes it.
    select({"Sales@a.com"});
    ui.popup("mnuAliasesDelete");
    ui.message(text("Are you sure you want to delete the selected alias(es)?"), Answer::Yes);
    int key = platform::ui::vk::Apps;
    emit lv->keyDown(key, 0);
    EXPECT_EQ(visible(), (QStringList{"mnuAliasesDelete", "mnuAliasesSep1", "mnuAliasesRefresh"}));
    EXPECT_EQ(lines(), (QStringList{kOwn, kByAddress, "ALIASDEL\ta.com\tSales"}));

    // Ctrl+A, then the Delete key.
    key = 'A';
    emit lv->keyDown(key, platform::ui::shift::Ctrl);
    // Two rows are left because Sales was removed through the menu just before.
    EXPECT_EQ(lv->selectedItems().size(), 2);
    // The question shows that the Delete key reaches the same removal as the menu; No keeps both
    // rows.
    ui.message(text("Are you sure you want to delete the selected alias(es)?"), Answer::No);
    key = platform::ui::vk::Delete;
    emit lv->keyDown(key, 0);
    host->hide();
}

} // namespace
