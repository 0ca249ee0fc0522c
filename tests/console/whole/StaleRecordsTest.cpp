// The stale-act table's rows for the records a window writes back: a change sent as a removal and
// an addition (a mailbox's POP3 link, a list member), a value set over another (a variable, a
// connector's switch, the settings and password of the mailbox and mailing-list windows), a new
// record written whole under a name another administrator took meanwhile (a variable, a custom
// domain, a custom mailbox) and the access security file. The table's test is in
// StaleActTest.cpp.
#include "StaleActs.h"

#include "console/domains/fCustDomain_Info.h"
#include "console/foundation/CustomActionList.h"
#include "console/foundation/Security.h"
#include "console/foundation/modStartup.h"
#include "console/mailboxes/fPop3Conn_Info.h"
#include "console/mailboxes/fUser_MLUser.h"
#include "console/mailboxes/fUser_Pop3Lnk.h"
#include "console/mailboxes/fUser_Variable.h"
#include "console/properties/CustomActionsTab.h"
#include "console/properties/MailboxInfoTab.h"
#include "console/properties/MailboxVariablesTab.h"
#include "console/properties/Pop3LinksTab.h"
#include "console/properties/fUser_Custom.h"
#include "console/properties/fUser_InfoML.h"
#include "console/properties/fUser_InfoMLAdv.h"
#include "console/shell/fApp_Options.h"
#include "console/shell/fApp_PasswordVerify.h"
#include "console/shell/fSecurity_Password.h"
#include "controlclient/shared/CryptoAPI.h"
#include "tests/support/fakeserver/ServerFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

using uiseam::Answer;

namespace {

// --- a mailbox's POP3 link ----------------------------------------------------------------------

// Joe's link to jbloggs@pop.example.net as the server holds it now.
twtest::FakePop3Link JoesLink(StaleActFixture& f) {
    // The match is on the local user alone, so this takes the first link held for joe whatever its
    // host. Looking it up by name finds it again after a POPLNKDEL and POPLNKADD pair has put a
    // new record in its place.
    return f.State<twtest::FakePop3Link>([](twtest::ServerState& s) {
        for (const twtest::FakePop3Link& l : s.accounts.pop3Links)
            if (l.localUser == QLatin1String("joe")) return l;
        // With no link for joe the caller gets an empty one, so a lost link shows up as a failed
        // comparison of its password and method.
        return twtest::FakePop3Link();
    });
}

// Edit on joe's POP3 link: the dialog shows what the tab read when the window opened; the change
// is made while it is up, then `act` acts in it.
void OnJoesLink(StaleActFixture& f, const StaleHooks& hooks, const std::function<void(fUser_Pop3Lnk&)>& act) {
    // Two windows are nested here: the mailbox's properties and, from its POP3 tab, the link
    // dialog. The dialog's handler is registered before Edit is clicked because it has to run
    // while that click is still being handled.
    f.OnMailbox(QStringLiteral("joe"), [&](fUser_InfoStd& window) {
        f.ui.modal(uiseam::text(QStringLiteral("fUser_Pop3Lnk125")), [&](QWidget* w) {
            auto& dialog = *static_cast<fUser_Pop3Lnk*>(w);
            // The password from before the change proves that the dialog was filled first. If it
            // already showed the new one, nothing in it would be stale and the row would prove
            // nothing.
            EXPECT_EQ(dialog.txtPassword()->text(), "remote-secret");
            hooks.changeMeanwhile();
            act(dialog);
            // Rows answered No leave the dialog up, rows that write close it; Cancel is pressed
            // only in the first case.
            if (dialog.isVisible()) dialog.cmdCancel()->click();
        });
        StaleActFixture::SelectRow(window.pop3Links()->lvPopLnk(), QStringLiteral("pop.example.net"));
        window.pop3Links()->cmdPopLnkEdit()->click();
        StaleActFixture::Settle();
        // The mailbox window is left with Cancel, so that its own OK adds no commands to those the
        // row checks.
        window.cmdCancel()->click();
    });
}

// Joe's link on the server: given `password`, its method as the sample has it, switched on.
void JoesLinkIs(StaleActFixture& f, const char* password) {
    // The link is read once and the three checks look at that one copy. Rows whose change or
    // update removes and adds the link use it to see that the method and the switch came through
    // along with the password.
    const twtest::FakePop3Link link = JoesLink(f);
    EXPECT_EQ(link.externalPassword, password);
    EXPECT_EQ(link.authType, "CLR");
    // This matters most where the other administrator switched the link off and the answer was to
    // overwrite: the link must be on again, not merely have the new password.
    EXPECT_TRUE(link.enabled);
}

// --- a list's members, a mailbox's variables ----------------------------------------------------

// The mailing list staff's window, opened from the mailbox view; `drive` runs while it is up.
void OnStaff(StaleActFixture& f, const std::function<void(fUser_InfoML&)>& drive) {
    // The mailbox view must be filled for example.com first, because the window is opened from the
    // row that shows staff.
    f.OpenMailboxes();
    f.OnRowsWindow<fUser_InfoML>(QStringLiteral("fUser_List"), QStringLiteral("staff"), drive);
}

// Edit on the member joe@example.com of staff: the dialog shows joe's permission as the window
// read it; the change is made while it is up, then `act` acts in it.
void OnStaffsJoe(StaleActFixture& f, const StaleHooks& hooks, const std::function<void(fUser_MLUser&)>& act) {
    // This follows the same path as OnJoesLink: the list's window stays open underneath, and the
    // member dialog is driven from a handler registered before Edit is clicked.
    OnStaff(f, [&](fUser_InfoML& window) {
        f.ui.modal(uiseam::text(QStringLiteral("fUser_MLUser")), [&](QWidget* w) {
            auto& dialog = *static_cast<fUser_MLUser*>(w);
            // Joe starts with read and write permission. The rows change it to R, so this check
            // shows that the dialog still holds the value from before the change.
            EXPECT_TRUE(dialog.optReadWrite()->isChecked());
            hooks.changeMeanwhile();
            act(dialog);
            if (dialog.isVisible()) dialog.cmdCancel()->click();
        });
        StaleActFixture::SelectRow(window.lvMLUsers(), QStringLiteral("joe@example.com"));
        window.cmdMLUserEdit()->click();
        StaleActFixture::Settle();
        // Cancel on the list's window keeps its settings from being written, which leaves the
        // member dialog as the only source of changes.
        window.cmdCancel()->click();
    });
}

// What the server holds of an account of example.com.
twtest::FakeMailbox Account(StaleActFixture& f, const char* name) {
    // The mailbox is copied out while the server's state is held, so callers never keep a pointer
    // into it. An unknown account gives an empty mailbox, whose members and variables are then
    // simply not found.
    return f.State<twtest::FakeMailbox>([&](twtest::ServerState& s) {
        const twtest::FakeMailbox* m = s.accounts.mailbox(QStringLiteral("example.com"), QLatin1String(name));
        return m ? *m : twtest::FakeMailbox();
    });
}
// The address must match exactly. "(none)" stands for a member that is not in the list, which
// keeps it apart from a member whose permission text is empty.
QString Permission(StaleActFixture& f, const char* member) {
    for (const twtest::FakeListMember& m : Account(f, "staff").members)
        if (m.address == QLatin1String(member)) return m.permissions;
    return QStringLiteral("(none)");
}
// This reads the value from the server's state and not from a window, so it tells what was really
// stored. "(none)" means that the variable does not exist; the removal rows rely on that to tell
// it from an empty value.
QString Variable(StaleActFixture& f, const char* account, const char* name) {
    for (const twtest::FakeVariable& v : Account(f, account).variables)
        if (v.name == QLatin1String(name)) return v.value;
    return QStringLiteral("(none)");
}

// The variable dialog opened from joe's Properties tab: on the row of `variable`, or for a new one
// when it is empty. The change is made while the dialog is up, then `act` acts in it.
void OnJoesVariable(StaleActFixture& f, const StaleHooks& hooks, const QString& variable,
                    const std::function<void(fUser_Variable&)>& act) {
    // The dialog handler is the same for a new variable and an existing one; only the button that
    // opens it differs. The change comes before `act`, so a row for a new variable types a name
    // that the server already holds by then.
    f.OnMailbox(QStringLiteral("joe"), [&](fUser_InfoStd& window) {
        f.ui.modal(uiseam::text(QStringLiteral("fUser_Variable")), [&](QWidget* w) {
            auto& dialog = *static_cast<fUser_Variable*>(w);
            hooks.changeMeanwhile();
            act(dialog);
            if (dialog.isVisible()) dialog.cmdCancel()->click();
        });
        MailboxVariablesTab& tab = *window.variables();
        // An empty `variable` means Add, with no row selected. Otherwise the row is selected
        // first, since Edit works on the selection.
        if (variable.isEmpty()) {
            tab.cmdUserVarAdd()->click();
        } else {
            StaleActFixture::SelectRow(tab.lvUserVars(), variable);
            tab.cmdUserVarEdit()->click();
        }
        StaleActFixture::Settle();
        window.cmdCancel()->click();
    });
}

// Joe's Properties tab with the row of `variable` selected: the change is made, Remove is pressed
// and answered Yes, and `after` looks at the tab.
void OnJoesVariables(StaleActFixture& f, const StaleHooks& hooks, const QString& variable,
                     const std::function<void(MailboxVariablesTab&)>& after) {
    // No dialog is involved here: the tab itself holds the stale value. The row is selected before
    // the change, so Remove works from what was read when the window opened.
    f.OnMailbox(QStringLiteral("joe"), [&](fUser_InfoStd& window) {
        MailboxVariablesTab& tab = *window.variables();
        StaleActFixture::SelectRow(tab.lvUserVars(), variable);
        hooks.changeMeanwhile();
        // Remove asks for confirmation in every row that comes through here, and the answer is Yes
        // each time. The row's own answer settles only the second box, about the change on the
        // server, so its expectation is registered after this one.
        f.ui.message(
            uiseam::text(QStringLiteral("Are you sure you want to deleted the selected Mailbox Properties?")),
            Answer::Yes);
        hooks.expectBox();
        tab.cmdUserVarDel()->click();
        StaleActFixture::Settle();
        // Whatever was answered, a removal must leave the mailbox window open; `after` reads the
        // tab in it.
        EXPECT_TRUE(window.isVisible());
        after(tab);
        window.cmdCancel()->click();
    });
}

// Whether the catch-all POP3 connector is switched off on the server.
bool ConnectorSwitchedOff(StaleActFixture& f) {
    // The switch is kept as a marker file named after the login and host, ending in .disabled.
    // Only its presence counts: an empty file also means switched off, and no file means switched
    // on.
    return f.State<bool>([](twtest::ServerState& s) {
        return twtest::serverfiles::read(s, QStringLiteral("\\pop3links\\catchall@pop.isp.example.disabled"))
            .has_value();
    });
}

// --- the property windows' OK -------------------------------------------------------------------

// Joe's window: the change is made once it is up, `typed` changes a setting, OK is pressed, and
// `after` looks at the window.
void OkInJoesWindow(StaleActFixture& f, const StaleHooks& hooks,
                    const std::function<void(fUser_InfoStd&)>& typed,
                    const std::function<void(fUser_InfoStd&)>& after) {
    // The order carries the test. The window is filled, then the server changes, then a setting is
    // typed over the old value, and only OK brings the two together.
    f.OnMailbox(QStringLiteral("joe"), [&](fUser_InfoStd& window) {
        hooks.changeMeanwhile();
        typed(window);
        // The box is expected only after `typed` has run, because `typed` may open a dialog of its
        // own, as the password row does, and the row's box belongs to OK.
        hooks.expectBox();
        window.cmdOk()->click();
        StaleActFixture::Settle();
        after(window);
        // A row that overwrites has already closed the window through OK; one answered No still
        // has it open.
        if (window.isVisible()) window.cmdCancel()->click();
    });
}

// --- records written whole: new ones, and custom actions ---------------------------------------

const QByteArray kTheirActions = "\"redirect\"\t\"ann@example.com\"\r\n";
const QString kMyAction = QStringLiteral("\"redirect\"\t\"joe@example.com\"");
// The rows about existing actions write this file, or the one below, before they open a window, so
// that the window has something to read.
const QString kHelpdeskFile = QStringLiteral("\\cmdaliases\\example.com\\helpdesk.tab");
const QString kStaffActionsFile = QStringLiteral("\\domains\\example.com\\staff\\mailproc.tab");

// The whole-file question, for a file changed on the server since its window read it.
#define CHANGED_FILE_BOX(file)                                                                               \
    file " was changed on the server since it was opened.\r\n\r\nDo you want to overwrite it with your "     \
         "changes?  No leaves it as it is on the server and keeps your changes here."

// A missing file reads as "(none)" while an empty one reads as empty text, so a failed comparison
// shows which of the two happened.
QByteArray FileOnServer(StaleActFixture& f, const QString& file) {
    return f.State<QByteArray>(
        [&](twtest::ServerState& s) { return twtest::serverfiles::read(s, file).value_or("(none)"); });
}
// The file goes straight into the server's state and not through a command, so it prepares a row
// or plays the other administrator without looking like something the console sent.
void WriteOnServer(StaleActFixture& f, const QString& file, const QByteArray& text) {
    f.server.withState([&](twtest::ServerState& s) { twtest::serverfiles::write(s, file, text); });
}

// A window whose actions are read as it opens: another administrator writes theirs meanwhile, the
// actions here are replaced by one of mine and OK is pressed. The window stays, with mine.
void MineOverTheirs(const StaleHooks& hooks, CustomActionList& actions, QPushButton& ok,
                    const std::function<void()>& theirs) {
    // The list must not be empty at the start: that shows the window did read the old actions. A
    // failed assertion leaves only this helper, and the caller still goes on to close its window.
    ASSERT_GT(actions.count(), 0);
    // Their version is put on the server after the window has read the old one and before mine is
    // typed. The rows that use this have no command lines in `change`, so `theirs` is the whole of
    // the change.
    theirs();
    hooks.changeMeanwhile();
    // setLines replaces the whole list, so exactly one action is left, and the count checked below
    // can tell it from a list that was merged or read again.
    actions.setLines({kMyAction});
    hooks.expectBox();
    ok.click();
    StaleActFixture::Settle();
    // After No the list must still hold my single action. This differs from the rows for single
    // entries, where No brings the server's value into the window: a whole file of edits is kept,
    // not replaced.
    ASSERT_EQ(actions.count(), 1);
    EXPECT_EQ(actions.lvActions()->item(0)->text(1), "joe@example.com");
}

// --- the access security ------------------------------------------------------------------------

const QString kSecurityFile = QStringLiteral("\\trnwkv_security.tab");

// The result is a complete security file: the version line, the lock line with the encrypted
// password, then the filter lines, which must bring their own line ends. The row's last check
// builds the file anew and compares it with the server's, so encrypting the same password must
// give the same text each time.
QByteArray SecurityFile(const QByteArray& filters) {
    return "#SECURITY VERSION 1.0\r\nLOCK=" +
           cvcomm121::CryptoAPI().CVEncrypt(QStringLiteral("sesame")).toLatin1() + "\r\n" + filters;
}

// A row's name says first what the other administrator did, then what is done here. It also
// becomes the test's name with everything but letters and digits turned into underscores, so
// "variable removed, removed" gives variable_removed__removed. Names must stay different after
// that. Where the box is nullptr, ExpectBox returns at once and the answer beside it is not used.
const StaleAct kRecordActs[] = {
    {"POP3 link given another password and method, updated unchanged",
     {"POPLNKDEL\texample.com\tjoe\tpop.example.net\tjbloggs",
      "POPLNKADD\texample.com\tjoe\tpop.example.net\tjbloggs\tnew-secret\tAPOP,STLS"},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         // Nothing is typed here. Update alone would send the old password and method back and
         // undo the other administrator's change, so even an untouched dialog has to ask.
         OnJoesLink(f, hooks, [&](fUser_Pop3Lnk& dialog) {
             hooks.expectBox();
             dialog.cmdUpdate()->click();
             StaleActFixture::Settle();
             // The dialog stays and shows what the server holds.
             EXPECT_TRUE(dialog.isVisible());
             // The first box alone would not be enough: the repeated password must follow it, or
             // the two would disagree at the next Update.
             EXPECT_EQ(dialog.txtPassword()->text(), "new-secret");
             EXPECT_EQ(dialog.txtPassword2()->text(), "new-secret");
             // The server keeps one method string, APOP,STLS, but the dialog shows it in two
             // boxes, so both must be filled again from that one value.
             EXPECT_EQ(dialog.cmbAuthentication()->currentText(), "Autodetect");
             EXPECT_EQ(dialog.cmbConnectionSec()->currentText(), "Autodetect Transport Layer Security");
         });
     },
     "The POP3 Link jbloggs@pop.example.net was changed on the server since it was read: its Password is "
     "now another one, its Authentication Method is now \"Autodetect\" and its Connection Security is now "
     "\"Autodetect Transport Layer Security\".\r\n\r\nDo you want to overwrite it with your change?  No "
     "leaves it as it is on the server and shows it here.",
     Answer::No,
     "StaleEntry.pop3-link-question",
     {"POPLNKLIST"},
     {"POPLNKDEL", "POPLNKADD", "POPLNKENABLE"},
     [](StaleActFixture& f) {
         // The server must still hold both parts of their change, the password and the method,
         // exactly as their POPLNKADD gave them.
         const twtest::FakePop3Link link = JoesLink(f);
         EXPECT_EQ(link.externalPassword, "new-secret");
         EXPECT_EQ(link.authType, "APOP,STLS");
     }},
    {"POP3 link switched off, given a new password and overwritten",
     {"POPLNKENABLE\t0\texample.com\tjoe\tpop.example.net\tjbloggs"},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         OnJoesLink(f, hooks, [&](fUser_Pop3Lnk& dialog) {
             // The two changes touch different fields: theirs is the switch, mine the password.
             // The question still comes, because the link is written as a whole by removal and
             // addition and the switch would be lost with it.
             dialog.txtPassword()->setText(QStringLiteral("mine-now"));
             dialog.txtPassword2()->setText(QStringLiteral("mine-now"));
             hooks.expectBox();
             dialog.cmdUpdate()->click();
             StaleActFixture::Settle();
             // With Yes the dialog closes. The commands expected are the list read again, the
             // removal, the addition and the one that sets the switch, in keeping with the link
             // ending up enabled.
             EXPECT_FALSE(dialog.isVisible());
         });
     },
     "The POP3 Link jbloggs@pop.example.net was changed on the server since it was read: its Enabled is now "
     "\"No\".\r\n\r\nDo you want to overwrite it with your change?  No leaves it as it is on the server and "
     "shows it here.",
     Answer::Yes,
     "StaleEntry.pop3-link-overwritten",
     {"POPLNKLIST", "POPLNKDEL", "POPLNKADD", "POPLNKENABLE"},
     {},
     [](StaleActFixture& f) { JoesLinkIs(f, "mine-now"); }},
    {"list member given another permission, updated unchanged",
     {"MLUSERDEL\texample.com\tstaff\tjoe@example.com", "MLUSERADD\texample.com\tstaff\tjoe@example.com\tR"},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         // As with the first link row, the permission is left as it was read. Sending it would
         // replace R by the old permission, so the act must notice the difference without any
         // typing.
         OnStaffsJoe(f, hooks, [&](fUser_MLUser& dialog) {
             hooks.expectBox();
             dialog.cmdUpdate()->click();
             StaleActFixture::Settle();
             EXPECT_TRUE(dialog.isVisible());
             // The permission letter R corresponds to the read option, so after No the dialog has
             // moved from read and write to what the server holds.
             EXPECT_TRUE(dialog.optRead()->isChecked());
         });
     },
     "The member joe@example.com of the mailing list staff@example.com was changed on the server since it "
     "was read: its Permission is now \"Read Privileges\".\r\n\r\nDo you want to overwrite it with your "
     "change?  No leaves it as it is on the server and shows it here.",
     Answer::No,
     "StaleEntry.member-question",
     {"MLUSERLIST"},
     {"MLUSERDEL", "MLUSERADD"},
     [](StaleActFixture& f) { EXPECT_EQ(Permission(f, "joe@example.com"), "R"); }},
    {"variable given another value, changed",
     {"USERVARSSET\texample.com\tjoe\t\"HomePage\"\t\"http://joe.example.net/\""},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         // Three values are in play: the one read at opening, theirs on the server and the one
         // typed here. All differ, so each check below can match only one of them.
         OnJoesVariable(f, hooks, QStringLiteral("HomePage"), [&](fUser_Variable& dialog) {
             EXPECT_EQ(dialog.txtVarValue()->text(), "http://example.com/~joe");
             dialog.txtVarValue()->setText(QStringLiteral("http://example.com/~joe/new"));
             hooks.expectBox();
             dialog.cmdUpdate()->click();
             StaleActFixture::Settle();
             EXPECT_TRUE(dialog.isVisible());
             // No gives up the typed text: the box now shows their value, and the dialog stays
             // open to work from it.
             EXPECT_EQ(dialog.txtVarValue()->text(), "http://joe.example.net/");
         });
     },
     "The mailbox property HomePage of joe@example.com was changed on the server since it was read: its "
     "Value is now \"http://joe.example.net/\".\r\n\r\nDo you want to overwrite it with your change?  No "
     "leaves it as it is on the server and shows it here.",
     Answer::No,
     "StaleEntry.variable-question",
     {"USERVARS"},
     {"USERVARSSET"},
     [](StaleActFixture& f) { EXPECT_EQ(Variable(f, "joe", "HomePage"), "http://joe.example.net/"); }},
    {"variable added under the name typed for a new one, overwritten",
     {"USERVARSSET\texample.com\tjoe\t\"Nickname\"\t\"Jo\""},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         // The empty name opens the dialog through Add. There is no earlier value to compare with,
         // so the act must look for the typed name on the server before it writes, or their
         // Nickname would be replaced without a word.
         OnJoesVariable(f, hooks, QString(), [&](fUser_Variable& dialog) {
             dialog.txtVarName()->setText(QStringLiteral("Nickname"));
             dialog.txtVarValue()->setText(QStringLiteral("Joey"));
             hooks.expectBox();
             dialog.cmdUpdate()->click();
             StaleActFixture::Settle();
             // Yes lets the new value through and closes the dialog; the server then holds Joey in
             // place of Jo.
             EXPECT_FALSE(dialog.isVisible());
         });
     },
     "The mailbox property Nickname of joe@example.com was changed on the server since it was read: its "
     "Value is now \"Jo\".\r\n\r\nDo you want to overwrite it with your change?  No leaves it as it is on "
     "the server and shows it here.",
     Answer::Yes,
     "StaleEntry.new-variable-overwritten",
     {"USERVARS", "USERVARSSET"},
     {},
     [](StaleActFixture& f) { EXPECT_EQ(Variable(f, "joe", "Nickname"), "Joey"); }},
    // Another administrator made the very change the administrator here makes: nothing of theirs
    // is lost, and nothing is asked.
    {"POP3 link given the password typed here, updated",
     {"POPLNKDEL\texample.com\tjoe\tpop.example.net\tjbloggs",
      "POPLNKADD\texample.com\tjoe\tpop.example.net\tjbloggs\tsame-secret\tCLR"},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         // The password typed equals the one their POPLNKADD has set. The link differs from what
         // the dialog read but not from what it would write, so there is nothing to ask. The empty
         // list of unwanted commands leaves open whether the link is written again; only the fresh
         // read is required.
         OnJoesLink(f, hooks, [&](fUser_Pop3Lnk& dialog) {
             dialog.txtPassword()->setText(QStringLiteral("same-secret"));
             dialog.txtPassword2()->setText(QStringLiteral("same-secret"));
             hooks.expectBox();
             dialog.cmdUpdate()->click();
             StaleActFixture::Settle();
             EXPECT_FALSE(dialog.isVisible());
         });
     },
     nullptr,
     Answer::OK,
     nullptr,
     {"POPLNKLIST"},
     {},
     [](StaleActFixture& f) { JoesLinkIs(f, "same-secret"); }},
    {"list member given the permission picked here, updated",
     {"MLUSERDEL\texample.com\tstaff\tjoe@example.com", "MLUSERADD\texample.com\tstaff\tjoe@example.com\tR"},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         // Their change and the option picked here are both R. The fresh list must be compared
         // with what is about to be written and not only with what was read, or a needless
         // question would appear.
         OnStaffsJoe(f, hooks, [&](fUser_MLUser& dialog) {
             dialog.optRead()->setChecked(true);
             hooks.expectBox();
             dialog.cmdUpdate()->click();
             StaleActFixture::Settle();
             EXPECT_FALSE(dialog.isVisible());
         });
     },
     nullptr,
     Answer::OK,
     nullptr,
     {"MLUSERLIST"},
     {},
     [](StaleActFixture& f) { EXPECT_EQ(Permission(f, "joe@example.com"), "R"); }},
    {"variable given the value typed here, changed",
     {"USERVARSSET\texample.com\tjoe\t\"HomePage\"\t\"red\""},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         // Both sides set the same value, red, so the dialog closes without a box although the
         // value read at opening was another one.
         OnJoesVariable(f, hooks, QStringLiteral("HomePage"), [&](fUser_Variable& dialog) {
             dialog.txtVarValue()->setText(QStringLiteral("red"));
             hooks.expectBox();
             dialog.cmdUpdate()->click();
             StaleActFixture::Settle();
             EXPECT_FALSE(dialog.isVisible());
         });
     },
     nullptr,
     Answer::OK,
     nullptr,
     {"USERVARS"},
     {},
     [](StaleActFixture& f) { EXPECT_EQ(Variable(f, "joe", "HomePage"), "red"); }},
    {"POP3 connector switched off, switched off here",
     {"POPLNKENABLE\t0\t@example.com\tann\tpop.isp.example\tcatchall"},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         // Connectors have their own view, so the mailbox helpers are of no use here. The row is
         // found by its host, the text in the first column.
         f.ShowView("POP3CONN");
         f.OnRowsWindow<fPop3Conn_Info>(QStringLiteral("fPop3Conn_List"), QStringLiteral("pop.isp.example"),
                                        [&](fPop3Conn_Info& review) {
                                            // The switch is already off on the server by the time
                                            // the box is unticked here. The window read it as on,
                                            // yet both sides now want the same, so Update closes
                                            // it without a question.
                                            hooks.changeMeanwhile();
                                            review.chkEnabled()->setChecked(false);
                                            hooks.expectBox();
                                            review.cmdUpdate()->click();
                                            StaleActFixture::Settle();
                                            EXPECT_FALSE(review.isVisible());
                                        });
     },
     nullptr,
     Answer::OK,
     nullptr,
     {"POPLNKLIST"},
     {},
     [](StaleActFixture& f) { EXPECT_TRUE(ConnectorSwitchedOff(f)); }},
    // A removal takes the value with it.
    {"variable given another value, removed",
     {"USERVARSSET\texample.com\tjoe\t\"HomePage\"\t\"http://joe.example.net/\""},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         // A removal has no value of its own to compare, so the question depends on the value
         // shown in the row against the one on the server.
         OnJoesVariables(f, hooks, QStringLiteral("HomePage"), [](MailboxVariablesTab& tab) {
             // Nothing removed: the row shows what the server holds.
             const platform::comctl::ListItem* row = tab.lvUserVars()->item(QStringLiteral("HomePage"));
             // The row is looked up by the variable's name. It has to exist before its text is
             // read, and the assertion stops the check here if it was removed after all.
             ASSERT_NE(row, nullptr);
             EXPECT_EQ(row->text(1), "http://joe.example.net/");
         });
     },
     "The mailbox property HomePage of joe@example.com was changed on the server since it was read: its "
     "Value is now \"http://joe.example.net/\".\r\n\r\nDo you want to remove it all the same?  No leaves "
     "it as it is on the server and shows it here.",
     Answer::No,
     "StaleEntry.variable-removal-question",
     {"USERVARS"},
     {"USERVARSSET"},
     [](StaleActFixture& f) { EXPECT_EQ(Variable(f, "joe", "HomePage"), "http://joe.example.net/"); }},
    {"variable given another value, removed all the same",
     {"USERVARSSET\texample.com\tjoe\t\"HomePage\"\t\"http://joe.example.net/\""},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         // Here the answer is Yes, so the row must go from the tab as well as from the server. The
         // removal travels as USERVARSSET, which is why that command is expected here and
         // forbidden in the row answered No.
         OnJoesVariables(f, hooks, QStringLiteral("HomePage"), [](MailboxVariablesTab& tab) {
             EXPECT_EQ(tab.lvUserVars()->item(QStringLiteral("HomePage")), nullptr);
         });
     },
     "The mailbox property HomePage of joe@example.com was changed on the server since it was read: its "
     "Value is now \"http://joe.example.net/\".\r\n\r\nDo you want to remove it all the same?  No leaves "
     "it as it is on the server and shows it here.",
     Answer::Yes,
     "StaleEntry.variable-removed-all-the-same",
     {"USERVARS", "USERVARSSET"},
     {},
     [](StaleActFixture& f) { EXPECT_EQ(Variable(f, "joe", "HomePage"), "(none)"); }},
    {"variable removed, removed",
     {"USERVARSSET\texample.com\tjoe\t\"HomePage\"\t\".|rm\""},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         // Setting a variable to the value .|rm removes it, so their command deletes HomePage.
         // Nothing is left to remove and the box only tells so: no second USERVARSSET may be sent,
         // but the row must still leave the tab.
         OnJoesVariables(f, hooks, QStringLiteral("HomePage"), [](MailboxVariablesTab& tab) {
             EXPECT_EQ(tab.lvUserVars()->item(QStringLiteral("HomePage")), nullptr);
         });
     },
     "The mailbox property HomePage of joe@example.com no longer exists on the server.",
     Answer::OK,
     "StaleEntry.variable-removed-meanwhile",
     {"USERVARS"},
     {"USERVARSSET"},
     [](StaleActFixture& f) { EXPECT_EQ(Variable(f, "joe", "HomePage"), "(none)"); }},
    {"POP3 connector switched off, updated unchanged",
     {"POPLNKENABLE\t0\t@example.com\tann\tpop.isp.example\tcatchall"},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         // This is the counterpart of the connector row above: the same change, but the tick is
         // left on. Update would switch the connector on again, so it has to ask.
         f.ShowView("POP3CONN");
         f.OnRowsWindow<fPop3Conn_Info>(QStringLiteral("fPop3Conn_List"), QStringLiteral("pop.isp.example"),
                                        [&](fPop3Conn_Info& review) {
                                            // The tick from before the change shows that the
                                            // window is stale when Update is pressed.
                                            EXPECT_TRUE(review.chkEnabled()->isChecked());
                                            hooks.changeMeanwhile();
                                            hooks.expectBox();
                                            review.cmdUpdate()->click();
                                            StaleActFixture::Settle();
                                            EXPECT_TRUE(review.isVisible());
                                            // After No the tick must be gone, so a further Update
                                            // would no longer try to switch the connector on.
                                            EXPECT_FALSE(review.chkEnabled()->isChecked());
                                            review.cmdCancel()->click();
                                        });
     },
     "The POP3 connector catchall@pop.isp.example was changed on the server since it was read: its Enabled "
     "is now \"No\".\r\n\r\nDo you want to overwrite it with your change?  No leaves it as it is on the "
     "server and shows it here.",
     Answer::No,
     "StaleEntry.connector-question",
     {"POPLNKLIST"},
     {"POPLNKENABLE"},
     [](StaleActFixture& f) { EXPECT_TRUE(ConnectorSwitchedOff(f)); }},
    {"mailbox's full name changed, changed in its window too",
     {"USERVARSSET\texample.com\tjoe\t\"RealName\"\t\"Joseph Bloggs\""},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         // Both sides change the same setting, the real name, to different texts. It is stored as
         // the variable RealName, which is why the row watches the USERVARS commands and reads
         // that variable at the end.
         OkInJoesWindow(
             f, hooks, [](fUser_InfoStd& w) { w.info()->txtRealName()->setText(QStringLiteral("Joe B.")); },
             [](fUser_InfoStd& w) {
                 // Nothing is written; the window stays and shows what the server holds.
                 EXPECT_TRUE(w.isVisible());
                 // The typed name has given way to theirs. The password command is forbidden along
                 // with the variable one, so No must hold back everything that OK could write.
                 EXPECT_EQ(w.info()->txtRealName()->text(), "Joseph Bloggs");
             });
     },
     "The mailbox joe@example.com was changed on the server since it was read: its Real Name is now "
     "\"Joseph Bloggs\".\r\n\r\nDo you want to overwrite it with your change?  No leaves it as it is on the "
     "server and shows it here.",
     Answer::No,
     "StaleEntry.mailbox-settings-question",
     {"USERVARS"},
     {"USERVARSSET", "USERPASSWD"},
     [](StaleActFixture& f) { EXPECT_EQ(Variable(f, "joe", "RealName"), "Joseph Bloggs"); }},
    {"mailbox's password changed, a new one given in its window and overwritten",
     {"USERPASSWD\texample.com\tjoe\ttheirs-secret"},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         // The new password is given in a dialog of its own before OK is pressed; the question
         // about their password belongs to OK.
         OkInJoesWindow(
             f, hooks,
             [&](fUser_InfoStd& w) {
                 // The handler must be in place before the button below is clicked. It captures
                 // nothing, because the form it is handed is all it needs.
                 f.ui.modal(uiseam::text(QStringLiteral("fApp_PasswordVerify")), [](QWidget* form) {
                     auto& dialog = *static_cast<fApp_PasswordVerify*>(form);
                     // The password is typed twice, and both boxes must agree for the dialog to
                     // accept it.
                     dialog.txtPassword()[0]->setText(QStringLiteral("mine-secret"));
                     dialog.txtPassword()[1]->setText(QStringLiteral("mine-secret"));
                     dialog.cmdOk()->click();
                 });
                 w.info()->cmdChangePassword()->click();
             },
             [](fUser_InfoStd& w) { EXPECT_FALSE(w.isVisible()); });
     },
     "The mailbox joe@example.com was changed on the server since it was read: its Password is now another "
     "one.\r\n\r\nDo you want to overwrite it with your change?  No leaves it as it is on the server and "
     "shows it here.",
     Answer::Yes,
     "StaleEntry.mailbox-password-overwritten",
     {"USERLIST", "USERPASSWD"},
     {"USERVARSSET"},
     [](StaleActFixture& f) { EXPECT_EQ(Account(f, "joe").password, "mine-secret"); }},
    {"mailing list's administrator changed, changed in its window too",
     {"USERVARSSET\texample.com\tstaff\t\"ListSender\"\t\"boss@example.com\""},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         // The list's administrator is stored as the variable ListSender, so their change is a
         // plain USERVARSSET on the account staff. The window is driven directly, as
         // OkInJoesWindow serves only the mailbox window.
         OnStaff(f, [&](fUser_InfoML& window) {
             hooks.changeMeanwhile();
             window.txtMLAdmin()->setText(QStringLiteral("me@example.com"));
             hooks.expectBox();
             window.cmdOk()->click();
             StaleActFixture::Settle();
             EXPECT_TRUE(window.isVisible());
             // The address typed here is dropped for theirs, and the window stays open until
             // Cancel.
             EXPECT_EQ(window.txtMLAdmin()->text(), "boss@example.com");
             window.cmdCancel()->click();
         });
     },
     "The mailing list staff@example.com was changed on the server since it was read: its Mailing List "
     "Administrator is now \"boss@example.com\".\r\n\r\nDo you want to overwrite it with your change?  No "
     "leaves it as it is on the server and shows it here.",
     Answer::No,
     "StaleEntry.list-settings-question",
     {"USERVARS"},
     {"USERVARSSET"},
     [](StaleActFixture& f) { EXPECT_EQ(Variable(f, "staff", "ListSender"), "boss@example.com"); }},
    {"custom domain added under the name typed for a new one",
     {},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         // The row has no command lines: the other administrator's domain is put into the server's
         // state inside the handler, once the window is up and the name is typed.
         f.ShowView("CUSTOMDOMAINS");
         f.ui.modal(uiseam::text(QStringLiteral("fCustDomain_Info")), [&](QWidget* w) {
             auto& window = *static_cast<fCustDomain_Info*>(w);
             window.txtCustDomain()->setText(QStringLiteral("shop.example"));
             window.actions()->setLines({QStringLiteral("\"redirect\"\t\"joe@example.com\"")});
             // Another administrator adds it, with an action of their own.
             f.server.withState([](twtest::ServerState& s) {
                 s.objects.customDomains.append({QStringLiteral("shop.example"), kTheirActions});
             });
             hooks.changeMeanwhile();
             hooks.expectBox();
             // A new domain whose name is taken is refused with a plain message and not a
             // question, so overwriting is not offered. CUSTDOMLIST must be asked for before
             // anything is set.
             window.cmdOk()->click();
             StaleActFixture::Settle();
             EXPECT_TRUE(window.isVisible());
             window.cmdCancel()->click();
         });
         // This opens the window and therefore comes after the handler that drives it.
         f.window->NewCustomDomain();
     },
     "The custom domain already exists on the server.",
     Answer::OK,
     "StaleEntry.custom-domain-taken",
     {"CUSTDOMLIST"},
     {"CUSTDOMSET"},
     [](StaleActFixture& f) {
         // Their text must be unchanged to the last line end, since even a rewrite with the same
         // meaning would count as an overwrite.
         EXPECT_EQ(f.State<QByteArray>([](twtest::ServerState& s) {
             return s.objects.customDomain(QStringLiteral("shop.example"))->mailProc;
         }),
                   kTheirActions);
     }},
    {"custom mailbox added under the name typed for a new one",
     {},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         // The new mailbox window takes its domain from the one explored here, so example.com has
         // to be open in the mailbox view first.
         f.OpenMailboxes();
         f.ui.modal(uiseam::text(QStringLiteral("fUser_Custom")), [&](QWidget* w) {
             auto& window = *static_cast<fUser_Custom*>(w);
             EXPECT_EQ(window.cmbDomain()->currentText(), "example.com");
             window.txtMailbox()->setText(QStringLiteral("orders"));
             window.actions()->setLines({QStringLiteral("\"redirect\"\t\"joe@example.com\"")});
             // A custom mailbox exists as a file named after it in its domain's folder: orders in
             // example.com is orders.tab. Writing that file is all it takes to play the other
             // administrator.
             WriteOnServer(f, QStringLiteral("\\cmdaliases\\example.com\\orders.tab"), kTheirActions);
             hooks.changeMeanwhile();
             hooks.expectBox();
             // The name is found taken through FILELIST, a listing of files, and no CFGFILESET may
             // follow. The window stays open with what was typed.
             window.cmdOk()->click();
             StaleActFixture::Settle();
             EXPECT_TRUE(window.isVisible());
             window.cmdCancel()->click();
         });
         f.window->NewCustomMailbox();
     },
     "The custom mailbox already exists on the server.",
     Answer::OK,
     "StaleEntry.custom-mailbox-taken",
     {"FILELIST"},
     {"CFGFILESET"},
     [](StaleActFixture& f) {
         // The file must still hold their redirect to ann and not the one to joe typed in the
         // window.
         EXPECT_EQ(FileOnServer(f, QStringLiteral("\\cmdaliases\\example.com\\orders.tab")), kTheirActions);
     }},
    {"custom domain's actions changed, changed in its window too",
     {},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         // Unlike the new domain above, this one exists in the sample and its actions are read as
         // the window opens, so the overwrite question applies in place of the refusal.
         f.ShowView("CUSTOMDOMAINS");
         f.OnRowsWindow<fCustDomain_Info>(
             QStringLiteral("fCustDomain_List"), QStringLiteral("lists.example.com"),
             [&](fCustDomain_Info& window) {
                 // Their change goes in through a callback because it must come after the window
                 // has read the old actions. Custom domains are kept as objects in the server's
                 // state, so it sets mailProc and not a file.
                 MineOverTheirs(hooks, *window.actions(), *window.cmdOk(), [&] {
                     f.server.withState([](twtest::ServerState& s) {
                         s.objects.customDomain(QStringLiteral("lists.example.com"))->mailProc =
                             kTheirActions;
                     });
                 });
                 // No must not close the window, since my action is still in it and has not been
                 // saved.
                 EXPECT_TRUE(window.isVisible());
                 window.cmdCancel()->click();
             });
     },
     CHANGED_FILE_BOX("The custom domain lists.example.com"),
     Answer::No,
     "StaleEntry.custom-domain-changed",
     {"CUSTDOMGET"},
     {"CUSTDOMSET"},
     [](StaleActFixture& f) {
         EXPECT_EQ(f.State<QByteArray>([](twtest::ServerState& s) {
             return s.objects.customDomain(QStringLiteral("lists.example.com"))->mailProc;
         }),
                   kTheirActions);
     }},
    {"custom mailbox's actions changed, changed in its window too",
     {},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         // The file is written before the mailbox view is opened, so that helpdesk has a row to
         // select. Its first content differs from both theirs and mine, and gives the window the
         // non-empty list that MineOverTheirs asks for.
         WriteOnServer(f, kHelpdeskFile, "\"redirect\"\t\"staff@example.com\"\r\n");
         f.OpenMailboxes();
         f.OnRowsWindow<fUser_Custom>(
             QStringLiteral("fUser_List"), QStringLiteral("helpdesk"), [&](fUser_Custom& window) {
                 // The same file is written a second time, now as the other administrator. OK must
                 // read it again through CFGFILEGET and find that it is no longer the text the
                 // window opened with.
                 MineOverTheirs(hooks, *window.actions(), *window.cmdOk(),
                                [&] { WriteOnServer(f, kHelpdeskFile, kTheirActions); });
                 EXPECT_TRUE(window.isVisible());
                 window.cmdCancel()->click();
             });
     },
     CHANGED_FILE_BOX("The custom mailbox helpdesk@example.com"),
     Answer::No,
     "StaleEntry.custom-mailbox-changed",
     {"CFGFILEGET"},
     {"CFGFILESET"},
     [](StaleActFixture& f) { EXPECT_EQ(FileOnServer(f, kHelpdeskFile), kTheirActions); }},
    {"mailing list's custom actions changed, changed in its additional settings too",
     {},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         // Staff's actions must exist before the additional settings open, or the list would start
         // empty and fail the first check in MineOverTheirs.
         WriteOnServer(f, kStaffActionsFile, "\"redirect\"\t\"staff@example.com\"\r\n");
         OnStaff(f, [&](fUser_InfoML& window) {
             f.ui.modal(uiseam::text(QStringLiteral("fUser_InfoMLAdv")), [&](QWidget* w) {
                 auto& advanced = *static_cast<fUser_InfoMLAdv*>(w);
                 // The actions sit two levels down, in a tab of the additional settings window,
                 // and it is that window's OK which saves them, not the list window's.
                 MineOverTheirs(hooks, *advanced.actions()->actions(), *advanced.cmdOk(),
                                [&] { WriteOnServer(f, kStaffActionsFile, kTheirActions); });
                 EXPECT_TRUE(advanced.isVisible());
                 advanced.cmdCancel()->click();
             });
             // The handler above runs within this click. Afterwards the list window is cancelled,
             // so it writes nothing of its own.
             window.cmdViewMore()->click();
             StaleActFixture::Settle();
             window.cmdCancel()->click();
         });
     },
     CHANGED_FILE_BOX("The file mailproc.tab of staff@example.com"),
     Answer::No,
     "StaleEntry.list-actions-changed",
     {"CFGFILEGET"},
     {"CFGFILESET"},
     [](StaleActFixture& f) { EXPECT_EQ(FileOnServer(f, kStaffActionsFile), kTheirActions); }},
    {"access security changed by another console, a filter removed here",
     {},
     [](StaleActFixture& f, const StaleHooks& hooks) {
         // The file goes to the server before LoadSecurity reads it, so the console starts from a
         // copy with one filter. That copy is what the later OK compares with the server.
         WriteOnServer(f, kSecurityFile, SecurityFile("DOMAIN=4seasons.test\r\n"));
         modStartup::AccessSecurity->LoadSecurity();
         f.window->RunMenuKey(QStringLiteral("mnuFile_Options"));
         StaleActFixture::Settle();
         // The preferences are fetched by name after the menu command and driven in line, without
         // a modal handler. They must be open before the password dialog is, as its button is on
         // their security tab.
         auto* options = static_cast<fApp_Options*>(f.Form(QStringLiteral("fApp_Options")));
         ASSERT_NE(options, nullptr);
         options->TabSelect(QStringLiteral("tabSecurity"));
         // Unlocking asks for the password that SecurityFile has put into the lock line, and the
         // filter can be removed only after that.
         f.ui.modal(uiseam::text(QStringLiteral("fSecurity_Password")), [](QWidget* w) {
             auto& login = *static_cast<fSecurity_Password*>(w);
             login.txtPassword()->setText(QStringLiteral("sesame"));
             login.cmdOk()->click();
         });
         options->cmdSecUnLock()->click();
         // The password box has gone; the preferences are the window worked in again.
         StaleActFixture::Settle();
         // The list's key has a colon where the file has an equals sign: the line
         // DOMAIN=4seasons.test becomes the row DOMAIN:4seasons.test.
         options->lvFilters()->item(QStringLiteral("DOMAIN:4seasons.test"))->setSelected(true);
         options->cmdSecDel()->click();
         // Another console hides a further domain meanwhile.
         WriteOnServer(f, kSecurityFile, SecurityFile("DOMAIN=4seasons.test\r\nDOMAIN=mail.example.org\r\n"));
         // By now three versions exist: one filter in the copy that was loaded, none in the
         // preferences, and two on the server. Writing mine would also drop mail.example.org,
         // which this administrator has never seen.
         hooks.changeMeanwhile();
         hooks.expectBox();
         options->cmdOkay()->click();
         StaleActFixture::Settle();
         // Nothing written: the preferences stay with the administrator's change, for OK or Cancel.
         ASSERT_TRUE(platform::ui::isFormLoaded(options));
         // The filter removed here is still missing from the list, so No kept the edit and did not
         // load the server's file over it.
         EXPECT_EQ(options->lvFilters()->item(QStringLiteral("DOMAIN:4seasons.test")), nullptr);
         // Cancel drops the edit, which leaves the server's file as the only thing for the row's
         // last check to look at.
         options->cmdCancel()->click();
         StaleActFixture::Settle();
     },
     "The access security file trnwkv_security.tab was changed on the server since it was opened.\r\n\r\n"
     "Do you want to overwrite it with your changes?  No leaves it as it is on the server and keeps your "
     "changes here.",
     Answer::No,
     "StaleEntry.security-file-question",
     {"CFGFILEGET"},
     {"CFGFILESET"},
     [](StaleActFixture& f) {
         // The whole file is compared, so this covers the lock line and both filters: the one
         // removed here must still be there, and so must the one added meanwhile.
         EXPECT_EQ(FileOnServer(f, kSecurityFile),
                   SecurityFile("DOMAIN=4seasons.test\r\nDOMAIN=mail.example.org\r\n"));
     }},
};

} // namespace

// Each row becomes a test of its own under the prefix Records, named by StaleActName, so a new row
// runs without further wiring. The test framework needs those names to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Records, StaleActs, testing::ValuesIn(kRecordActs), StaleActName);
