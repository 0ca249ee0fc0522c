#include "console/properties/fUser_InfoML.h"
#include "MailboxDialogFixture.h"
#include "Screenshot.h"
#include "console/foundation/IMemberImport.h"
#include "console/foundation/IPasswordEntry.h"
#include "console/foundation/IUserProperties.h"
#include "console/foundation/UnsentUploads.h"
#include "console/mailboxes/MailboxDialogForms.h"
#include "console/mailboxes/fUser_MLUser.h"
#include "console/mailboxes/fUser_Variable.h"
#include "console/properties/IMailingListAdvanced.h"
#include "console/properties/PropertyForms.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/comctl/TabStrip.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Keys.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <optional>

using twtest::Known;
using twtest::ServerState;
using uiseam::Answer;
using uiseam::Buttons;
using uiseam::Icon;
using uiseam::text;

namespace {

// The whole message when a loader loses the connection; when OK loses it, the window adds which
// settings may or may not have been saved.
const QByteArray kLost = "The connection to the server has been lost.";

// A window of another library, opened by name: notes each call and answers as the test says.
class StandIn : public platform::ui::Form,
                public IMailingListAdvanced,
                public IMemberImport,
                public IPasswordEntry {
    Q_OBJECT
public:
    // The list is held by reference and belongs to the fixture, so the recorded calls can still be
    // read after the window is gone.
    StandIn(QStringList& calls, std::function<bool()> answer) : calls_(calls), answer_(std::move(answer)) {}
    bool ViewUser(const QString& sUserName, const QString& sDomain) override {
        calls_ << QStringLiteral("ViewUser ") + sUserName + QLatin1Char('@') + sDomain;
        return answer_();
    }
    bool ImportUsers(const QString& sUserName, const QString& sDomain) override {
        calls_ << QStringLiteral("ImportUsers ") + sUserName + QLatin1Char('@') + sDomain;
        return answer_();
    }
    // The new password goes back through the reference, whatever the answer is. The two flags are
    // recorded as 0 or 1, so a call with an empty password and both flags false reads
    // VerifyPassword '' 0 0.
    bool VerifyPassword(QString& sPassword, bool bAllowBlank, bool bVerifyMode) override {
        calls_
            << QStringLiteral("VerifyPassword '%1' %2 %3").arg(sPassword).arg(bAllowBlank).arg(bVerifyMode);
        sPassword = QStringLiteral("chosen");
        return answer_();
    }

private:
    QStringList& calls_;
    std::function<bool()> answer_;
};

// The list team of a.com (password "pw3") with members and variables as each test puts them,
// the access security unlocked.
class InfoML : public MailboxDialogFixture {
protected:
    // The order matters: the password has to be on the server before UserList runs, because the
    // window shows the listed password. The journal is cleared last, so that a test does not find
    // the USERLIST line of this set-up in it.
    void SetUp() override {
        MailboxDialogFixture::SetUp();
        MailboxDialogForms::Register();
        server.withState([](ServerState& s) {
            s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("team"))->password =
                QStringLiteral("pw3");
        });
        ASSERT_EQ(ServerConnection::Current().Operations()->UserList(QStringLiteral("a.com")),
                  ServerResult::Done);
        // Shared by the whole program, not held by the window; a test that needs another mode
        // replaces it before open().
        modStartup::AccessSecurity = std::make_shared<SecurityInMode>(Security::Unlocked);
        server.clearJournal();
    }
    // The creators registered by standIn() capture this fixture and would outlive it in the
    // factory, so each name is overwritten with an empty creator before the fixture goes.
    void TearDown() override {
        for (const QString& name : standIns_)
            platform::ui::registerFormCreator(name, {});
        MailboxDialogFixture::TearDown();
    }

    // Opens the window on team of a.com; `drive` works it while it is shown (the journal is
    // emptied first, so take() holds what the drive sent).
    bool open(std::function<void(fUser_InfoML&)> drive) {
        // The result is that of ViewUser: true after a completed OK or a deletion of the list,
        // false after Cancel or a lost connection. The modal expectation is queued first, since
        // ViewUser shows the window and returns when it has closed.
        window = new fUser_InfoML;
        ui.modal(text("fUser_InfoML"), [this, drive](QWidget* form) {
            server.clearJournal();
            drive(*static_cast<fUser_InfoML*>(form));
        });
        const bool result = window->ViewUser(QStringLiteral("team"), QStringLiteral("a.com"));
        EXPECT_TRUE(ui.done());
        return result;
    }

    // The lines sent since the last look.
    QList<QByteArray> take() {
        const QList<QByteArray> lines = sent();
        server.clearJournal();
        return lines;
    }

    // Replaces the whole set in the server's state without a command line. The window loads the
    // variables when it opens, so a call after that stays unseen until it reads them again.
    void setVariables(const QList<twtest::FakeVariable>& vars) {
        server.withState([&](ServerState& s) {
            s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("team"))->variables = vars;
        });
    }
    void setMembers(const QList<twtest::FakeListMember>& members) {
        server.withState([&](ServerState& s) {
            s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("team"))->members = members;
        });
    }
    // Addresses in the order the server holds them, unlike the window, which sorts its rows.
    QStringList membersOnServer() {
        return State([](ServerState& s) {
            QStringList out;
            for (const auto& m : s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("team"))->members)
                out << m.address;
            return out;
        });
    }
    // Joined as name=value, so an empty value gives "RealName=" while a variable that is absent
    // gives no entry; several tests depend on that difference.
    QStringList variablesOnServer() {
        return State([](ServerState& s) {
            QStringList out;
            for (const auto& v :
                 s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("team"))->variables)
                out << v.name + QLatin1Char('=') + v.value;
            return out;
        });
    }
    static QStringList rows(const platform::comctl::ListView& list) {
        QStringList out;
        for (int i = 0; i < list.count(); ++i)
            out << list.item(i)->text(0) + QLatin1Char('|') + list.item(i)->text(1);
        return out;
    }
    static void clickTab(fUser_InfoML& w, const char* key) {
        w.tcProperties()->setSelectedKey(QString::fromLatin1(key));
    }

    // A stand-in registered under `name` for this test; its calls go to `calls`.
    void standIn(const QString& name, std::function<bool()> answer) {
        platform::ui::registerFormCreator(name, [this, answer] { return new StandIn(calls, answer); });
        standIns_ << name;
    }

    QPointer<fUser_InfoML> window;
    QStringList calls;

private:
    QStringList standIns_;
};

} // namespace

TEST_F(InfoML, AListWithoutVariablesOpensWithTheDefaultsAndAnUnchangedOkSendsNothing) {
    setMembers({{QStringLiteral("m@x.com"), QStringLiteral("R")}});
    const bool saved = open([&](fUser_InfoML& w) {
        EXPECT_EQ(w.windowTitle(), "Mailing List Information");
        EXPECT_EQ(w.txtUserName()->text(), "team");
        EXPECT_FALSE(w.txtUserName()->isEnabled());
        EXPECT_EQ(w.txtPassword()->text(), "pw3");
        EXPECT_EQ(w.txtPassword()->echoMode(), QLineEdit::Password);
        // With the access security unlocked the password can be typed in the box itself, so the
        // button for the password dialog has no use.
        EXPECT_FALSE(w.cmdChangePassword()->isEnabled());
        EXPECT_EQ(w.txtRealName()->text(), "");
        EXPECT_EQ(w.txtMLAdmin()->text(), "");
        EXPECT_FALSE(w.chkClosedML()->isChecked());
        // The one switch of the three that is ticked when its variable is missing.
        EXPECT_TRUE(w.chkReplyTo()->isChecked());
        EXPECT_FALSE(w.chkDisplayAuth()->isChecked());
        EXPECT_EQ(w.chkReplyTo()->text(), "Use sender's email address in the \"Reply-To\"");
        // Without a MaxMBSize variable the box holds this text instead of a number and is
        // disabled, so OK must not take the text for a size.
        EXPECT_EQ(w.txtMailBoxSize()->text(), "(Unlimited)");
        EXPECT_FALSE(w.txtMailBoxSize()->isEnabled());
        EXPECT_FALSE(w.chkMailBoxSize()->isChecked());
        // Each tab shows its own panel and makes its own button the default.
        EXPECT_TRUE(w.pbTabSettings()->isVisible());
        EXPECT_EQ(w.defaultButton(), w.cmdOk());
        twtest::saveScreenshot(&w, QStringLiteral("fUser_InfoML.settings"));
        clickTab(w, "tabMembers");
        EXPECT_TRUE(w.pbTabMembers()->isVisible());
        EXPECT_FALSE(w.pbTabSettings()->isVisible());
        EXPECT_EQ(w.defaultButton(), w.cmdMLUserAdd());
        twtest::saveScreenshot(&w, QStringLiteral("fUser_InfoML.members"));
        clickTab(w, "tabProperties");
        EXPECT_TRUE(w.pbTabProperties()->isVisible());
        EXPECT_FALSE(w.pbTabMembers()->isVisible());
        EXPECT_EQ(w.defaultButton(), w.cmdUserVarAdd());
        twtest::saveScreenshot(&w, QStringLiteral("fUser_InfoML.properties"));
        // Nothing differs from what was loaded, so OK does not even read the variables again.
        w.cmdOk()->click();
    });
    EXPECT_TRUE(saved);
    // The password and the settings as shown stay as the server holds them: a missing switch
    // left as shown stays missing.
    EXPECT_EQ(take(), QList<QByteArray>{});
    EXPECT_EQ(variablesOnServer(), QStringList{});
}

TEST_F(InfoML, OkSendsOnlyTheListVariablesTheAdministratorChanged) {
    using V = twtest::FakeVariable;
    // Values chosen to differ from what a list without variables shows: "yes" ticks the closed
    // switch as "1" would, reply-to is off and the display switch is on. Colour belongs to none of
    // the settings and must not turn up among the lines sent.
    const QList<V> held = {V{"RealName", "The Team"}, V{"ListSender", "boss@a.com"}, V{"ClosedML", "yes"},
                           V{"UseReplyTo", "0"},      V{"DisableEmitAuthUser", "1"}, V{"MaxMBSize", "500"},
                           V{"Colour", "red"}};
    const QByteArray set = "USERVARSSET\ta.com\tteam\t";
    // A property removed on the Properties tab, which reads the variables again.
    const auto removeProperty = [this](fUser_InfoML& w, const char* name) {
        clickTab(w, "tabProperties");
        // The window selects the first row itself, so the selection is cleared first; otherwise
        // that variable would be removed along with the named one.
        for (platform::comctl::ListItem* row : w.lvUserVars()->selectedItems())
            row->setSelected(false);
        w.lvUserVars()->item(QString::fromLatin1(name))->setSelected(true);
        ui.message(testing::StartsWith("Are you sure"), Answer::Yes);
        w.cmdUserVarDel()->click();
    };
    struct Case {
        const char* name;
        QList<V> vars;
        std::function<void(fUser_InfoML&)> drive;
        QList<QByteArray> sent;
    };
    // Each expected list holds the lines of OK without the read before them. Reset shows the rule
    // best: it ticks closed, ticks reply-to and clears the display switch, but "yes" had ticked
    // closed already, so two lines are expected and not three. The friendly name is compared after
    // trimming, so " The Team " equals the held "The Team".
    const Case cases[] = {
        {"nothing changed", held, [](fUser_InfoML&) {}, {}},
        {"every tab looked at",
         held,
         [](fUser_InfoML& w) {
             clickTab(w, "tabMembers");
             clickTab(w, "tabProperties");
         },
         {}},
        {"the friendly name typed again with blanks",
         held,
         [](fUser_InfoML& w) { w.txtRealName()->setText(QStringLiteral(" The Team ")); },
         {}},
        {"the closed list cleared",
         held,
         [](fUser_InfoML& w) { w.chkClosedML()->click(); },
         {set + "\"ClosedML\"\t\"0\""}},
        {"reset to defaults",
         held,
         [](fUser_InfoML& w) { w.cmdReset()->click(); },
         {set + "\"UseReplyTo\"\t\"1\"", set + "\"DisableEmitAuthUser\"\t\"0\""}},
        {"the size changed",
         held,
         [](fUser_InfoML& w) { w.txtMailBoxSize()->setText(QStringLiteral("750")); },
         {set + "\"MaxMBSize\"\t\"750\""}},
        {"the display switched on for a list without it",
         {},
         [](fUser_InfoML& w) { w.chkDisplayAuth()->click(); },
         {set + "\"DisableEmitAuthUser\"\t\"1\""}},
        {"the reply-to switched off for a list without it",
         {},
         [](fUser_InfoML& w) { w.chkReplyTo()->click(); },
         {set + "\"UseReplyTo\"\t\"0\""}},
        // The variables read again leave the display switch as it was when the list lacks it.
        {"the display switch removed as a property",
         held,
         [&](fUser_InfoML& w) {
             removeProperty(w, "DisableEmitAuthUser");
             // After the removal the tick stands for what was shown, not for a change, so OK sends
             // nothing and does not bring the removed variable back.
             EXPECT_TRUE(w.chkDisplayAuth()->isChecked());
         },
         {}},
        {"the display switched on, then a property removed",
         {V{"Colour", "red"}},
         [&](fUser_InfoML& w) {
             // Ticked before the removal on purpose: the removal reads the variables again, and
             // the pending tick has to survive that and be sent by OK.
             w.chkDisplayAuth()->click();
             removeProperty(w, "Colour");
         },
         {set + "\"DisableEmitAuthUser\"\t\"1\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setVariables(c.vars);
        EXPECT_TRUE(open([&](fUser_InfoML& w) {
            c.drive(w);
            // Meanwhile another administrator renames the list; an unchanged name stays theirs.
            server.withState([](ServerState& s) {
                auto& vars = s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("team"))->variables;
                // Removed and then appended, so that exactly one RealName is left, also in the
                // cases that start without any.
                vars.removeIf([](const V& v) { return v.name == QLatin1String("RealName"); });
                vars << V{QStringLiteral("RealName"), QStringLiteral("Theirs")};
            });
            // Drops the lines of the drive, such as those of a removed property, so that the check
            // below sees the lines of OK alone.
            take();
            w.cmdOk()->click();
        }));
        // The variables are read again before any is written.
        EXPECT_EQ(take(), c.sent.isEmpty() ? c.sent : QList<QByteArray>{"USERVARS\ta.com\tteam"} + c.sent);
        // The window still shows the name it loaded. Sending that without a change would overwrite
        // the new one, and this check would fail.
        EXPECT_TRUE(variablesOnServer().contains(QStringLiteral("RealName=Theirs")));
    }
}

TEST_F(InfoML, TheSettingsAreReadFromTheVariables) {
    struct Case {
        QList<twtest::FakeVariable> vars;
        std::function<void(fUser_InfoML&)> check;
    };
    using V = twtest::FakeVariable;
    // An empty value is not the same as a missing variable: it ticks a switch, because the test is
    // whether the value is "0".
    const Case cases[] = {
        {{V{"ClosedML", "0"}, V{"UseReplyTo", "0"}, V{"DisableEmitAuthUser", "0"}},
         [](fUser_InfoML& w) {
             EXPECT_FALSE(w.chkClosedML()->isChecked());
             EXPECT_FALSE(w.chkReplyTo()->isChecked());
             EXPECT_FALSE(w.chkDisplayAuth()->isChecked());
         }},
        // Anything but "0" ticks, a word and an empty value alike.
        {{V{"ClosedML", "yes"}, V{"UseReplyTo", ""}, V{"DisableEmitAuthUser", "1"}},
         [](fUser_InfoML& w) {
             EXPECT_TRUE(w.chkClosedML()->isChecked());
             EXPECT_TRUE(w.chkReplyTo()->isChecked());
             EXPECT_TRUE(w.chkDisplayAuth()->isChecked());
         }},
        {{V{"RealName", "The Team"}, V{"ListSender", "boss@a.com"}, V{"MaxMBSize", "0"}},
         [](fUser_InfoML& w) {
             EXPECT_EQ(w.txtRealName()->text(), "The Team");
             EXPECT_EQ(w.txtMLAdmin()->text(), "boss@a.com");
             // A held "0" is a limit and is shown as one, with the box enabled; "(Unlimited)" is
             // left for a list without the variable.
             EXPECT_EQ(w.txtMailBoxSize()->text(), "0");
             EXPECT_TRUE(w.txtMailBoxSize()->isEnabled());
             EXPECT_TRUE(w.chkMailBoxSize()->isChecked());
             // The variables were put in as RealName, ListSender, MaxMBSize; the rows come sorted
             // by name.
             EXPECT_EQ(rows(*w.lvUserVars()),
                       (QStringList{"ListSender|boss@a.com", "MaxMBSize|0", "RealName|The Team"}));
             // The first row shown is selected, as on the mailbox window.
             EXPECT_TRUE(w.lvUserVars()->item(0)->isSelected());
             // RealName is the first variable held but the last row, so this tells the selection
             // by row from one by the server's order.
             EXPECT_FALSE(w.lvUserVars()->item(QStringLiteral("RealName"))->isSelected());
         }},
    };
    for (const Case& c : cases) {
        setVariables(c.vars);
        EXPECT_FALSE(open([&](fUser_InfoML& w) {
            c.check(w);
            w.cmdCancel()->click();
        }));
        EXPECT_TRUE(take().isEmpty()) << "Cancel sends nothing";
    }
}

TEST_F(InfoML, TheSizeLimitIsSentAsDigitsOrRemoved) {
    using V = twtest::FakeVariable;
    struct Case {
        const char* name;
        QList<V> vars;
        std::function<void(fUser_InfoML&)> edit;
        QByteArray line; // the MaxMBSize line; empty: none
    };
    // Switching the limit off sends the value ".|rm", which makes the server remove the variable;
    // neither "0" nor an empty value would do, since "0" is shown as a limit. The unchanged cases,
    // "0" among them, expect no line at all.
    const Case cases[] = {
        {"switched off",
         {V{"MaxMBSize", "500"}},
         [](fUser_InfoML& w) { w.chkMailBoxSize()->click(); },
         "USERVARSSET\ta.com\tteam\t\"MaxMBSize\"\t\".|rm\""},
        {"switched on",
         {},
         [](fUser_InfoML& w) {
             w.chkMailBoxSize()->click();
             // The size offered when the list had no limit and none was typed.
             EXPECT_EQ(w.txtMailBoxSize()->text(), "10000");
         },
         "USERVARSSET\ta.com\tteam\t\"MaxMBSize\"\t\"10000\""},
        {"off and on again",
         {V{"MaxMBSize", "500"}},
         [](fUser_InfoML& w) {
             w.txtMailBoxSize()->setText(QStringLiteral("750"));
             w.chkMailBoxSize()->click();
             // The typed 750 leaves the box but is remembered, so that ticking the switch again
             // brings it back rather than the loaded 500 or the offered 10000.
             EXPECT_EQ(w.txtMailBoxSize()->text(), "(Unlimited)");
             w.chkMailBoxSize()->click();
             EXPECT_EQ(w.txtMailBoxSize()->text(), "750");
         },
         "USERVARSSET\ta.com\tteam\t\"MaxMBSize\"\t\"750\""},
        {"trimmed",
         {V{"MaxMBSize", "500"}},
         [](fUser_InfoML& w) { w.txtMailBoxSize()->setText(" 42 "); },
         "USERVARSSET\ta.com\tteam\t\"MaxMBSize\"\t\"42\""},
        {"zero left as it was", {V{"MaxMBSize", "0"}}, [](fUser_InfoML&) {}, {}},
        {"none", {}, [](fUser_InfoML&) {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setVariables(c.vars);
        EXPECT_TRUE(open([&](fUser_InfoML& w) {
            c.edit(w);
            w.cmdOk()->click();
        }));
        // Keeps the lines that name MaxMBSize. The USERVARS read before a save carries no variable
        // name and so falls out.
        QList<QByteArray> sizes;
        for (const QByteArray& line : take())
            if (line.contains("MaxMBSize")) sizes << line;
        EXPECT_EQ(sizes, c.line.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{c.line});
    }
}

TEST_F(InfoML, OkRefusesBadInputBeforeSendingAnything) {
    // A held limit makes the size box enabled and its switch ticked, so OK really looks at the
    // sizes typed below.
    setVariables({{QStringLiteral("MaxMBSize"), QStringLiteral("500")}});
    struct Case {
        const char* size;
        const char* admin;
        const char* password;
        const char* warning;
    };
    // The size must consist of digits: a sign, an exponent, a fraction, letters and an empty box
    // are all refused. The seventh row has a bad size, a bad administrator and an empty password
    // and expects the warning for the size, so that check comes first. Three blanks count as a
    // blank password because the ends are trimmed, while a blank inside makes it invalid.
    const Case cases[] = {
        {"-5", "", "pw3", "Invalid mailbox size."},
        {"+5", "", "pw3", "Invalid mailbox size."},
        {"1e3", "", "pw3", "Invalid mailbox size."},
        {"12.5", "", "pw3", "Invalid mailbox size."},
        {"abc", "", "pw3", "Invalid mailbox size."},
        {"", "", "pw3", "Invalid mailbox size."},
        {"-5", "boss", "", "Invalid mailbox size."},
        {"5", "boss", "pw3", "'Mailing List Administrator' must be in the form of an email address."},
        {"5", "", "   ", "Blank passwords are not allowed."},
        {"5", "", "a b", "Invalid password."},
    };
    // One window serves all rows. Each row fills all three boxes, so nothing bad is left over from
    // the row before, and a refused OK must leave the window usable for the next.
    const bool saved = open([&](fUser_InfoML& w) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.warning);
            w.txtMailBoxSize()->setText(QString::fromLatin1(c.size));
            w.txtMLAdmin()->setText(QString::fromLatin1(c.admin));
            w.txtPassword()->setText(QString::fromLatin1(c.password));
            // Queued before the click, because the warning comes up while click() is still
            // running.
            ui.message(text(QString::fromLatin1(c.warning))).icon(Icon::Exclamation);
            w.cmdOk()->click();
            EXPECT_TRUE(w.isVisible());
            EXPECT_TRUE(take().isEmpty());
        }
        w.txtMailBoxSize()->setText(QStringLiteral("5"));
        w.txtMLAdmin()->setText(QStringLiteral("boss@a.com"));
        w.txtPassword()->setText(QStringLiteral(" newpw "));
        w.cmdOk()->click();
    });
    EXPECT_TRUE(saved);
    const QList<QByteArray> lines = take();
    // Stops here on an empty list, before its first lines are compared.
    ASSERT_FALSE(lines.isEmpty());
    // What OK overwrites is read again first (the variables, the listed password); then a changed
    // password goes first, trimmed.
    EXPECT_EQ(lines.mid(0, 3), (QList<QByteArray>{"USERVARS\ta.com\tteam", "USERLIST\ta.com\tteam",
                                                  "USERPASSWD\ta.com\tteam\tnewpw"}));
    // Looked up anywhere in the list: the place of this line after the password is not part of the
    // rule.
    EXPECT_TRUE(lines.contains("USERVARSSET\ta.com\tteam\t\"ListSender\"\t\"boss@a.com\""));
    EXPECT_EQ(State([](ServerState& s) { return s.accounts.mailbox("a.com", "team")->password; }), "newpw");
}

TEST_F(InfoML, TheAdministratorIsSentOnlyWhenChangedAndRemovedWhenCleared) {
    // An empty ListSender makes the server send the list's mail from an empty sender, so no
    // administrator means no variable; an unchanged administrator is not sent again.
    struct Case {
        const char* name;
        // Three states matter: no variable, an empty one and one with a value. The first two look
        // alike in the box, yet OK sends nothing for the first and a removal for the second.
        std::optional<QString> held;
        QString typed; // what the box holds on OK; null leaves it as loaded
        QList<QByteArray> sent;
        std::optional<QString> after;
    };
    const QByteArray set = "USERVARSSET\ta.com\tteam\t\"ListSender\"\t";
    const Case cases[] = {
        {"absent and left empty", std::nullopt, QString(), {}, std::nullopt},
        {"held and unchanged", QStringLiteral("boss@a.com"), QString(), {}, QStringLiteral("boss@a.com")},
        {"held and cleared",
         QStringLiteral("boss@a.com"),
         QStringLiteral("  "),
         {set + "\".|rm\""},
         std::nullopt},
        {"held empty and left empty", QStringLiteral(""), QString(), {set + "\".|rm\""}, std::nullopt},
        {"absent and typed",
         std::nullopt,
         QStringLiteral(" new@a.com "),
         {set + "\"new@a.com\""},
         QStringLiteral("new@a.com")},
        {"held and changed",
         QStringLiteral("boss@a.com"),
         QStringLiteral("other@a.com"),
         {set + "\"other@a.com\""},
         QStringLiteral("other@a.com")},
        {"held and typed again alike",
         QStringLiteral("boss@a.com"),
         QStringLiteral(" boss@a.com"),
         {},
         QStringLiteral("boss@a.com")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A variable unrelated to the administrator, so that the list has one even in the cases
        // without a ListSender.
        QList<twtest::FakeVariable> vars{{QStringLiteral("ClosedML"), QStringLiteral("1")}};
        if (c.held) vars << twtest::FakeVariable{QStringLiteral("ListSender"), *c.held};
        setVariables(vars);
        EXPECT_TRUE(open([&](fUser_InfoML& w) {
            // isNull and not isEmpty: a null string leaves the box alone, while an empty or blank
            // one would be typed into it.
            if (!c.typed.isNull()) w.txtMLAdmin()->setText(c.typed);
            w.cmdOk()->click();
        }));
        QList<QByteArray> senderLines;
        for (const QByteArray& line : take())
            if (line.contains("ListSender")) senderLines << line;
        EXPECT_EQ(senderLines, c.sent);
        // The anchor ties the match to the variable's name, so text inside another entry cannot
        // count.
        const QStringList after =
            variablesOnServer().filter(QRegularExpression(QStringLiteral("^ListSender=")));
        EXPECT_EQ(after, c.after ? QStringList{QStringLiteral("ListSender=") + *c.after} : QStringList{});
    }
}

TEST_F(InfoML, AFriendlyNameIsSentWhenItIsHeldOrTyped) {
    // Cleared while held: sent empty. Absent and empty: not sent.
    setVariables({{QStringLiteral("RealName"), QStringLiteral("Old")}});
    EXPECT_TRUE(open([&](fUser_InfoML& w) {
        // Trimmed to an empty string, which differs from the held "Old" and is therefore sent.
        w.txtRealName()->setText(QStringLiteral("  "));
        w.cmdOk()->click();
    }));
    EXPECT_EQ(take(),
              (QList<QByteArray>{"USERVARS\ta.com\tteam", "USERVARSSET\ta.com\tteam\t\"RealName\"\t\"\""}));
    // The variable stays with an empty value; clearing the administrator, by contrast, removes its
    // variable.
    EXPECT_TRUE(variablesOnServer().contains("RealName="));
    setVariables({});
    EXPECT_TRUE(open([&](fUser_InfoML& w) { w.cmdOk()->click(); }));
    for (const QByteArray& line : take())
        EXPECT_FALSE(line.contains("RealName"));
}

TEST_F(InfoML, ALockedPasswordIsReplacedOnlyThroughThePasswordDialog) {
    // Put in place before open(), replacing the unlocked mode of the set-up.
    modStartup::AccessSecurity = std::make_shared<SecurityInMode>(Security::Locked);
    standIn(IPasswordEntry::WindowName, [] { return true; });
    EXPECT_TRUE(open([&](fUser_InfoML& w) {
        EXPECT_EQ(w.txtPassword()->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(w.txtPassword()->isEnabled());
        EXPECT_TRUE(w.cmdChangePassword()->isEnabled());
        w.cmdChangePassword()->click();
        EXPECT_EQ(w.txtPassword()->text(), "chosen");
        w.cmdOk()->click();
    }));
    // The dialog gets an empty string, not the current "pw3", and is told to accept no blank
    // password.
    EXPECT_EQ(calls, QStringList{"VerifyPassword '' 0 0"});
    // The listed password read again, then the new one sent.
    EXPECT_EQ(take().mid(0, 2),
              (QList<QByteArray>{"USERLIST\ta.com\tteam", "USERPASSWD\ta.com\tteam\tchosen"}));
}

TEST_F(InfoML, ThePasswordIsMaskedInEveryMode) {
    // The box and the button are opposites in every mode: unlocked, the password is typed
    // directly; in the other two modes the button is the way to change it. Masking does not depend
    // on the mode.
    for (const auto mode : {Security::NotConfigured, Security::Unlocked, Security::Locked}) {
        SCOPED_TRACE(int(mode));
        modStartup::AccessSecurity = std::make_shared<SecurityInMode>(mode);
        open([&](fUser_InfoML& w) {
            EXPECT_EQ(w.txtPassword()->echoMode(), QLineEdit::Password);
            EXPECT_EQ(w.txtPassword()->isEnabled(), mode == Security::Unlocked);
            EXPECT_EQ(w.cmdChangePassword()->isEnabled(), mode != Security::Unlocked);
            if (mode == Security::Unlocked)
                twtest::saveScreenshot(&w, QStringLiteral("fUser_InfoML.unlocked"));
            w.cmdCancel()->click();
        });
    }
}

TEST_F(InfoML, ResetToDefaultsChangesOnlyTheThreeSwitches) {
    // All three switches start opposite to what Reset sets, so that each change can be seen.
    setVariables({{QStringLiteral("ClosedML"), QStringLiteral("0")},
                  {QStringLiteral("UseReplyTo"), QStringLiteral("0")},
                  {QStringLiteral("DisableEmitAuthUser"), QStringLiteral("1")}});
    EXPECT_FALSE(open([&](fUser_InfoML& w) {
        // Typed and not yet saved, to show that Reset leaves other pending input alone.
        w.txtMLAdmin()->setText(QStringLiteral("x@y.com"));
        w.cmdReset()->click();
        // Reset ticks the closed switch although a list without the variable opens with it
        // cleared, so the defaults of Reset are not the same as the state of an empty list.
        EXPECT_TRUE(w.chkClosedML()->isChecked());
        EXPECT_TRUE(w.chkReplyTo()->isChecked());
        EXPECT_FALSE(w.chkDisplayAuth()->isChecked());
        EXPECT_EQ(w.txtMLAdmin()->text(), "x@y.com");
        w.cmdCancel()->click();
    }));
    EXPECT_TRUE(take().isEmpty());
}

TEST_F(InfoML, MembersShowTheirPermissionsAndCount) {
    setMembers({{"b@x.com", "RW"}, {"a@x.com", "R"}, {"c@x.com", "RA"}, {"D@x.com", "Z"}});
    EXPECT_FALSE(open([&](fUser_InfoML& w) {
        EXPECT_EQ(rows(*w.lvMLUsers()), (QStringList{"a@x.com|Read", "b@x.com|Read + Write",
                                                     "c@x.com|Read + Write (Authorize)", "d@x.com|"}));
        EXPECT_TRUE(w.lvMLUsers()->item(0)->isSelected());
        EXPECT_EQ(w.lblMLUserCount()->text(), "Total Members:  4");
        w.cmdCancel()->click();
    }));

    // Many members: grouped digits.
    const QLocale before;
    // The count is written with the default locale, so it is fixed here to get the comma in 1,234
    // on any machine. The previous default was copied above and is put back after use, since it
    // holds for the whole process.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QList<twtest::FakeListMember> many;
    for (int i = 0; i < 1234; ++i)
        many.append({QStringLiteral("m%1@x.com").arg(i), QStringLiteral("R")});
    setMembers(many);
    EXPECT_FALSE(open([&](fUser_InfoML& w) {
        EXPECT_EQ(w.lvMLUsers()->count(), 1234);
        EXPECT_EQ(w.lblMLUserCount()->text(), "Total Members:  1,234");
        w.cmdCancel()->click();
    }));
    QLocale::setDefault(before);
    setMembers({});
    EXPECT_FALSE(open([&](fUser_InfoML& w) {
        EXPECT_EQ(w.lblMLUserCount()->text(), "Total Members:  0");
        w.cmdCancel()->click();
    }));
}

TEST_F(InfoML, RemovingMembersStopsAtTheFirstRefusal) {
    setMembers({{"a@x.com", "R"}, {"b@x.com", "R"}, {"c@x.com", "R"}});
    EXPECT_FALSE(open([&](fUser_InfoML& w) {
        w.lvMLUsers()->selectAll();
        // The answer No comes first, to show that the question stands before the first command
        // line.
        ui.message(text("Are you sure you want to deleted the selected mailing list member(s)?"), Answer::No)
            .buttons(Buttons::YesNo);
        w.cmdMLUserDel()->click();
        EXPECT_TRUE(take().isEmpty());

        // The second is gone from the server meanwhile, so the server refuses it: its row goes, the
        // third stays.
        server.withState([](ServerState& s) { s.accounts.mailbox("a.com", "team")->members.removeAt(1); });
        ui.message(text("Are you sure you want to deleted the selected mailing list member(s)?"),
                   Answer::Yes);
        ui.message(testing::_); // the facade's warning
        w.cmdMLUserDel()->click();
        EXPECT_EQ(take(),
                  (QList<QByteArray>{"MLUSERDEL\ta.com\tteam\ta@x.com", "MLUSERDEL\ta.com\tteam\tb@x.com"}));
        EXPECT_EQ(rows(*w.lvMLUsers()), (QStringList{"c@x.com|Read"}));
        EXPECT_EQ(w.lblMLUserCount()->text(), "Total Members:  1") << "the rows left";

        // Clears what is left of the selection, to reach the message for an empty one.
        for (int i = 0; i < w.lvMLUsers()->count(); ++i)
            w.lvMLUsers()->item(i)->setSelected(false);
        ui.message(text("There are no mailing list members selected.")).icon(Icon::Information);
        w.cmdMLUserDel()->click();
        w.cmdCancel()->click();
    }));
    EXPECT_EQ(membersOnServer(), (QStringList{"c@x.com"}));
}

TEST_F(InfoML, TotalMembersFollowsEveryAddRemovalAndImportAtOnce) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Over a thousand, so the count shows its digits grouped.
    QList<twtest::FakeListMember> many;
    // Numbers padded to four digits, m0000 to m1000, make 1001 members whose alphabetical order is
    // also their numerical one.
    for (int i = 0; i < 1001; ++i)
        many.append({QStringLiteral("m%1@x.com").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("R")});
    // The import wizard adds five members on the server.
    standIn(IMemberImport::WindowName, [this] {
        // Changes the server alone; the window learns of the five through the list it reads again
        // after the wizard's true.
        server.withState([](ServerState& s) {
            for (int i = 0; i < 5; ++i)
                s.accounts.mailbox("a.com", "team")
                    ->members.append({QStringLiteral("new%1@x.com").arg(i), "R"});
        });
        return true;
    });
    // The first row is selected when the window opens, so old selections are cleared before the
    // wanted rows are picked by address.
    const auto select = [](fUser_InfoML& w, const QStringList& keys) {
        for (platform::comctl::ListItem* row : w.lvMLUsers()->selectedItems())
            row->setSelected(false);
        for (const QString& key : keys)
            w.lvMLUsers()->item(key)->setSelected(true);
    };
    // `refused`: the server's warning follows the question.
    const auto remove = [&](fUser_InfoML& w, const QStringList& keys, bool refused = false) {
        select(w, keys);
        // The question is queued before the warning because they come up in that order during the
        // click.
        ui.message(text("Are you sure you want to deleted the selected mailing list member(s)?"),
                   Answer::Yes);
        if (refused) ui.message(testing::_);
        w.cmdMLUserDel()->click();
    };
    struct Case {
        const char* name;
        std::function<void(fUser_InfoML&)> drive;
        // Expected both for the rows in the window and for the members on the server.
        qsizetype members;
        const char* label;
    };
    // All start from 1001: an added member makes 1002, one removal 1000, three removals 998, and
    // the import of five 1006. With m0001 taken off by the server meanwhile, the window removes
    // m0000, is refused m0001 and leaves m0002 alone: 1001 less two is 999, in the rows as on the
    // server.
    const Case cases[] = {
        {"a member added",
         [&](fUser_InfoML& w) {
             // The dialog is queued before the click on New, which returns after the dialog has
             // closed.
             ui.modal(text("fUser_MLUser"), [](QWidget* form) {
                 auto& d = *static_cast<fUser_MLUser*>(form);
                 d.txtMLUser()->setText(QStringLiteral("added@x.com"));
                 d.cmdUpdate()->click();
             });
             w.cmdMLUserAdd()->click();
         },
         1002, "Total Members:  1,002"},
        {"one removed", [&](fUser_InfoML& w) { remove(w, {"m0000@x.com"}); }, 1000, "Total Members:  1,000"},
        {"several removed",
         [&](fUser_InfoML& w) {
             remove(w, {"m0000@x.com", "m0500@x.com", "m1000@x.com"});
         },
         998, "Total Members:  998"},
        {"one removed meanwhile among several",
         [&](fUser_InfoML& w) {
             // Gone from the server already: its row goes too, and the removals stop there.
             server.withState(
                 [](ServerState& s) { s.accounts.mailbox("a.com", "team")->members.removeAt(1); });
             remove(w, {"m0000@x.com", "m0001@x.com", "m0002@x.com"}, true);
         },
         999, "Total Members:  999"},
        {"members imported", [&](fUser_InfoML& w) { w.cmdImport()->click(); }, 1006, "Total Members:  1,006"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Put back for every case, as the one before changed the members on the server.
        setMembers(many);
        EXPECT_FALSE(open([&](fUser_InfoML& w) {
            clickTab(w, "tabMembers");
            EXPECT_EQ(w.lblMLUserCount()->text(), "Total Members:  1,001");
            c.drive(w);
            EXPECT_EQ(w.lvMLUsers()->count(), c.members);
            EXPECT_EQ(w.lblMLUserCount()->text(), c.label);
            // The distance from the start of the table is the index of the case, which gives each
            // screenshot a name of its own.
            twtest::saveScreenshot(&w, QStringLiteral("fUser_InfoML.count-%1").arg(&c - cases));
            w.cmdCancel()->click();
        }));
        EXPECT_EQ(membersOnServer().size(), c.members);
    }
    // Gives the process its former default locale back for the tests that follow.
    QLocale::setDefault(before);
}

TEST_F(InfoML, EditingAMemberUpdatesItsRowOrReloadsWhenTheChangeDidNotComplete) {
    setMembers({{"a@x.com", "R"}, {"b@x.com", "R"}});
    EXPECT_FALSE(open([&](fUser_InfoML& w) {
        ui.modal(text("fUser_MLUser"), [](QWidget* form) {
            auto& d = *static_cast<fUser_MLUser*>(form);
            d.optReadWrite()->setChecked(true);
            d.cmdUpdate()->click();
        });
        w.cmdMLUserEdit()->click();
        // The row changes in place: the lines checked below end with the add, and the list is not
        // read again after a completed edit.
        EXPECT_EQ(rows(*w.lvMLUsers()), (QStringList{"a@x.com|Read + Write", "b@x.com|Read"}));
        EXPECT_EQ(take(), (QList<QByteArray>{"MLUSERLIST\ta.com\tteam", "MLUSERDEL\ta.com\tteam\ta@x.com",
                                             "MLUSERADD\ta.com\tteam\ta@x.com\tRW"}));

        // The member went off the list, and could not be put back: the row must go too.
        refuseNext("MLUSERADD", Known::BadEmailAddress);
        // Two refusals are needed: the first meets the add with the new permission, the second the
        // attempt to put the member back with the old one.
        refuseNext("MLUSERADD", Known::BadEmailAddress);
        ui.modal(text("fUser_MLUser"), [&](QWidget* form) {
            auto& d = *static_cast<fUser_MLUser*>(form);
            d.optReadAuthorize()->setChecked(true);
            // One warning for each refused add, both raised by the single click on Update.
            ui.message(testing::_);
            ui.message(testing::_);
            d.cmdUpdate()->click();
            // The dialog is still open after the failure and has to be closed here. It then ends
            // without success, which makes the window read the members again.
            d.cmdCancel()->click();
        });
        w.cmdMLUserEdit()->click();
        EXPECT_EQ(take().last(), "MLUSERLIST\ta.com\tteam");
        EXPECT_EQ(rows(*w.lvMLUsers()), QStringList{"b@x.com|Read"});
        w.cmdCancel()->click();
    }));
}

TEST_F(InfoML, ExportWritesTheShownTexts) {
    setMembers({{"b@x.com", "RW"}, {"a@x.com", "RA"}});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("members.txt"));
    EXPECT_FALSE(open([&](fUser_InfoML& w) {
        ui.saveFile(text("Export List..."), path);
        // The entry is clicked by its key, without the popup being shown.
        w.mnuMLUser()->item(QStringLiteral("mnuMLUserExport"))->click();
        w.cmdCancel()->click();
    }));
    QFile file(path);
    // Opened without the text flag, so the line ends are compared as they were written and not
    // translated.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\"Email Addresses\"\t\"Permissions\"\r\n"
                                         "\"a@x.com\"\t\"Read + Write (Authorize)\"\r\n"
                                         "\"b@x.com\"\t\"Read + Write\"\r\n"));
}

TEST_F(InfoML, PropertyChangesReloadTheSettingsFromTheServer) {
    setVariables({{QStringLiteral("RealName"), QStringLiteral("Old")},
                  {QStringLiteral("Colour"), QStringLiteral("red")}});
    EXPECT_FALSE(open([&](fUser_InfoML& w) {
        clickTab(w, "tabProperties");
        // A new property reads the settings again; the friendly name typed meanwhile stays.
        w.txtRealName()->setText(QStringLiteral("Typed"));
        ui.modal(text("fUser_Variable"), [](QWidget* form) {
            auto& d = *static_cast<fUser_Variable*>(form);
            // The new property is one of the settings, so the switch on the other tab has to
            // follow it once the variables are read again.
            d.txtVarName()->setText(QStringLiteral("ClosedML"));
            d.txtVarValue()->setText(QStringLiteral("1"));
            d.cmdUpdate()->click();
        });
        w.cmdUserVarAdd()->click();
        EXPECT_EQ(w.txtRealName()->text(), "Typed");
        EXPECT_TRUE(w.chkClosedML()->isChecked());
        // The first read comes before the change, the second refreshes the window after it.
        EXPECT_EQ(take(),
                  (QList<QByteArray>{"USERVARS\ta.com\tteam", "USERVARSSET\ta.com\tteam\t\"ClosedML\"\t\"1\"",
                                     "USERVARS\ta.com\tteam"}));

        // Two removals, the first refused: the second is not tried, and the list is read again.
        w.lvUserVars()->selectAll();
        // Refuses the removal of ClosedML, the first row in the sorted list. Nothing is removed,
        // so the next round can select all the rows again.
        refuseNext("USERVARSSET", Known::BadSyntax);
        ui.message(text("Are you sure you want to deleted the selected Mailbox Properties?"), Answer::Yes)
            .buttons(Buttons::YesNo);
        ui.message(testing::_);
        w.cmdUserVarDel()->click();
        // The variables read again before the removals (none changed meanwhile).
        EXPECT_EQ(take(), (QList<QByteArray>{"USERVARS\ta.com\tteam",
                                             "USERVARSSET\ta.com\tteam\t\"ClosedML\"\t\".|rm\"",
                                             "USERVARS\ta.com\tteam"}));
        w.lvUserVars()->selectAll();
        ui.message(text("Are you sure you want to deleted the selected Mailbox Properties?"), Answer::Yes);
        w.cmdUserVarDel()->click();
        EXPECT_EQ(rows(*w.lvUserVars()), QStringList{});
        // Even with its variable gone, the typed name stays pending in the box.
        EXPECT_EQ(w.txtRealName()->text(), "Typed");
        // The closed switch follows its missing variable back to cleared, while the display switch
        // keeps its state in the same situation.
        EXPECT_FALSE(w.chkClosedML()->isChecked());
        // An empty list: Edit does nothing, Remove says so.
        w.cmdUserVarEdit()->click();
        ui.message(text("There are no Mailbox Properties selected.")).icon(Icon::Information);
        w.cmdUserVarDel()->click();
        w.cmdCancel()->click();
    }));
    EXPECT_EQ(variablesOnServer(), QStringList{});
}

TEST_F(InfoML, DeletingTheListEndsTheWindowWithTrue) {
    EXPECT_FALSE(open([&](fUser_InfoML& w) {
        // First round: answering No keeps the window open and sends nothing; the false comes from
        // the Cancel that follows.
        ui.message(text("WARNING!  You are about to permanently delete the mailing list 'team@a.com'.  "
                        "Do you wish to continue?"),
                   Answer::No)
            .buttons(Buttons::YesNo)
            .icon(Icon::None);
        w.cmdDelete()->click();
        EXPECT_TRUE(w.isVisible());
        w.cmdCancel()->click();
    }));
    EXPECT_TRUE(take().isEmpty());
    EXPECT_TRUE(open([&](fUser_InfoML& w) {
        // Second round: the window closes by itself after the deletion, so the drive needs no
        // further click, and the true result is the same as that of a saved change.
        ui.message(testing::HasSubstr("'team@a.com'"), Answer::Yes);
        w.cmdDelete()->click();
    }));
    EXPECT_EQ(take(), QList<QByteArray>{"USERDEL\ta.com\tteam"});
    EXPECT_EQ(State([](ServerState& s) { return s.accounts.mailbox("a.com", "team") == nullptr; }), true);
}

TEST_F(InfoML, AFailedVariableLoadNeitherAsksForMembersNorShows) {
    refuseNext("USERVARS", Known::UserNotFound);
    ui.message(testing::_); // the facade's
    ui.message(text("Could not retrieve user variables.")).icon(Icon::Exclamation);
    // Made by hand instead of with open(), which expects the window to be shown.
    window = new fUser_InfoML;
    EXPECT_FALSE(window->ViewUser(QStringLiteral("team"), QStringLiteral("a.com")));
    EXPECT_FALSE(window->isVisible());
    // One line: the refused load ends it, and no MLUSERLIST follows.
    EXPECT_EQ(take(), QList<QByteArray>{"USERVARS\ta.com\tteam"});
}

TEST_F(InfoML, AdditionalSettingsAndImportOpenByName) {
    bool connected = true;
    standIn(QStringLiteral("fUser_InfoMLAdv"), [&] { return connected; });
    bool imported = false;
    standIn(IMemberImport::WindowName, [&] { return imported; });
    EXPECT_TRUE(open([&](fUser_InfoML& w) {
        w.cmdViewMore()->click();
        EXPECT_TRUE(w.isVisible());
        w.cmdImport()->click();
        EXPECT_TRUE(take().isEmpty()) << "a cancelled import reads nothing";
        imported = true;
        w.cmdImport()->click();
        // After a true answer the members, and nothing else, are read again.
        EXPECT_EQ(take(), QList<QByteArray>{"MLUSERLIST\ta.com\tteam"});
        w.cmdOk()->click();
    }));
    EXPECT_EQ(calls,
              (QStringList{"ViewUser team@a.com", "ImportUsers team@a.com", "ImportUsers team@a.com"}));

    // The additional settings lost the connection: this window goes as well.
    connected = false;
    EXPECT_FALSE(open([&](fUser_InfoML& w) {
        w.cmdViewMore()->click();
        EXPECT_FALSE(w.isVisible());
        // Clicked on the closed window, to show that nothing is sent and that the result stays
        // false.
        w.cmdOk()->click();
    }));
    EXPECT_TRUE(take().isEmpty());
}

TEST_F(InfoML, PopupMenusShowTheEntriesTheRowsAllow) {
    setMembers({{"a@x.com", "R"}, {"b@x.com", "R"}});
    EXPECT_FALSE(open([&](fUser_InfoML& w) {
        clickTab(w, "tabMembers");
        auto visible = [&](const char* key) {
            return w.mnuMLUser()->item(QString::fromLatin1(key))->isVisible();
        };
        int key = platform::ui::vk::Apps;
        ui.popup(QString());
        emit w.lvMLUsers()->keyDown(key, 0);
        // One row is selected here, the first, which the window picks on opening; all the entries
        // apply to a single member.
        EXPECT_TRUE(visible("mnuMLUserDelete"));
        EXPECT_TRUE(visible("mnuMLUserProperties"));
        EXPECT_TRUE(visible("mnuMLUserExport"));
        w.lvMLUsers()->selectAll();
        ui.popup(QString());
        emit w.lvMLUsers()->keyDown(key, 0);
        EXPECT_TRUE(visible("mnuMLUserDelete"));
        EXPECT_FALSE(visible("mnuMLUserSep2"));
        // Properties works on one member, so with two selected it is hidden together with its
        // separator, while Delete stays.
        EXPECT_FALSE(visible("mnuMLUserProperties"));
        // The menu's Refresh reads the members again.
        w.mnuMLUser()->item(QStringLiteral("mnuMLUserRefresh"))->click();
        EXPECT_EQ(take(), QList<QByteArray>{"MLUSERLIST\ta.com\tteam"});
        w.cmdCancel()->click();
    }));
}

TEST_F(InfoML, ALostConnectionClosesTheWindowAndNothingMoreIsSent) {
    // The program's disconnect keeps the server operations: the window stops on the connection's
    // state.
    auto reconnect = [&] {
        // A failed assertion leaves just this lambda; the test itself goes on.
        ASSERT_NO_FATAL_FAILURE(Connect());
        // Domains and users are read again on the new connection, as in the set-up, and the
        // journal is cleared afterwards so that these lines do not count.
        ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
        ASSERT_EQ(ServerConnection::Current().Operations()->UserList(QStringLiteral("a.com")),
                  ServerResult::Done);
        server.clearJournal();
    };
    // In a loader: never shown, the members not asked for.
    server.scriptReply("USERVARS", twtest::Reply::closeOnly());
    ui.message(text(kLost));
    // Made by hand, as the window must not be shown and open() would wait for it.
    window = new fUser_InfoML;
    EXPECT_FALSE(window->ViewUser(QStringLiteral("team"), QStringLiteral("a.com")));
    EXPECT_EQ(take(), QList<QByteArray>{"USERVARS\ta.com\tteam"});

    // In OK: the first variable is the last line.
    reconnect();
    EXPECT_FALSE(open([&](fUser_InfoML& w) {
        w.chkClosedML()->click();
        // Two changes are pending: closed goes on and reply-to goes off. The connection closes on
        // the first USERVARSSET, for ClosedML, so that one is reported as not known and reply-to,
        // which was not sent, as not saved.
        w.chkReplyTo()->click();
        server.scriptReply("USERVARSSET", twtest::Reply::closeOnly());
        // With it what became of the save: the switch in flight may have been set, the other not.
        ui.message(text(kLost + QStringLiteral("\r\n\r\nNot known whether saved (it was being sent): Closed "
                                               "Mailing List.\r\n\r\nNot saved: Reply-To Sender.")));
        w.cmdOk()->click();
        EXPECT_FALSE(w.isVisible());
    }));
    EXPECT_EQ(take(),
              (QList<QByteArray>{"USERVARS\ta.com\tteam", "USERVARSSET\ta.com\tteam\t\"ClosedML\"\t\"1\""}));

    // In a removal: the loop stops at once.
    reconnect();
    // Two members, so that a loop running on after the loss would show as a second MLUSERDEL.
    setMembers({{"a@x.com", "R"}, {"b@x.com", "R"}});
    EXPECT_FALSE(open([&](fUser_InfoML& w) {
        w.lvMLUsers()->selectAll();
        server.scriptReply("MLUSERDEL", twtest::Reply::closeOnly());
        ui.message(testing::StartsWith("Are you sure"), Answer::Yes);
        ui.message(text(LostNotKnown(
            QStringLiteral("the removal of the member a@x.com from the mailing list team@a.com"))));
        w.cmdMLUserDel()->click();
        EXPECT_FALSE(w.isVisible());
    }));
    EXPECT_EQ(take(), QList<QByteArray>{"MLUSERDEL\ta.com\tteam\ta@x.com"});

    // In the member dialog: nothing is read afterwards.
    reconnect();
    EXPECT_FALSE(open([&](fUser_InfoML& w) {
        ui.modal(text("fUser_MLUser"), [&](QWidget* form) {
            auto& d = *static_cast<fUser_MLUser*>(form);
            // Scripted from inside the dialog, right before the update that needs it. The reply
            // closes the connection at the first half of the change, the removal.
            server.scriptReply("MLUSERDEL", twtest::Reply::closeOnly());
            // The permission is changed by a removal and a new add: the removal may have been made,
            // and the member is kept to be added again.
            ui.message(
                text(LostNotKnown(QStringLiteral(
                         "the removal of the member a@x.com from the mailing list team@a.com")) +
                     QStringLiteral("\r\n\r\nNot saved: the member a@x.com added back to the mailing list "
                                    "team@a.com with Read & Write Privileges.") +
                     UnsentUploads::AddAgainNote()));
            d.optReadWrite()->setChecked(true);
            d.cmdUpdate()->click();
        });
        w.cmdMLUserEdit()->click();
        EXPECT_FALSE(w.isVisible());
    }));
    // The lines end with the removal: neither the add nor another MLUSERLIST follows, although an
    // edit that did not complete normally reads the list again.
    EXPECT_EQ(take(), (QList<QByteArray>{"MLUSERLIST\ta.com\tteam", "MLUSERDEL\ta.com\tteam\ta@x.com"}));
}

TEST_F(InfoML, TheListKeysEditRemoveAndSelect) {
    setMembers({{"a@x.com", "R"}, {"b@x.com", "RW"}});
    EXPECT_FALSE(open([&](fUser_InfoML& w) {
        clickTab(w, "tabMembers");
        // Sends the key through the list's own signal, so the window's handler is tested without
        // keyboard focus.
        auto press = [&](int key, int shift = 0) { emit w.lvMLUsers()->keyDown(key, shift); };
        // Enter edits the current member; the tab's default button (New) stays out of it.
        ui.modal(text("fUser_MLUser"), [](QWidget* form) {
            auto& d = *static_cast<fUser_MLUser*>(form);
            EXPECT_EQ(d.txtMLUser()->text(), "a@x.com");
            d.cmdCancel()->click();
        });
        press(platform::ui::vk::Return);
        // A dialog that did not complete may have changed the list: it is read again.
        EXPECT_EQ(take(), QList<QByteArray>{"MLUSERLIST\ta.com\tteam"});
        // Ctrl+A selects both rows.
        press('A', platform::ui::shift::Ctrl);
        EXPECT_EQ(w.lvMLUsers()->selectedItems().size(), 2);
        ui.message(testing::StartsWith("Are you sure you want to deleted"), Answer::No);
        press(platform::ui::vk::Delete);
        // Delete asks before it sends, and No ends it there.
        EXPECT_TRUE(take().isEmpty());
        w.cmdCancel()->click();
    }));
}

TEST_F(InfoML, TheMailboxViewsOpenItByName) {
    PropertyForms::Register();
    QPointer<QWidget> form = platform::ui::createForm(IUserProperties::MailingListWindowName);
    ASSERT_TRUE(form);
    // A cast across from the widget to the interface, checked at run time: it gives null if the
    // form does not implement IUserProperties, and the assertion below stops the test then.
    auto* properties = dynamic_cast<IUserProperties*>(form.data());
    ASSERT_NE(properties, nullptr);
    ui.modal(text("fUser_InfoML"), [](QWidget* w) { static_cast<fUser_InfoML*>(w)->cmdOk()->click(); });
    EXPECT_TRUE(properties->ViewUser(QStringLiteral("team"), QStringLiteral("a.com")));
    platform::ui::unload(form);
    // Takes the creator out of the factory again, as TearDown clears just the names given to
    // standIn().
    platform::ui::registerFormCreator(IUserProperties::MailingListWindowName, {});
}

#include "console/foundation/ServerConnection.h"
#include "fUser_InfoMLTest.moc"
