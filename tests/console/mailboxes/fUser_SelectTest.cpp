/*
 * Runs the account picker against the fake server and checks its tree and the list it hands back.
 * Each test opens a picker through pick(), whose GetList() searches the server, fills a tree of
 * domains with their accounts and waits while the test's own function ticks nodes and presses a
 * button. The result tells Add from Cancel, and the chosen accounts come back in the caller's
 * string. Boxes, refusals and security settings must be in place before pick(), because the search
 * runs inside it.
 */
#include "console/mailboxes/fUser_Select.h"
#include "MailboxDialogFixture.h"
#include "Screenshot.h"
#include "console/foundation/IMailboxPicker.h"
#include "platform/comctl/TreeView.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>

using platform::comctl::TreeNode;
using twtest::Known;
using twtest::ServerState;
using uiseam::text;

namespace {

// A server of four domains besides a.com's joe, staff and team. The search lists them in the
// order they were made.
class Picker : public MailboxDialogFixture {
protected:
    void SetUp() override {
        MailboxDialogFixture::SetUp();
        server.withState([](ServerState& s) {
            // Capitals in B.com, Bob and Team2 and leading digits in 2024 and 1b.net make case,
            // braces and sort order visible in the tests.
            s.accounts.addMailbox(QStringLiteral("a.com.au"), QStringLiteral("ann"), QStringLiteral("pw"));
            s.accounts.addMailbox(QStringLiteral("B.com"), QStringLiteral("Bob"), QStringLiteral("pw"));
            s.accounts.addMailbox(QStringLiteral("a.com"), QStringLiteral("Team2"), QString(),
                                  QStringLiteral("M"));
            s.accounts.addMailbox(QStringLiteral("a.com"), QStringLiteral("2024"), QString(),
                                  QStringLiteral("M"));
            s.accounts.addMailbox(QStringLiteral("1b.net"), QStringLiteral("carl"), QStringLiteral("secret"));
            s.accounts.addMailbox(QStringLiteral("1b.net"), QStringLiteral("al"), QStringLiteral("pw"));
        });
    }

    // Opens a fresh picker; `drive` works it while it is shown (no drive: it must not show).
    bool pick(qint32 style, QString& list, const QString& exclude, std::function<void(fUser_Select&)> drive) {
        picker = new fUser_Select;
        // Queued before GetList(), which returns only once the picker is closed. The cast holds
        // because the handler is tied to the window name fUser_Select.
        if (drive)
            ui.modal(text("fUser_Select"), [drive](QWidget* f) { drive(*static_cast<fUser_Select*>(f)); });
        const bool result = picker->GetList(QStringLiteral("Select Mailing Lists"), style, list, exclude);
        EXPECT_TRUE(ui.done());
        return result;
    }

    // The tree as shown: each domain's text, then its accounts' texts in brackets.
    static QStringList shown(const fUser_Select& w) {
        QStringList out;
        for (int i = 0; i < w.tvUsers()->topLevelItemCount(); ++i) {
            // The cast relies on every top-level item of this tree being a TreeNode.
            const auto* domain = static_cast<const TreeNode*>(w.tvUsers()->topLevelItem(i));
            QStringList accounts;
            for (const TreeNode* a : domain->childNodes())
                accounts << a->text();
            out << domain->text() + QStringLiteral(" [") + accounts.join(u',') + u']';
        }
        return out;
    }

    // Null once the picker is deleted, which the test of the lost connection checks.
    QPointer<fUser_Select> picker;
};

} // namespace

TEST_F(Picker, DomainsComeInOrdinalOrderWithTheAccountsOfTheStyle) {
    struct Case {
        qint32 style;
        QStringList tree;
    };
    // A domain without an account of the style is left out, so the mailing lists show a.com alone.
    // Domains sort by character code, B (66) before a (97), though shown in lower case. 1b.net
    // comes last, where a key in braces belongs, { being 123, while among the accounts 2024 comes
    // first.
    const Case cases[] = {
        {fUser_Select::Mailboxes, {"b.com [bob]", "a.com [joe]", "a.com.au [ann]", "1b.net [al,carl]"}},
        {fUser_Select::MailingLists, {"a.com [2024,staff,team,team2]"}},
        {fUser_Select::Both,
         {"b.com [bob]", "a.com [2024,joe,staff,team,team2]", "a.com.au [ann]", "1b.net [al,carl]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // Any text will do: it shows that Cancel leaves the caller's list alone.
        QString list = QStringLiteral("unchanged");
        EXPECT_FALSE(pick(c.style, list, QString(), [&](fUser_Select& w) {
            EXPECT_EQ(w.windowTitle(), "Select Mailing Lists");
            EXPECT_EQ(shown(w), c.tree);
            if (c.style == fUser_Select::Both) {
                EXPECT_EQ(w.tvUsers()->node("B.com")->tag(), "domain");
                twtest::saveScreenshot(&w, IMailboxPicker::WindowName);
            }
            w.cmdCancel()->click();
        }));
        EXPECT_EQ(list, "unchanged");
    }
    // The first picker was for mailboxes only and still asked for every account: the style is
    // applied to the answer, not sent to the server.
    EXPECT_EQ(sent().first(), "USERLIST\t*\t*");
}

TEST_F(Picker, TheExcludedAccountIsLeftOutWhateverItsCaseOrBraces) {
    // Names now show as the server spells them, so Team2 keeps its capital here where the test
    // above has team2.
    modStartup::Preferences->setForceLowerCase(false);
    const std::pair<const char*, const char*> cases[] = {{"team2@a.com", "a.com [2024,staff,team]"},
                                                         {"2024@A.COM", "a.com [staff,team,Team2]"}};
    for (const auto& [exclude, tree] : cases) {
        SCOPED_TRACE(exclude);
        QString list;
        pick(fUser_Select::MailingLists, list, QString::fromLatin1(exclude), [&](fUser_Select& w) {
            EXPECT_EQ(shown(w), QStringList{QString::fromLatin1(tree)});
            w.cmdCancel()->click();
        });
    }
}

TEST_F(Picker, TickingADomainTicksItsOwnAccountsOnly) {
    QString list;
    EXPECT_TRUE(pick(fUser_Select::Both, list, QString(), [&](fUser_Select& w) {
        TreeNode* domain = w.tvUsers()->node("a.com");
        domain->setChecked(true);
        for (const TreeNode* a : domain->childNodes())
            EXPECT_TRUE(a->checked()) << a->key().toStdString();
        // a.com.au begins with a.com, so a match on the start of the key would wrongly tick ann
        // too.
        EXPECT_FALSE(w.tvUsers()->node("ann@a.com.au")->checked());
        EXPECT_FALSE(w.tvUsers()->node("a.com.au")->checked());

        // Clearing an account clears its domain; ticking it again leaves the domain cleared.
        TreeNode* joe = w.tvUsers()->node("joe@a.com");
        joe->setChecked(false);
        EXPECT_FALSE(domain->checked());
        EXPECT_TRUE(w.tvUsers()->node("staff@a.com")->checked());
        joe->setChecked(true);
        EXPECT_FALSE(domain->checked());
        w.cmdAdd()->click();
    }));
    // All five accounts are returned though the domain is cleared: the list is made from the ticks
    // of the accounts. Each entry ends in a semicolon, the last one too, and Team2 keeps the
    // server's spelling.
    EXPECT_EQ(list, "2024@a.com;joe@a.com;staff@a.com;team@a.com;Team2@a.com;");
}

TEST_F(Picker, CtrlATicksEveryNodeAndAddReturnsEveryAccountWithoutBraces) {
    QString list;
    EXPECT_TRUE(pick(fUser_Select::Both, list, QString(), [&](fUser_Select& w) {
        QTest::keyClick(w.tvUsers(), Qt::Key_A, Qt::ControlModifier);
        // Runs over domains and accounts alike, 4 + 9 = 13 nodes; the ticked domains add no
        // entries of their own to the list.
        for (int i = 0; i < w.tvUsers()->count(); ++i)
            EXPECT_TRUE(w.tvUsers()->node(i)->checked());
        w.cmdAdd()->click();
    }));
    // Domains in order, each domain's accounts in the order they show.
    EXPECT_EQ(list, "Bob@B.com;2024@a.com;joe@a.com;staff@a.com;team@a.com;Team2@a.com;ann@a.com.au;"
                    "al@1b.net;carl@1b.net;");
}

TEST_F(Picker, AddWithNothingTickedReturnsAnEmptyListAndTheCloseBoxCancels) {
    QString list = QStringLiteral("unchanged");
    // Add with no ticks is still an acceptance: true with an emptied list, where closing the
    // window gives false and leaves the list as it was.
    EXPECT_TRUE(pick(fUser_Select::Both, list, QString(), [](fUser_Select& w) { w.cmdAdd()->click(); }));
    EXPECT_EQ(list, "");
    list = QStringLiteral("unchanged");
    EXPECT_FALSE(pick(fUser_Select::Both, list, QString(), [](fUser_Select& w) { w.close(); }));
    EXPECT_EQ(list, "unchanged");
}

TEST_F(Picker, TheLockedSecurityHidesItsDomainsMailboxesAndPasswords) {
    // The domain key takes al and carl, the name key joe, and the password pw both Bob and ann.
    // Their domains are then empty and vanish as well, which leaves only the mailing lists of
    // a.com.
    modStartup::AccessSecurity = std::make_shared<SecurityInMode>(
        Security::Locked,
        QList<std::pair<QString, qint32>>{{QStringLiteral("1b.net"), SecurityKey::Domain},
                                          {QStringLiteral("joe"), SecurityKey::MailboxName},
                                          {QStringLiteral("pw"), SecurityKey::MailboxPassword}});
    QString list;
    pick(fUser_Select::Both, list, QString(), [](fUser_Select& w) {
        EXPECT_EQ(shown(w), QStringList({"a.com [2024,staff,team,team2]"}));
        w.cmdCancel()->click();
    });
}

TEST_F(Picker, AFailedSearchOpensAnEmptyPickerALostConnectionNone) {
    // A refused search is not a cancel: after the warning the picker opens with no nodes, and Add
    // returns true with an empty list.
    refuseNext("USERLIST", Known::BadSyntax);
    ui.message(text("The server did not understand the command."));
    QString list = QStringLiteral("unchanged");
    EXPECT_TRUE(pick(fUser_Select::Both, list, QString(), [](fUser_Select& w) {
        EXPECT_EQ(w.tvUsers()->count(), 0);
        w.cmdAdd()->click();
    }));
    EXPECT_EQ(list, "");

    ASSERT_NO_FATAL_FAILURE(loseConnection());
    ui.message(text("The connection to the server has been lost."));
    list = QStringLiteral("unchanged");
    // No function is passed, so no window is expected: GetList() must return false by itself
    // without showing the picker.
    EXPECT_FALSE(pick(fUser_Select::Both, list, QString(), {}));
    EXPECT_EQ(list, "unchanged");
    EXPECT_EQ(disconnects, 1);
    // The picker is looked for only after this, as its deletion need not be finished when
    // GetList() returns.
    settle();
    EXPECT_TRUE(picker.isNull());
}
