// An entry another administrator removed on the server while a window of the console works on it:
// with a list above the window read again (F5) so that the console no longer holds the entry, or
// with nothing read in between, so that the server's answer shows it. The window acts on the
// entry: the user is told once that it is gone, nothing is sent for it, and its row goes. The
// same for a domain whose mailbox view the history brings back.
#include "RefreshFixture.h"

#include "Screenshot.h"

#include "console/domains/fCustDomain_Info.h"
#include "console/domains/fDomain_Properties.h"
#include "console/foundation/CustomActionList.h"
#include "console/foundation/ICustomMailbox.h"
#include "console/foundation/IMailboxVariableEditor.h"
#include "console/foundation/INewObjectDialogs.h"
#include "console/foundation/IUserProperties.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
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
#include "platform/comctl/TabStrip.h"
#include "platform/ui/Keys.h"

#include <QCheckBox>
#include <QLineEdit>
#include <cctype>
#include <string>
#include <vector>

using uiseam::Answer;
using uiseam::text;
using namespace refreshtest;

namespace {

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

// The warning that an entry removed on the server meanwhile is gone, left open while the
// one-second connection check runs, as a person reading it would.
// With `picture`, the box is shown on the screen and saved under that name.
void ExpectToldGone(RefreshFixture& f, const QString& message, const QString& picture = QString()) {
    auto& box = f.ui.message(text(message)).icon(uiseam::Icon::Exclamation).whenShown([&f] {
        f.window->ConnectionTick();
        RefreshFixture::Settle();
    });
    if (!picture.isEmpty())
        box.onScreen([picture](QWidget* shown) { twtest::saveScreenshot(shown, picture); });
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

const QString kSearch = ViewWindow::MailboxSearch;
const QString kFrozen = ViewWindow::FrozenList;
const QString kConnectors = ViewWindow::Pop3Connectors;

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

const QString kCustomDomains = ViewWindow::CustomDomains;

// The custom domain view, with shop.example listed beside lists.example.com.
void ShowCustomDomains(RefreshFixture& f) {
    f.server.withState([](twtest::ServerState& s) {
        s.objects.customDomains.append(
            {QStringLiteral("shop.example"), "\"redirect\"\t\"joe@example.com\"\r\n"});
    });
    f.ShowView("CUSTOMDOMAINS");
}

void RemoveListsExampleCom(RefreshFixture& f) {
    f.server.withState([](twtest::ServerState& s) {
        s.objects.customDomains.removeIf(
            [](const twtest::FakeCustomDomain& d) { return d.name == QLatin1String("lists.example.com"); });
    });
}

void RemoveHelpdesk(RefreshFixture& f) {
    f.server.withState([](twtest::ServerState& s) {
        twtest::serverfiles::remove(s, QStringLiteral("\\cmdaliases\\example.com\\helpdesk.tab"));
    });
}

// The entry of a custom domain's or custom mailbox's window, as its view and its boxes show it.
struct CustomEntry {
    Step openParent;
    Step remove;
    QString view;
    QString shown;   // its row's first column
    QString goneKey; // its row's key
    QString keptKey; // another row's, which stays
    QString told;    // the one box once it is gone
    QString noun;    // as the question before its deletion names it
    QString change;
    QString picture; // of the box
    // The command words that read it and write it.
    QByteArray read;
    QByteArray write;
};
const CustomEntry kListsExampleCom{
    ShowCustomDomains,
    RemoveListsExampleCom,
    kCustomDomains,
    QStringLiteral("lists.example.com"),
    QStringLiteral("lists.example.com"),
    QStringLiteral("shop.example"),
    QStringLiteral("The custom domain lists.example.com no longer exists on the server."),
    QStringLiteral("custom domain"),
    QStringLiteral("Custom Domain"),
    QStringLiteral("box.customDomainGone"),
    "CUSTDOMGET",
    "CUSTDOMSET"};
const CustomEntry kHelpdesk{
    [](RefreshFixture& f) { f.OpenMailboxes(); },
    RemoveHelpdesk,
    kMailboxes,
    QStringLiteral("helpdesk"),
    QStringLiteral(":helpdesk"),
    QStringLiteral("joe"),
    QStringLiteral("The custom mailbox helpdesk@example.com no longer exists on the server."),
    QStringLiteral("custom mailbox"),
    QStringLiteral("Custom Mailbox"),
    QStringLiteral("box.customMailboxGone"),
    "CFGFILEGET",
    "CFGFILESET"};

// What the user does in such a window to its actions; `told` expects the box that its last click
// gives.
using CustomAct = std::function<void(RefreshFixture&, const CustomEntry&, CustomActionList&, QPushButton& ok,
                                     const std::function<void()>& told)>;

// The two actions swapped, then Update.
void UpdateSwapped(RefreshFixture&, const CustomEntry&, CustomActionList& actions, QPushButton& ok,
                   const std::function<void()>& told) {
    ASSERT_EQ(actions.count(), 2);
    actions.lvActions()->item(0)->setSelected(true);
    actions.MoveDown();
    told();
    ok.click();
}

// Every action removed, then Update: the question before the entry is deleted answered Yes.
void UpdateEmptied(RefreshFixture& f, const CustomEntry& entry, CustomActionList& actions, QPushButton& ok,
                   const std::function<void()>& told) {
    actions.lvActions()->selectAll();
    f.ui.message(text(QStringLiteral("Are you sure you want to delete the selected action(s)?")),
                 Answer::Yes);
    actions.Delete();
    f.ui.message(text(QStringLiteral("The ") + entry.noun +
                      QStringLiteral(" does not contain any actions.  This will cause the\r\n ") +
                      entry.change + QStringLiteral(" to be deleted.  Are you sure you want to proceed?")),
                 Answer::Yes);
    told();
    ok.click();
}

// Reload from the actions' menu, opened with the context-menu key.
void Reloaded(RefreshFixture& f, const CustomEntry&, CustomActionList& actions, QPushButton&,
              const std::function<void()>& told) {
    actions.lvActions()->item(0)->setSelected(true);
    f.ui.popup(QStringLiteral("mnuActionsRefresh"));
    told();
    int code = platform::ui::vk::Apps;
    emit actions.lvActions()->keyDown(code, 0);
}

// The window T of `entry`, opened from its row; once the entry is gone `act` runs in it: the user
// is told once, by name, the window closes and the row goes.
template <class T>
void InCustomWindowWhenGone(RefreshFixture& f, const CustomEntry& entry,
                            const std::function<void()>& removedAndRead, const CustomAct& act) {
    OnRowsWindow<T>(f, entry.view, entry.shown, [&](T& window) {
        removedAndRead();
        act(f, entry, *window.actions(), *window.cmdOk(),
            [&] { ExpectToldGone(f, entry.told, entry.picture); });
        // Nothing is left to edit.
        EXPECT_FALSE(window.isVisible());
        CloseIfOpen(window, *window.cmdCancel());
    });
    ExpectRowGone(f, entry.view, entry.goneKey, entry.keptKey);
}

// The row of the window T of `entry` whose act is `act`, with its view read again (F5) once the
// entry is gone, or not: nothing writes the entry (nor, with F5, reads it).
template <class T>
GoneCase CustomWindowCase(const char* name, const CustomEntry& entry, CustomAct act, bool f5) {
    return {name,
            entry.openParent,
            entry.remove,
            f5 ? QStringList{entry.view} : QStringList{},
            [&entry, act](RefreshFixture& f, const std::function<void()>& removedAndRead) {
                InCustomWindowWhenGone<T>(f, entry, removedAndRead, act);
            },
            f5 ? QByteArrayList{entry.write, entry.read} : QByteArrayList{entry.write}};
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
         EXPECT_EQ(f.Form(IUserProperties::MailboxWindowName), nullptr);
         EXPECT_EQ(f.Rows(kMailboxes)->item(QStringLiteral("ann")), nullptr);
         ExpectGone(f, "The domain example.com");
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
         OnGoneJoe(f, ViewWindow::MailboxSearch, removedAndRead,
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
     {ViewWindow::Pop3Connectors},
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
    CustomWindowCase<fCustDomain_Info>("custom domain removed, its editor acts", kListsExampleCom,
                                       UpdateSwapped, true),
    CustomWindowCase<fUser_Custom>("custom mailbox removed, its editor acts", kHelpdesk, UpdateSwapped, true),
    {"frozen message removed, its window acts",
     [](RefreshFixture& f) { f.ShowView("FROZENLIST"); },
     RemoveFrozen01,
     {ViewWindow::FrozenList},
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
    {"domain removed meanwhile, its mailbox list read before opened again",
     [](RefreshFixture& f) {
         f.OpenMailboxes();
         f.ShowView("DOMAINS");
     },
     RemoveExampleCom,
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         removedAndRead();
         // The rows read before are not shown again: the domain is told gone, and the view closes.
         OpenGoneRow(f, kDomains, QStringLiteral("example.com"),
                     QStringLiteral("The domain example.com no longer exists on the server."), kMailboxes,
                     QStringLiteral("example.com"), QStringLiteral("a.com"));
         EXPECT_EQ(f.window->CurrentWindow(), kDomains);
     },
     {"USERLIST"}},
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
     RemoveHelpdesk,
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         removedAndRead();
         OpenGoneRow(
             f, kMailboxes, QStringLiteral("helpdesk"),
             QStringLiteral("The custom mailbox helpdesk@example.com no longer exists on the server."),
             ICustomMailbox::WindowName, QStringLiteral(":helpdesk"), QStringLiteral("joe"));
     },
     {"CFGFILESET"}},
    CustomWindowCase<fUser_Custom>("custom mailbox removed meanwhile, its actions updated", kHelpdesk,
                                   UpdateSwapped, false),
    CustomWindowCase<fUser_Custom>("custom mailbox removed meanwhile, emptied and updated", kHelpdesk,
                                   UpdateEmptied, false),
    CustomWindowCase<fUser_Custom>("custom mailbox removed meanwhile, reloaded", kHelpdesk, Reloaded, false),
    {"custom domain removed meanwhile, opened",
     ShowCustomDomains,
     RemoveListsExampleCom,
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         removedAndRead();
         OpenGoneRow(f, kCustomDomains, kListsExampleCom.shown, kListsExampleCom.told,
                     ICustomDomainEditor::WindowName, kListsExampleCom.goneKey, kListsExampleCom.keptKey);
     },
     {"CUSTDOMSET"}},
    CustomWindowCase<fCustDomain_Info>("custom domain removed meanwhile, its actions updated",
                                       kListsExampleCom, UpdateSwapped, false),
    CustomWindowCase<fCustDomain_Info>("custom domain removed meanwhile, emptied and updated",
                                       kListsExampleCom, UpdateEmptied, false),
    CustomWindowCase<fCustDomain_Info>("custom domain removed meanwhile, reloaded", kListsExampleCom,
                                       Reloaded, false),
    {"mailbox removed meanwhile, opened from the search",
     [](RefreshFixture& f) { f.SearchExampleCom(); },
     RemoveJoe,
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         removedAndRead();
         // The search runs again: joe is gone from it, the others stay.
         OpenGoneRow(f, kSearch, QStringLiteral("joe"),
                     QStringLiteral("The mailbox joe@example.com no longer exists on the server."),
                     IUserProperties::MailboxWindowName, QStringLiteral("joe@example.com"),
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
                 // The connectors are read before the switch: the one box names it.
                 ExpectToldGone(
                     f, QStringLiteral(
                            "The POP3 connector catchall@pop.isp.example no longer exists on the server."));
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
                     IUserProperties::MailboxWindowName, QStringLiteral("joe"), QStringLiteral("ann"));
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
                     IUserProperties::MailingListWindowName, QStringLiteral("staff"), QStringLiteral("joe"));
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
                     IUserProperties::MailboxWindowName, QStringLiteral("joe@example.com"),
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
         EXPECT_EQ(f.Form(IUserProperties::MailboxWindowName), nullptr);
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
             f.ui.modal(text(IMailboxVariableEditor::WindowName), [&](QWidget* w) {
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
     // The variables are read before the new one is added (one added meanwhile under its name is
     // not written over); that read finds the mailbox gone, and nothing is written.
     {"USERVARSSET", "USERSTAT"}},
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
             f.ui.modal(text(IMailboxVariableEditor::WindowName), [&](QWidget* w) {
                 w->findChild<QLineEdit*>(QStringLiteral("txtVarValue"))
                     ->setText(QStringLiteral("Joe Again"));
                 ExpectToldGone(
                     f, QStringLiteral("The mailbox property RealName of joe@example.com no longer exists on "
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
    {"domain removed meanwhile, a custom mailbox added to it",
     [](RefreshFixture& f) { f.OpenMailboxes(); },
     RemoveExampleCom,
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         removedAndRead();
         f.ui.modal(text(ICustomMailbox::WindowName), [&](QWidget* w) {
             auto& window = *static_cast<fUser_Custom*>(w);
             window.txtMailbox()->setText(QStringLiteral("sales"));
             window.actions()->setLines({QStringLiteral("\"smtp\"")});
             ExpectToldGone(f, QStringLiteral("The domain example.com no longer exists on the server."));
             window.cmdOk()->click();
             // Nothing is left to add to.
             EXPECT_FALSE(window.isVisible());
             CloseIfOpen(window, *window.cmdCancel());
         });
         f.window->RunMenuKey(QStringLiteral("mnuActMbx_NewCustomMailbox"));
         ExpectRowGone(f, kDomains, QStringLiteral("example.com"), QStringLiteral("a.com"));
         EXPECT_EQ(f.Form(kMailboxes), nullptr);
     },
     {"CFGFILESET"}},
    {"domain removed meanwhile, its custom actions changed and the window closed",
     [](RefreshFixture& f) { f.ShowView("DOMAINS"); },
     RemoveExampleCom,
     {},
     [](RefreshFixture& f, const std::function<void()>& removedAndRead) {
         OpenDomainProperties(f, [&](fDomain_Properties& window) {
             removedAndRead();
             window.actions()->setLines({QStringLiteral("\"smtp\"")});
             ExpectToldGone(f, QStringLiteral("The domain example.com no longer exists on the server."));
             window.cmdCancel()->click();
             EXPECT_FALSE(window.isVisible());
             CloseIfOpen(window, *window.cmdCancel());
         });
         ExpectRowGone(f, kDomains, QStringLiteral("example.com"), QStringLiteral("a.com"));
     },
     {"CFGFILESET", "CFGFILEGET"}},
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
    EXPECT_FALSE(ServerConnection::Current().IsBusy());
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

// A row's name as a test's name.
template <class Row> std::string RowName(const testing::TestParamInfo<const Row*>& info) {
    std::string out;
    for (const char* c = info.param->name; *c; ++c)
        out += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfEntry, GoneEntries, testing::ValuesIn(GoneCases()), RowName<GoneCase>);

// Back or Forward to the mailbox view of example.com, which the console read before; `removed`
// when another administrator removed the domain meanwhile (no F5 since).
struct HistoryWalk {
    const char* name;
    // Brings the domain view up with the mailbox view of example.com in the history.
    Step before;
    Step walk;
    bool removed;
};

const HistoryWalk kWalks[] = {
    {"back",
     [](RefreshFixture& f) {
         f.OpenMailboxes();
         f.ShowView("DOMAINS");
     },
     [](RefreshFixture& f) { f.window->HistoryBack(); }, true},
    {"forward",
     [](RefreshFixture& f) {
         f.OpenMailboxes();
         f.window->HistoryBack();
     },
     [](RefreshFixture& f) { f.window->HistoryForward(); }, true},
    {"back, the domain still there",
     [](RefreshFixture& f) {
         f.OpenMailboxes();
         f.ShowView("DOMAINS");
     },
     [](RefreshFixture& f) { f.window->HistoryBack(); }, false},
};

class HistoryToADomainsMailboxes : public RefreshFixture,
                                   public testing::WithParamInterface<const HistoryWalk*> {};

// The server is asked whether it still has the domain, rather than the rows read before shown
// as they were: one it no longer has is told gone, once (the box left up while the connection
// check runs), its row and its mailbox view go, and the domain view stays in front; its mailboxes
// are not asked for. A domain still there is brought back as before.
TEST_P(HistoryToADomainsMailboxes, ShowsTheViewOrTellsTheDomainGone) {
    const HistoryWalk& w = *GetParam();
    w.before(*this);
    ASSERT_EQ(window->CurrentWindow(), kDomains);
    ASSERT_NE(Form(kMailboxes), nullptr);
    ASSERT_TRUE(ui.done());
    if (w.removed) {
        RemoveExampleCom(*this);
        ExpectToldGone(*this, QStringLiteral("The domain example.com no longer exists on the server."));
    }
    server.clearJournal();
    w.walk(*this);
    Settle();
    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(Journalled("DOMAINLIST"));
    EXPECT_FALSE(Journalled("USERLIST"));
    if (w.removed) {
        EXPECT_EQ(Form(kMailboxes), nullptr);
        EXPECT_EQ(window->CurrentWindow(), kDomains);
        ExpectRowGone(*this, kDomains, QStringLiteral("example.com"), QStringLiteral("a.com"));
        // A later walk passes the domain by without a word.
        window->HistoryBack();
        Settle();
        EXPECT_TRUE(ui.done());
        EXPECT_NE(window->CurrentWindow(), kMailboxes);
    } else {
        EXPECT_EQ(window->CurrentWindow(), kMailboxes);
        EXPECT_EQ(dynamic_cast<IMailboxView*>(Form(kMailboxes))->Domain(), "example.com");
        EXPECT_NE(Rows(kMailboxes)->item(QStringLiteral("joe")), nullptr);
    }
    EXPECT_TRUE(window->Connected());
}

INSTANTIATE_TEST_SUITE_P(BackAndForward, HistoryToADomainsMailboxes,
                         testing::Values(&kWalks[0], &kWalks[1], &kWalks[2]), RowName<HistoryWalk>);

} // namespace
