// A window opened from a list's row stays usable when a list above it is read from the server
// again: every pair of a list view and a view or dialog opened from its rows is driven on the
// sample server, with the lists above it refreshed (F5, as the main window dispatches it) before
// the child opens or while it is open, with the server's lists as they were or changed behind
// the console's back, and once more after a Disconnect and Connect. The child then acts on its
// rows, and what it changed must have reached the server without a box.
#include "WholeConsole.h"

#include "Screenshot.h"

#include "console/domains/fCustDomain_Info.h"
#include "console/domains/fDomain_Properties.h"
#include "console/foundation/CustomActionList.h"
#include "console/foundation/IMailboxSearch.h"
#include "console/foundation/IMailboxView.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/modGeneral.h"
#include "console/frozen/FrozenForms.h"
#include "console/frozen/fFroz_MessageInfo.h"
#include "console/mailboxes/fPop3Conn_Info.h"
#include "console/properties/AliasesTab.h"
#include "console/properties/MailboxInfoTab.h"
#include "console/properties/MailboxVariablesTab.h"
#include "console/properties/Pop3LinksTab.h"
#include "console/properties/fUser_Custom.h"
#include "console/properties/fUser_InfoML.h"
#include "console/properties/fUser_InfoMLAdv.h"
#include "console/properties/fUser_InfoStd.h"
#include "console/shell/fApp_Options.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/TabStrip.h"
#include "tests/support/fakeserver/SampleServer.h"
#include "tests/support/fakeserver/ServerFiles.h"
#include "tests/support/fakeserver/ServerObjectHandlers.h"

#include <QByteArrayList>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

using uiseam::Answer;
using uiseam::text;

namespace {

// When the lists above the child are read again, and what the server holds by then.
enum class When { Before, While, AfterReconnect };
enum class Server { Unchanged, Changed };

class RefreshFixture;
using Step = std::function<void(RefreshFixture&)>;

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

// The sample server (with a custom mailbox and a custom domain of two actions each), the whole
// console logged in to it.
class RefreshFixture : public WholeConsole {
public:
    using WholeConsole::server;
    using WholeConsole::Settle;
    using WholeConsole::ui;
    using WholeConsole::window;

    void SetUp() override {
        WholeConsole::SetUp();
        QString failure;
        ASSERT_TRUE(twtest::loadSampleServer(server, &failure)) << failure.toStdString();
        server.withState([](twtest::ServerState& s) {
            twtest::serverfiles::write(
                s, QStringLiteral("\\cmdaliases\\example.com\\helpdesk.tab"),
                "\"redirect\"\t\"joe@example.com\"\r\n\"redirect\"\t\"ann@example.com\"\r\n");
            s.objects.customDomain(QStringLiteral("lists.example.com"))->mailProc =
                "\"redirect\"\t\"staff@example.com\"\r\n\"redirect\"\t\"joe@example.com\"\r\n";
        });
        AddProfile(QStringLiteral("Sample"), twtest::SamplePassword);
        ASSERT_TRUE(ConnectWith(QStringLiteral("Sample")));
        Settle();
    }
    void RegisterViews() override {
        WholeConsole::RegisterViews();
        FrozenForms::Register();
    }

    QWidget* Form(const QString& name) const { return platform::ui::loadedForm(name); }
    IViewWindow* View(const QString& name) const { return dynamic_cast<IViewWindow*>(Form(name)); }
    platform::comctl::ListView* Rows(const QString& name) const {
        IViewWindow* view = View(name);
        return view ? view->List() : nullptr;
    }
    // Selects the one row of the view whose first column shows `shown`.
    void Select(const QString& view, const QString& shown) {
        platform::comctl::ListView* rows = Rows(view);
        ASSERT_NE(rows, nullptr) << view.toStdString();
        bool found = false;
        for (int i = 0; i < rows->count(); ++i) {
            const bool match = rows->item(i)->text(0) == shown;
            rows->item(i)->setSelected(match);
            found = found || match;
        }
        ASSERT_TRUE(found) << shown.toStdString() << " in " << view.toStdString();
    }
    static void SelectRow(platform::comctl::ListView* rows, const QString& shown) {
        ASSERT_NE(rows, nullptr);
        bool found = false;
        for (int i = 0; i < rows->count(); ++i) {
            const bool match = rows->item(i)->text(0) == shown;
            rows->item(i)->setSelected(match);
            found = found || match;
        }
        ASSERT_TRUE(found) << shown.toStdString();
    }

    // The frozen list reads the queue inside the long-task window.
    void ExpectQueueRead() { ui.modal(text(QStringLiteral("fApp_LongProcess"))); }

    void ShowView(const char* key) {
        if (QLatin1String(key) == QLatin1String("FROZENLIST") && !Form(QStringLiteral("fFroz_List")))
            ExpectQueueRead();
        window->ShowView(QString::fromLatin1(key));
        Settle();
    }
    // The domain list with example.com opened in the mailbox view.
    void OpenMailboxes() {
        ShowView("DOMAINS");
        Select(QStringLiteral("fDomain_List"), QStringLiteral("example.com"));
        View(QStringLiteral("fDomain_List"))->ViewSelected();
        Settle();
        ASSERT_EQ(dynamic_cast<IMailboxView*>(Form(QStringLiteral("fUser_List")))->Domain(), "example.com");
    }
    // The search view listing the accounts of example.com, as typed into its box.
    void SearchExampleCom() {
        ShowView("MAILBOXSEARCH");
        auto* search = dynamic_cast<IMailboxSearch*>(Form(QStringLiteral("fUser_Search")));
        ASSERT_NE(search, nullptr);
        search->setSearchBoxText(QStringLiteral("*@example.com"));
        search->setSearchText(QStringLiteral("*@example.com"));
        View(QStringLiteral("fUser_Search"))->RefreshList(true);
        Settle();
    }
    // F5 in the view: the main window's Refresh on it as the current view.
    void Refresh(const QString& view) {
        ASSERT_NE(View(view), nullptr) << view.toStdString();
        if (view == QLatin1String("fFroz_List")) ExpectQueueRead();
        window->setCurrentWindow(view);
        window->pWindowRefresh();
        Settle();
    }

    // Another administrator changes every list the console shows: an entry goes from the top of
    // the domain list, and each list gets a new entry at its top, so every entry the console
    // holds moves.
    void ChangeBehindTheConsole() {
        server.withState([](twtest::ServerState& s) {
            s.accounts.domains.removeIf(
                [](const twtest::FakeDomain& d) { return d.name == QLatin1String("a.com"); });
            s.accounts.domains.prepend(twtest::FakeDomain(QStringLiteral("aardvark.test"), {}));
            s.accounts.domain(QStringLiteral("example.com"))
                ->mailboxes.prepend(twtest::FakeMailbox(QStringLiteral("abe"), QStringLiteral("pw")));
            s.objects.customDomains.prepend(
                {QStringLiteral("aardvark.example"), "\"redirect\"\t\"joe@example.com\"\r\n"});
            s.accounts.pop3Links.prepend({QStringLiteral("@example.com"), QStringLiteral("joe"),
                                          QStringLiteral("pop.other.example"), QStringLiteral("other"),
                                          QStringLiteral("other-secret"), QStringLiteral("CLR")});
            twtest::addFrozenMessage(s, {"0",
                                         "1",
                                         "frozen00.tmp",
                                         "ann@example.com",
                                         "x@unreachable.example",
                                         "Subject: earlier\r\n\r\nbody\r\n",
                                         {}});
        });
    }

    template <class T> T State(const std::function<T(twtest::ServerState&)>& read) {
        T out{};
        server.withState([&](twtest::ServerState& s) { out = read(s); });
        return out;
    }
    twtest::FakeMailbox Mailbox(const char* name) {
        return State<twtest::FakeMailbox>([&](twtest::ServerState& s) {
            const twtest::FakeMailbox* m =
                s.accounts.mailbox(QStringLiteral("example.com"), QLatin1String(name));
            return m ? *m : twtest::FakeMailbox();
        });
    }
    bool Journalled(const QByteArray& part) {
        for (const QByteArray& line : server.journal())
            if (line.contains(part)) return true;
        return false;
    }
};

// A child whose act failed is still open: cancelled, so the test goes on to report it.
void CloseIfOpen(QWidget& child, QPushButton& cancel) {
    if (child.isVisible()) cancel.click();
}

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

// The first of two action rows moved below the second, and stored.
void SwapActions(QWidget& child, CustomActionList& actions, QPushButton& ok, QPushButton& cancel) {
    EXPECT_EQ(actions.count(), 2);
    if (actions.count() == 2) {
        actions.lvActions()->item(0)->setSelected(true);
        actions.MoveDown();
        ok.click();
    }
    CloseIfOpen(child, cancel);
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

const QString kDomains = QStringLiteral("fDomain_List");
const QString kMailboxes = QStringLiteral("fUser_List");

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

// The entry a window works on removed on the server by another administrator, and a list above
// it read again (F5) so that the console no longer holds it; then the window acts on it.
struct GoneCase {
    const char* name;
    // Brings up the list view the child is opened from.
    Step openParent;
    // Removes the entry on the server.
    Step remove;
    // The views read again once it is gone, in this order.
    QStringList refresh;
    // Opens the child and acts on the entry; `removedAndRead` runs once the child is up, before
    // it acts. The warnings the act gives are expected here.
    std::function<void(RefreshFixture&, const std::function<void()>& removedAndRead)> openAndAct;
    // Command words of what the act would have sent.
    QByteArrayList unsent;
};

// The facade's warning for an entry the console no longer holds.
void ExpectGone(RefreshFixture& f, const char* entry) {
    f.ui.message(text(QLatin1String(entry) + QStringLiteral(" no longer exists on the server.")))
        .icon(uiseam::Icon::Exclamation);
}

// An editor's check before it writes finds its entry gone, and the editor keeps the changes.
void ExpectNotSaved(RefreshFixture& f, const char* entry) {
    f.ui.message(text(QLatin1String(entry) +
                      QStringLiteral(" could not be read again from the server to see whether it was changed "
                                     "there since it was opened, so it was not saved.  Your changes are kept "
                                     "here.")));
}

// The warning that an entry removed on the server meanwhile is gone, left open while the
// one-second connection check runs, as a person reading it would.
void ExpectToldGone(RefreshFixture& f, const QString& message) {
    f.ui.message(text(message)).icon(uiseam::Icon::Exclamation).whenShown([&f] {
        f.window->ConnectionTick();
        RefreshFixture::Settle();
    });
}

// After an act on the row under `goneKey` of `view` that found its entry gone: that row has
// gone, the one under `keptKey` stays.
void ExpectRowGone(RefreshFixture& f, const QString& view, const QString& goneKey, const QString& keptKey) {
    RefreshFixture::Settle();
    EXPECT_EQ(f.Rows(view)->item(goneKey), nullptr);
    EXPECT_NE(f.Rows(view)->item(keptKey), nullptr);
}

// The row of `view` showing `shown` opened once its entry is gone: the user is told `told`, the
// window `opens` does not open, and the row under `goneKey` goes while the one under `keptKey`
// stays.
void OpenGoneRow(RefreshFixture& f, const QString& view, const QString& shown, const QString& told,
                 const QString& opens, const QString& goneKey, const QString& keptKey) {
    f.Select(view, shown);
    ExpectToldGone(f, told);
    f.View(view)->ViewSelected();
    ExpectRowGone(f, view, goneKey, keptKey);
    EXPECT_EQ(f.Form(opens), nullptr);
}

// The window of class T opened from the row of `view` showing `shown`; `drive` runs once it is
// up, and acts on it as the user would.
template <class T>
void OnRowsWindow(RefreshFixture& f, const QString& view, const QString& shown,
                  const std::function<void(T&)>& drive) {
    f.ui.modal(text(QLatin1String(T::staticMetaObject.className())),
               [&](QWidget* w) { drive(*static_cast<T*>(w)); });
    f.Select(view, shown);
    f.View(view)->ViewSelected();
}

// example.com deleted by another administrator, as the server deletes a domain: with its
// aliases, its folder and its custom mailboxes' folder.
void RemoveExampleCom(RefreshFixture& f) {
    f.server.withState([](twtest::ServerState& s) {
        s.accounts.domains.removeIf(
            [](const twtest::FakeDomain& d) { return d.name == QLatin1String("example.com"); });
        s.objects.domainAliases.removeIf(
            [](const twtest::FakeDomainAlias& a) { return a.domain == QLatin1String("example.com"); });
        twtest::serverfiles::removeFolder(s, QStringLiteral("\\domains\\example.com"));
        twtest::serverfiles::removeFolder(s, QStringLiteral("\\cmdaliases\\example.com"));
    });
}

void RemoveDomainAlias(RefreshFixture& f) {
    f.server.withState([](twtest::ServerState& s) {
        s.objects.domainAliases.removeIf(
            [](const twtest::FakeDomainAlias& a) { return a.alias == QLatin1String("example.net"); });
    });
}

void RemoveConnector(RefreshFixture& f) {
    f.server.withState([](twtest::ServerState& s) {
        s.accounts.pop3Links.removeIf([](const twtest::FakePop3Link& l) {
            return l.externalDomain == QLatin1String("pop.isp.example");
        });
    });
}

// The domain properties of the selected domain, opened from the domain view.
void OpenDomainProperties(RefreshFixture& f, const std::function<void(fDomain_Properties&)>& drive) {
    f.ui.modal(text(QStringLiteral("fDomain_Properties")),
               [&](QWidget* w) { drive(*static_cast<fDomain_Properties*>(w)); });
    f.Select(kDomains, QStringLiteral("example.com"));
    f.window->setCurrentWindow(kDomains);
    f.window->ShowProperties();
}

void RemoveAccount(twtest::ServerState& s, const char* name) {
    s.accounts.domain(QStringLiteral("example.com"))->mailboxes.removeIf([&](const twtest::FakeMailbox& m) {
        return m.name == QLatin1String(name);
    });
}

// joe's properties, opened from the view's selected row; `act` runs once joe is gone.
void OnGoneJoe(RefreshFixture& f, const QString& view, const std::function<void()>& removedAndRead,
               const std::function<void(fUser_InfoStd&)>& act) {
    OnRowsWindow<fUser_InfoStd>(f, view, QStringLiteral("joe"), [&](fUser_InfoStd& window) {
        removedAndRead();
        act(window);
        EXPECT_TRUE(window.isVisible()); // the window stays, as for the server's own answer
        window.cmdCancel()->click();
    });
}

// joe's properties: a new full name stored, an alias and a POP3 link removed.
void ActOnJoe(RefreshFixture& f, fUser_InfoStd& window) {
    const char* joe = "The mailbox or mailing list joe@example.com";
    window.info()->txtRealName()->setText(QStringLiteral("Joe Renamed"));
    ExpectGone(f, joe);
    window.cmdOk()->click();
    RefreshFixture::SelectRow(window.aliases()->lvAliases(), QStringLiteral("info"));
    f.ui.message(text(QStringLiteral("Are you sure you want to delete the selected alias(es)?")),
                 Answer::Yes);
    ExpectGone(f, joe);
    window.aliases()->cmdAliasDel()->click();
    RefreshFixture::SelectRow(window.pop3Links()->lvPopLnk(), QStringLiteral("pop.example.net"));
    f.ui.message(text(QStringLiteral("Are you sure you want to delete the selected POP3 external link(s)?")),
                 Answer::Yes);
    ExpectGone(f, joe);
    window.pop3Links()->cmdPopLnkDel()->click();
}

const QString kSearch = QStringLiteral("fUser_Search");
const QString kFrozen = QStringLiteral("fFroz_List");
const QString kConnectors = QStringLiteral("fPop3Conn_List");

void RemoveFrozen01(RefreshFixture& f) {
    f.server.withState([](twtest::ServerState& s) {
        twtest::serverfiles::remove(s, QStringLiteral("\\spool\\0\\3\\froz\\frozen01.tmp"));
    });
}

// frozen01.tmp's window opened from the frozen queue, and `act` run once the message is gone:
// the user is told, the window closes and the row leaves the queue.
void InFrozen01WhenGone(RefreshFixture& f, const std::function<void()>& removedAndRead,
                        const std::function<void(fFroz_MessageInfo&)>& act) {
    OnRowsWindow<fFroz_MessageInfo>(
        f, kFrozen, QStringLiteral("frozen01.tmp"), [&](fFroz_MessageInfo& window) {
            removedAndRead();
            ExpectToldGone(
                f, QStringLiteral("The undeliverable message frozen01.tmp no longer exists on the server."));
            act(window);
            // Nothing is left to show: the window closes.
            EXPECT_FALSE(window.isVisible());
            CloseIfOpen(window, *window.cmdClose());
        });
    ExpectRowGone(f, kFrozen, QStringLiteral("frozen01.tmp"), QStringLiteral("frozen02.tmp"));
}

void RemoveJoe(RefreshFixture& f) {
    f.server.withState([](twtest::ServerState& s) { RemoveAccount(s, "joe"); });
}
void RemoveStaff(RefreshFixture& f) {
    f.server.withState([](twtest::ServerState& s) { RemoveAccount(s, "staff"); });
}

// The window of the account of example.com (a "mailbox" or a "mailing list"), opened from the
// mailbox view; once the account is gone its Delete is answered Yes: the user is told it is gone,
// the window closes and the row goes while the one under `keptKey` stays.
template <class T>
void DeleteInGoneAccountsWindow(RefreshFixture& f, const std::function<void()>& removedAndRead,
                                const QString& account, const QString& kind, const QString& keptKey) {
    OnRowsWindow<T>(f, kMailboxes, account, [&](T& window) {
        removedAndRead();
        const QString address = account + QStringLiteral("@example.com");
        f.ui.message(text(QStringLiteral("WARNING!  You are about to permanently delete the ") + kind +
                          QStringLiteral(" '") + address + QStringLiteral("'.  Do you wish to continue?")),
                     Answer::Yes);
        ExpectToldGone(f, QStringLiteral("The ") + kind + u' ' + address +
                              QStringLiteral(" no longer exists on the server."));
        window.cmdDelete()->click();
        // Nothing is left to edit: the window closes.
        EXPECT_FALSE(window.isVisible());
        CloseIfOpen(window, *window.cmdCancel());
    });
    ExpectRowGone(f, kMailboxes, account, keptKey);
}

const GoneCase kGone[] = {
    {"domain removed, its mailbox view acts",
     [](RefreshFixture& f) {
         f.OpenMailboxes();
         f.ShowView("DOMAINS");
     },
     [](RefreshFixture& f) {
         f.server.withState([](twtest::ServerState& s) {
             s.accounts.domains.removeIf(
                 [](const twtest::FakeDomain& d) { return d.name == QLatin1String("example.com"); });
         });
     },
     {kDomains},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         removedAndRead();
         f.Select(kMailboxes, QStringLiteral("joe"));
         f.ui.message(text(QStringLiteral("WARNING!  You are about to permanently delete the mailbox "
                                          "'joe@example.com'.  Do you wish to continue?")),
                      Answer::Yes);
         ExpectGone(f, "The domain example.com");
         f.View(kMailboxes)->DeleteSelected();
         RefreshFixture::Settle();
         // Gone with its domain: the row goes, as a read of the list would show.
         EXPECT_EQ(f.Rows(kMailboxes)->item(QStringLiteral("joe")), nullptr);
         // Another opened (a double click): its first read finds the domain gone, that is the
         // one word, and nothing opens.
         f.Select(kMailboxes, QStringLiteral("ann"));
         ExpectGone(f, "The domain example.com");
         f.View(kMailboxes)->ViewSelected();
         RefreshFixture::Settle();
         EXPECT_EQ(f.Form(QStringLiteral("fUser_InfoStd")), nullptr);
         EXPECT_EQ(f.Rows(kMailboxes)->item(QStringLiteral("ann")), nullptr);
         f.ui.message(text(QStringLiteral("The domain no longer exists on this server.")));
         f.Refresh(kMailboxes);
     },
     {"USERDEL", "ALIASLIST", "USERLIST"}},
    {"mailbox removed, its properties act",
     [](RefreshFixture& f) { f.OpenMailboxes(); },
     RemoveJoe,
     {kMailboxes},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         OnGoneJoe(f, kMailboxes, removedAndRead, [&](fUser_InfoStd& window) { ActOnJoe(f, window); });
     },
     {"USERVARSSET", "ALIASDEL", "POPLNKDEL"}},
    {"mailbox removed, its properties from the search act",
     [](RefreshFixture& f) {
         f.OpenMailboxes();
         f.SearchExampleCom();
     },
     RemoveJoe,
     {kMailboxes},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         OnGoneJoe(f, QStringLiteral("fUser_Search"), removedAndRead,
                   [&](fUser_InfoStd& window) { ActOnJoe(f, window); });
     },
     {"USERVARSSET", "ALIASDEL", "POPLNKDEL"}},
    {"mailing list removed, its members act",
     [](RefreshFixture& f) { f.OpenMailboxes(); },
     RemoveStaff,
     {kMailboxes},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         OnRowsWindow<fUser_InfoML>(f, kMailboxes, QStringLiteral("staff"), [&](fUser_InfoML& window) {
             removedAndRead();
             RefreshFixture::SelectRow(window.lvMLUsers(), QStringLiteral("partner@example.org"));
             f.ui.message(text(QStringLiteral("Are you sure you want to deleted the selected mailing list "
                                              "member(s)?")),
                          Answer::Yes);
             ExpectGone(f, "The mailing list staff@example.com");
             window.cmdMLUserDel()->click();
             EXPECT_TRUE(window.isVisible());
             window.cmdCancel()->click();
         });
     },
     {"MLUSERDEL"}},
    {"domain removed, its aliases act",
     [](RefreshFixture& f) { f.ShowView("DOMAINS"); },
     [](RefreshFixture& f) {
         f.server.withState([](twtest::ServerState& s) {
             s.accounts.domains.removeIf(
                 [](const twtest::FakeDomain& d) { return d.name == QLatin1String("example.com"); });
         });
     },
     {kDomains},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         f.ui.modal(text(QStringLiteral("fDomain_Properties")), [&](QWidget* w) {
             auto* window = static_cast<fDomain_Properties*>(w);
             removedAndRead();
             RefreshFixture::SelectRow(window->lvDomAliases(), QStringLiteral("example.net"));
             f.ui.message(
                 text(QStringLiteral("Are you sure you want to delete the selected domain alias(es)?")),
                 Answer::Yes);
             ExpectGone(f, "The domain example.com");
             window->cmdDomAliasDelete()->click();
             window->cmdCancel()->click();
         });
         f.Select(kDomains, QStringLiteral("example.com"));
         f.window->setCurrentWindow(kDomains);
         f.window->ShowProperties();
     },
     {"ALIASDOMAINDEL"}},
    {"POP3 connector removed, its window acts",
     [](RefreshFixture& f) { f.ShowView("POP3CONN"); },
     [](RefreshFixture& f) {
         f.server.withState([](twtest::ServerState& s) {
             s.accounts.pop3Links.removeIf([](const twtest::FakePop3Link& l) {
                 return l.externalDomain == QLatin1String("pop.isp.example");
             });
         });
     },
     {QStringLiteral("fPop3Conn_List")},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         OnRowsWindow<fPop3Conn_Info>(f, kConnectors, QStringLiteral("pop.isp.example"),
                                      [&](fPop3Conn_Info& window) {
                                          removedAndRead();
                                          window.chkEnabled()->setChecked(false);
                                          ExpectGone(f, "The POP3 connector catchall@pop.isp.example");
                                          window.cmdUpdate()->click();
                                          // Nothing is left to switch: the window closes.
                                          EXPECT_FALSE(window.isVisible());
                                          CloseIfOpen(window, *window.cmdCancel());
                                      });
     },
     {"POPLNKENABLE"}},
    {"custom domain removed, its editor acts",
     [](RefreshFixture& f) { f.ShowView("CUSTOMDOMAINS"); },
     [](RefreshFixture& f) {
         f.server.withState([](twtest::ServerState& s) {
             s.objects.customDomains.removeIf([](const twtest::FakeCustomDomain& d) {
                 return d.name == QLatin1String("lists.example.com");
             });
         });
     },
     {QStringLiteral("fCustDomain_List")},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         OnRowsWindow<fCustDomain_Info>(f, QStringLiteral("fCustDomain_List"),
                                        QStringLiteral("lists.example.com"), [&](fCustDomain_Info& window) {
                                            removedAndRead();
                                            ExpectGone(f, "The custom domain lists.example.com");
                                            ExpectNotSaved(f, "The custom domain lists.example.com");
                                            SwapActions(window, *window.actions(), *window.cmdOk(),
                                                        *window.cmdCancel());
                                        });
     },
     {"CUSTDOMSET", "CUSTDOMGET"}},
    {"custom mailbox removed, its editor acts",
     [](RefreshFixture& f) { f.OpenMailboxes(); },
     [](RefreshFixture& f) {
         f.server.withState([](twtest::ServerState& s) {
             twtest::serverfiles::remove(s, QStringLiteral("\\cmdaliases\\example.com\\helpdesk.tab"));
         });
     },
     {kMailboxes},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         OnRowsWindow<fUser_Custom>(f, kMailboxes, QStringLiteral("helpdesk"), [&](fUser_Custom& window) {
             removedAndRead();
             ExpectGone(f, "The custom mailbox helpdesk@example.com");
             ExpectNotSaved(f, "The custom mailbox helpdesk@example.com");
             SwapActions(window, *window.actions(), *window.cmdOk(), *window.cmdCancel());
         });
     },
     {"CFGFILESET", "CFGFILEGET"}},
    {"frozen message removed, its window acts",
     [](RefreshFixture& f) { f.ShowView("FROZENLIST"); },
     RemoveFrozen01,
     {QStringLiteral("fFroz_List")},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         OnRowsWindow<fFroz_MessageInfo>(f, kFrozen, QStringLiteral("frozen01.tmp"),
                                         [&](fFroz_MessageInfo& window) {
                                             removedAndRead();
                                             ExpectGone(f, "The undeliverable message frozen01.tmp");
                                             window.cmdReschedule()->click();
                                             CloseIfOpen(window, *window.cmdClose());
                                         });
     },
     {"FROZSUBMIT"}},

    // Removed by another administrator while the console still lists them (no F5 in between):
    // the server's answer shows that the entry is gone; the console says so in the same words,
    // and its row goes.
    {"domain removed meanwhile, its mailbox list opened",
     [](RefreshFixture& f) { f.ShowView("DOMAINS"); },
     RemoveExampleCom,
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         removedAndRead();
         // No empty list stands for it: the domain view is in front, without the domain.
         OpenGoneRow(f, kDomains, QStringLiteral("example.com"),
                     QStringLiteral("The domain example.com no longer exists on the server."), kMailboxes,
                     QStringLiteral("example.com"), QStringLiteral("a.com"));
         EXPECT_EQ(f.window->CurrentWindow(), kDomains);
     },
     {"DOMAINADD", "USERADD"}},
    {"domain removed meanwhile, its properties opened",
     [](RefreshFixture& f) {
         f.OpenMailboxes();
         f.ShowView("DOMAINS");
     },
     RemoveExampleCom,
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         removedAndRead();
         ExpectToldGone(f, QStringLiteral("The domain example.com no longer exists on the server."));
         f.Select(kDomains, QStringLiteral("example.com"));
         f.window->setCurrentWindow(kDomains);
         f.window->ShowProperties();
         RefreshFixture::Settle();
         // No window opens; the row goes, and the mailbox view of the domain closes.
         EXPECT_EQ(f.Form(QStringLiteral("fDomain_Properties")), nullptr);
         EXPECT_EQ(f.Rows(kDomains)->item(QStringLiteral("example.com")), nullptr);
         EXPECT_EQ(f.Form(kMailboxes), nullptr);
     },
     {"FILELIST", "CFGFILESET"}},
    {"custom mailbox removed meanwhile, opened",
     [](RefreshFixture& f) { f.OpenMailboxes(); },
     [](RefreshFixture& f) {
         f.server.withState([](twtest::ServerState& s) {
             twtest::serverfiles::remove(s, QStringLiteral("\\cmdaliases\\example.com\\helpdesk.tab"));
         });
     },
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         removedAndRead();
         OpenGoneRow(
             f, kMailboxes, QStringLiteral("helpdesk"),
             QStringLiteral("The custom mailbox helpdesk@example.com no longer exists on the server."),
             QStringLiteral("fUser_Custom"), QStringLiteral(":helpdesk"), QStringLiteral("joe"));
     },
     {"CFGFILESET"}},
    {"mailbox removed meanwhile, opened from the search",
     [](RefreshFixture& f) { f.SearchExampleCom(); },
     RemoveJoe,
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         removedAndRead();
         // The search runs again: joe is gone from it, the others stay.
         OpenGoneRow(f, kSearch, QStringLiteral("joe"),
                     QStringLiteral("The mailbox joe@example.com no longer exists on the server."),
                     QStringLiteral("fUser_InfoStd"), QStringLiteral("joe@example.com"),
                     QStringLiteral("ann@example.com"));
     },
     {"USERVARSSET"}},
    {"frozen message removed meanwhile, rescheduled",
     [](RefreshFixture& f) { f.ShowView("FROZENLIST"); },
     RemoveFrozen01,
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         InFrozen01WhenGone(f, removedAndRead,
                            [](fFroz_MessageInfo& window) { window.cmdReschedule()->click(); });
     },
     {"FROZDEL"}},
    {"domain alias removed meanwhile, edited",
     [](RefreshFixture& f) { f.ShowView("DOMAINS"); },
     RemoveDomainAlias,
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         OpenDomainProperties(f, [&](fDomain_Properties& window) {
             removedAndRead();
             RefreshFixture::SelectRow(window.lvDomAliases(), QStringLiteral("example.net"));
             f.ui.input(testing::HasSubstr("act as an alias"), QStringLiteral("example.org"));
             ExpectToldGone(f,
                            QStringLiteral("The domain alias example.net no longer exists on the server."));
             window.cmdDomAliasEdit()->click();
             // Neither the old alias nor the new one: nothing was added.
             EXPECT_EQ(window.lvDomAliases()->count(), 0);
             window.cmdCancel()->click();
         });
         EXPECT_TRUE(f.State<bool>([](twtest::ServerState& s) { return s.objects.domainAliases.isEmpty(); }));
     },
     {"ALIASDOMAINADD", "ALIASDOMAINDEL"}},
    {"domain alias removed meanwhile, deleted",
     [](RefreshFixture& f) { f.ShowView("DOMAINS"); },
     RemoveDomainAlias,
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         OpenDomainProperties(f, [&](fDomain_Properties& window) {
             removedAndRead();
             RefreshFixture::SelectRow(window.lvDomAliases(), QStringLiteral("example.net"));
             f.ui.message(
                 text(QStringLiteral("Are you sure you want to delete the selected domain alias(es)?")),
                 Answer::Yes);
             ExpectToldGone(f,
                            QStringLiteral("The domain alias example.net no longer exists on the server."));
             window.cmdDomAliasDelete()->click();
             EXPECT_EQ(window.lvDomAliases()->count(), 0);
             window.cmdCancel()->click();
         });
     },
     {"ALIASDOMAINADD"}},
    {"POP3 link removed meanwhile, deleted",
     [](RefreshFixture& f) { f.OpenMailboxes(); },
     [](RefreshFixture& f) {
         f.server.withState([](twtest::ServerState& s) {
             s.accounts.pop3Links.removeIf([](const twtest::FakePop3Link& l) {
                 return l.externalDomain == QLatin1String("pop.example.net");
             });
         });
     },
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         OnGoneJoe(f, kMailboxes, removedAndRead, [&](fUser_InfoStd& window) {
             RefreshFixture::SelectRow(window.pop3Links()->lvPopLnk(), QStringLiteral("pop.example.net"));
             f.ui.message(
                 text(QStringLiteral("Are you sure you want to delete the selected POP3 external link(s)?")),
                 Answer::Yes);
             ExpectToldGone(f, QStringLiteral("The POP3 Link could not be found."));
             window.pop3Links()->cmdPopLnkDel()->click();
             EXPECT_EQ(window.pop3Links()->lvPopLnk()->count(), 0);
         });
     },
     {"POPLNKADD"}},
    {"mailbox alias removed meanwhile, deleted",
     [](RefreshFixture& f) { f.OpenMailboxes(); },
     [](RefreshFixture& f) {
         f.server.withState([](twtest::ServerState& s) {
             s.accounts.domain(QStringLiteral("example.com"))
                 ->aliases.removeIf(
                     [](const twtest::FakeAlias& a) { return a.alias == QLatin1String("info"); });
         });
     },
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         OnGoneJoe(f, kMailboxes, removedAndRead, [&](fUser_InfoStd& window) {
             platform::comctl::ListView* aliases = window.aliases()->lvAliases();
             const int before = aliases->count();
             RefreshFixture::SelectRow(aliases, QStringLiteral("info"));
             f.ui.message(text(QStringLiteral("Are you sure you want to delete the selected alias(es)?")),
                          Answer::Yes);
             ExpectToldGone(f, QStringLiteral("The alias info@example.com no longer exists on the server."));
             window.aliases()->cmdAliasDel()->click();
             EXPECT_EQ(aliases->count(), before - 1);
             EXPECT_EQ(aliases->item(QStringLiteral("info@example.com")), nullptr);
         });
     },
     {"ALIASADD"}},
    {"mailing list member removed meanwhile, deleted",
     [](RefreshFixture& f) { f.OpenMailboxes(); },
     [](RefreshFixture& f) {
         f.server.withState([](twtest::ServerState& s) {
             s.accounts.mailbox(QStringLiteral("example.com"), QStringLiteral("staff"))
                 ->members.removeIf([](const twtest::FakeListMember& m) {
                     return m.address == QLatin1String("partner@example.org");
                 });
         });
     },
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         OnRowsWindow<fUser_InfoML>(f, kMailboxes, QStringLiteral("staff"), [&](fUser_InfoML& window) {
             removedAndRead();
             RefreshFixture::SelectRow(window.lvMLUsers(), QStringLiteral("partner@example.org"));
             f.ui.message(text(QStringLiteral("Are you sure you want to deleted the selected mailing list "
                                              "member(s)?")),
                          Answer::Yes);
             ExpectToldGone(f, QStringLiteral("The mailing list member could not be found."));
             window.cmdMLUserDel()->click();
             EXPECT_EQ(window.lvMLUsers()->count(), 2);
             EXPECT_EQ(window.lvMLUsers()->item(QStringLiteral("partner@example.org")), nullptr);
             window.cmdCancel()->click();
         });
     },
     {"MLUSERADD"}},
    {"POP3 connector removed meanwhile, switched off",
     [](RefreshFixture& f) { f.ShowView("POP3CONN"); },
     RemoveConnector,
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         OnRowsWindow<fPop3Conn_Info>(
             f, kConnectors, QStringLiteral("pop.isp.example"), [&](fPop3Conn_Info& window) {
                 removedAndRead();
                 window.chkEnabled()->setChecked(false);
                 ExpectToldGone(f, QStringLiteral("The POP3 Link could not be found."));
                 window.cmdUpdate()->click();
                 EXPECT_FALSE(window.isVisible());
                 CloseIfOpen(window, *window.cmdCancel());
             });
         RefreshFixture::Settle();
         EXPECT_EQ(f.Rows(kConnectors)->count(), 0);
     },
     {"POPLNKADD"}},
    {"POP3 connector removed meanwhile, deleted",
     [](RefreshFixture& f) { f.ShowView("POP3CONN"); },
     RemoveConnector,
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         removedAndRead();
         f.Select(kConnectors, QStringLiteral("pop.isp.example"));
         f.ui.message(text(QStringLiteral("Are you sure you want to delete the selected POP3 connector(s)?")),
                      Answer::Yes);
         ExpectToldGone(f, QStringLiteral("The POP3 Link could not be found."));
         f.View(kConnectors)->DeleteSelected();
         RefreshFixture::Settle();
         EXPECT_EQ(f.Rows(kConnectors)->count(), 0);
     },
     {"POPLNKADD"}},
    {"mailbox removed meanwhile, opened",
     [](RefreshFixture& f) { f.OpenMailboxes(); },
     RemoveJoe,
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         removedAndRead();
         // One word, from the first read that finds it gone; the loading stops there.
         OpenGoneRow(f, kMailboxes, QStringLiteral("joe"),
                     QStringLiteral("The mailbox joe@example.com no longer exists on the server."),
                     QStringLiteral("fUser_InfoStd"), QStringLiteral("joe"), QStringLiteral("ann"));
     },
     {"USERVARSSET", "USERSTAT", "USERGETMPROC"}},
    {"mailing list removed meanwhile, opened",
     [](RefreshFixture& f) { f.OpenMailboxes(); },
     RemoveStaff,
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         removedAndRead();
         OpenGoneRow(f, kMailboxes, QStringLiteral("staff"),
                     QStringLiteral("The mailing list staff@example.com no longer exists on the server."),
                     QStringLiteral("fUser_InfoML"), QStringLiteral("staff"), QStringLiteral("joe"));
     },
     {"USERVARSSET", "MLUSERLIST"}},
    {"mailbox removed meanwhile, opened from the search of a listed domain",
     [](RefreshFixture& f) {
         f.OpenMailboxes();
         f.SearchExampleCom();
     },
     RemoveJoe,
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         removedAndRead();
         // The console still holds joe: its window's first read finds it gone.
         OpenGoneRow(f, kSearch, QStringLiteral("joe"),
                     QStringLiteral("The mailbox joe@example.com no longer exists on the server."),
                     QStringLiteral("fUser_InfoStd"), QStringLiteral("joe@example.com"),
                     QStringLiteral("ann@example.com"));
     },
     {"USERVARSSET", "USERSTAT"}},
    {"mailbox removed meanwhile, its extra information shown",
     [](RefreshFixture& f) { f.OpenMailboxes(); },
     RemoveJoe,
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         removedAndRead();
         f.Select(kMailboxes, QStringLiteral("joe"));
         ExpectToldGone(f, QStringLiteral("The mailbox joe@example.com no longer exists on the server."));
         f.View(kMailboxes)->ShowExtra(QStringLiteral("joe"));
         ExpectRowGone(f, kMailboxes, QStringLiteral("joe"), QStringLiteral("ann"));
     },
     {"USERVARSSET"}},
    {"mailbox removed meanwhile, deleted",
     [](RefreshFixture& f) { f.OpenMailboxes(); },
     RemoveJoe,
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         removedAndRead();
         f.Select(kMailboxes, QStringLiteral("joe"));
         f.ui.message(text(QStringLiteral("WARNING!  You are about to permanently delete the mailbox "
                                          "'joe@example.com'.  Do you wish to continue?")),
                      Answer::Yes);
         // Told as gone, and not as removed by this console.
         ExpectToldGone(f, QStringLiteral("The mailbox joe@example.com no longer exists on the server."));
         f.View(kMailboxes)->DeleteSelected();
         ExpectRowGone(f, kMailboxes, QStringLiteral("joe"), QStringLiteral("ann"));
     },
     {"USERADD"}},
    {"mailing list removed meanwhile, deleted in its window",
     [](RefreshFixture& f) { f.OpenMailboxes(); },
     RemoveStaff,
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         DeleteInGoneAccountsWindow<fUser_InfoML>(f, removedAndRead, QStringLiteral("staff"),
                                                  QStringLiteral("mailing list"), QStringLiteral("joe"));
     },
     {"USERVARSSET", "USERADD"}},
    {"mailbox removed meanwhile, deleted in its window",
     [](RefreshFixture& f) { f.OpenMailboxes(); },
     RemoveJoe,
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         DeleteInGoneAccountsWindow<fUser_InfoStd>(f, removedAndRead, QStringLiteral("joe"),
                                                   QStringLiteral("mailbox"), QStringLiteral("ann"));
     },
     {"USERVARSSET", "USERADD"}},
    {"domain removed meanwhile, deleted",
     [](RefreshFixture& f) {
         f.OpenMailboxes();
         f.ShowView("DOMAINS");
     },
     RemoveExampleCom,
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         removedAndRead();
         f.ui.modal(text(QStringLiteral("fDomain_Delete")), [&](QWidget* w) {
             w->findChild<QCheckBox*>(QStringLiteral("chkVerify"))->setChecked(true);
             ExpectToldGone(f, QStringLiteral("The domain example.com no longer exists on the server."));
             w->findChild<QPushButton*>(QStringLiteral("cmdDelete"))->click();
             EXPECT_FALSE(w->isVisible());
         });
         f.Select(kDomains, QStringLiteral("example.com"));
         f.View(kDomains)->DeleteSelected();
         // The row goes, and the mailbox view of the domain with it.
         ExpectRowGone(f, kDomains, QStringLiteral("example.com"), QStringLiteral("a.com"));
         EXPECT_EQ(f.Form(kMailboxes), nullptr);
     },
     {"DOMAINADD"}},
    {"frozen message removed meanwhile, opened",
     [](RefreshFixture& f) { f.ShowView("FROZENLIST"); },
     RemoveFrozen01,
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         removedAndRead();
         OpenGoneRow(f, kFrozen, QStringLiteral("frozen01.tmp"),
                     QStringLiteral("The undeliverable message frozen01.tmp no longer exists on the server."),
                     QStringLiteral("fFroz_MessageInfo"), QStringLiteral("frozen01.tmp"),
                     QStringLiteral("frozen02.tmp"));
     },
     {"FROZSUBMIT", "FROZDEL"}},
    {"frozen message removed meanwhile, downloaded",
     [](RefreshFixture& f) { f.ShowView("FROZENLIST"); },
     RemoveFrozen01,
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         InFrozen01WhenGone(f, removedAndRead,
                            [](fFroz_MessageInfo& window) { window.cmdDownload()->click(); });
     },
     {"FROZSUBMIT", "FROZDEL"}},
    {"domain removed meanwhile, a mailbox of it opened",
     [](RefreshFixture& f) { f.OpenMailboxes(); },
     RemoveExampleCom,
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         removedAndRead();
         f.Select(kMailboxes, QStringLiteral("joe"));
         // Told once, as the domain; nothing opens, and the domain leaves the console.
         ExpectToldGone(f, QStringLiteral("The domain example.com no longer exists on the server."));
         f.View(kMailboxes)->ViewSelected();
         ExpectRowGone(f, kDomains, QStringLiteral("example.com"), QStringLiteral("a.com"));
         EXPECT_EQ(f.Form(QStringLiteral("fUser_InfoStd")), nullptr);
         EXPECT_EQ(f.Form(kMailboxes), nullptr);
     },
     {"USERVARSSET", "USERSTAT", "USERGETMPROC"}},
    {"mailbox removed meanwhile, its window saves",
     [](RefreshFixture& f) { f.OpenMailboxes(); },
     RemoveJoe,
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         OnRowsWindow<fUser_InfoStd>(f, kMailboxes, QStringLiteral("joe"), [&](fUser_InfoStd& window) {
             removedAndRead();
             // Two changes: the first answer that it is gone stops the save.
             window.info()->txtPassword()->setText(QStringLiteral("new-secret"));
             window.info()->txtRealName()->setText(QStringLiteral("Joe Renamed"));
             ExpectToldGone(f, QStringLiteral("The mailbox joe@example.com no longer exists on the server."));
             window.cmdOk()->click();
             // Nothing is left to edit: the window closes.
             EXPECT_FALSE(window.isVisible());
             CloseIfOpen(window, *window.cmdCancel());
         });
         ExpectRowGone(f, kMailboxes, QStringLiteral("joe"), QStringLiteral("ann"));
     },
     {"USERVARSSET", "USERSETMPROC"}},
    {"mailbox removed meanwhile, a variable added in its window from the search",
     [](RefreshFixture& f) { f.SearchExampleCom(); },
     RemoveJoe,
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         OnRowsWindow<fUser_InfoStd>(f, kSearch, QStringLiteral("joe"), [&](fUser_InfoStd& window) {
             removedAndRead();
             window.tcProperties()->setSelectedKey(QStringLiteral("tabProperties"));
             f.ui.modal(text(QStringLiteral("fUser_Variable")), [&](QWidget* w) {
                 w->findChild<QLineEdit*>(QStringLiteral("txtVarName"))->setText(QStringLiteral("Note"));
                 w->findChild<QLineEdit*>(QStringLiteral("txtVarValue"))->setText(QStringLiteral("x"));
                 ExpectToldGone(
                     f, QStringLiteral("The mailbox joe@example.com no longer exists on the server."));
                 w->findChild<QPushButton*>(QStringLiteral("cmdUpdate"))->click();
                 EXPECT_FALSE(w->isVisible());
             });
             window.variables()->cmdUserVarAdd()->click();
             EXPECT_FALSE(window.isVisible());
             CloseIfOpen(window, *window.cmdCancel());
         });
         ExpectRowGone(f, kSearch, QStringLiteral("joe@example.com"), QStringLiteral("ann@example.com"));
     },
     {"USERVARS", "USERSTAT"}},
    {"mailing list removed meanwhile, an alias added in its additional settings",
     [](RefreshFixture& f) { f.OpenMailboxes(); },
     RemoveStaff,
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         OnRowsWindow<fUser_InfoML>(f, kMailboxes, QStringLiteral("staff"), [&](fUser_InfoML& window) {
             removedAndRead();
             f.ui.modal(text(QStringLiteral("fUser_InfoMLAdv")), [&](QWidget* w) {
                 auto& advanced = *static_cast<fUser_InfoMLAdv*>(w);
                 advanced.aliases()->txtAlias()->setText(QStringLiteral("crew"));
                 ExpectToldGone(
                     f, QStringLiteral("The mailing list staff@example.com no longer exists on the server."));
                 advanced.aliases()->cmdAliasAdd()->click();
                 // Nothing is left to edit: this window closes, and the list's window after it.
                 EXPECT_FALSE(advanced.isVisible());
                 CloseIfOpen(advanced, *advanced.cmdCancel());
             });
             window.cmdViewMore()->click();
             EXPECT_FALSE(window.isVisible());
             CloseIfOpen(window, *window.cmdCancel());
         });
         ExpectRowGone(f, kMailboxes, QStringLiteral("staff"), QStringLiteral("joe"));
     },
     {"CFGFILESET", "USERVARSSET", "USERPASSWD"}},
    {"mailbox variable removed meanwhile, edited",
     [](RefreshFixture& f) { f.OpenMailboxes(); },
     [](RefreshFixture& f) {
         f.server.withState([](twtest::ServerState& s) {
             s.accounts.mailbox(QStringLiteral("example.com"), QStringLiteral("joe"))
                 ->variables.removeIf(
                     [](const twtest::FakeVariable& v) { return v.name == QLatin1String("RealName"); });
         });
     },
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         OnRowsWindow<fUser_InfoStd>(f, kMailboxes, QStringLiteral("joe"), [&](fUser_InfoStd& window) {
             removedAndRead();
             window.tcProperties()->setSelectedKey(QStringLiteral("tabProperties"));
             platform::comctl::ListView* variables = window.variables()->lvUserVars();
             RefreshFixture::SelectRow(variables, QStringLiteral("RealName"));
             f.ui.modal(text(QStringLiteral("fUser_Variable")), [&](QWidget* w) {
                 w->findChild<QLineEdit*>(QStringLiteral("txtVarValue"))
                     ->setText(QStringLiteral("Joe Again"));
                 ExpectToldGone(f,
                                QStringLiteral("The variable RealName of joe@example.com no longer exists on "
                                               "the server."));
                 w->findChild<QPushButton*>(QStringLiteral("cmdUpdate"))->click();
                 EXPECT_FALSE(w->isVisible());
             });
             window.variables()->cmdUserVarEdit()->click();
             // Its row goes; the mailbox's window stays.
             EXPECT_EQ(variables->item(QStringLiteral("RealName")), nullptr);
             EXPECT_TRUE(window.isVisible());
             window.cmdCancel()->click();
         });
     },
     {"USERVARSSET"}},
};

class GoneEntries : public RefreshFixture, public testing::WithParamInterface<const GoneCase*> {};

TEST_P(GoneEntries, AnEntryRemovedOnTheServerIsNamedAsGoneAndNothingIsSentForIt) {
    const GoneCase& c = *GetParam();
    c.openParent(*this);
    ASSERT_TRUE(ui.done());
    bool read = false;
    c.openAndAct(*this, [&] {
        c.remove(*this);
        for (const QString& view : c.refresh)
            Refresh(view);
        server.clearJournal();
        read = true;
    });
    Settle();
    EXPECT_TRUE(read) << "the child did not open";
    EXPECT_TRUE(ui.done());
    for (const QByteArray& word : c.unsent)
        EXPECT_FALSE(Journalled(word + '\t') || Journalled(word + "\r\n"))
            << word.constData() << " was sent:\n"
            << server.journal().join().constData();
    // The console is idle and usable: the domain list reads from the server without a box.
    EXPECT_FALSE(modGeneral::IsBusy());
    EXPECT_TRUE(window->Connected());
    ShowView("DOMAINS");
    server.clearJournal();
    Refresh(kDomains);
    EXPECT_TRUE(Journalled("DOMAINLIST"));
    EXPECT_TRUE(ui.done());
}

std::vector<const GoneCase*> GoneCases() {
    std::vector<const GoneCase*> out;
    for (const GoneCase& c : kGone)
        out.push_back(&c);
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfEntry, GoneEntries, testing::ValuesIn(GoneCases()),
                         [](const testing::TestParamInfo<const GoneCase*>& info) {
                             std::string out;
                             for (const char* c = info.param->name; *c; ++c)
                                 out += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return out;
                         });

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
        ASSERT_NE(options->lvOptions->item(QLatin1String(key)), nullptr);
        options->lvOptions->item(QLatin1String(key))->setChecked(on);
        options->cmdOkay->click();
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
