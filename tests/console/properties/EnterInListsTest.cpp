// Enter on a row of a list in a property window edits that row, as the Edit button does, and
// nothing more: the window's default button (the tab's New, or OK) stays out of it, so the
// window stays open and the server hears only what the edit itself sends.
#include "DomainServerFixture.h"
#include "EnterInList.h"
#include "console/domains/fCustDomain_Info.h"
#include "console/domains/fDomain_Properties.h"
#include "console/mailboxes/MailboxDialogForms.h"
#include "console/properties/PropertyForms.h"
#include "console/properties/fUser_Custom.h"
#include "console/properties/fUser_InfoML.h"
#include "console/properties/fUser_InfoMLAdv.h"
#include "console/properties/fUser_InfoStd.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/TabStrip.h"
#include "platform/ui/Forms.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

using platform::comctl::ListView;
using platform::ui::Form;

namespace {

const QByteArray kRedirect = "\"redirect\"\t\"a@b.com\"\r\n\"smtp\"\r\n";

// The mailbox joe and the mailing list staff of a.com, each with a variable, an external POP3
// link and custom actions, staff with a member; the custom mailbox sales of a.com; the domain
// 1abc.com with an alias and custom actions; the custom domain 1abc.com. Every list's first row
// can be edited, the editors of custom actions being the scripted stand-ins.
class EnterInListsTest : public DomainServerFixture {
protected:
    using Drive = std::function<void(Form&)>;
    // Shows a window modally, runs a drive while it is shown and cancels it after.
    using Opener = std::function<void(const Drive&)>;

    void SetUp() override {
        DomainServerFixture::SetUp();
        MailboxDialogForms::Register();
        PropertyForms::Register();
        modStartup::AccessSecurity = std::make_shared<Security>();
        server.withState([](twtest::ServerState& s) {
            for (const char* name : {"joe", "staff"}) {
                const QString account = QString::fromLatin1(name);
                twtest::FakeMailbox* box = s.accounts.mailbox(QStringLiteral("a.com"), account);
                box->variables = {{QStringLiteral("RealName"), QStringLiteral("Someone")}};
                s.accounts.pop3Links.append({QStringLiteral("a.com"), account, QStringLiteral("pop.b.org"),
                                             QStringLiteral("u"), QStringLiteral("secret"),
                                             QStringLiteral("APOP"), true});
                twtest::serverfiles::write(s, "\\domains\\a.com\\" + account + "\\mailproc.tab", kRedirect);
            }
            s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("staff"))->members = {
                {QStringLiteral("m@x.com"), QStringLiteral("R")}};
            s.accounts.addDomain("1abc.com");
            twtest::serverfiles::makeFolder(s, "\\domains\\1abc.com");
            twtest::serverfiles::write(s, "\\domains\\1abc.com\\mailproc.tab", kRedirect);
            s.objects.domainAliases << twtest::FakeDomainAlias{"1abc.com", "b.com"};
            s.objects.customDomains = {{"1abc.com", kRedirect}};
            twtest::serverfiles::write(s, "\\cmdaliases\\a.com\\sales.tab", kRedirect);
        });
        ASSERT_EQ(modStartup::ServerOperations->DomainList(), 0);
        ASSERT_EQ(modStartup::ServerOperations->UserList(QStringLiteral("a.com")), 0);
        ASSERT_EQ(modStartup::ServerOperations->CmdAliasList(QStringLiteral("a.com")), 0);
        sent();
    }
    void TearDown() override {
        platform::ui::unloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DomainServerFixture::TearDown();
    }

    // Ends a shown dialog by its Cancel button (or from its frame without one).
    static void Cancel(QWidget* dialog) {
        if (auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel")))
            cancel->click();
        else
            dialog->close();
    }

    // An opener for a fresh window of type W that `show` shows modally.
    template <class W> Opener Open(const char* formName, std::function<void(W&)> show) {
        return [this, formName, show](const Drive& drive) {
            QPointer<W> window = new W;
            ui.modal(formName, [drive](QWidget* shown) {
                drive(*static_cast<Form*>(shown));
                if (shown->isVisible()) Cancel(shown);
            });
            show(*window);
            EXPECT_TRUE(ui.done());
            if (window) platform::ui::unload(window);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
    }

    // What was put before the administrator since `mark` (an index into the prompter's record):
    // the forms shown modally, the boxes' prompts and texts, the stand-in editors' calls.
    QStringList AskedSince(std::size_t mark) {
        QStringList out;
        const auto& shown = ui.shown();
        for (std::size_t i = mark; i < shown.size(); ++i) {
            const uiseam::Shown& s = shown[i];
            if (s.kind == uiseam::Shown::Kind::Modal)
                out << s.formName;
            else if (s.kind == uiseam::Shown::Kind::Input)
                out << s.input.prompt;
            else if (s.kind == uiseam::Shown::Kind::Message)
                out << s.message.text;
        }
        out << editors.given;
        editors.given.clear();
        return out;
    }

    // A list of texts as one, for the failure messages.
    static std::string Joined(const QStringList& texts) {
        return texts.join(QStringLiteral(" | ")).toStdString();
    }

    static void SelectFirstRowOnly(ListView* list) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(i == 0);
    }
};

} // namespace

TEST_F(EnterInListsTest, EnterEditsTheRowAsTheEditButtonDoesAndTheWindowStaysOpen) {
    const Opener mailbox =
        Open<fUser_InfoStd>("fUser_InfoStd", [](fUser_InfoStd& w) { w.ViewUser("joe", "a.com"); });
    const Opener mailingList =
        Open<fUser_InfoML>("fUser_InfoML", [](fUser_InfoML& w) { w.ViewUser("staff", "a.com"); });
    const Opener listAdvanced =
        Open<fUser_InfoMLAdv>("fUser_InfoMLAdv", [](fUser_InfoMLAdv& w) { w.ViewUser("staff", "a.com"); });
    const Opener customMailbox = Open<fUser_Custom>("fUser_Custom", [](fUser_Custom& w) {
        w.setDomain("a.com");
        w.setUsername("sales");
        w.EditCustom();
    });
    const Opener domain = Open<fDomain_Properties>(
        "fDomain_Properties", [](fDomain_Properties& w) { w.GetDomainProperties("{1abc.com}", 0); });
    const Opener customDomain =
        Open<fCustDomain_Info>("fCustDomain_Info", [](fCustDomain_Info& w) { w.EditCustom("{1abc.com}"); });

    // The row's edit dialog, answered with Cancel.
    const auto form = [this](const char* name) {
        return [this, name] { ui.modal(testing::StartsWith(name), [](QWidget* d) { Cancel(d); }); };
    };
    const auto prompt = [this] { ui.input(testing::_, std::nullopt); };
    const auto standIn = [] {}; // the custom actions' editors ask nothing of the prompter

    struct Case {
        const char* what;
        Opener open;
        const char* tab; // null: the window opens on the list
        const char* list;
        const char* editButton;
        std::function<void()> expectEdit;
    };
    const Case cases[] = {
        {"mailbox POP3 links", mailbox, "tabPop3Links", "lvPopLnk", "cmdPopLnkEdit", form("fUser_Pop3Lnk")},
        {"mailbox custom actions", mailbox, "tabActions", "lvActions", "cmdActionEdit", standIn},
        {"mailbox variables", mailbox, "tabProperties", "lvUserVars", "cmdUserVarEdit",
         form("fUser_Variable")},
        {"list members", mailingList, "tabMembers", "lvMLUsers", "cmdMLUserEdit", form("fUser_MLUser")},
        {"list variables", mailingList, "tabProperties", "lvUserVars", "cmdUserVarEdit",
         form("fUser_Variable")},
        {"list POP3 links", listAdvanced, "tabPop3Links", "lvPopLnk", "cmdPopLnkEdit", form("fUser_Pop3Lnk")},
        {"list custom actions", listAdvanced, "tabActions", "lvActions", "cmdActionEdit", standIn},
        {"custom mailbox actions", customMailbox, nullptr, "lvActions", "cmdActionEdit", standIn},
        {"domain aliases", domain, "tabAliases", "lvDomAliases", "cmdDomAliasEdit", prompt},
        {"domain custom actions", domain, "tabActions", "lvActions", "cmdActionEdit", standIn},
        {"custom domain actions", customDomain, nullptr, "lvActions", "cmdActionEdit", standIn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool driven = false;
        c.open([&](Form& w) {
            driven = true;
            if (c.tab) w.findChild<platform::comctl::TabStrip*>()->setSelectedKey(QLatin1String(c.tab));
            auto* list = w.findChild<ListView*>(QLatin1String(c.list));
            auto* edit = w.findChild<QPushButton*>(QLatin1String(c.editButton));
            ASSERT_TRUE(list && edit);
            ASSERT_TRUE(list->isVisible());
            ASSERT_GT(list->count(), 0);

            // The Edit button on the first row: what it asks and sends.
            SelectFirstRowOnly(list);
            sent();
            editors.given.clear();
            std::size_t mark = ui.shown().size();
            c.expectEdit();
            edit->click();
            ASSERT_TRUE(ui.done());
            const QStringList askedByButton = AskedSince(mark);
            const QStringList sentByButton = sent();
            ASSERT_FALSE(askedByButton.isEmpty());

            // Enter on the same row: the same, and the window is still there.
            SelectFirstRowOnly(list);
            mark = ui.shown().size();
            c.expectEdit();
            twtest::PressInList(&w, list->itemView());
            EXPECT_TRUE(ui.done());
            EXPECT_EQ(Joined(AskedSince(mark)), Joined(askedByButton));
            EXPECT_EQ(Joined(sent()), Joined(sentByButton));
            EXPECT_TRUE(w.isVisible());
        });
        EXPECT_TRUE(driven);
    }
}
