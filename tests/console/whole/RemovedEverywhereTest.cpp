// An account this console removes, or learns is gone, leaves every list that shows it: the
// domain's mailbox view, the mailbox search and the domain view's Total Mailboxes, whichever of
// them it was removed from, and the mailbox view shown again from the domain list does not bring
// it back. A row the console no longer holds is looked for on the server before it opens.
#include "RefreshFixture.h"
#include "Screenshot.h"

#include "console/domains/fDomain_List.h"
#include "console/foundation/IUserProperties.h"
#include "console/properties/fUser_InfoML.h"
#include "console/properties/fUser_InfoStd.h"
#include "platform/ui/Keys.h"

#include <QCheckBox>
#include <string>

using platform::ui::Answer;
using uiseam::text;
using namespace refreshtest;

namespace {

const QString kSearch = ViewWindow::MailboxSearch;

class RemovedEverywhere : public RefreshFixture {
public:
    void SetUp() override {
        RefreshFixture::SetUp();
        modStartup::Preferences->setDisplayExtraDomain(true);
    }

    // The domain view counting, example.com's mailbox view and the search of example.com, all
    // loaded and showing joe.
    void OpenAllThree() {
        ShowView("DOMAINS");
        Refresh(kDomains);
        ASSERT_EQ(Total("example.com"), "3");
        OpenMailboxes();
        SearchExampleCom();
        ASSERT_NE(Rows(kMailboxes)->item(QStringLiteral("joe")), nullptr);
        ASSERT_NE(Rows(kSearch)->item(QStringLiteral("joe@example.com")), nullptr);
    }
    QString Total(const char* domain) const {
        const platform::comctl::ListItem* row = Rows(kDomains)->item(QString::fromLatin1(domain));
        return row ? row->text(1) : QStringLiteral("(no row)");
    }
    // The mailbox view shown again from the domain list, on lists read before.
    void MailboxesAgain() {
        ShowView("DOMAINS");
        Select(kDomains, QStringLiteral("example.com"));
        View(kDomains)->ViewSelected();
        Settle();
        ASSERT_EQ(window->CurrentWindow(), kMailboxes);
    }
    void ExpectTold(const QString& message) { ui.message(text(message)).icon(uiseam::Icon::Exclamation); }
    void ExpectQuestion(const QString& message) { ui.message(text(message), Answer::Yes); }
    void RemoveBehindTheConsole(const char* name) {
        server.withState([name](twtest::ServerState& s) {
            s.accounts.domain(QStringLiteral("example.com"))
                ->mailboxes.removeIf(
                    [name](const twtest::FakeMailbox& m) { return m.name == QLatin1String(name); });
        });
    }
};

struct Removal {
    const char* name;
    const char* account; // its row in the mailbox view
    const char* removed; // what the server answers USERDEL or the first read with
    std::function<void(RemovedEverywhere&)> act;
};

const QString kAskJoe = QStringLiteral(
    "WARNING!  You are about to permanently delete the mailbox 'joe@example.com'.  Do you wish to continue?");

const Removal kRemovals[] = {
    {"mailbox deleted in its window opened from the search", "joe", "USERDEL",
     [](RemovedEverywhere& f) {
         f.ui.modal(text(QStringLiteral("fUser_InfoStd")), [&](QWidget* w) {
             f.ExpectQuestion(kAskJoe);
             static_cast<fUser_InfoStd*>(w)->cmdDelete()->click();
         });
         f.Select(kSearch, QStringLiteral("joe"));
         f.View(kSearch)->ViewSelected();
     }},
    {"mailing list deleted in its window opened from the search", "staff", "USERDEL",
     [](RemovedEverywhere& f) {
         f.ui.modal(text(QStringLiteral("fUser_InfoML")), [&](QWidget* w) {
             f.ExpectQuestion(QStringLiteral("WARNING!  You are about to permanently delete the mailing list "
                                             "'staff@example.com'.  Do you wish to continue?"));
             static_cast<fUser_InfoML*>(w)->cmdDelete()->click();
         });
         f.Select(kSearch, QStringLiteral("staff"));
         f.View(kSearch)->ViewSelected();
     }},
    {"mailbox deleted from the mailbox view while the search shows it", "joe", "USERDEL",
     [](RemovedEverywhere& f) {
         f.ExpectQuestion(kAskJoe);
         f.ui.message(text(QStringLiteral("Mailbox successfully removed.")));
         f.Select(kMailboxes, QStringLiteral("joe"));
         f.View(kMailboxes)->DeleteSelected();
     }},
    {"mailbox removed meanwhile, told gone as the search opens it", "joe", "USERVARS",
     [](RemovedEverywhere& f) {
         f.RemoveBehindTheConsole("joe");
         f.ExpectTold(QStringLiteral("The mailbox joe@example.com no longer exists on the server."));
         f.Select(kSearch, QStringLiteral("joe"));
         f.View(kSearch)->ViewSelected();
     }},
    {"mailbox removed meanwhile, told gone as the mailbox view deletes it", "joe", "USERDEL",
     [](RemovedEverywhere& f) {
         f.RemoveBehindTheConsole("joe");
         f.ExpectQuestion(kAskJoe);
         f.ExpectTold(QStringLiteral("The mailbox joe@example.com no longer exists on the server."));
         f.Select(kMailboxes, QStringLiteral("joe"));
         f.View(kMailboxes)->DeleteSelected();
     }},
};

class EveryList : public RemovedEverywhere, public testing::WithParamInterface<Removal> {};

TEST_P(EveryList, AnAccountRemovedLeavesEveryListAndTheDomainsCount) {
    const Removal& removal = GetParam();
    const QString account = QString::fromLatin1(removal.account);
    OpenAllThree();
    server.clearJournal();
    removal.act(*this);
    Settle();
    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(Journalled(removal.removed)) << server.journal().join().constData();
    EXPECT_TRUE(Mailbox(removal.account).name.isEmpty());
    EXPECT_EQ(Rows(kMailboxes)->item(account), nullptr);
    EXPECT_EQ(Rows(kSearch)->item(account + QStringLiteral("@example.com")), nullptr);
    EXPECT_EQ(Total("example.com"), "2");
    // The others stay where they were.
    EXPECT_NE(Rows(kMailboxes)->item(QStringLiteral("ann")), nullptr);
    EXPECT_NE(Rows(kSearch)->item(QStringLiteral("ann@example.com")), nullptr);
    EXPECT_EQ(Total("mail.example.org"), "1");

    // Back in the domain's list from the domain view: still gone, and nothing told again.
    MailboxesAgain();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(Rows(kMailboxes)->item(account), nullptr);
    EXPECT_NE(Rows(kMailboxes)->item(QStringLiteral("ann")), nullptr);
    EXPECT_EQ(Total("example.com"), "2");
    twtest::saveScreenshot(window, QStringLiteral("fApp_Parent.removedEverywhere"));
}

INSTANTIATE_TEST_SUITE_P(FromEachList, EveryList, testing::ValuesIn(kRemovals), RowTestName<Removal>);

TEST_F(RemovedEverywhere, ADomainDeletedTakesItsHitsFromTheSearch) {
    OpenAllThree();
    dynamic_cast<IMailboxSearch*>(Form(kSearch))->setSearchText(QStringLiteral("*@*"));
    View(kSearch)->RefreshList(true);
    Settle();
    ASSERT_NE(Rows(kSearch)->item(QStringLiteral("office@mail.example.org")), nullptr);
    ShowView("DOMAINS");
    ui.modal(text(QStringLiteral("fDomain_Delete")), [](QWidget* w) {
        w->findChild<QCheckBox*>(QStringLiteral("chkVerify"))->setChecked(true);
        w->findChild<QPushButton*>(QStringLiteral("cmdDelete"))->click();
    });
    Select(kDomains, QStringLiteral("mail.example.org"));
    View(kDomains)->DeleteSelected();
    Settle();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(Rows(kDomains)->item(QStringLiteral("mail.example.org")), nullptr);
    EXPECT_EQ(Rows(kSearch)->item(QStringLiteral("office@mail.example.org")), nullptr);
    // Another domain's hits and mailbox view stay.
    EXPECT_NE(Rows(kSearch)->item(QStringLiteral("joe@example.com")), nullptr);
    ASSERT_NE(Form(kMailboxes), nullptr);
    EXPECT_NE(Rows(kMailboxes)->item(QStringLiteral("joe")), nullptr);
}

TEST_F(RemovedEverywhere, ARowTheConsoleNoLongerHoldsIsLookedForOnTheServerBeforeItOpens) {
    OpenAllThree();
    // Another administrator removes ann and adds bob; the search finds bob, and opening him reads
    // example.com's accounts again, which no longer have ann: the mailbox view still shows her.
    server.withState([](twtest::ServerState& s) {
        s.accounts.addMailbox(QStringLiteral("example.com"), QStringLiteral("bob"), QStringLiteral("pw"));
    });
    RemoveBehindTheConsole("ann");
    View(kSearch)->RefreshList(true);
    Settle();
    ui.modal(text(QStringLiteral("fUser_InfoStd")),
             [](QWidget* w) { static_cast<fUser_InfoStd*>(w)->cmdCancel()->click(); });
    server.clearJournal();
    Select(kSearch, QStringLiteral("bob"));
    View(kSearch)->ViewSelected();
    Settle();
    ASSERT_TRUE(ui.done());
    ASSERT_NE(Rows(kMailboxes)->item(QStringLiteral("ann")), nullptr);

    // Meanwhile ann is back on the server: her window opens on what the server holds now.
    server.withState([](twtest::ServerState& s) {
        s.accounts.addMailbox(QStringLiteral("example.com"), QStringLiteral("ann"),
                              QStringLiteral("ann-new"));
    });
    MailboxesAgain();
    server.clearJournal();
    bool opened = false;
    ui.modal(text(QStringLiteral("fUser_InfoStd")), [&](QWidget* w) {
        opened = true;
        static_cast<fUser_InfoStd*>(w)->cmdCancel()->click();
    });
    Select(kMailboxes, QStringLiteral("ann"));
    View(kMailboxes)->ViewSelected();
    Settle();
    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(opened);
    EXPECT_TRUE(Journalled("USERLIST\texample.com")) << server.journal().join().constData();
    EXPECT_NE(Rows(kMailboxes)->item(QStringLiteral("ann")), nullptr);

    // Removed once more while she is held: her window's first read finds her gone, she is told
    // gone once and her row goes.
    RemoveBehindTheConsole("ann");
    server.clearJournal();
    ExpectTold(QStringLiteral("The mailbox ann@example.com no longer exists on the server."));
    Select(kMailboxes, QStringLiteral("ann"));
    View(kMailboxes)->ViewSelected();
    Settle();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(Form(IUserProperties::MailboxWindowName), nullptr);
    EXPECT_TRUE(Journalled("USERVARS\texample.com\tann")) << server.journal().join().constData();
    EXPECT_EQ(Rows(kMailboxes)->item(QStringLiteral("ann")), nullptr);
}

} // namespace
