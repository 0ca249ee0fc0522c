/*
 * Drives the mailbox information window against a fake server, with the message boxes and dialogs
 * answered from a script. A test seeds or alters the server's state, queues the boxes and dialogs
 * it expects, opens the window through view(), acts on its controls and closes it, then compares
 * the journal of received command lines with what should have gone out. Answers and scripted
 * replies have to be queued before the click that uses them, and the journal is cleared just
 * before the step whose traffic is compared. The fixture's mailbox, joe of a.com, is the shared
 * starting point; later sections reuse it for the chart, the clear task, the Properties tab and
 * lost connections.
 */
#include "console/properties/fUser_InfoStd.h"
#include "MailboxDialogFixture.h"
#include "Screenshot.h"
#include "console/foundation/CustomActionList.h"
#include "console/foundation/ILongTask.h"
#include "console/foundation/IPasswordEntry.h"
#include "console/foundation/IUserProperties.h"
#include "console/foundation/LongTasks.h"
#include "console/foundation/ServerConnection.h"
#include "console/mailboxes/MailboxDialogForms.h"
#include "console/mailboxes/fUser_ExtAlias.h"
#include "console/mailboxes/fUser_Variable.h"
#include "console/properties/CustomActionsTab.h"
#include "console/properties/MailboxInfoTab.h"
#include "console/properties/MailboxMsgDelete.h"
#include "console/properties/MailboxVariablesTab.h"
#include "console/properties/PropertyForms.h"
#include "console/shell/fApp_LongProcess.h"
#include "console/shell/fApp_PasswordVerify.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/TabStrip.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Keys.h"
#include "platform/ui/PictureBox.h"
#include "tests/support/fakeserver/ServerFiles.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <functional>

using ::testing::_;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using twtest::ServerState;
using uiseam::Answer;
using uiseam::text;

namespace {

// The loaders' commands at opening, in order.
const QList<QByteArray> kOpening = {"ALIASLIST", "ALIASLIST",  "POPLNKLIST", "USERVARS",
                                    "USERSTAT",  "CFGFILEGET", "EXALIASLIST"};
const QByteArray kRealName = "USERVARSSET\ta.com\tjoe\t\"RealName\"\t\"Joe\"";

// The mailbox window on joe of a.com, opened through the prompter seam.
class InfoStdTest : public MailboxDialogFixture {
protected:
    // The base fixture comes first because the seeding below changes a mailbox joe that it must
    // already have put on the server. The forms registered here are the ones that the window opens
    // by name.
    void SetUp() override {
        MailboxDialogFixture::SetUp();
        MailboxDialogForms::Register();
        // Unlocked lets the password be typed straight into its box. The tests for the other modes
        // replace this object before they open the window, as the controls are enabled according
        // to it.
        modStartup::AccessSecurity = std::make_shared<SecurityInMode>(Security::Unlocked);
        platform::ui::registerFormCreator(IPasswordEntry::WindowName, [] { return new fApp_PasswordVerify; });
        platform::ui::registerFormCreator(ILongTask::WindowName, [] { return new fApp_LongProcess; });
        // The property windows' registration brings the mailbox's long task.
        PropertyForms::Register();
        // The seed gives the two switches opposite values, so that a test can tell them apart:
        // receiving is off and POP access is on. The limit of 10 and the 1000 bytes used are also
        // the numbers the chart test starts from.
        server.withState([](ServerState& s) {
            twtest::FakeMailbox* joe = s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("joe"));
            joe->variables = {{QStringLiteral("RealName"), QStringLiteral("Joe")},
                              {QStringLiteral("MaxMBSize"), QStringLiteral("10")},
                              {QStringLiteral("ReceiveEnable"), QStringLiteral("0")},
                              {QStringLiteral("PopEnable"), QStringLiteral("1")}};
            joe->stats.mailboxSize = QStringLiteral("1000");
            joe->stats.mailboxMessages = QStringLiteral("3");
            joe->stats.lastLoginIP = QStringLiteral("10.1.2.3");
            joe->stats.lastLoginTimeDate = QStringLiteral("Tue, 14 Dec 2004 12:34:56 +0100");
            s.accounts.externalAliases.append(
                {QStringLiteral("joe@outside.org"), QStringLiteral("joe@a.com")});
        });
    }
    // Takes back what SetUp registered in shared places, by registering empty creators and an
    // empty task under the same names, so that a later test does not inherit them. The base
    // fixture is torn down last.
    void TearDown() override {
        LongTasks::Register(QStringLiteral("Mailbox.MsgDelete"), {});
        platform::ui::registerFormCreator(IPasswordEntry::WindowName, {});
        platform::ui::registerFormCreator(ILongTask::WindowName, {});
        MailboxDialogFixture::TearDown();
    }

    // Opens the window; `drive` runs while it is shown (none: it must not show).
    bool view(std::function<void(fUser_InfoStd&)> drive = {}) {
        // A guarded pointer, because the window may already have been destroyed when ViewUser
        // returns; it is then null and the unload below is skipped.
        QPointer<fUser_InfoStd> w = new fUser_InfoStd;
        if (drive)
            ui.modal(text("fUser_InfoStd"), [drive](QWidget* f) { drive(*static_cast<fUser_InfoStd*>(f)); });
        // The answer is what most tests check first: true after an OK that went through or a
        // confirmed deletion, false after Cancel, a refused loader or a lost connection. An OK
        // with nothing to send is also true.
        const bool result = w->ViewUser(QStringLiteral("joe"), QStringLiteral("a.com"));
        EXPECT_TRUE(ui.done());
        if (w) platform::ui::unload(w);
        settle();
        return result;
    }

    // Replaces the whole list and merges nothing: passing {} leaves the mailbox without variables.
    // An open window notices only when it next reads them.
    void setVariables(QList<twtest::FakeVariable> variables) {
        server.withState([&](ServerState& s) {
            s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("joe"))->variables = variables;
        });
    }
    // The lines sent since `from` (an index into the journal).
    QList<QByteArray> sentSince(qsizetype from) const { return sent().mid(from); }
    // The commands' words of what was sent.
    QList<QByteArray> words() const {
        // The word is what stands before the first tab, with its quotation marks where the command
        // is sent quoted. A line without a tab, such as the "." that ends an upload, gives an
        // empty word, since indexOf answers -1 and left() then takes nothing.
        QList<QByteArray> out;
        for (const QByteArray& line : sent())
            out << line.left(line.indexOf('\t'));
        return out;
    }
};

// Cancel ends this test, hence the false answer. The values are checked while the window is shown,
// which is after the loaders have run; the journal compared at the end therefore also proves that
// looking through the tabs sends nothing more.
TEST_F(InfoStdTest, OpeningLoadsInOrderAndShowsTheServersValues) {
    EXPECT_FALSE(view([](fUser_InfoStd& w) {
        EXPECT_EQ(w.windowTitle(), "Mailbox Information");
        EXPECT_EQ(w.tcProperties()->selectedKey(), "tabMbxInfo");
        EXPECT_TRUE(w.panel("tabMbxInfo")->isVisible());
        // The default button follows the tab: OK here, the Add button once the Properties tab is
        // selected, as checked further down.
        EXPECT_EQ(w.defaultButton(), w.cmdOk());
        MailboxInfoTab& info = *w.info();
        EXPECT_EQ(info.txtUserName()->text(), "joe");
        EXPECT_FALSE(info.txtUserName()->isEnabled());
        // The box shows the password although no opening command is a USERLIST: it comes from what
        // the console already knows of the mailbox.
        EXPECT_EQ(info.txtPassword()->text(), "pw");
        EXPECT_EQ(info.txtPassword()->echoMode(), QLineEdit::Password);
        // The button and the box exclude each other. While the box can be typed in, the dialog for
        // changing the password is not offered.
        EXPECT_FALSE(info.cmdChangePassword()->isEnabled());
        EXPECT_EQ(info.txtRealName()->text(), "Joe");
        EXPECT_TRUE(info.chkMailBoxSize()->isChecked());
        EXPECT_EQ(info.txtMailBoxSize()->text(), "10");
        EXPECT_FALSE(info.chkReceiveMail()->isChecked());
        EXPECT_TRUE(info.chkPOP3Enabled()->isChecked());
        EXPECT_EQ(info.txtExtAlias()->text(), "joe@outside.org");
        EXPECT_EQ(info.lblMbxUsed_Val()->text(), "1,000 bytes");
        EXPECT_EQ(info.lblMbxMsgs_Val()->text(), "3");
        // The label shows only the date taken from the server's text; the time and zone remain
        // readable in the tool tip, which carries the text unaltered.
        EXPECT_EQ(info.lblLastLoginTime()->text(), "12/14/2004");
        EXPECT_EQ(info.lblLastLoginTime()->toolTip(), "Tue, 14 Dec 2004 12:34:56 +0100");
        EXPECT_EQ(info.lblLastKnownIP()->text(), "10.1.2.3");
        platform::comctl::ListView* vars = w.variables()->lvUserVars();
        // The rows are sorted by name, not kept in the server's order: RealName was seeded first,
        // yet MaxMBSize heads the list and ReceiveEnable ends it. The first row is selected by the
        // loading itself, which the removal tests have to allow for.
        ASSERT_EQ(vars->count(), 4);
        EXPECT_EQ(vars->item(0)->text(), "MaxMBSize");
        EXPECT_EQ(vars->item(0)->text(1), "10");
        EXPECT_EQ(vars->item(3)->text(), "ReceiveEnable");
        EXPECT_TRUE(vars->item(0)->isSelected());
        twtest::saveScreenshot(&w, IUserProperties::MailboxWindowName);
        const QStringList keys = {"tabAliases", "tabPop3Links", "tabActions", "tabProperties"};
        // The Properties tab is last in the list on purpose: the check of the default button after
        // the loop relies on it still being selected.
        for (const QString& key : keys) {
            w.tcProperties()->setSelectedKey(key);
            EXPECT_TRUE(w.panel(key)->isVisible()) << key.toStdString();
            EXPECT_FALSE(w.panel("tabMbxInfo")->isVisible());
            twtest::saveScreenshot(&w, QStringLiteral("fUser_InfoStd.") + key);
        }
        EXPECT_EQ(w.defaultButton(), w.variables()->cmdUserVarAdd());
        w.cmdCancel()->click();
    }));
    // Aliases are asked for twice, because they may name the mailbox in two ways: by its bare name
    // within a.com, and by its full address in any domain.
    EXPECT_THAT(sent(),
                ElementsAre("ALIASLIST\ta.com\t*\tjoe", "ALIASLIST\t*\t*\tjoe@a.com",
                            "POPLNKLIST\ta.com\tjoe", "USERVARS\ta.com\tjoe", "USERSTAT\ta.com\tjoe",
                            "CFGFILEGET\t\\domains\\a.com\\joe\\mailproc.tab", "EXALIASLIST\tjoe@a.com"));
}

// The same value means different things by edition. Here a MaxMBSize of 0 is shown as a real
// limit, with the box ticked, and lifting the limit has to remove the variable; on the default
// edition lifting it sends 0 instead.
TEST_F(InfoStdTest, OlderServersKeepNoExternalAliasAndZeroIsALimit) {
    // The edition is changed before connecting anew, and the domain and user lists are read again
    // on the new connection before the window is opened. The journal is cleared afterwards, so
    // that these reads do not count.
    server.setEdition(QStringLiteral("1.20"));
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
    ASSERT_EQ(ServerConnection::Current().Operations()->UserList(QStringLiteral("a.com")),
              ServerResult::Done);
    setVariables({{QStringLiteral("MaxMBSize"), QStringLiteral("0")}});
    server.clearJournal();
    view([](fUser_InfoStd& w) {
        EXPECT_EQ(w.info()->txtExtAlias()->text(), "<Not Set>");
        EXPECT_TRUE(w.info()->chkMailBoxSize()->isChecked());
        EXPECT_EQ(w.info()->txtMailBoxSize()->text(), "0");
        // Unlimited on an older server removes the limit.
        w.info()->chkMailBoxSize()->click();
        w.cmdOk()->click();
    });
    EXPECT_THAT(words(), Not(Contains("EXALIASLIST")));
    EXPECT_THAT(sent(), Contains("USERVARSSET\ta.com\tjoe\t\"MaxMBSize\"\t\".|rm\""));
}

// A refused loader ends the opening: the loaders after it are not run, the window is not shown and
// ViewUser answers false. These two loaders add a message of their own to the general warning, so
// two boxes are queued for each.
TEST_F(InfoStdTest, ARefusedLoaderKeepsTheWindowHidden) {
    struct Case {
        const char* command;
        const char* message;
    };
    for (const Case& c : {Case{"USERVARS", "Could not retrieve user variables."},
                          Case{"EXALIASLIST", "Could not retrieve external aliases."}}) {
        SCOPED_TRACE(c.command);
        // The reply is scripted for the next command of that name, so one round's refusal is used
        // up before the next round opens the window again.
        server.scriptReply(c.command, twtest::Reply::text("-00012 User not found\r\n"));
        ui.message(_); // the facade's warning
        ui.message(text(QString::fromLatin1(c.message)));
        EXPECT_FALSE(view());
    }
    // The statistics have no message of their own.
    server.scriptReply("USERSTAT", twtest::Reply::text("-00012 User not found\r\n"));
    ui.message(_);
    server.clearJournal();
    // Five of the seven opening commands go out. CFGFILEGET and EXALIASLIST would follow USERSTAT
    // and are missing, which shows that the opening stopped at the refusal.
    EXPECT_FALSE(view());
    EXPECT_THAT(words(), ElementsAre("ALIASLIST", "ALIASLIST", "POPLNKLIST", "USERVARS", "USERSTAT"));
}

TEST_F(InfoStdTest, OkSendsOnlyAChangedPasswordThenTheChangedVariables) {
    // OK on an untouched window succeeds and leaves only the opening commands in the journal: not
    // even a check of the current values is made when there is nothing to save.
    EXPECT_TRUE(view([](fUser_InfoStd& w) { w.cmdOk()->click(); }));
    EXPECT_THAT(words(), ElementsAreArray(kOpening));

    server.clearJournal();
    // Blanks around both entries are cut before sending, so " new " goes out as new. The blank
    // inside "Joe Bloggs" is part of the name and stays.
    EXPECT_TRUE(view([](fUser_InfoStd& w) {
        w.info()->txtPassword()->setText(QStringLiteral(" new "));
        w.info()->txtRealName()->setText(QStringLiteral(" Joe Bloggs "));
        w.cmdOk()->click();
    }));
    const QList<QByteArray> lines = sent();
    // The position is looked up because other commands come before it. After the password only the
    // one variable may follow, so anything read back before saving must have been read before the
    // password was sent.
    const qsizetype password = lines.indexOf("USERPASSWD\ta.com\tjoe\tnew");
    ASSERT_GE(password, 0);
    EXPECT_THAT(lines.mid(password + 1),
                ElementsAre("USERVARSSET\ta.com\tjoe\t\"RealName\"\t\"Joe Bloggs\""));
    EXPECT_EQ(State([](ServerState& s) { return s.accounts.mailbox("a.com", "joe")->password; }), "new");
}

TEST_F(InfoStdTest, OkLeavesWhatTheAdministratorDidNotChangeAsTheServerNowHoldsIt) {
    // While the window is open another administrator changes the full name, a switch and the
    // custom actions. OK sends only what was changed here, so theirs stays unless overwritten.
    const QString file = QStringLiteral("\\domains\\a.com\\joe\\mailproc.tab");
    // Two actions are needed so that one can be moved past the other. The other administrator's
    // file holds a single, different line, so the two cannot be confused when the file is compared
    // at the end.
    const QByteArray ours = "\"mailbox\"\r\n\"redirect\"\t\"a@b.com\"\r\n";
    const QByteArray theirs = "\"redirect\"\t\"x@y.com\"\r\n";
    // Against the opening values this list changes RealName, ReceiveEnable and PopEnable and
    // leaves MaxMBSize at 10. The cases below thus meet a conflict, an identical change and an
    // untouched value.
    const QList<twtest::FakeVariable> theirVariables = {
        {QStringLiteral("RealName"), QStringLiteral("Theirs")},
        {QStringLiteral("MaxMBSize"), QStringLiteral("10")},
        {QStringLiteral("ReceiveEnable"), QStringLiteral("1")},
        {QStringLiteral("PopEnable"), QStringLiteral("0")}};
    const QByteArray set = "USERVARSSET\ta.com\tjoe\t";
    const auto onTab = [](fUser_InfoStd& w, const char* key) {
        w.tcProperties()->setSelectedKey(QLatin1String(key));
    };
    // Selects the row first, because MoveUp takes no argument and works on the selection of the
    // list.
    const auto moveUp = [](fUser_InfoStd& w, int row) {
        w.actions()->actions()->lvActions()->item(row)->setSelected(true);
        w.actions()->actions()->MoveUp();
    };
    struct Case {
        const char* name;
        std::function<void(fUser_InfoStd&)> drive;
        QList<QByteArray> sent;   // after the opening
        bool asked = false;       // whether to overwrite their file, and told so
        bool askedValues = false; // whether to overwrite their variables, and told so
    };
    // The variables are read again before any is written.
    const QByteArray read = "USERVARS\ta.com\tjoe";
    // Whether a question comes depends on three values: at opening, on the server now, and in the
    // window. RealName is Joe, Theirs and Joe Bloggs: something would be lost, so it asks.
    // ReceiveEnable is 0, 1 and 1: both sides agree, so it does not. MaxMBSize is 10, 10 and 20:
    // nobody else touched it, so it does not.
    const Case cases[] = {
        {"nothing changed", [](fUser_InfoStd&) {}, {}},
        {"the custom actions looked at", [&](fUser_InfoStd& w) { onTab(w, "tabActions"); }, {}},
        {"an action moved up and back down",
         [&](fUser_InfoStd& w) {
             // The two moves cancel out and nothing is sent, so the order of the actions is what
             // counts and not the fact that they were moved.
             onTab(w, "tabActions");
             moveUp(w, 1);
             w.actions()->actions()->MoveDown();
         },
         {}},
        {"the full name typed again with blanks",
         [](fUser_InfoStd& w) { w.info()->txtRealName()->setText(QStringLiteral(" Joe ")); },
         {}},
        {"a switch clicked twice and the limit off and on",
         [](fUser_InfoStd& w) {
             // Ticking the limit again has to bring back the 10 that was there. The 10000 offered
             // to a mailbox without a limit would differ from the opening value and be sent.
             w.info()->chkReceiveMail()->click();
             w.info()->chkReceiveMail()->click();
             w.info()->chkMailBoxSize()->click();
             w.info()->chkMailBoxSize()->click();
         },
         {}},
        {"the full name changed",
         [](fUser_InfoStd& w) { w.info()->txtRealName()->setText(QStringLiteral("Joe Bloggs")); },
         {read, set + "\"RealName\"\t\"Joe Bloggs\""},
         false,
         true},
        {"receiving switched on",
         // Switched on meanwhile too: nothing of theirs is lost, so nothing is asked.
         [](fUser_InfoStd& w) { w.info()->chkReceiveMail()->click(); },
         {read, set + "\"ReceiveEnable\"\t\"1\""}},
        {"the size changed",
         [](fUser_InfoStd& w) { w.info()->txtMailBoxSize()->setText(QStringLiteral(" 20 ")); },
         {read, set + "\"MaxMBSize\"\t\"20\""}},
        // The file is read again: changed meanwhile, it is overwritten only on the answer.
        {"an action moved",
         [&](fUser_InfoStd& w) { moveUp(w, 1); },
         {"CFGFILEGET\t" + file.toLatin1(), "CFGFILESET\t" + file.toLatin1(), "\"redirect\"\t\"a@b.com\"",
          "\"mailbox\"", "."},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round begins with our file on the server, since the round before ended with theirs
        // or with an overwritten one. The variables are put back at the end of the loop instead.
        server.withState([&](ServerState& s) { ASSERT_TRUE(twtest::serverfiles::write(s, file, ours)); });
        EXPECT_TRUE(view([&](fUser_InfoStd& w) {
            c.drive(w);
            // The order matters: the window has loaded and been edited before the other
            // administrator's values arrive, so it holds outdated ones. Clearing the journal after
            // that leaves only what OK sends.
            server.withState([&](ServerState& s) {
                s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("joe"))->variables =
                    theirVariables;
                ASSERT_TRUE(twtest::serverfiles::write(s, file, theirs));
            });
            server.clearJournal();
            if (c.askedValues)
                ui.message(HasSubstr("The mailbox joe@a.com was changed on the server since"), Answer::Yes);
            if (c.asked) ui.message(HasSubstr("was changed on the server since it was opened"), Answer::Yes);
            w.cmdOk()->click();
        }));
        // Reads are compared as well as writes. In the case of the moved action the expected lines
        // are the fresh read, the upload command, the two actions in their new order and the
        // closing ".".
        EXPECT_EQ(sent(), c.sent);
        // Only the case that overwrites the full name may replace "Theirs"; in the others it must
        // have survived OK. The file is checked the same way, except where overwriting it was
        // agreed to.
        const bool nameSent = !c.sent.isEmpty() && c.sent.last().contains("RealName");
        if (!nameSent) {
            EXPECT_THAT(variables(), Contains("RealName=Theirs"));
        }
        if (!c.asked) {
            EXPECT_EQ(State([&](ServerState& s) { return twtest::serverfiles::read(s, file); }), theirs);
        }
        setVariables({{QStringLiteral("RealName"), QStringLiteral("Joe")},
                      {QStringLiteral("MaxMBSize"), QStringLiteral("10")},
                      {QStringLiteral("ReceiveEnable"), QStringLiteral("0")},
                      {QStringLiteral("PopEnable"), QStringLiteral("1")}});
    }
}

TEST_F(InfoStdTest, MissingVariablesShowAsDefaultsAndOnlyChangesAreAdded) {
    // With no variables at all the window shows assumed values. These must not be written back
    // merely because they are displayed: at the end only the two settings clicked here exist, and
    // there is no ReceiveEnable or RealName.
    setVariables({});
    EXPECT_TRUE(view([](fUser_InfoStd& w) {
        MailboxInfoTab& info = *w.info();
        // The server takes a missing switch as on.
        EXPECT_TRUE(info.chkReceiveMail()->isChecked());
        EXPECT_TRUE(info.chkPOP3Enabled()->isChecked());
        EXPECT_FALSE(info.chkMailBoxSize()->isChecked());
        EXPECT_EQ(info.txtMailBoxSize()->text(), "(Unlimited)");
        EXPECT_FALSE(info.txtMailBoxSize()->isEnabled());
        // Switching the limit on where none was set offers 10000 as a start. The text
        // "(Unlimited)" is only shown while the box is disabled and is not a size to be sent.
        info.chkMailBoxSize()->click();
        EXPECT_EQ(info.txtMailBoxSize()->text(), "10000");
        EXPECT_TRUE(info.txtMailBoxSize()->isEnabled());
        info.chkPOP3Enabled()->click();
        w.cmdOk()->click();
    }));
    // PopEnable is written because a missing switch counts as on, so switching it off is a change.
    // ReceiveEnable was shown as on and left alone, and stays missing.
    EXPECT_THAT(variables(), ElementsAre("MaxMBSize=10000", "PopEnable=0"));
    EXPECT_THAT(words(), Not(Contains("USERPASSWD")));
}

// An emptied name is a change like another: the variable is set to an empty value and not removed.
// Lifting the limit is sent as 0 here, while the older edition above gets the removal value.
TEST_F(InfoStdTest, AnEmptiedFullNameIsSentAndUnlimitedSendsZero) {
    EXPECT_TRUE(view([](fUser_InfoStd& w) {
        w.info()->txtRealName()->clear();
        w.info()->chkMailBoxSize()->click();
        EXPECT_EQ(w.info()->txtMailBoxSize()->text(), "(Unlimited)");
        w.cmdOk()->click();
    }));
    EXPECT_THAT(sent(), Contains("USERVARSSET\ta.com\tjoe\t\"RealName\"\t\"\""));
    EXPECT_THAT(sent(), Contains("USERVARSSET\ta.com\tjoe\t\"MaxMBSize\"\t\"0\""));
}

TEST_F(InfoStdTest, SizesAreDigitsOnlyAndPasswordsHaveNoBlanks) {
    struct Case {
        const char* size;
        const char* password;
        const char* refusal; // nullptr: OK goes through
    };
    // Only one of the two entries is wrong in a refused case, so the message names the right
    // cause: the size is tested with the unchanged password, the password with a valid size. The
    // accepted case comes last because it changes the mailbox's limit on the server. Its blanks
    // are cut, giving 200.
    const Case cases[] = {
        {"12.5", "pw", "Invalid mailbox size."}, {"abc", "pw", "Invalid mailbox size."},
        {"-5", "pw", "Invalid mailbox size."},   {"1e3", "pw", "Invalid mailbox size."},
        {"", "pw", "Invalid mailbox size."},     {"20", "   ", "Blank passwords are not allowed."},
        {"20", "a b", "Invalid password."},      {" 200 ", "pw", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size + std::string("/") + c.password);
        server.clearJournal();
        const bool saved = view([&](fUser_InfoStd& w) {
            // Another tab is selected first, so that the return to the information tab after a
            // refusal can be seen.
            w.tcProperties()->setSelectedKey(QStringLiteral("tabProperties"));
            w.info()->txtMailBoxSize()->setText(QString::fromLatin1(c.size));
            w.info()->txtPassword()->setText(QString::fromLatin1(c.password));
            if (c.refusal) ui.message(text(QString::fromLatin1(c.refusal))).icon(uiseam::Icon::Exclamation);
            w.cmdOk()->click();
            // Without a refusal OK has already closed the window, so there is nothing left to
            // check or cancel.
            if (!c.refusal) return;
            // The window stays, on the tab that needs the fix, and sent nothing.
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(w.tcProperties()->selectedKey(), "tabMbxInfo");
            w.cmdCancel()->click();
        });
        // The journal was cleared before the window opened, so a refused case still shows the
        // opening commands; nothing beyond them means that the check happens before anything is
        // sent.
        EXPECT_EQ(saved, c.refusal == nullptr);
        if (c.refusal)
            EXPECT_THAT(words(), ElementsAreArray(kOpening));
        else
            EXPECT_THAT(sent(), Contains("USERVARSSET\ta.com\tjoe\t\"MaxMBSize\"\t\"200\""));
    }
}

// OK works through the changes in a fixed order, variables first and the file of custom actions
// last, and remembers what the server accepted. The three rounds below refuse the first change,
// then the last, then none, and the traffic of each shows what was still outstanding.
TEST_F(InfoStdTest, ARefusalStopsOkWithTheWindowOpenAndOkAgainSendsWhatIsLeft) {
    const QString file = QStringLiteral("\\domains\\a.com\\joe\\mailproc.tab");
    server.withState([&](ServerState& s) {
        ASSERT_TRUE(twtest::serverfiles::write(s, file, "\"mailbox\"\r\n\"smtp\"\r\n"));
    });
    EXPECT_TRUE(view([&](fUser_InfoStd& w) {
        // Three changes are made: two variables and the order of the two actions. They stay in the
        // window across the refusals and are not entered again.
        w.info()->txtRealName()->setText(QStringLiteral("Jo"));
        w.info()->chkPOP3Enabled()->click();
        w.actions()->actions()->lvActions()->item(1)->setSelected(true);
        w.actions()->actions()->MoveUp();
        server.clearJournal();
        // The first variable refused: nothing after it is sent.
        server.scriptReply("USERVARSSET", twtest::Reply::text("-00012 User not found\r\n"));
        // One box is expected in this round, as nothing has been saved yet. The list of saved and
        // unsaved changes appears in the next round, where part of the work gets through.
        ui.message(_);
        w.cmdOk()->click();
        EXPECT_TRUE(w.isVisible());
        // (The variables are read again before they are written.)
        EXPECT_THAT(words(), ElementsAre("USERVARS", "USERVARSSET"));
        // Both variables go, then the file is refused.
        server.clearJournal();
        FailFileCommand("CFGFILESET");
        // After the refusal, what reached the server and what did not.
        ui.message(text(QStringLiteral("The server refused a change, so not all changes were saved.\r\n\r\n"
                                       "Saved on the server: Real Name, POP3 Access.\r\n\r\n"
                                       "Not saved: the custom actions of joe@a.com (mailproc.tab).")));
        w.cmdOk()->click();
        EXPECT_TRUE(w.isVisible());
        // (The file is read again before it is written.)
        EXPECT_THAT(words(),
                    ElementsAre("USERVARS", "USERVARSSET", "USERVARSSET", "CFGFILEGET", "CFGFILESET"));
        // What went through is not sent again.
        server.clearJournal();
        // By now both variables are stored, so only the file is left. USERVARS is not read either,
        // since no variable remains to be written.
        w.cmdOk()->click();
    }));
    // The actions arrive in reverse of the file written at the start: smtp was moved above
    // mailbox, and that order survived the refused upload.
    EXPECT_THAT(sent(), ElementsAre("CFGFILEGET\t" + file.toLatin1(), "CFGFILESET\t" + file.toLatin1(),
                                    "\"smtp\"", "\"mailbox\"", "."));
    // The two changed variables kept their places and the two others their values, so saving in
    // several attempts has neither repeated nor disturbed anything.
    EXPECT_THAT(variables(), ElementsAre("RealName=Jo", "MaxMBSize=10", "ReceiveEnable=0", "PopEnable=0"));
}

TEST_F(InfoStdTest, TheLockedConsoleChangesThePasswordOnlyThroughTheDialog) {
    modStartup::AccessSecurity = std::make_shared<SecurityInMode>(Security::Locked);
    EXPECT_TRUE(view([&](fUser_InfoStd& w) {
        MailboxInfoTab& info = *w.info();
        EXPECT_EQ(info.txtPassword()->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(info.txtPassword()->isEnabled());
        ASSERT_TRUE(info.cmdChangePassword()->isEnabled());
        // The dialog is queued before the click, because the click does not return until the
        // dialog has closed. Both of its boxes get the same word so that its OK is accepted.
        ui.modal(text("fApp_PasswordVerify"), [](QWidget* f) {
            auto* d = static_cast<fApp_PasswordVerify*>(f);
            d->txtPassword()[0]->setText(QStringLiteral("fresh"));
            d->txtPassword()[1]->setText(QStringLiteral("fresh"));
            d->cmdOk()->click();
        });
        info.cmdChangePassword()->click();
        // The box is disabled for typing but still takes the word from the dialog. From there it
        // is handled by OK like a typed password.
        EXPECT_EQ(info.txtPassword()->text(), "fresh");
        w.cmdOk()->click();
    }));
    EXPECT_THAT(sent(), Contains("USERPASSWD\ta.com\tjoe\tfresh"));
}

// Masking does not depend on the mode; what changes is the way in. Unlocked enables the box and
// disables the button, and both other modes do the opposite, so exactly one of the two can be used
// in every mode.
TEST_F(InfoStdTest, ThePasswordIsMaskedInEveryMode) {
    for (const auto mode : {Security::NotConfigured, Security::Unlocked, Security::Locked}) {
        SCOPED_TRACE(int(mode));
        modStartup::AccessSecurity = std::make_shared<SecurityInMode>(mode);
        view([&](fUser_InfoStd& w) {
            MailboxInfoTab& info = *w.info();
            EXPECT_EQ(info.txtPassword()->echoMode(), QLineEdit::Password);
            EXPECT_EQ(info.txtPassword()->isEnabled(), mode == Security::Unlocked);
            EXPECT_EQ(info.cmdChangePassword()->isEnabled(), mode != Security::Unlocked);
            if (mode == Security::Unlocked)
                twtest::saveScreenshot(&w, QStringLiteral("fUser_InfoStd.unlocked"));
            w.cmdCancel()->click();
        });
    }
}

// The dialog's deletion takes effect at once and does not wait for OK: the window is cancelled and
// answers false, yet the alias is gone from the server.
TEST_F(InfoStdTest, TheExternalAliasChangesThroughItsDialog) {
    EXPECT_FALSE(view([&](fUser_InfoStd& w) {
        ui.modal(text("fUser_ExtAlias"), [](QWidget* f) {
            auto* d = static_cast<fUser_ExtAlias*>(f);
            EXPECT_EQ(d->txtExtAlias()->text(), "joe@outside.org");
            d->cmdDelete()->click();
        });
        w.info()->cmdExtAlias()->click();
        EXPECT_EQ(w.info()->txtExtAlias()->text(), "<Not Set>");
        w.cmdCancel()->click();
    }));
    EXPECT_TRUE(State([](ServerState& s) { return s.accounts.externalAliases.isEmpty(); }));
}

// The same question is answered twice. No keeps the window open and sends no USERDEL; Yes deletes
// the mailbox and closes the window with a true answer, without a click on OK.
TEST_F(InfoStdTest, DeleteMailboxAsksFirst) {
    const QString question =
        "WARNING!  You are about to permanently delete the mailbox 'joe@a.com'.  Do you wish to continue?";
    EXPECT_FALSE(view([&](fUser_InfoStd& w) {
        ui.message(text(question), Answer::No).buttons(uiseam::Buttons::YesNo).icon(uiseam::Icon::None);
        w.cmdDelete()->click();
        ASSERT_TRUE(w.isVisible());
        w.cmdCancel()->click();
    }));
    EXPECT_THAT(words(), Not(Contains("USERDEL")));
    EXPECT_TRUE(view([&](fUser_InfoStd& w) {
        ui.message(text(question), Answer::Yes);
        w.cmdDelete()->click();
    }));
    EXPECT_THAT(sent(), Contains("USERDEL\ta.com\tjoe"));
    // The lookup gives a null pointer for a mailbox that does not exist, so this checks the
    // server's accounts and not only that the command was sent.
    EXPECT_EQ(State([](ServerState& s) { return s.accounts.mailbox("a.com", "joe"); }), nullptr);
}

// --- Statistics, chart and Clear Mailbox --------------------------------------------------------

class InfoStdChartTest : public InfoStdTest {
protected:
    // The chart the window draws for a size used and a limit (none: no MaxMBSize).
    QImage chart(const char* used, const char* limit) {
        // The list holds at most the limit, so every other variable is absent while the chart is
        // drawn. A null limit stands for a mailbox that has none, which is different from a limit
        // of "0".
        setVariables(
            limit ? QList<twtest::FakeVariable>{{QStringLiteral("MaxMBSize"), QString::fromLatin1(limit)}}
                  : QList<twtest::FakeVariable>{});
        server.withState([&](ServerState& s) {
            s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("joe"))->stats.mailboxSize =
                QString::fromLatin1(used);
        });
        // Taken while the window is open and returned after it has gone. QImage shares its data by
        // reference counting, so the copy remains valid.
        QImage out;
        view([&](fUser_InfoStd& w) {
            out = w.info()->pbChart()->image();
            w.cmdCancel()->click();
        });
        return out;
    }
};

TEST_F(InfoStdChartTest, TheUsedSliceRunsFromTwelveOClock) {
    const QRgb dark = qRgb(128, 128, 128), light = qRgb(176, 176, 176);
    // Samples a point 26 pixels from the centre at (52, 52). The turn is a percentage of the full
    // circle, counted counter-clockwise from three o'clock, so 25 is twelve o'clock. The sine is
    // subtracted because y grows downwards in an image: turn 30 gives the pixel (43, 27), just
    // left of the top.
    const auto colour = [](const QImage& image, double turn) {
        const double angle = 6.28318530718 * turn / 100;
        return image.pixel(int(52 + 26 * std::cos(angle)), int(52 - 26 * std::sin(angle)));
    };
    // 1000 bytes of 10 KB: 9.77 % rounds to 10.
    const QImage tenth = chart("1000", "10");
    // 1000 of 10240 bytes is a slice of 10, running counter-clockwise from 25 to 35. So 30 lies
    // inside it, while 20 and 40 lie just outside on either side.
    EXPECT_EQ(colour(tenth, 30), dark);
    EXPECT_EQ(colour(tenth, 40), light);
    EXPECT_EQ(colour(tenth, 75), light);
    EXPECT_EQ(colour(tenth, 20), light);
    // Without a limit there is no share to show, and with nothing used the share is zero. Both
    // must leave the whole disc light, including just past twelve o'clock, where a slice would
    // begin.
    for (const auto& [used, limit] : {std::pair<const char*, const char*>{"1000", nullptr}, {"0", "10"}}) {
        SCOPED_TRACE(used);
        const QImage image = chart(used, limit);
        for (double turn : {0.0, 26.0, 50.0, 75.0})
            EXPECT_EQ(colour(image, turn), light) << turn;
    }
    // 20000 of 10240 bytes is about 195 %. The slice stops at the full circle and does not start
    // over, so every sampled point is dark.
    const QImage over = chart("20000", "10");
    for (double turn : {0.0, 26.0, 50.0, 75.0})
        EXPECT_EQ(colour(over, turn), dark) << turn;
}

// The window asks, opens the long-task window that does the work, and then reads the statistics
// again. A file is emptied by uploading nothing in its place, so the traffic is one listing, one
// upload for each file and the final USERSTAT.
TEST_F(InfoStdTest, ClearMailboxEmptiesEveryMessageFileAndReloadsTheStatistics) {
    server.withState([](ServerState& s) {
        for (const char* name : {"1.msg", "2.msg", "3.msg"})
            twtest::serverfiles::write(s,
                                       QStringLiteral("domains\\a.com\\joe\\mailbox\\") + QLatin1String(name),
                                       "Subject: x\r\n\r\nbody\r\n");
    });
    QStringList captions;
    EXPECT_FALSE(view([&](fUser_InfoStd& w) {
        ui.message(text("This action will delete all messages in the current mailbox.\r\n"
                        "Are you sure you want to continue?"),
                   Answer::Yes)
            .buttons(uiseam::Buttons::YesNo);
        // The handler plays the part of the running task window: it checks the texts, starts
        // recording the titles and then calls the timer's method itself, so the test does not wait
        // for a real timer.
        ui.modal(text("fApp_LongProcess"), [&](QWidget* f) {
            auto* task = static_cast<fApp_LongProcess*>(f);
            EXPECT_EQ(task->FormCaption(), "Deleting Messages");
            EXPECT_EQ(task->Task(), "Please wait, this may take several moments...");
            QObject::connect(task, &QWidget::windowTitleChanged, [&](const QString& t) { captions << t; });
            // The fake's message count is a stored text, which this test sets itself. Setting it
            // before the task runs lets the reload afterwards show a new number.
            server.withState([](ServerState& s) {
                s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("joe"))->stats.mailboxMessages =
                    QStringLiteral("0");
            });
            task->tmrProcess_Timer();
        });
        server.clearJournal();
        w.info()->cmdClearMailbox()->click();
        EXPECT_EQ(w.info()->lblMbxMsgs_Val()->text(), "0");
        // With a count of 0 the second click brings only this notice, with no question and no
        // task. It sends nothing either: the last line in the journal is still the USERSTAT of the
        // first click.
        ui.message(text("This mailbox does not contain any messages.")).icon(uiseam::Icon::Information);
        w.info()->cmdClearMailbox()->click();
        w.cmdCancel()->click();
    }));
    // Three files give 50, 75 and 100, which fits (file + 1) / (files + 1): 2/4, 3/4 and 4/4. The
    // progress therefore ends at 100 with the last file.
    EXPECT_THAT(captions, ElementsAre("Deleting Messages (50%)", "Deleting Messages (75%)",
                                      "Deleting Messages (100%)"));
    const QList<QByteArray> lines = sent();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "\"FILELIST\"\t\"domains\\a.com\\joe\\mailbox\"\t\"*\"");
    EXPECT_EQ(lines.last(), "USERSTAT\ta.com\tjoe");
    const auto uploads = State([](ServerState& s) { return s.uploads; });
    ASSERT_EQ(uploads.size(), 3);
    // The uploads are expected in the order of the names. Reading a file back may give nothing or
    // an empty text; both count as emptied here.
    for (int i = 0; i < 3; ++i) {
        const QByteArray file = "domains\\a.com\\joe\\mailbox\\" + QByteArray::number(i + 1) + ".msg";
        EXPECT_EQ(uploads[i].commandLine, "CFGFILESET\t" + file + "\r\n");
        EXPECT_TRUE(uploads[i].data.isEmpty());
        EXPECT_TRUE(
            State([&](ServerState& s) { return twtest::serverfiles::read(s, QString::fromLatin1(file)); })
                .value_or(QByteArray())
                .isEmpty());
    }
}

// The task tries the plain mailbox folder first and turns to the Maildir folders when that is
// absent. Both folders are listed before the first file is emptied, so the progress counts the
// messages of new and cur together.
TEST_F(InfoStdTest, ClearMailboxOnAMaildirMailboxEmptiesNewAndCurAndLeavesTmp) {
    const QByteArray message = "Subject: x\r\n\r\nbody\r\n";
    server.withState([&](ServerState& s) {
        // The layout is chosen before the store is made, so that the store and the deliveries
        // below use it. The last argument of the third delivery puts c1 into cur instead of new.
        s.maildir = true;
        ASSERT_TRUE(twtest::serverfiles::makeMailStore(s, QStringLiteral("a.com"), QStringLiteral("joe")));
        for (const char* name : {"n1", "n2"})
            twtest::serverfiles::deliver(s, QStringLiteral("a.com"), QStringLiteral("joe"),
                                         QLatin1String(name), message);
        twtest::serverfiles::deliver(s, QStringLiteral("a.com"), QStringLiteral("joe"), QStringLiteral("c1"),
                                     message, true);
        // In a Maildir, tmp holds messages that are still being delivered. Clearing must not touch
        // it, so this file has to be unchanged at the end.
        twtest::serverfiles::write(s, QStringLiteral("domains\\a.com\\joe\\Maildir\\tmp\\t1"), message);
    });
    QStringList captions;
    EXPECT_FALSE(view([&](fUser_InfoStd& w) {
        ui.message(_, Answer::Yes);
        ui.modal(text("fApp_LongProcess"), [&](QWidget* f) {
            auto* task = static_cast<fApp_LongProcess*>(f);
            QObject::connect(task, &QWidget::windowTitleChanged, [&](const QString& t) { captions << t; });
            task->tmrProcess_Timer();
        });
        server.clearJournal();
        w.info()->cmdClearMailbox()->click();
        w.cmdCancel()->click();
    }));
    // Two messages in new and one in cur again make three steps, with the same percentages as
    // three files in a single folder. The count does not start over for the second folder.
    EXPECT_THAT(captions, ElementsAre("Deleting Messages (50%)", "Deleting Messages (75%)",
                                      "Deleting Messages (100%)"));
    const QByteArray maildir = "domains\\a.com\\joe\\Maildir\\";
    QList<QByteArray> lines = sent();
    lines.removeAll("."); // the ends of the empty uploads
    EXPECT_THAT(lines, ElementsAre("\"FILELIST\"\t\"domains\\a.com\\joe\\mailbox\"\t\"*\"",
                                   "\"FILELIST\"\t\"" + maildir + "new\"\t\"*\"",
                                   "\"FILELIST\"\t\"" + maildir + "cur\"\t\"*\"",
                                   "CFGFILESET\t" + maildir + "new\\n1", "CFGFILESET\t" + maildir + "new\\n2",
                                   "CFGFILESET\t" + maildir + "cur\\c1", "USERSTAT\ta.com\tjoe"));
    // The read gives no value for a missing file, which is not the same as an empty one. The
    // checks that expect false therefore prove that the messages are gone and not merely emptied.
    const auto onDisk = [&](const QByteArray& file) {
        return State([&](ServerState& s) {
            return twtest::serverfiles::read(s, QString::fromLatin1(maildir + file));
        });
    };
    for (const char* gone : {"new\\n1", "new\\n2", "cur\\c1"})
        EXPECT_FALSE(onDisk(gone)) << gone;
    EXPECT_EQ(onDisk("tmp\\t1"), message);
    // The folders stay.
    for (const char* folder : {"new", "cur", "tmp"})
        EXPECT_TRUE(State([&](ServerState& s) {
            return QFileInfo(twtest::serverfiles::localPath(s, QString::fromLatin1(maildir + folder)))
                .isDir();
        })) << folder;
}

// The seeded mailbox has statistics but no message folder, so the listings fail one after another
// until the task gives up. The statistics are then not read again: the count stays at 3 and no
// USERSTAT is sent.
TEST_F(InfoStdTest, ClearMailboxWithNeitherLayoutTellsTheMissingFolder) {
    EXPECT_FALSE(view([&](fUser_InfoStd& w) {
        ui.message(_, Answer::Yes);
        ui.modal(text("fApp_LongProcess"),
                 [&](QWidget* f) { static_cast<fApp_LongProcess*>(f)->tmrProcess_Timer(); });
        ui.message(text("The directory could not be located on the server."));
        server.clearJournal();
        w.info()->cmdClearMailbox()->click();
        EXPECT_EQ(w.info()->lblMbxMsgs_Val()->text(), "3");
        w.cmdCancel()->click();
    }));
    EXPECT_THAT(words(), ElementsAre("\"FILELIST\"", "\"FILELIST\"", "\"FILELIST\"", "\"FILELIST\""));
}

// The clear task itself, on a long-task window of its own: its answer names the outcome, and the
// window is hidden whatever it is.
TEST_F(InfoStdTest, TheClearTaskAnswersItsOutcome) {
    server.withState([](ServerState& s) {
        twtest::serverfiles::write(s, QStringLiteral("domains\\a.com\\joe\\mailbox\\1.msg"),
                                   "Subject: x\r\n\r\nbody\r\n");
    });
    struct Case {
        const char* name;
        QString argument;
        bool connected;
        ServerResult result;
        QList<QByteArray> sent;
    };
    // The case without a connection has to come last, because it changes the shared connection's
    // state and nothing sets it back. It sends nothing at all. The successful case has no
    // USERSTAT, since reloading the statistics is up to the window that started the task.
    const Case cases[] = {
        {"every file emptied",
         QStringLiteral("joe@a.com"),
         true,
         ServerResult::Done,
         {"\"FILELIST\"", "CFGFILESET", ""}}, // the emptied file's data: none
        {"no mailbox folder",
         QStringLiteral("ann@a.com"),
         true,
         ServerResult::Failed,
         {"\"FILELIST\"", "\"FILELIST\"", "\"FILELIST\"", "\"FILELIST\""}},
        {"no connection", QStringLiteral("joe@a.com"), false, ServerResult::Lost, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.connected) ServerConnection::Current().setState(ConnectionState::NotConnected);
        // Only the missing folder is told in a box of the task's own. Neither success nor the
        // missing connection brings one.
        if (c.result == ServerResult::Failed)
            ui.message(text("The directory could not be located on the server."));
        // The guarded pointer shows whether the task destroyed the window. It may only hide it:
        // the caller still owns the window and unloads it below.
        QPointer<fApp_LongProcess> window = new fApp_LongProcess;
        window->show();
        server.clearJournal();
        EXPECT_EQ(MailboxMsgDelete::TaskMailboxMsgDelete(*window, c.argument), c.result);
        EXPECT_TRUE(ui.done());
        ASSERT_TRUE(window);
        EXPECT_FALSE(window->isVisible());
        platform::ui::unload(window);
        EXPECT_THAT(words(), ElementsAreArray(c.sent));
    }
}

// --- The Properties tab -------------------------------------------------------------------------

TEST_F(InfoStdTest, PropertiesAddedReloadTheVariablesAndStatistics) {
    // What is done on this tab is saved at once, so the final Cancel undoes nothing. Adding a
    // property is followed by reading both the variables and the statistics, editing one by
    // reading the variables only.
    EXPECT_FALSE(view([&](fUser_InfoStd& w) {
        w.tcProperties()->setSelectedKey(QStringLiteral("tabProperties"));
        ui.modal(text("fUser_Variable"), [](QWidget* f) {
            auto* d = static_cast<fUser_Variable*>(f);
            d->txtVarName()->setText(QStringLiteral("Note"));
            d->txtVarValue()->setText(QStringLiteral("x"));
            d->cmdUpdate()->click();
        });
        server.clearJournal();
        w.variables()->cmdUserVarAdd()->click();
        // Read first, so that one added meanwhile under the name is not overwritten unasked.
        EXPECT_THAT(words(), ElementsAre("USERVARS", "USERVARSSET", "USERVARS", "USERSTAT"));
        EXPECT_EQ(w.variables()->lvUserVars()->count(), 5);
        // Edit reloads only the variables.
        platform::comctl::ListView* list = w.variables()->lvUserVars();
        // Edit works on the selected row, and the list has a selection after loading. It is
        // cleared first, so that RealName, found by its name as the row's key, is the only row
        // selected.
        for (platform::comctl::ListItem* row : list->selectedItems())
            row->setSelected(false);
        list->item(QStringLiteral("RealName"))->setSelected(true);
        ui.modal(text("fUser_Variable"), [](QWidget* f) {
            auto* d = static_cast<fUser_Variable*>(f);
            d->txtVarValue()->setText(QStringLiteral("Jo"));
            d->cmdUpdate()->click();
        });
        server.clearJournal();
        w.variables()->cmdUserVarEdit()->click();
        // The variables are read before the change, so that one removed meanwhile is not set anew.
        EXPECT_THAT(words(), ElementsAre("USERVARS", "USERVARSSET", "USERVARS"));
        // The reload also refills the information tab, so the name edited here does not remain
        // there in its old form.
        EXPECT_EQ(w.info()->txtRealName()->text(), "Jo");
        w.cmdCancel()->click();
    }));
}

TEST_F(InfoStdTest, RemovingPropertiesStopsAtTheFirstFailureAndReloads) {
    EXPECT_FALSE(view([&](fUser_InfoStd& w) {
        platform::comctl::ListView* list = w.variables()->lvUserVars();
        // Loading selected the first row. With it cleared nothing is selected, and Delete answers
        // with a notice instead of the question.
        list->item(0)->setSelected(false);
        ui.message(text("There are no Mailbox Properties selected.")).icon(uiseam::Icon::Information);
        w.variables()->cmdUserVarDel()->click();

        // In the sorted list these rows are PopEnable and RealName. The refusal hits PopEnable, so
        // no command for RealName may appear.
        list->item(1)->setSelected(true);
        list->item(2)->setSelected(true);
        server.scriptReply("USERVARSSET", twtest::Reply::text("-00012 User not found\r\n"));
        ui.message(text("Are you sure you want to deleted the selected Mailbox Properties?"), Answer::Yes)
            .buttons(uiseam::Buttons::YesNo);
        ui.message(_); // the facade's warning
        server.clearJournal();
        w.variables()->cmdUserVarDel()->click();
        // The variables read again before the removal (none changed meanwhile), the first removal
        // refused, then the window reloaded.
        EXPECT_THAT(sent(),
                    ElementsAre("USERVARS\ta.com\tjoe", "USERVARSSET\ta.com\tjoe\t\"PopEnable\"\t\".|rm\"",
                                "USERVARS\ta.com\tjoe", "USERSTAT\ta.com\tjoe"));
        // All four rows are still listed after the reload, as the list shows what the server holds
        // and not what was asked for.
        EXPECT_EQ(list->count(), 4);
        w.cmdCancel()->click();
    }));
}

// Which entries are visible depends on how the menu was called: by the key with rows selected it
// offers deletion, by a right click beside the rows it does not. New and Refresh are there both
// times.
TEST_F(InfoStdTest, ThePropertiesMenuOffersRowEntriesOnlyForARow) {
    EXPECT_FALSE(view([&](fUser_InfoStd& w) {
        w.tcProperties()->setSelectedKey(QStringLiteral("tabProperties"));
        platform::comctl::ListView* list = w.variables()->lvUserVars();
        list->selectAll();
        int key = platform::ui::vk::Apps;
        ui.popup(QString());
        emit list->keyDown(key, 0);
        QStringList visible;
        for (const auto& entry : ui.lastPopup())
            if (entry.visible) visible << entry.key;
        EXPECT_THAT(visible, ElementsAre("mnuVarsNew", "mnuVarsSep1", "mnuVarsDelete", "mnuVarsRefresh"));
        // Refresh reloads the variables, then the statistics.
        ui.popup(QStringLiteral("mnuVarsRefresh"));
        server.clearJournal();
        // The negative position lies outside every row, so the click counts as one on the empty
        // part of the list, even though all rows were selected before.
        emit list->mouseUp(platform::ui::button::Right, 0, QPoint(-5, -5));
        visible.clear();
        for (const auto& entry : ui.lastPopup())
            if (entry.visible) visible << entry.key;
        EXPECT_THAT(visible, ElementsAre("mnuVarsNew", "mnuVarsSep1", "mnuVarsRefresh"));
        EXPECT_THAT(words(), ElementsAre("USERVARS", "USERSTAT"));
        // A column click sorts, a second one reverses.
        emit list->columnClick(1);
        // Sorting by the value column orders 0, 1, 10 and Joe, so 0 is first. The second click
        // turns the order round and puts Joe first.
        EXPECT_EQ(list->item(0)->text(1), "0");
        emit list->columnClick(1);
        EXPECT_EQ(list->item(0)->text(1), "Joe");
        w.cmdCancel()->click();
    }));
}

// --- A lost connection --------------------------------------------------------------------------

TEST_F(InfoStdTest, ALostConnectionClosesTheWindowAndSendsNothingMore) {
    // In a loader: the window never shows.
    server.scriptReply("USERSTAT", twtest::Reply::closeOnly());
    ui.message(_).title(_);
    // No drive is passed, so the window must not show. The loss is reported in a single box and
    // counted as one disconnect, and the loaders that would follow USERSTAT send nothing.
    EXPECT_FALSE(view());
    EXPECT_THAT(words(), ElementsAre("ALIASLIST", "ALIASLIST", "POPLNKLIST", "USERVARS", "USERSTAT"));
    EXPECT_EQ(disconnects, 1);
}

TEST_F(InfoStdTest, ALostConnectionInOkClosesTheWindow) {
    // A lost connection differs from a refusal: the window does not stay open for another try but
    // closes, and ViewUser answers false even though the new password may have reached the server.
    EXPECT_FALSE(view([&](fUser_InfoStd& w) {
        w.info()->txtPassword()->setText(QStringLiteral("new"));
        server.scriptReply("USERPASSWD", twtest::Reply::closeOnly());
        // One box: the loss, and that the password may or may not have been saved.
        ui.message(text(LostNotKnown(QStringLiteral("Password"))));
        server.clearJournal();
        w.cmdOk()->click();
        EXPECT_FALSE(w.isVisible());
    }));
    // The listed password read again, then the new one sent.
    EXPECT_THAT(words(), ElementsAre("USERLIST", "USERPASSWD"));
    EXPECT_EQ(disconnects, 1);
}

TEST_F(InfoStdTest, ALostConnectionInARemovalEndsItAndNothingMoreIsSent) {
    EXPECT_FALSE(view([&](fUser_InfoStd& w) {
        // All four rows are selected, so three removals would still be outstanding when the first
        // one, MaxMBSize, is cut off. None of them may be tried.
        w.variables()->lvUserVars()->selectAll();
        ui.message(_, Answer::Yes);
        server.scriptReply("USERVARSSET", twtest::Reply::closeOnly());
        ui.message(
            text(LostNotKnown(QStringLiteral("the removal of the mailbox property MaxMBSize of joe@a.com"))));
        server.clearJournal();
        w.variables()->cmdUserVarDel()->click();
        // The window is hidden, but the handler is still running and can reach its buttons. The
        // two clicks below have no box queued for them and must add nothing to the journal.
        EXPECT_FALSE(w.isVisible());
        // A window whose connection went sends nothing, and asks nothing.
        w.info()->cmdClearMailbox()->click();
        w.cmdOk()->click();
    }));
    // The variables read again before the removal, then the removal the cut ended.
    EXPECT_THAT(words(), ElementsAre("USERVARS", "USERVARSSET"));
}

TEST_F(InfoStdTest, ALostConnectionInTheClearTaskClosesTheWindow) {
    EXPECT_FALSE(view([&](fUser_InfoStd& w) {
        ui.message(_, Answer::Yes);
        ui.modal(text("fApp_LongProcess"), [&](QWidget* f) {
            // The reply is scripted once the task window is up and before the timer's method
            // starts the task, so the loss falls on the task's first listing.
            server.scriptReply("FILELIST", twtest::Reply::closeOnly());
            ui.message(_);
            static_cast<fApp_LongProcess*>(f)->tmrProcess_Timer();
        });
        server.clearJournal();
        w.info()->cmdClearMailbox()->click();
        EXPECT_FALSE(w.isVisible());
    }));
    // A single listing: after a loss the other folders are not tried, whereas a missing folder in
    // the test above leads to four. No USERSTAT follows either, because the window closes instead
    // of reloading.
    EXPECT_THAT(words(), ElementsAre("\"FILELIST\""));
    EXPECT_EQ(disconnects, 1);
}

} // namespace
