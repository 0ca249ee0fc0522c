// The connection lost under every window that reads or changes the server, on the sample server
// with the windows of every area: while the window is idle and in the middle of its work (the
// server carrying the command out or not), then each way of leaving it pressed. Every case ends
// with the console alive, no window of the lost connection left, the loss told once, the console
// connected again, and the server holding what the console said it did.
#include "LostConnectionFixture.h"

#include "console/domains/fCustDomain_Info.h"
#include "console/domains/fDomain_Properties.h"
#include "console/foundation/CustomActionList.h"
#include "console/foundation/IFrozenList.h"
#include "console/foundation/IMailboxSearch.h"
#include "console/frozen/fFroz_MessageInfo.h"
#include "console/frozen/fFroz_MessageView.h"
#include "console/import/fImport_MLUsers.h"
#include "console/import/fImport_Mailbox.h"
#include "console/mailboxes/fPop3Conn_Info.h"
#include "console/mailboxes/fPop3Conn_Wizard.h"
#include "console/mailboxes/fUser_MLUser.h"
#include "console/mailboxes/fUser_Pop3Lnk.h"
#include "console/mailboxes/fUser_Variable.h"
#include "console/properties/AliasesTab.h"
#include "console/properties/MailboxInfoTab.h"
#include "console/properties/MailboxVariablesTab.h"
#include "console/properties/Pop3LinksTab.h"
#include "console/properties/fUser_Custom.h"
#include "console/properties/fUser_InfoML.h"
#include "console/properties/fUser_InfoStd.h"
#include "console/settings/fConfig_Main125.h"
#include "platform/comctl/TabStrip.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace losttest;

namespace {

struct Case {
    const Window* window;
    Moment moment;
    Press press;
};

platform::ui::Form* AsForm(QWidget* w) {
    return static_cast<platform::ui::Form*>(w);
}
QPushButton* DefaultButton(QWidget* w) {
    return AsForm(w)->defaultButton();
}

void Refresh(T&, QWidget* w) {
    dynamic_cast<IViewWindow*>(w)->RefreshList(true);
}
// The mailbox window on joe, or the mailing list window on staff, of example.com.
void OpenFromMailboxView(T& t, const char* row) {
    if (IViewWindow* view = t.MailboxView()) T::DoubleClick(view, QString::fromLatin1(row));
}
std::function<void(QWidget*)> ShowTab(const char* tab) {
    return
        [tab](QWidget* w) { As<fUser_InfoStd>(w)->tcProperties()->setSelectedKey(QString::fromLatin1(tab)); };
}
// The tab's list read again, as its menu's Refresh does.
std::function<void(T&, QWidget*)> LoadTab(const char* tab) {
    return [tab](T&, QWidget* w) {
        static_cast<ListEditorTab*>(As<fUser_InfoStd>(w)->panel(QString::fromLatin1(tab)))->Load();
    };
}

// The rows a run sends before the connection goes at the `cut`-th (the cut one included when the
// server carried it out).
int RowsBefore(Moment moment, int cut) {
    switch (moment) {
    case Moment::Idle:
        return 0;
    case Moment::BeforeWork:
        return cut - 1;
    case Moment::AfterWork:
        return cut;
    }
    return 0;
}
// The names of `held` that begin with `prefix`, which the run made: exactly the first rows.
void ExpectFirstRows(const QStringList& held, const QString& prefix, int rows) {
    QStringList made, expected;
    for (const QString& name : held)
        if (name.startsWith(prefix)) made << name;
    for (int i = 1; i <= rows; ++i)
        expected << prefix + QString::number(i);
    made.sort();
    EXPECT_EQ(made, expected) << "the server holds other rows than the run sent";
}

QString SourceFile(const char* name, const QByteArray& bytes) {
    static QTemporaryDir folder;
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
    return path;
}

// The POP3 connector wizard walked to its summary, for a forwarding connector switched on or off.
std::function<void(QWidget*)> ToConnectorSummary(bool enabled) {
    return [enabled](QWidget* f) {
        auto* w = As<fPop3Conn_Wizard>(f);
        w->cmdNext()->click();
        w->txtPopServer()->setText(QStringLiteral("pop.remote.example"));
        w->txtUserName()->setText(QStringLiteral("collector"));
        w->txtPassword()->setText(QStringLiteral("remote-pw"));
        w->txtPassword2()->setText(QStringLiteral("remote-pw"));
        w->cmdNext()->click();
        w->txtForward()->setText(QStringLiteral("joe@example.com"));
        w->cmdNext()->click();
        w->chkEnabled()->setChecked(enabled);
    };
}
// Whether the server holds the POP3 link or connector of the remote account `user`@`host` (by
// default the wizard's connector), and switched on (one switched off has a file of its remote
// account in the server's pop3links folder).
std::optional<bool> ConnectorEnabled(T& t, const QString& user = QStringLiteral("collector"),
                                     const QString& host = QStringLiteral("pop.remote.example")) {
    std::optional<bool> enabled;
    t.Server().withState([&](twtest::ServerState& s) {
        for (const twtest::FakePop3Link& link : s.accounts.pop3Links)
            if (link.externalUser == user && link.externalDomain == host)
                enabled = !twtest::serverfiles::read(s, QStringLiteral("\\pop3links\\") + user + u'@' + host +
                                                            QStringLiteral(".disabled"))
                               .has_value();
    });
    return enabled;
}
// Whether example.com's mailing list staff has the member `address`.
bool HasMember(T& t, const char* address) {
    bool held = false;
    t.Server().withState([&](twtest::ServerState& s) {
        if (const twtest::FakeMailbox* staff =
                s.accounts.mailbox(QStringLiteral("example.com"), QStringLiteral("staff")))
            for (const twtest::FakeListMember& member : staff->members)
                held = held || member.address == QLatin1String(address);
    });
    return held;
}

// The permission example.com's mailing list staff gives the member `address`; empty when it has
// no such member.
QString MemberPermission(T& t, const char* address) {
    QString permission;
    t.Server().withState([&](twtest::ServerState& s) {
        if (const twtest::FakeMailbox* staff =
                s.accounts.mailbox(QStringLiteral("example.com"), QStringLiteral("staff")))
            for (const twtest::FakeListMember& member : staff->members)
                if (member.address == QLatin1String(address)) permission = member.permissions;
    });
    return permission;
}

// The frozen queue's question before it deletes them all.
constexpr const char* kDeleteAllMessages =
    "WARNING!  You are about to delete all undeliverable messages.  Are you sure you want to continue?";

// The custom action editors' question, asked for a line of their list.
constexpr const char* kDeleteActions = "Are you sure you want to delete the selected action(s)?";
void AskDeleteAction(CustomActionList* list) {
    list->setLines({QStringLiteral("\"smtp\"")});
    list->lvActions()->item(0)->setSelected(true);
    list->cmdActionDelete()->click();
}

} // namespace

// The views and windows, each reached as the administrator reaches it.
const std::vector<Window>& losttest::Windows() {
    static const std::vector<Window> windows = [] {
        std::vector<Window> w;
        w.push_back(Window("DomainView", "fDomain_List", false).Cut("DOMAINLIST").Open([](T& t) {
            t.Show("DOMAINS");
        }));
        w.back().Work(Refresh);
        w.push_back(Window("CustomDomainView", "fCustDomain_List", false).Cut("CUSTDOMLIST").Work(Refresh));
        w.back().Open([](T& t) { t.Show("CUSTOMDOMAINS"); });
        w.push_back(Window("MailboxView", "fUser_List", false).Cut("USERLIST").Work(Refresh));
        w.back().Open([](T& t) { t.MailboxView(); });
        w.push_back(Window("ConnectorView", "fPop3Conn_List", false).Cut("POPLNKLIST").Work(Refresh));
        w.back().Open([](T& t) { t.Show("POP3CONN"); });
        w.push_back(Window("FrozenQueue", "fFroz_List", false).Cut("FROZLIST").Work(Refresh));
        w.back().Open([](T& t) { t.Show("FROZENLIST"); });
        w.push_back(Window("MailboxSearch", "fUser_Search", false).Cut("USERLIST"));
        w.back().Open([](T& t) { t.Show("MAILBOXSEARCH"); }).Work([](T&, QWidget* f) {
            dynamic_cast<IMailboxSearch*>(f)->setSearchText(QStringLiteral("*@*"));
            dynamic_cast<IViewWindow*>(f)->RefreshList(true);
        });

        // The mailbox window: OK sends the real name, then the size limit, which is cut.
        w.push_back(Window("MailboxProperties", "fUser_InfoStd", true).Cut("USERVARSSET", 2));
        w.back().Open([](T& t) { OpenFromMailboxView(t, "joe"); }).Work([](T&, QWidget* f) {
            MailboxInfoTab* info = As<fUser_InfoStd>(f)->info();
            info->txtRealName()->setText(QStringLiteral("Joe Renamed"));
            info->chkMailBoxSize()->setChecked(true);
            info->txtMailBoxSize()->setText(QStringLiteral("777"));
            As<fUser_InfoStd>(f)->cmdOk()->click();
        });
        w.back().Ok([](QWidget* f) { return As<fUser_InfoStd>(f)->cmdOk(); });
        w.back().Changes("Mailbox Size",
                         [](T& t) { return t.Variable("joe", "MaxMBSize") == QLatin1String("777"); });
        // Its tabs, each shown and read again.
        const std::pair<const char*, const char*> tabs[] = {{"tabAliases", "ALIASLIST"},
                                                            {"tabPop3Links", "POPLNKLIST"},
                                                            {"tabActions", "CFGFILEGET"},
                                                            {"tabProperties", "USERVARS"}};
        for (const auto& [tab, command] : tabs) {
            w.push_back(Window(std::string("Mailbox_") + tab, "fUser_InfoStd", true).Cut(command));
            w.back()
                .Open([](T& t) { OpenFromMailboxView(t, "joe"); })
                .Prepare(ShowTab(tab))
                .Work(LoadTab(tab));
            w.back().Ok([](QWidget* f) { return As<fUser_InfoStd>(f)->cmdOk(); });
        }

        // The mailing list's window: OK sends the friendly name.
        w.push_back(Window("ListProperties", "fUser_InfoML", true).Cut("USERVARSSET"));
        w.back().Open([](T& t) { OpenFromMailboxView(t, "staff"); }).Work([](T&, QWidget* f) {
            As<fUser_InfoML>(f)->txtRealName()->setText(QStringLiteral("Staff renamed"));
            As<fUser_InfoML>(f)->cmdOk()->click();
        });
        w.back().Ok([](QWidget* f) { return As<fUser_InfoML>(f)->cmdOk(); });
        w.back().Changes("Friendly Name", [](T& t) {
            return t.Variable("staff", "RealName") == QLatin1String("Staff renamed");
        });
        // A member added from the mailing list's window.
        w.push_back(Window("ListMember", "fUser_MLUser", true).Cut("MLUSERADD").Ok(DefaultButton));
        w.back().Open([](T& t) { OpenFromMailboxView(t, "staff"); });
        w.back().Through("fUser_InfoML", [](QWidget* f) { As<fUser_InfoML>(f)->cmdMLUserAdd()->click(); });
        w.back().Work([](T&, QWidget* f) {
            As<fUser_MLUser>(f)->txtMLUser()->setText(QStringLiteral("new@example.org"));
            DefaultButton(f)->click();
        });
        w.back().Changes("the member new@example.org of the mailing list staff@example.com",
                         [](T& t) { return HasMember(t, "new@example.org"); });
        // A member's permission changed from the mailing list's window: the server takes it off the
        // list, then adds it again with the new permission, which is cut.
        w.push_back(Window("MemberPermission", "fUser_MLUser", true).Cut("MLUSERADD").Ok(DefaultButton));
        w.back().Open([](T& t) { OpenFromMailboxView(t, "staff"); });
        w.back().Through("fUser_InfoML", [](QWidget* f) {
            auto* list = As<fUser_InfoML>(f);
            list->tcProperties()->setSelectedKey(QStringLiteral("tabMembers"));
            list->lvMLUsers()->item(QStringLiteral("partner@example.org"))->setSelected(true);
            list->cmdMLUserEdit()->click();
        });
        w.back().Work([](T&, QWidget* f) {
            As<fUser_MLUser>(f)->optReadWrite()->setChecked(true);
            DefaultButton(f)->click();
        });
        w.back().Changes("the member partner@example.org added back to the mailing list staff@example.com "
                         "with Read & Write Privileges",
                         [](T& t) { return MemberPermission(t, "partner@example.org") == "RW"; });

        // The domain's window: Close stores the changed custom actions.
        w.push_back(Window("DomainProperties", "fDomain_Properties", true).Cut("CFGFILESET"));
        w.back().Open([](T& t) {
            if (IViewWindow* view = t.Show("DOMAINS")) {
                view->List()->item(QStringLiteral("example.com"))->setSelected(true);
                t.Main()->ShowProperties();
            }
        });
        w.back().Work([](T&, QWidget* f) {
            As<fDomain_Properties>(f)->actions()->setLines({QStringLiteral("\"smtp\"")});
            As<fDomain_Properties>(f)->cmdCancel()->click();
        });
        w.back().Ok([](QWidget* f) { return As<fDomain_Properties>(f)->cmdCancel(); });
        w.back().Ask(kDeleteActions,
                     [](QWidget* f) { AskDeleteAction(As<fDomain_Properties>(f)->actions()); });
        w.back().Changes("the custom actions of the domain example.com (mailproc.tab)", [](T& t) {
            return t.File(QStringLiteral("\\domains\\example.com\\mailproc.tab")).contains("smtp");
        });

        // The custom domain and custom mailbox editors: OK stores the actions.
        w.push_back(Window("CustomDomainEditor", "fCustDomain_Info", true).Cut("CUSTDOMSET"));
        w.back().Open([](T& t) {
            if (IViewWindow* view = t.Show("CUSTOMDOMAINS"))
                T::DoubleClick(view, QStringLiteral("lists.example.com"));
        });
        w.back().Work([](T&, QWidget* f) {
            As<fCustDomain_Info>(f)->actions()->setLines(
                {QStringLiteral("\"redirect\"\t\"staff@example.com\""), QStringLiteral("\"smtp\"")});
            As<fCustDomain_Info>(f)->cmdOk()->click();
        });
        w.back().Ok([](QWidget* f) { return As<fCustDomain_Info>(f)->cmdOk(); });
        w.back().Ask(kDeleteActions, [](QWidget* f) { AskDeleteAction(As<fCustDomain_Info>(f)->actions()); });
        w.back().Changes("the custom domain lists.example.com", [](T& t) {
            bool holds = false;
            t.Server().withState([&](twtest::ServerState& s) {
                const twtest::FakeCustomDomain* domain =
                    s.objects.customDomain(QStringLiteral("lists.example.com"));
                holds = domain && domain->mailProc.contains("smtp");
            });
            return holds;
        });
        w.push_back(Window("CustomMailboxEditor", "fUser_Custom", true).Cut("CFGFILESET").Ok(DefaultButton));
        w.back().Open([](T& t) { OpenFromMailboxView(t, ":orders"); }).Work([](T&, QWidget* f) {
            As<fUser_Custom>(f)->actions()->setLines(
                {QStringLiteral("\"redirect\"\t\"joe@example.com\""), QStringLiteral("\"smtp\"")});
            DefaultButton(f)->click();
        });
        w.back().Ask(kDeleteActions, [](QWidget* f) { AskDeleteAction(As<fUser_Custom>(f)->actions()); });
        w.back().Changes("the custom mailbox orders@example.com", [](T& t) {
            return t.File(QStringLiteral("\\cmdaliases\\example.com\\orders.tab")).contains("smtp");
        });

        // A POP3 connector's window: Update switches it.
        w.push_back(Window("ConnectorReview", "fPop3Conn_Info", true).Cut("POPLNKENABLE").Ok(DefaultButton));
        w.back().Open([](T& t) {
            IViewWindow* view = t.Show("POP3CONN");
            if (!view || view->List()->count() == 0) return;
            view->List()->item(0)->setSelected(true);
            view->ViewSelected();
        });
        w.back().Work([](T&, QWidget* f) {
            auto* enabled = f->findChild<QCheckBox*>(QStringLiteral("chkEnabled"));
            enabled->setChecked(!enabled->isChecked());
            DefaultButton(f)->click();
        });
        w.back().Changes("switching off the POP3 connector catchall@pop.isp.example", [](T& t) {
            return ConnectorEnabled(t, QStringLiteral("catchall"), QStringLiteral("pop.isp.example")) ==
                   false;
        });

        // A POP3 link added from the mailbox window's tab: Add sends the link, then its switch.
        w.push_back(Window("Pop3Link", "fUser_Pop3Lnk125", true).Cut("POPLNKADD").Ok(DefaultButton));
        w.back().Open([](T& t) { OpenFromMailboxView(t, "joe"); });
        w.back().Through("fUser_InfoStd", [](QWidget* f) {
            As<fUser_InfoStd>(f)->tcProperties()->setSelectedKey(QStringLiteral("tabPop3Links"));
            As<fUser_InfoStd>(f)->pop3Links()->cmdPopLnkAdd()->click();
        });
        w.back().Work([](T&, QWidget* f) {
            auto* link = As<fUser_Pop3Lnk>(f);
            link->txtDomain()->setText(QStringLiteral("pop.remote.example"));
            link->txtUserName()->setText(QStringLiteral("collector"));
            link->txtPassword()->setText(QStringLiteral("remote-pw"));
            link->txtPassword2()->setText(QStringLiteral("remote-pw"));
            link->cmdUpdate()->click();
        });
        w.back().Changes("the new POP3 link collector@pop.remote.example of joe@example.com",
                         [](T& t) { return ConnectorEnabled(t).has_value(); });
        // joe's POP3 link moved to another server from the mailbox window's tab: the old link is
        // removed, then the changed one added, which is cut.
        w.push_back(Window("Pop3LinkUpdate", "fUser_Pop3Lnk125", true).Cut("POPLNKADD").Ok(DefaultButton));
        w.back().Open([](T& t) { OpenFromMailboxView(t, "joe"); });
        w.back().Through("fUser_InfoStd", [](QWidget* f) {
            As<fUser_InfoStd>(f)->tcProperties()->setSelectedKey(QStringLiteral("tabPop3Links"));
            Pop3LinksTab* links = As<fUser_InfoStd>(f)->pop3Links();
            links->lvPopLnk()->item(0)->setSelected(true);
            links->cmdPopLnkEdit()->click();
        });
        w.back().Work([](T&, QWidget* f) {
            As<fUser_Pop3Lnk>(f)->txtDomain()->setText(QStringLiteral("pop2.example.net"));
            As<fUser_Pop3Lnk>(f)->cmdUpdate()->click();
        });
        w.back().Changes(
            "the POP3 link jbloggs@pop2.example.net of joe@example.com added back as changed", [](T& t) {
                return ConnectorEnabled(t, QStringLiteral("jbloggs"), QStringLiteral("pop2.example.net"))
                    .has_value();
            });

        // A variable added from the mailbox window's Properties tab.
        w.push_back(Window("MailboxVariable", "fUser_Variable", true).Cut("USERVARSSET").Ok(DefaultButton));
        w.back().Open([](T& t) { OpenFromMailboxView(t, "joe"); });
        w.back().Through("fUser_InfoStd", [](QWidget* f) {
            As<fUser_InfoStd>(f)->tcProperties()->setSelectedKey(QStringLiteral("tabProperties"));
            As<fUser_InfoStd>(f)->variables()->cmdUserVarAdd()->click();
        });
        w.back().Work([](T&, QWidget* f) {
            auto* variable = As<fUser_Variable>(f);
            variable->txtVarName()->setText(QStringLiteral("Colour"));
            variable->txtVarValue()->setText(QStringLiteral("red"));
            variable->cmdUpdate()->click();
        });
        w.back().Changes("the new mailbox property Colour of joe@example.com",
                         [](T& t) { return t.Variable("joe", "Colour") == QLatin1String("red"); });

        // A frozen message's window: Retry Delivery sends it back to the queue.
        w.push_back(Window("FrozenMessage", "fFroz_MessageInfo", true).Cut("FROZSUBMIT"));
        w.back().Open([](T& t) {
            IViewWindow* view = t.Show("FROZENLIST");
            if (view && view->List()->count() > 0) T::DoubleClick(view, view->List()->item(0)->key());
        });
        w.back().Work([](T&, QWidget* f) { As<fFroz_MessageInfo>(f)->cmdReschedule()->click(); });
        w.back().Ok([](QWidget* f) { return As<fFroz_MessageInfo>(f)->cmdClose(); });
        w.back().Changes("the rescheduling of the undeliverable message frozen01.tmp", FirstFrozenGone);

        // The frozen queue's Delete of a message, and its Delete All Messages.
        w.push_back(Window("FrozenDelete", "fFroz_List", false).Cut("FROZDEL"));
        w.back().Open([](T& t) { t.Show("FROZENLIST"); }).Confirm(kDeleteMessages);
        w.back().Work([](T&, QWidget* f) {
            platform::comctl::ListView* list = dynamic_cast<IViewWindow*>(f)->List();
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setSelected(list->item(i)->key() == QLatin1String("frozen01.tmp"));
            dynamic_cast<IViewWindow*>(f)->DeleteSelected();
        });
        w.back().Changes("the deletion of the undeliverable message frozen01.tmp", FirstFrozenGone);
        w.push_back(Window("FrozenDeleteAll", "fFroz_List", false).Cut("FROZDEL"));
        w.back().Open([](T& t) { t.Show("FROZENLIST"); }).Confirm(kDeleteAllMessages);
        w.back().Work([](T&, QWidget* f) { dynamic_cast<IFrozenList*>(f)->DeleteAll(); });
        w.back().Changes("the deletion of the undeliverable message frozen01.tmp", FirstFrozenGone);

        // The POP3 connector wizard: Finish adds the connector, then switches off one not wanted on.
        for (const bool enabled : {true, false}) {
            w.push_back(Window(enabled ? "ConnectorWizard" : "ConnectorWizardSwitchedOff",
                               "fPop3Conn_Wizard125", true)
                            .Cut(enabled ? "POPLNKADD" : "POPLNKENABLE"));
            w.back().Open([](T& t) {
                t.Show("POP3CONN");
                t.Main()->RunMenuKey(QStringLiteral("mnuActPOP3Conn_NewPOP3Conn"));
            });
            w.back().Prepare(ToConnectorSummary(enabled)).Work([](T&, QWidget* f) {
                As<fPop3Conn_Wizard>(f)->cmdNext()->click();
            });
            w.back().Ok([](QWidget* f) { return As<fPop3Conn_Wizard>(f)->cmdNext(); });
            if (enabled)
                w.back().Changes("the POP3 connector", [](T& t) { return ConnectorEnabled(t).has_value(); });
            else
                w.back().Changes("switching it off", [](T& t) { return ConnectorEnabled(t) == false; });
        }

        // A frozen message's download, which the message view shows.
        const auto openFrozen = [](T& t) {
            IViewWindow* view = t.Show("FROZENLIST");
            if (view && view->List()->count() > 0) T::DoubleClick(view, view->List()->item(0)->key());
        };
        w.push_back(
            Window("FrozenMessageDownload", "fFroz_MessageInfo", true).Cut("FROZGETMSG").Open(openFrozen));
        w.back().Prepare([](QWidget* f) {
            As<fFroz_MessageInfo>(f)->tcFileInfo()->setSelectedKey(QStringLiteral("tabDetails"));
        });
        w.back().Work([](T&, QWidget* f) { As<fFroz_MessageInfo>(f)->cmdDownload()->click(); });
        w.back().Ok([](QWidget* f) { return As<fFroz_MessageInfo>(f)->cmdClose(); });
        // The parsed message's view over the message's window; it sends nothing itself.
        w.push_back(Window("FrozenMessageView", "fFroz_MessageView", true).Open(openFrozen));
        w.back().Through("fFroz_MessageInfo", [](QWidget* f) {
            auto* info = As<fFroz_MessageInfo>(f);
            info->tcFileInfo()->setSelectedKey(QStringLiteral("tabDetails"));
            info->cmdDownload()->click();
            // A message that did not come or parse offers no view: the case fails, and ends.
            if (!info->cmdViewMessage()->isEnabled()) {
                ADD_FAILURE() << "the downloaded message offers no view";
                return info->cmdClose()->click();
            }
            info->cmdViewMessage()->click();
        });
        w.back().Ok([](QWidget* f) { return As<fFroz_MessageView>(f)->cmdClose(); });

        // The member import of the mailing list's window: Finish adds the file's members one by one.
        w.push_back(Window("MemberImport", "fImport_MLUsers", true).Cut("MLUSERADD", kImportCut));
        w.back().Open([](T& t) { OpenFromMailboxView(t, "staff"); });
        w.back().Through("fUser_InfoML", [](QWidget* f) {
            As<fUser_InfoML>(f)->tcProperties()->setSelectedKey(QStringLiteral("tabMembers"));
            As<fUser_InfoML>(f)->cmdImport()->click();
        });
        w.back().Prepare([](QWidget* f) {
            QByteArray members;
            for (int i = 1; i <= kImportRows; ++i)
                members += "imported" + QByteArray::number(i) + "@example.org\tRW\r\n";
            auto* wizard = As<fImport_MLUsers>(f);
            wizard->optSource(fImport_MLUsers::MemberFileSource)->setChecked(true);
            wizard->cmdNext()->click();
            wizard->cmdNext()->click();
            wizard->txtMLUserLoc()->setText(SourceFile("members.tab", members));
            wizard->cmdNext()->click();
        });
        w.back().Work([](T&, QWidget* f) { As<fImport_MLUsers>(f)->cmdNext()->click(); });
        w.back().Ok([](QWidget* f) { return As<fImport_MLUsers>(f)->cmdNext(); });
        w.back().Holds([](T& t, Moment m) {
            QStringList held;
            t.Server().withState([&](twtest::ServerState& s) {
                if (const twtest::FakeMailbox* staff =
                        s.accounts.mailbox(QStringLiteral("example.com"), QStringLiteral("staff")))
                    for (const twtest::FakeListMember& member : staff->members)
                        held << member.address.section(u'@', 0, 0);
            });
            ExpectFirstRows(held, QStringLiteral("imported"), RowsBefore(m, kImportCut));
        });

        // The mailbox import wizard: Finish creates the file's mailboxes one by one.
        w.push_back(Window("MailboxImport", "fImport_Mailbox", false).Cut("USERADD", kImportCut));
        w.back().Open([](T& t) { t.Main()->RunMenuKey(QStringLiteral("mnuTools_ImportMailbox")); });
        w.back().Prepare([](QWidget* f) {
            QByteArray mailboxes;
            for (int i = 1; i <= kImportRows; ++i)
                mailboxes += "imported" + QByteArray::number(i) + "@example.com,Imported " +
                             QByteArray::number(i) + "\r\n";
            auto* wizard = As<fImport_Mailbox>(f);
            wizard->txtFileLoc()->setText(SourceFile("mailboxes.txt", mailboxes));
            for (int page = fImport_Mailbox::FormatPage; page <= fImport_Mailbox::VerifyPage; ++page)
                wizard->cmdNext()->click();
        });
        w.back().Work([](T&, QWidget* f) { As<fImport_Mailbox>(f)->cmdNext()->click(); });
        w.back().Ok([](QWidget* f) { return As<fImport_Mailbox>(f)->cmdNext(); });
        w.back().Holds([](T& t, Moment m) {
            QStringList held;
            t.Server().withState([&](twtest::ServerState& s) {
                if (const twtest::FakeDomain* domain = s.accounts.domain(QStringLiteral("example.com")))
                    for (const twtest::FakeMailbox& mailbox : domain->mailboxes)
                        held << mailbox.name;
            });
            ExpectFirstRows(held, QStringLiteral("imported"), RowsBefore(m, kImportCut));
        });

        // The settings editor: OK writes the changed file.
        w.push_back(Window("SettingsEditor", "fConfig_Main125", false).Cut("CFGFILESET"));
        w.back().Open([](T& t) { t.Main()->RunMenuKey(QStringLiteral("mnuTools_ServerConfig")); });
        w.back().Work([](T&, QWidget* f) {
            As<fConfig_Main125>(f)->MarkModified(QStringLiteral("server.tab"));
            As<fConfig_Main125>(f)->cmdOk()->click();
        });
        w.back().Ok([](QWidget* f) { return As<fConfig_Main125>(f)->cmdOk(); });
        return w;
    }();
    return windows;
}

namespace {

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    static const char* const moments[] = {"Idle", "BeforeWork", "AfterWork"};
    static const char* const presses[] = {"Ok", "Cancel", "Escape", "CloseBox"};
    return info.param.window->name + "_" + moments[int(info.param.moment)] + "_" +
           presses[int(info.param.press)];
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const Window& w : Windows())
        for (Moment m : {Moment::Idle, Moment::BeforeWork, Moment::AfterWork})
            for (Press p : {Press::Ok, Press::Cancel, Press::Escape, Press::CloseBox}) {
                // A window whose work sends nothing loses its connection while idle only.
                if (!*w.command && m != Moment::Idle) continue;
                // A view has neither OK nor Cancel.
                if (!w.okButton && (p == Press::Ok || p == Press::Cancel)) continue;
                cases.push_back({&w, m, p});
            }
    return cases;
}

class LostConnectionTable : public LostConnectionTest, public ::testing::WithParamInterface<Case> {
protected:
    // Presses `press` on what is left of the window.
    static void PressOn(QWidget* form, Press press, const Window& w) {
        switch (press) {
        case Press::Ok:
            if (QPushButton* ok = w.okButton ? w.okButton(form) : nullptr) ok->click();
            break;
        case Press::Cancel:
            if (QAbstractButton* cancel = AsForm(form)->cancelButton()) cancel->click();
            break;
        case Press::Escape:
            QTest::keyClick(form, Qt::Key_Escape);
            break;
        case Press::CloseBox:
            form->close();
            break;
        }
    }
};

TEST_P(LostConnectionTable, LeavesNoWindowOfTheConnectionAndTellsTheLossOnce) {
    const Case c = GetParam();
    const Window& w = *c.window;
    const bool changedBefore = w.changed && w.changed(*this);
    ASSERT_FALSE(changedBefore);
    // The case itself, on the window once it shows; a window left working fails it.
    const bool reached = RunOnWindow(
        w,
        [&](QWidget* form) {
            const QPointer<QWidget> target = form;
            if (w.prepare) w.prepare(form);
            Settle();
            if (c.moment == Moment::Idle) {
                CutIdle();
            } else {
                server.interruptAt(w.command, w.occurrence,
                                   c.moment == Moment::BeforeWork
                                       ? FakeCorvane::Interruption::Cut
                                       : FakeCorvane::Interruption::CutAfterHandling);
                w.work(*this, form);
            }
            if (target && target->isVisible()) PressOn(target, c.press, w);
        },
        "the loss");
    ASSERT_TRUE(reached) << w.form << " never showed";
    const QString report = log.saveReport();
    const QString imported = log.importReport();
    // One box for the end of the connection: the loss warning, which says what became of a save or
    // a run cut under it; no failure of a window that went on after it.
    QStringList boxes = log.texts;
    boxes.removeAll(w.confirm);
    ASSERT_EQ(boxes.size(), 1) << boxes.join(QStringLiteral(" | ")).toStdString();
    const QString box = boxes.front();
    EXPECT_TRUE(IsWarning(box, c.moment == Moment::Idle ? kTickWarning : kCallWarning)) << box.toStdString();
    if (w.holds && c.moment != Moment::Idle) {
        EXPECT_EQ(box, kCallWarning + QStringLiteral("\r\n\r\n") + imported);
    }
    if (w.changed && c.moment != Moment::Idle) {
        EXPECT_EQ(box, report);
    }
    ExpectLostOnceAndReconnect();

    // A run holds what it sent before the loss, and says so: the rows the server took, and the
    // one under way, which it may or may not have carried out.
    if (w.holds) {
        w.holds(*this, c.moment);
        if (c.moment == Moment::Idle) {
            EXPECT_EQ(imported, QString());
        } else {
            EXPECT_TRUE(imported.startsWith(QStringLiteral("The import ended with the connection: %1 of %2 ")
                                                .arg(kImportCut - 1)
                                                .arg(kImportRows)))
                << imported.toStdString();
            EXPECT_TRUE(imported.contains(QStringLiteral("Not known whether imported%1@").arg(kImportCut)))
                << imported.toStdString();
        }
    }
    // The server holds what the console said of the change.
    if (!w.changed) return;
    const bool changed = w.changed(*this);
    const Claim claim = ClaimOf(report, w.change);
    switch (c.moment) {
    case Moment::Idle:
        EXPECT_FALSE(changed);
        EXPECT_EQ(claim, Claim::None) << report.toStdString();
        break;
    case Moment::BeforeWork:
    case Moment::AfterWork:
        EXPECT_EQ(changed, c.moment == Moment::AfterWork);
        // The change cut in its call may or may not have been carried out: the console says so.
        EXPECT_EQ(claim, Claim::Unknown) << report.toStdString();
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, LostConnectionTable, ::testing::ValuesIn(Cases()), CaseName);

} // namespace
