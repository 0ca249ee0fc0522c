// Enter in a list of a window: on a selected row it edits that row, as the Edit button does, and
// nothing more; the window's default button (the tab's New or Add, or OK) stays out of it, so the
// window stays open and the server hears only what the edit itself sends. With no row selected
// Enter is the window's and does what its default button does. The lists of every kind: the tabs
// of the property windows, the custom actions, a mailing list's members and the ordered lists of
// the small dialogs (the custom-action wizard's, the relay list editor's, the program line
// editor's parameters).
#include "DomainServerFixture.h"
#include "EnterInList.h"
#include "console/domains/fCustDomain_Info.h"
#include "console/domains/fDomain_Properties.h"
#include "console/foundation/ServerConnection.h"
#include "console/mailboxes/MailboxDialogForms.h"
#include "console/mailproc/fMailProc_CmdEdit.h"
#include "console/mailproc/fMailProc_RelaysEdit.h"
#include "console/mailproc/fMailProc_Wizard.h"
#include "console/properties/PropertyForms.h"
#include "console/properties/fUser_Custom.h"
#include "console/properties/fUser_InfoML.h"
#include "console/properties/fUser_InfoMLAdv.h"
#include "console/properties/fUser_InfoStd.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/TabStrip.h"
#include "platform/ui/Forms.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <gtest/gtest.h>

using platform::comctl::ListView;
using platform::ui::Form;

namespace {

const QByteArray kRedirect = "\"redirect\"\t\"a@b.com\"\r\n\"smtp\"\r\n";

// The mailbox joe and the mailing list staff of a.com, each with a variable, an external POP3
// link and custom actions, staff with a member; the custom mailbox sales of a.com; the domain
// 1abc.com with an alias and custom actions; the custom domain 1abc.com. Every list's first row
// can be edited, the editors of custom actions being the scripted stand-ins; the small dialogs
// are the real ones.
class EnterInListsTest : public DomainServerFixture {
protected:
    using Drive = std::function<void(Form&)>;
    // Shows a window modally, runs a drive while it is shown and cancels it after.
    using Opener = std::function<void(const Drive&)>;
    // Readies a shown window: its tab or page, rows where it opens without them.
    using Prepare = std::function<void(Form&)>;
    // Sets up the answer to what a command will put before the administrator.
    using Expect = std::function<void()>;

    // One list of one window: where it is, its Edit button, what editing its first row asks,
    // the window's default button (empty: none) and what that button asks.
    struct Case {
        const char* what;
        Opener open;
        Prepare prepare;
        QString list;
        QString editButton;
        Expect expectEdit;
        QString defaultButton; // empty: none
        Expect expectDefault;
    };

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
        ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
        ASSERT_EQ(ServerConnection::Current().Operations()->UserList(QStringLiteral("a.com")),
                  ServerResult::Done);
        ASSERT_EQ(ServerConnection::Current().Operations()->CmdAliasList(QStringLiteral("a.com")),
                  ServerResult::Done);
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

    // An opener for a fresh window of type W (made from `made`) that `show` shows modally.
    template <class W, class... Made>
    Opener Open(const char* formName, std::function<void(W&)> show, Made... made) {
        return [this, formName, show, made...](const Drive& drive) {
            QPointer<W> window = new W(made...);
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
    // the forms shown modally with what their boxes held, the input boxes' prompts and default
    // texts, the message boxes' texts, the stand-in editors' calls.
    QStringList AskedSince(std::size_t mark) {
        QStringList out;
        const auto& shown = ui.shown();
        for (std::size_t i = mark; i < shown.size(); ++i) {
            const uiseam::Shown& s = shown[i];
            if (s.kind == uiseam::Shown::Kind::Modal)
                out << s.formName;
            else if (s.kind == uiseam::Shown::Kind::Input)
                out << s.input.prompt + QStringLiteral(" [") + s.input.defaultText + QLatin1Char(']');
            else if (s.kind == uiseam::Shown::Kind::Message)
                out << s.message.text;
        }
        out << boxes_ << editors.given;
        boxes_.clear();
        editors.given.clear();
        return out;
    }

    // A form opened from the window: what its text boxes hold is noted, then it is cancelled.
    Expect Dialog(const char* name) {
        return [this, name] {
            ui.modal(testing::StartsWith(name), [this](QWidget* d) {
                for (const QLineEdit* box : d->findChildren<QLineEdit*>())
                    if (!box->text().isEmpty()) boxes_ << box->objectName() + QLatin1Char('=') + box->text();
                Cancel(d);
            });
        };
    }
    // A form opened while a window is readied, filled in and confirmed.
    void Fill(const char* name, const char* box, const QString& value) {
        ui.modal(testing::StartsWith(name), [box, value](QWidget* d) {
            d->findChild<QLineEdit*>(QLatin1String(box))->setText(value);
            d->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
        });
    }
    static QPushButton* Button(QWidget& w, const QString& name) { return w.findChild<QPushButton*>(name); }
    // The custom-action wizard of an edition on its page `choice`, given two rows there.
    Case WizardCase(const char* what, fMailProc_Wizard::Edition edition, int choice, const char* list,
                    const char* prefix, const char* editor, const char* box) {
        const Opener open = Open<fMailProc_Wizard>(
            edition == fMailProc_Wizard::Edition::Newer ? "fMailProc_Wizard124" : "fMailProc_Wizard",
            [edition](fMailProc_Wizard& w) {
                QString action;
                w.GetAction(action, true);
            },
            edition);
        const QString add = QLatin1String(prefix) + QStringLiteral("Add");
        const Prepare prepare = [this, choice, add, editor, box](Form& f) {
            auto& w = static_cast<fMailProc_Wizard&>(f);
            w.optAction(choice)->setChecked(true);
            w.cmdNext()->click();
            for (const char* row : {"row1.example", "row2.example"}) {
                Fill(editor, box, QLatin1String(row));
                w.findChild<QPushButton*>(add)->click();
            }
        };
        return {what,
                open,
                prepare,
                QLatin1String(list),
                QLatin1String(prefix) + QStringLiteral("Edit"),
                Dialog(editor),
                add,
                Dialog(editor)};
    }

    // A list of texts as one, for the failure messages.
    static std::string Joined(const QStringList& texts) {
        return texts.join(QStringLiteral(" | ")).toStdString();
    }

    static void SelectFirstRowOnly(ListView* list) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(i == 0);
    }
    static void SelectNone(ListView* list) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(false);
    }

    // The window of `c`, readied, with its list and Edit button; `drive` runs on them.
    void Readied(const Case& c, const std::function<void(Form&, ListView*, QPushButton*)>& drive) {
        bool driven = false;
        c.open([&](Form& w) {
            driven = true;
            if (c.prepare) c.prepare(w);
            ASSERT_TRUE(ui.done());
            auto* list = w.findChild<ListView*>(c.list);
            auto* edit = Button(w, c.editButton);
            ASSERT_TRUE(list && edit);
            ASSERT_TRUE(list->isVisible());
            ASSERT_GT(list->count(), 0);
            sent();
            editors.given.clear();
            boxes_.clear();
            drive(w, list, edit);
        });
        EXPECT_TRUE(driven);
    }

    // Every window and list, in the order of their kinds.
    QList<Case> Cases() {
        const Opener mailbox =
            Open<fUser_InfoStd>("fUser_InfoStd", [](fUser_InfoStd& w) { w.ViewUser("joe", "a.com"); });
        const Opener mailingList =
            Open<fUser_InfoML>("fUser_InfoML", [](fUser_InfoML& w) { w.ViewUser("staff", "a.com"); });
        const Opener listAdvanced = Open<fUser_InfoMLAdv>(
            "fUser_InfoMLAdv", [](fUser_InfoMLAdv& w) { w.ViewUser("staff", "a.com"); });
        const Opener customMailbox = Open<fUser_Custom>("fUser_Custom", [](fUser_Custom& w) {
            w.setDomain("a.com");
            w.setUsername("sales");
            w.EditCustom();
        });
        const Opener domain = Open<fDomain_Properties>(
            "fDomain_Properties", [](fDomain_Properties& w) { w.GetDomainProperties("{1abc.com}", 0); });
        const Opener customDomain = Open<fCustDomain_Info>(
            "fCustDomain_Info", [](fCustDomain_Info& w) { w.EditCustom("{1abc.com}"); });
        const Opener relays = Open<fMailProc_RelaysEdit>(
            "fMailProc_RelaysEdit124",
            [](fMailProc_RelaysEdit& w) {
                QString line = QStringLiteral("\"smtprelay\"\t\"a.example:1;b.example:2\"");
                QString display;
                w.GetRelay(line, display);
            },
            fMailProc_RelaysEdit::Edition::Newer);
        const Opener command = Open<fMailProc_CmdEdit>(
            "fMailProc_CmdEdit",
            [](fMailProc_CmdEdit& w) {
                QString line = QStringLiteral("\"EXTERNAL\"\t\"0\"\t\"5\"\t\"c:\\run.exe\"\t\"-a\"\t\"-b\"");
                QString display;
                w.GetCommand(line, display);
            },
            fMailProc_CmdEdit::Twin::Command);

        const auto tab = [](const char* key) -> Prepare {
            return [key](Form& w) {
                w.findChild<platform::comctl::TabStrip*>()->setSelectedKey(QLatin1String(key));
            };
        };
        const Expect prompt = [this] { ui.input(testing::_, std::nullopt); };
        const Expect standIn = [] {}; // the custom actions' editors ask nothing of the prompter
        const Expect nothing = [] {};
        const Expect closes = [] {}; // OK: the window closes, unchanged rows are not sent
        using Edition = fMailProc_Wizard::Edition;

        return {
            {"mailbox POP3 links", mailbox, tab("tabPop3Links"), "lvPopLnk", "cmdPopLnkEdit",
             Dialog("fUser_Pop3Lnk"), "cmdPopLnkAdd", Dialog("fUser_Pop3Lnk")},
            {"mailbox custom actions", mailbox, tab("tabActions"), "lvActions", "cmdActionEdit", standIn,
             "cmdActionAdd", standIn},
            {"mailbox variables", mailbox, tab("tabProperties"), "lvUserVars", "cmdUserVarEdit",
             Dialog("fUser_Variable"), "cmdUserVarAdd", Dialog("fUser_Variable")},
            {"list members", mailingList, tab("tabMembers"), "lvMLUsers", "cmdMLUserEdit",
             Dialog("fUser_MLUser"), "cmdMLUserAdd", Dialog("fUser_MLUser")},
            {"list variables", mailingList, tab("tabProperties"), "lvUserVars", "cmdUserVarEdit",
             Dialog("fUser_Variable"), "cmdUserVarAdd", Dialog("fUser_Variable")},
            {"list POP3 links", listAdvanced, tab("tabPop3Links"), "lvPopLnk", "cmdPopLnkEdit",
             Dialog("fUser_Pop3Lnk"), "cmdPopLnkAdd", Dialog("fUser_Pop3Lnk")},
            {"list custom actions", listAdvanced, tab("tabActions"), "lvActions", "cmdActionEdit", standIn,
             "cmdActionAdd", standIn},
            {"custom mailbox actions", customMailbox, nullptr, "lvActions", "cmdActionEdit", standIn, "cmdOk",
             closes},
            {"domain aliases",
             domain,
             tab("tabAliases"),
             "lvDomAliases",
             "cmdDomAliasEdit",
             prompt,
             {},
             nothing},
            {"domain custom actions",
             domain,
             tab("tabActions"),
             "lvActions",
             "cmdActionEdit",
             standIn,
             {},
             nothing},
            {"custom domain actions",
             customDomain,
             nullptr,
             "lvActions",
             "cmdActionEdit",
             standIn,
             {},
             nothing},
            WizardCase("wizard relays", Edition::Newer, fMailProc_Wizard::Relay, "lvRelay", "cmdRelay",
                       "fMailProc_Relay124", "txtServer"),
            WizardCase("older wizard relays", Edition::Older, fMailProc_Wizard::Relay, "lvRelay", "cmdRelay",
                       "fMailProc_Relay", "txtServer"),
            WizardCase("wizard commands", Edition::Newer, fMailProc_Wizard::Commands, "lvCommands", "cmdCmd",
                       "fMailProc_CmdEdit", "txtCommand"),
            {"relay list editor", relays, nullptr, "lvRelay", "cmdRelayEdit", Dialog("fMailProc_Relay124"),
             "cmdOk", closes},
            {"command parameters", command, nullptr, "lvParameters", "cmdParamEdit", prompt, "cmdOk", closes},
        };
    }

    QStringList boxes_;
};

} // namespace

TEST_F(EnterInListsTest, EnterEditsTheSelectedRowAsTheEditButtonDoesAndTheWindowStaysOpen) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        Readied(c, [&](Form& w, ListView* list, QPushButton* edit) {
            // The Edit button on the first row: what it asks and sends.
            SelectFirstRowOnly(list);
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
        // An answer left unused would meet the next case's window: stop at the first fault.
        ASSERT_TRUE(ui.done());
    }
}

// With no row selected Enter does what the window's default button does; a window without one
// does nothing.
TEST_F(EnterInListsTest, EnterWithNoRowSelectedIsTheWindowsDefaultButton) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        // What a click on the default button does, in one window ...
        QStringList askedByButton, sentByButton;
        bool openAfterButton = true;
        Readied(c, [&](Form& w, ListView* list, QPushButton*) {
            QPushButton* button = w.defaultButton();
            ASSERT_EQ(button ? button->objectName() : QString(), c.defaultButton);
            SelectNone(list);
            const std::size_t mark = ui.shown().size();
            c.expectDefault();
            if (button) button->click();
            ASSERT_TRUE(ui.done());
            askedByButton = AskedSince(mark);
            sentByButton = sent();
            openAfterButton = w.isVisible();
        });
        // ... and what Enter does in the list of another.
        Readied(c, [&](Form& w, ListView* list, QPushButton*) {
            SelectNone(list);
            const std::size_t mark = ui.shown().size();
            c.expectDefault();
            twtest::PressInList(&w, list->itemView());
            EXPECT_TRUE(ui.done());
            EXPECT_EQ(Joined(AskedSince(mark)), Joined(askedByButton));
            EXPECT_EQ(Joined(sent()), Joined(sentByButton));
            EXPECT_EQ(w.isVisible(), openAfterButton);
        });
        ASSERT_TRUE(ui.done());
    }
}
