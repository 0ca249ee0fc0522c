// An account this console removes, or learns is gone, leaves every list that shows it: the
// domain's mailbox view, the mailbox search and the domain view's Total Mailboxes, whichever of
// them it was removed from, and the mailbox view shown again from the domain list does not bring
// it back; the count holds what it read and what the console changed since, so it stays true to
// the server. A row the console no longer holds is looked for on the server before it opens.
#include "RefreshFixture.h"
#include "Screenshot.h"

#include "console/domains/fDomain_List.h"
#include "console/foundation/IUserProperties.h"
#include "console/mailboxes/AccountAddDialog.h"
#include "console/properties/fUser_InfoML.h"
#include "console/properties/fUser_InfoStd.h"
#include "platform/ui/Keys.h"

#include <QCheckBox>
#include <ostream>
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
    // A command line of another administrator's console, answered by the server's own handlers.
    void ByAnotherAdministrator(const QByteArray& line) {
        const QByteArray reply = server.perform(line + "\r\n");
        ASSERT_TRUE(reply.startsWith('+')) << line.constData() << " -> " << reply.constData();
    }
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

// Total Mailboxes follows what the console last read and what it added or removed since, so it
// shows what the server holds: a removal the count read already holds is not counted out again.
// Each row starts on example.com's mailbox view, opened from the domain view counting 3; another
// administrator works through the server's own handlers.
struct Count {
    const char* name;
    std::function<void(RemovedEverywhere&)> steps;
    int total; // example.com's Total Mailboxes then, as the server holds it
};

const QString kAskAnn = QStringLiteral(
    "WARNING!  You are about to permanently delete the mailbox 'ann@example.com'.  Do you wish to continue?");
const QString kAnnGone = QStringLiteral("The mailbox ann@example.com no longer exists on the server.");

// Another administrator removes ann; back in the domain view, F5 counts what is left; forward to
// the mailbox view, which still shows her as it read her.
void AnnRemovedThenCounted(RemovedEverywhere& f) {
    f.ByAnotherAdministrator("USERDEL\texample.com\tann");
    f.window->HistoryBack();
    RemovedEverywhere::Settle();
    f.Refresh(kDomains);
    EXPECT_EQ(f.Total("example.com"), "2");
    f.window->HistoryForward();
    RemovedEverywhere::Settle();
    ASSERT_EQ(f.window->CurrentWindow(), kMailboxes);
    ASSERT_NE(f.Rows(kMailboxes)->item(QStringLiteral("ann")), nullptr);
}

const Count kCounts[] = {
    {"another administrator's removal read, then the row told gone: the count stays",
     [](RemovedEverywhere& f) {
         AnnRemovedThenCounted(f);
         f.ExpectTold(kAnnGone);
         f.Select(kMailboxes, QStringLiteral("ann"));
         f.View(kMailboxes)->ViewSelected();
         RemovedEverywhere::Settle();
         f.window->HistoryBack();
     },
     2},
    {"another administrator's removal read, then the row deleted and told gone: the count stays",
     [](RemovedEverywhere& f) {
         AnnRemovedThenCounted(f);
         f.ExpectQuestion(kAskAnn);
         f.ExpectTold(kAnnGone);
         f.Select(kMailboxes, QStringLiteral("ann"));
         f.View(kMailboxes)->DeleteSelected();
         RemovedEverywhere::Settle();
         f.window->HistoryBack();
     },
     2},
    {"the console deletes a mailbox: one fewer",
     [](RemovedEverywhere& f) {
         f.ExpectQuestion(kAskAnn);
         f.ui.message(text(QStringLiteral("Mailbox successfully removed.")));
         f.Select(kMailboxes, QStringLiteral("ann"));
         f.View(kMailboxes)->DeleteSelected();
     },
     2},
    {"another administrator's removal found gone without F5: one fewer",
     [](RemovedEverywhere& f) {
         f.ByAnotherAdministrator("USERDEL\texample.com\tann");
         f.ExpectTold(kAnnGone);
         f.Select(kMailboxes, QStringLiteral("ann"));
         f.View(kMailboxes)->ViewSelected();
     },
     2},
    {"New Mailbox after F5: one more",
     [](RemovedEverywhere& f) {
         f.window->HistoryBack();
         RemovedEverywhere::Settle();
         f.Refresh(kDomains);
         f.Select(kDomains, QStringLiteral("example.com"));
         f.ui.modal(text(QStringLiteral("fUser_AddStd")), [](QWidget* form) {
             auto* dialog = static_cast<AccountAddDialog*>(form);
             dialog->txtUserName()->setText(QStringLiteral("bob"));
             dialog->txtPassword()->setText(QStringLiteral("pw"));
             dialog->txtPassword2()->setText(QStringLiteral("pw"));
             dialog->cmdAdd()->click();
         });
         f.ui.message(text(QStringLiteral("Mailbox added successfully.")));
         f.window->NewMailbox();
     },
     4},
    {"another administrator's mailbox, read after the count, deleted by the console: the count stays",
     [](RemovedEverywhere& f) {
         f.ByAnotherAdministrator("USERADD\texample.com\tabe\tpw\tU");
         f.Refresh(kMailboxes);
         f.ExpectQuestion(QStringLiteral("WARNING!  You are about to permanently delete the mailbox "
                                         "'abe@example.com'.  Do you wish to continue?"));
         f.ui.message(text(QStringLiteral("Mailbox successfully removed.")));
         f.Select(kMailboxes, QStringLiteral("abe"));
         f.View(kMailboxes)->DeleteSelected();
     },
     3},
};

void PrintTo(const Count& c, std::ostream* out) {
    *out << c.name;
}

class DomainsCount : public RemovedEverywhere, public testing::WithParamInterface<Count> {};

TEST_P(DomainsCount, TotalMailboxesShowsWhatTheServerHolds) {
    const Count& c = GetParam();
    ShowView("DOMAINS");
    Refresh(kDomains);
    ASSERT_EQ(Total("example.com"), "3");
    OpenMailboxes();
    ASSERT_TRUE(ui.done());
    c.steps(*this);
    Settle();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(State<int>([](twtest::ServerState& s) {
                  return int(s.accounts.domain(QStringLiteral("example.com"))->mailboxes.size());
              }),
              c.total);
    EXPECT_EQ(Total("example.com").toStdString(), std::to_string(c.total));
    // The other domains' counts stay as read.
    EXPECT_EQ(Total("mail.example.org").toStdString(), "1");
    if (QLatin1String(c.name).startsWith(
            QLatin1String("another administrator's removal read, then the row told")))
        twtest::saveScreenshot(window, QStringLiteral("fDomain_List.countAfterGone"));
}

INSTANTIATE_TEST_SUITE_P(AfterEachChange, DomainsCount, testing::ValuesIn(kCounts), RowTestName<Count>);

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
