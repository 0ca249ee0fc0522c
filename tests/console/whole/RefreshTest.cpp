// A window opened from a list's row stays usable when a list above it is read from the server
// again: every pair of a list view and a view or dialog opened from its rows is driven on the
// sample server, with the lists above it refreshed (F5, as the main window dispatches it) before
// the child opens or while it is open, with the server's lists as they were or changed behind
// the console's back, and once more after a Disconnect and Connect. The child then acts on its
// rows, and what it changed must have reached the server without a box.
#include "RefreshFixture.h"

#include "Screenshot.h"

#include "console/domains/fCustDomain_Info.h"
#include "console/domains/fDomain_Properties.h"
#include "console/foundation/CustomActionList.h"
#include "console/frozen/fFroz_MessageInfo.h"
#include "console/mailboxes/fPop3Conn_Info.h"
#include "console/properties/AliasesTab.h"
#include "console/properties/MailboxInfoTab.h"
#include "console/properties/Pop3LinksTab.h"
#include "console/properties/fUser_Custom.h"
#include "console/properties/fUser_InfoML.h"
#include "console/properties/fUser_InfoStd.h"
#include "console/shell/fApp_Options.h"
#include "tests/support/fakeserver/ServerFiles.h"

#include <QByteArrayList>
#include <QCheckBox>
#include <QLineEdit>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

using uiseam::Answer;
using uiseam::text;
using namespace refreshtest;

namespace {

// When the lists above the child are read again, and what the server holds by then.
enum class When { Before, While, AfterReconnect };
enum class Server { Unchanged, Changed };

// One list view and a window opened from its rows.
struct Pair {
    const char* name;
    // Brings up the list view and the lists above it.
    Step openParent;
    // The windows of the lists above the child, the nearest first: each is read again from the
    // server, so the list farthest above is the last one read.
    QStringList above;
    // Opens the child from a row of the list; `whileOpen` runs once it is up, before it acts on
    // its rows.
    std::function<void(RefreshFixture&, const std::function<void()>& whileOpen)> openAndAct;
    // What the server holds once the child has acted.
    Step check;
};

// The mailbox properties of joe: the password as the server lists it, then a new full name.
void RenameJoe(RefreshFixture& f, const std::function<void()>& whileOpen, const QString& listView) {
    f.ui.modal(text(QStringLiteral("fUser_InfoStd")), [&](QWidget* w) {
        auto* window = static_cast<fUser_InfoStd*>(w);
        whileOpen();
        EXPECT_EQ(window->info()->txtPassword()->text(), "joe-secret");
        window->info()->txtRealName()->setText(QStringLiteral("Joe Renamed"));
        window->cmdOk()->click();
        CloseIfOpen(*w, *window->cmdCancel());
    });
    f.View(listView)->ViewSelected();
}

// joe's properties, one of its tabs acted on and the window cancelled.
void OnJoesTab(RefreshFixture& f, const std::function<void()>& whileOpen,
               const std::function<void(fUser_InfoStd&)>& act) {
    f.ui.modal(text(QStringLiteral("fUser_InfoStd")), [&](QWidget* w) {
        auto* window = static_cast<fUser_InfoStd*>(w);
        whileOpen();
        act(*window);
        window->cmdCancel()->click();
    });
    f.Select(QStringLiteral("fUser_List"), QStringLiteral("joe"));
    f.View(QStringLiteral("fUser_List"))->ViewSelected();
}

// The stored actions, as lines without their line ends (the server keeps them as it likes).
QByteArrayList Lines(QByteArray text) {
    text.replace('\r', QByteArray());
    return text.split('\n');
}
const QByteArrayList kSwappedToJoeFirst = {"\"redirect\"\t\"joe@example.com\"",
                                           "\"redirect\"\t\"staff@example.com\"", ""};
const QByteArrayList kSwappedToAnnFirst = {"\"redirect\"\t\"ann@example.com\"",
                                           "\"redirect\"\t\"joe@example.com\"", ""};

const Pair kPairs[] = {
    {"domains -> mailboxes",
     [](RefreshFixture& f) {
         f.OpenMailboxes();
         f.ShowView("DOMAINS"); // back to the domain list, the mailbox view still loaded
     },
     {kDomains},
     [](RefreshFixture& f, const std::function<void()>& whileOpen) {
         whileOpen();
         // Opened again on the same domain, from the domain list.
         f.Select(kDomains, QStringLiteral("example.com"));
         f.View(kDomains)->ViewSelected();
         RefreshFixture::Settle();
         auto* mailboxes = dynamic_cast<IMailboxView*>(f.Form(kMailboxes));
         ASSERT_TRUE(mailboxes->ShowExtra(QStringLiteral("ann"), true));
         f.Select(kMailboxes, QStringLiteral("ann"));
         EXPECT_EQ(f.Rows(kMailboxes)->selectedItem()->text(1), "Ann Example");
         f.ui.message(text(QStringLiteral("WARNING!  You are about to permanently delete the mailbox "
                                          "'ann@example.com'.  Do you wish to continue?")),
                      Answer::Yes);
         f.ui.message(text(QStringLiteral("Mailbox successfully removed.")));
         f.View(kMailboxes)->DeleteSelected();
         f.Refresh(kMailboxes);
     },
     [](RefreshFixture& f) {
         EXPECT_TRUE(f.Mailbox("ann").name.isEmpty());
         EXPECT_EQ(f.Rows(kMailboxes)->item(QStringLiteral("ann")), nullptr);
         EXPECT_NE(f.Rows(kMailboxes)->item(QStringLiteral("joe")), nullptr);
     }},
    {"mailboxes -> properties",
     [](RefreshFixture& f) { f.OpenMailboxes(); },
     {kMailboxes, kDomains},
     [](RefreshFixture& f, const std::function<void()>& whileOpen) {
         f.Select(kMailboxes, QStringLiteral("joe"));
         RenameJoe(f, whileOpen, kMailboxes);
     },
     [](RefreshFixture& f) {
         QString realName;
         for (const auto& v : f.Mailbox("joe").variables)
             if (v.name == QLatin1String("RealName")) realName = v.value;
         EXPECT_EQ(realName, "Joe Renamed");
     }},
    {"mailing lists -> members",
     [](RefreshFixture& f) { f.OpenMailboxes(); },
     {kMailboxes, kDomains},
     [](RefreshFixture& f, const std::function<void()>& whileOpen) {
         f.ui.modal(text(QStringLiteral("fUser_InfoML")), [&](QWidget* w) {
             auto* window = static_cast<fUser_InfoML*>(w);
             whileOpen();
             RefreshFixture::SelectRow(window->lvMLUsers(), QStringLiteral("partner@example.org"));
             f.ui.message(text(QStringLiteral("Are you sure you want to deleted the selected mailing list "
                                              "member(s)?")),
                          Answer::Yes);
             window->cmdMLUserDel()->click();
             window->cmdCancel()->click();
         });
         f.Select(kMailboxes, QStringLiteral("staff"));
         f.View(kMailboxes)->ViewSelected();
     },
     [](RefreshFixture& f) {
         QStringList members;
         for (const auto& m : f.Mailbox("staff").members)
             members << m.address;
         EXPECT_EQ(members, QStringList({"joe@example.com", "ann@example.com"}));
     }},
    {"custom domains -> custom domain",
     [](RefreshFixture& f) { f.ShowView("CUSTOMDOMAINS"); },
     {QStringLiteral("fCustDomain_List")},
     [](RefreshFixture& f, const std::function<void()>& whileOpen) {
         f.ui.modal(text(QStringLiteral("fCustDomain_Info")), [&](QWidget* w) {
             auto* window = static_cast<fCustDomain_Info*>(w);
             whileOpen();
             SwapActions(*w, *window->actions(), *window->cmdOk(), *window->cmdCancel());
         });
         f.Select(QStringLiteral("fCustDomain_List"), QStringLiteral("lists.example.com"));
         f.View(QStringLiteral("fCustDomain_List"))->ViewSelected();
     },
     [](RefreshFixture& f) {
         EXPECT_EQ(Lines(f.State<QByteArray>([](twtest::ServerState& s) {
                       return s.objects.customDomain(QStringLiteral("lists.example.com"))->mailProc;
                   })),
                   kSwappedToJoeFirst);
     }},
    {"POP3 connectors -> connector",
     [](RefreshFixture& f) { f.ShowView("POP3CONN"); },
     {QStringLiteral("fPop3Conn_List")},
     [](RefreshFixture& f, const std::function<void()>& whileOpen) {
         f.ui.modal(text(QStringLiteral("fPop3Conn_Info")), [&](QWidget* w) {
             auto* window = static_cast<fPop3Conn_Info*>(w);
             whileOpen();
             window->chkEnabled()->setChecked(false);
             window->cmdUpdate()->click();
             CloseIfOpen(*w, *window->cmdCancel());
         });
         f.Select(QStringLiteral("fPop3Conn_List"), QStringLiteral("pop.isp.example"));
         f.View(QStringLiteral("fPop3Conn_List"))->ViewSelected();
     },
     [](RefreshFixture& f) {
         EXPECT_TRUE(
             f.server.journal().contains("POPLNKENABLE\t0\t@example.com\tann\tpop.isp.example\tcatchall\r\n"))
             << f.server.journal().join().constData();
     }},
    {"mailbox search -> properties",
     [](RefreshFixture& f) {
         f.ShowView("DOMAINS");
         f.SearchExampleCom();
     },
     {QStringLiteral("fUser_Search"), kDomains},
     [](RefreshFixture& f, const std::function<void()>& whileOpen) {
         f.Select(QStringLiteral("fUser_Search"), QStringLiteral("joe"));
         RenameJoe(f, whileOpen, QStringLiteral("fUser_Search"));
     },
     [](RefreshFixture& f) {
         QString realName;
         for (const auto& v : f.Mailbox("joe").variables)
             if (v.name == QLatin1String("RealName")) realName = v.value;
         EXPECT_EQ(realName, "Joe Renamed");
     }},
    {"frozen queue -> message",
     [](RefreshFixture& f) { f.ShowView("FROZENLIST"); },
     {QStringLiteral("fFroz_List")},
     [](RefreshFixture& f, const std::function<void()>& whileOpen) {
         f.ui.modal(text(QStringLiteral("fFroz_MessageInfo")), [&](QWidget* w) {
             auto* window = static_cast<fFroz_MessageInfo*>(w);
             whileOpen();
             f.ExpectQueueRead(); // the list is read again once the message is rescheduled
             window->cmdReschedule()->click();
             CloseIfOpen(*w, *window->cmdClose());
         });
         f.Select(QStringLiteral("fFroz_List"), QStringLiteral("frozen01.tmp"));
         f.View(QStringLiteral("fFroz_List"))->ViewSelected();
     },
     [](RefreshFixture& f) {
         EXPECT_TRUE(f.Journalled("FROZSUBMIT\t0\t3\tfrozen01.tmp"));
         EXPECT_EQ(f.Rows(QStringLiteral("fFroz_List"))->item(QStringLiteral("frozen01.tmp")), nullptr);
     }},
    {"domains -> domain aliases",
     [](RefreshFixture& f) { f.ShowView("DOMAINS"); },
     {kDomains},
     [](RefreshFixture& f, const std::function<void()>& whileOpen) {
         f.ui.modal(text(QStringLiteral("fDomain_Properties")), [&](QWidget* w) {
             auto* window = static_cast<fDomain_Properties*>(w);
             whileOpen();
             RefreshFixture::SelectRow(window->lvDomAliases(), QStringLiteral("example.net"));
             f.ui.message(
                 text(QStringLiteral("Are you sure you want to delete the selected domain alias(es)?")),
                 Answer::Yes);
             window->cmdDomAliasDelete()->click();
             window->cmdCancel()->click();
         });
         f.Select(kDomains, QStringLiteral("example.com"));
         f.window->setCurrentWindow(kDomains);
         f.window->ShowProperties();
     },
     [](RefreshFixture& f) {
         EXPECT_FALSE(f.State<bool>([](twtest::ServerState& s) {
             return s.objects.domainAlias(QStringLiteral("example.net")) != nullptr;
         }));
     }},
    {"mailboxes -> mailbox aliases",
     [](RefreshFixture& f) { f.OpenMailboxes(); },
     {kMailboxes, kDomains},
     [](RefreshFixture& f, const std::function<void()>& whileOpen) {
         OnJoesTab(f, whileOpen, [&](fUser_InfoStd& window) {
             AliasesTab* aliases = window.aliases();
             RefreshFixture::SelectRow(aliases->lvAliases(), QStringLiteral("info"));
             f.ui.message(text(QStringLiteral("Are you sure you want to delete the selected alias(es)?")),
                          Answer::Yes);
             aliases->cmdAliasDel()->click();
         });
     },
     [](RefreshFixture& f) {
         EXPECT_TRUE(f.State<bool>([](twtest::ServerState& s) {
             for (const auto& a : s.accounts.domain(QStringLiteral("example.com"))->aliases)
                 if (a.alias == QLatin1String("info")) return false;
             return true;
         }));
     }},
    {"mailboxes -> POP3 links",
     [](RefreshFixture& f) { f.OpenMailboxes(); },
     {kMailboxes, kDomains},
     [](RefreshFixture& f, const std::function<void()>& whileOpen) {
         OnJoesTab(f, whileOpen, [&](fUser_InfoStd& window) {
             Pop3LinksTab* links = window.pop3Links();
             RefreshFixture::SelectRow(links->lvPopLnk(), QStringLiteral("pop.example.net"));
             f.ui.message(text(QStringLiteral("Are you sure you want to delete the selected POP3 external "
                                              "link(s)?")),
                          Answer::Yes);
             links->cmdPopLnkDel()->click();
         });
     },
     [](RefreshFixture& f) {
         EXPECT_TRUE(f.State<bool>([](twtest::ServerState& s) {
             for (const auto& link : s.accounts.pop3Links)
                 if (link.localDomain == QLatin1String("example.com")) return false;
             return true;
         }));
     }},
    {"mailboxes -> custom mailbox",
     [](RefreshFixture& f) { f.OpenMailboxes(); },
     {kMailboxes, kDomains},
     [](RefreshFixture& f, const std::function<void()>& whileOpen) {
         f.ui.modal(text(QStringLiteral("fUser_Custom")), [&](QWidget* w) {
             auto* window = static_cast<fUser_Custom*>(w);
             whileOpen();
             SwapActions(*w, *window->actions(), *window->cmdOk(), *window->cmdCancel());
         });
         f.Select(kMailboxes, QStringLiteral("helpdesk"));
         f.View(kMailboxes)->ViewSelected();
     },
     [](RefreshFixture& f) {
         EXPECT_EQ(Lines(f.State<QByteArray>([](twtest::ServerState& s) {
                       return twtest::serverfiles::read(
                                  s, QStringLiteral("\\cmdaliases\\example.com\\helpdesk.tab"))
                           .value_or("(none)");
                   })),
                   kSwappedToAnnFirst);
     }},
};

struct Case {
    const Pair* pair;
    When when;
    Server server;
};

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (const Pair& pair : kPairs) {
        for (When when : {When::Before, When::While})
            for (Server server : {Server::Unchanged, Server::Changed})
                cases.push_back({&pair, when, server});
        cases.push_back({&pair, When::AfterReconnect, Server::Changed});
    }
    return cases;
}

std::string Describe(const Case& c) {
    std::string name = c.pair->name;
    name += c.when == When::Before  ? " refreshed before"
            : c.when == When::While ? " refreshed while open"
                                    : " after reconnect";
    name += c.server == Server::Changed ? " changed" : " unchanged";
    return name;
}

void PrintTo(const Case& c, std::ostream* out) {
    *out << Describe(c);
}

std::string CaseName(const testing::TestParamInfo<Case>& info) {
    const std::string name = Describe(info.param);
    std::string out;
    for (char c : name)
        out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out + "_" + std::to_string(info.index);
}

class RefreshedLists : public RefreshFixture, public testing::WithParamInterface<Case> {};

TEST_P(RefreshedLists, AWindowOpenedFromARowActsOnTheServerAfterTheListsAboveItAreReadAgain) {
    const Case& c = GetParam();
    const Pair& pair = *c.pair;
    pair.openParent(*this);
    ASSERT_TRUE(ui.done());
    if (c.when == When::AfterReconnect) {
        window->Disconnect();
        Settle();
        ASSERT_TRUE(ConnectWith(QStringLiteral("Sample")));
        Settle();
        pair.openParent(*this);
    }
    bool refreshed = false;
    const auto refreshAbove = [&] {
        if (c.server == Server::Changed) ChangeBehindTheConsole();
        server.clearJournal();
        for (const QString& view : pair.above)
            Refresh(view);
        refreshed = true;
    };
    if (c.when == When::Before) refreshAbove();
    pair.openAndAct(*this, [&] {
        if (c.when != When::Before) refreshAbove();
    });
    Settle();
    EXPECT_TRUE(refreshed) << "the child did not open";
    EXPECT_TRUE(ui.done());
    pair.check(*this);
    EXPECT_TRUE(window->Connected());
}

INSTANTIATE_TEST_SUITE_P(EveryListAndItsWindows, RefreshedLists, testing::ValuesIn(AllCases()), CaseName);

// F5 reads every view's list from the server again: an entry made on the server since the
// view was filled shows, one removed there goes.
TEST_F(RefreshFixture, F5InEveryViewShowsWhatTheServerListsNow) {
    struct Listed {
        const char* key; // the view's key; none for the mailbox and search views, opened apart
        const char* window;
        const char* added;   // first column of the entry the server made meanwhile
        const char* removed; // first column of the entry the server removed meanwhile
    } views[] = {
        {"DOMAINS", "fDomain_List", "aardvark.test", "a.com"},
        {"CUSTOMDOMAINS", "fCustDomain_List", "aardvark.example", "lists.example.com"},
        {"POP3CONN", "fPop3Conn_List", "pop.other.example", "pop.isp.example"},
        {"FROZENLIST", "fFroz_List", "frozen00.tmp", "frozen02.tmp"},
        {nullptr, "fUser_List", "abe", "ann"},
        {nullptr, "fUser_Search", "abe", "ann"},
    };
    for (const Listed& v : views)
        if (v.key) ShowView(v.key);
    // The mailbox view with the full names.
    modStartup::Preferences->setDisplayExtraMailbox(true);
    OpenMailboxes();
    ASSERT_EQ(Rows(kMailboxes)->item(QStringLiteral("joe"))->text(1), "Joe Bloggs");
    SearchExampleCom();
    ChangeBehindTheConsole();
    server.withState([](twtest::ServerState& s) {
        s.objects.customDomains.removeIf(
            [](const twtest::FakeCustomDomain& d) { return d.name == QLatin1String("lists.example.com"); });
        s.accounts.pop3Links.removeIf([](const twtest::FakePop3Link& l) {
            return l.externalDomain == QLatin1String("pop.isp.example");
        });
        twtest::serverfiles::remove(s, QStringLiteral("\\spool\\1\\7\\froz\\frozen02.tmp"));
        s.accounts.domain(QStringLiteral("example.com"))
            ->mailboxes.removeIf([](const twtest::FakeMailbox& m) { return m.name == QLatin1String("ann"); });
        for (auto& v : s.accounts.mailbox(QStringLiteral("example.com"), QStringLiteral("joe"))->variables)
            if (v.name == QLatin1String("RealName")) v.value = QStringLiteral("Joe Renamed");
    });
    const auto shown = [&](const char* window) {
        QStringList out;
        platform::comctl::ListView* rows = Rows(QString::fromLatin1(window));
        for (int i = 0; rows && i < rows->count(); ++i)
            out << rows->item(i)->text(0);
        return out;
    };
    for (const Listed& v : views) {
        SCOPED_TRACE(v.window);
        ASSERT_FALSE(shown(v.window).contains(QString::fromLatin1(v.added)));
        ASSERT_TRUE(shown(v.window).contains(QString::fromLatin1(v.removed)));
        Refresh(QString::fromLatin1(v.window));
        EXPECT_TRUE(shown(v.window).contains(QString::fromLatin1(v.added)))
            << shown(v.window).join(' ').toStdString();
        EXPECT_FALSE(shown(v.window).contains(QString::fromLatin1(v.removed)));
    }
    // The full name as the server holds it now.
    EXPECT_EQ(Rows(kMailboxes)->item(QStringLiteral("joe"))->text(1), "Joe Renamed");
    window->ShowView(QStringLiteral("MAILBOXES"), QStringLiteral("example.com"));
    Settle();
    twtest::saveScreenshot(window, QStringLiteral("fApp_Parent.refreshed"));
    EXPECT_TRUE(ui.done());
}

// The extra information follows the preferences whenever a view comes to the front again: the
// preference changed in the Preferences window while the view stood behind another, then the
// view opened again on the same domain from the domain list (after F5 there) or brought back
// from the history.
TEST_F(RefreshFixture, AViewShownAgainShowsWhatThePreferencesNowSay) {
    const auto setPreference = [&](const char* key, bool on) {
        window->RunMenuKey(QStringLiteral("mnuFile_Options"));
        Settle();
        auto* options = dynamic_cast<fApp_Options*>(Form(QStringLiteral("fApp_Options")));
        ASSERT_NE(options, nullptr);
        ASSERT_NE(options->lvOptions()->item(QLatin1String(key)), nullptr);
        options->lvOptions()->item(QLatin1String(key))->setChecked(on);
        options->cmdOkay()->click();
        Settle();
        ASSERT_EQ(Form(QStringLiteral("fApp_Options")), nullptr);
    };
    const auto variablesAsked = [&] {
        int n = 0;
        for (const QByteArray& line : server.journal())
            n += line.startsWith("USERVARS\texample.com\t");
        return n;
    };
    const struct {
        const char* how;
        std::function<void(RefreshFixture&)> showAgain;
    } ways[] = {
        {"opened again from the domain list after F5 there",
         [](RefreshFixture& f) {
             f.ShowView("DOMAINS");
             f.Refresh(kDomains);
             f.Select(kDomains, QStringLiteral("example.com"));
             f.View(kDomains)->ViewSelected();
             Settle();
         }},
        {"brought back from the history",
         [](RefreshFixture& f) {
             f.ShowView("DOMAINS");
             f.window->HistoryBack();
             Settle();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        modStartup::Preferences->setDisplayExtraMailbox(false);
        modStartup::Preferences->setDisplayExtraDomain(false);
        // A fresh connection: no account's variables were read yet.
        window->Disconnect();
        Settle();
        ASSERT_TRUE(ConnectWith(QStringLiteral("Sample")));
        Settle();
        ASSERT_NO_FATAL_FAILURE(OpenMailboxes());
        ASSERT_EQ(Rows(kMailboxes)->item(QStringLiteral("joe"))->text(1), "");
        EXPECT_EQ(variablesAsked(), 0);

        // Turned on: the accounts' variables are asked for, and the columns filled.
        ASSERT_NO_FATAL_FAILURE(setPreference("USR_DisplayExtraMailbox", true));
        server.clearJournal();
        way.showAgain(*this);
        ASSERT_EQ(window->CurrentWindow(), kMailboxes);
        ASSERT_EQ(dynamic_cast<IMailboxView*>(Form(kMailboxes))->Domain(), "example.com");
        platform::comctl::ListView* rows = Rows(kMailboxes);
        EXPECT_EQ(rows->item(QStringLiteral("joe"))->text(1), "Joe Bloggs");
        EXPECT_EQ(rows->item(QStringLiteral("joe"))->text(2), "10000");
        EXPECT_EQ(rows->item(QStringLiteral("ann"))->text(1), "Ann Example");
        EXPECT_EQ(rows->item(QStringLiteral("staff"))->tag(), "M+");
        EXPECT_EQ(variablesAsked(), 3) << "joe, ann and staff";
        if (QLatin1String(way.how).startsWith(QLatin1String("brought")))
            twtest::saveScreenshot(window, QStringLiteral("fApp_Parent.shownAgain"));

        // Shown again with nothing changed: nothing is asked again.
        server.clearJournal();
        way.showAgain(*this);
        EXPECT_EQ(Rows(kMailboxes)->item(QStringLiteral("joe"))->text(1), "Joe Bloggs");
        EXPECT_EQ(variablesAsked(), 0);

        // Turned off: the columns go empty, and the server is asked nothing.
        ASSERT_NO_FATAL_FAILURE(setPreference("USR_DisplayExtraMailbox", false));
        server.clearJournal();
        way.showAgain(*this);
        rows = Rows(kMailboxes);
        EXPECT_EQ(rows->item(QStringLiteral("joe"))->text(1), "");
        EXPECT_EQ(rows->item(QStringLiteral("joe"))->tag(), "U-");
        EXPECT_EQ(variablesAsked(), 0);

        // The domain list follows its own preference the same way.
        ASSERT_NO_FATAL_FAILURE(setPreference("USR_DisplayExtraDomain", true));
        ShowView("DOMAINS");
        EXPECT_EQ(Rows(kDomains)->item(QStringLiteral("example.com"))->text(1), "3");
        ASSERT_NO_FATAL_FAILURE(setPreference("USR_DisplayExtraDomain", false));
        ASSERT_NO_FATAL_FAILURE(OpenMailboxes());
        ShowView("DOMAINS");
        EXPECT_EQ(Rows(kDomains)->item(QStringLiteral("example.com"))->text(1), "-");
    }
    EXPECT_TRUE(ui.done());
}

} // namespace
