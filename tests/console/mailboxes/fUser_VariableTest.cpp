/*
 * Works the dialogs for a mailbox's property and for its external alias, and checks both the
 * commands sent and what the server holds afterwards. SetUp() gives joe one variable and one alias
 * and has the console read them. The helpers variable() and external() then open a dialog, let the
 * test's function fill it in and press a button, and pass on whether something was changed. A test
 * that changes data reads the server's own state, so a command that was sent but had no effect
 * would be noticed.
 */
#include "console/mailboxes/fUser_Variable.h"
#include "MailboxDialogFixture.h"
#include "Screenshot.h"
#include "console/foundation/IExternalAliasEditor.h"
#include "console/foundation/IMailboxVariableEditor.h"
#include "console/foundation/ServerConnection.h"
#include "console/mailboxes/fUser_ExtAlias.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <functional>

using twtest::ServerState;
using uiseam::Icon;
using uiseam::text;

namespace {

// The property and external alias dialogs on the mailbox joe of a.com, whose variables and
// external alias have been read.
class MailboxEntryDialogs : public MailboxDialogFixture {
protected:
    void SetUp() override {
        MailboxDialogFixture::SetUp();
        server.withState([](ServerState& s) {
            s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("joe"))->variables = {
                {QStringLiteral("RealName"), QStringLiteral("Joe")}};
            s.accounts.externalAliases.append(
                {QStringLiteral("Joe@Outside.org"), QStringLiteral("joe@a.com")});
        });
        // The dialogs show what the console has read, so the variables and the alias must be
        // fetched after the server was given them.
        ASSERT_EQ(ops().UserVarsRefresh(QStringLiteral("a.com"), QStringLiteral("joe")), ServerResult::Done);
        ASSERT_EQ(ops().ExternalAliasList(QStringLiteral("a.com"), QStringLiteral("joe")),
                  ServerResult::Done);
        // Drops the commands of the setup, so that sent() holds only those of the dialog.
        server.clearJournal();
    }
    // Asks for the current connection at each call and keeps nothing, since a test may disconnect
    // and connect again.
    static ICommands& ops() { return *ServerConnection::Current().Operations(); }

    // An empty name opens the dialog to add a variable, any other to change the one of that name.
    bool variable(const QString& name, std::function<void(fUser_Variable&)> drive) {
        QPointer<fUser_Variable> w = new fUser_Variable;
        ui.modal(text("fUser_Variable"), [drive](QWidget* f) { drive(*static_cast<fUser_Variable*>(f)); });
        const bool result = w->UpdateVariable(QStringLiteral("joe"), QStringLiteral("a.com"), name);
        EXPECT_TRUE(ui.done());
        // A lost connection may already have destroyed the dialog. The QPointer is null then, and
        // only a dialog still there is unloaded.
        if (w) platform::ui::unload(w);
        return result;
    }
    bool external(std::function<void(fUser_ExtAlias&)> drive) {
        QPointer<fUser_ExtAlias> w = new fUser_ExtAlias;
        ui.modal(text("fUser_ExtAlias"), [drive](QWidget* f) { drive(*static_cast<fUser_ExtAlias*>(f)); });
        const bool result = w->SetExternal(QStringLiteral("a.com"), QStringLiteral("joe"));
        EXPECT_TRUE(ui.done());
        if (w) platform::ui::unload(w);
        return result;
    }

    QStringList externalAliases() {
        // Read from the server and not from the console's copy, which could be out of date.
        return State([](ServerState& s) {
            QStringList out;
            for (const auto& a : s.accounts.externalAliases)
                out << a.remote;
            return out;
        });
    }
};

} // namespace

TEST_F(MailboxEntryDialogs, PropertyAddSendsTheNewVariableWithItsTrimmedValue) {
    EXPECT_TRUE(variable(QString(), [](fUser_Variable& w) {
        EXPECT_EQ(w.windowTitle(), "Mailbox Property");
        EXPECT_EQ(w.cmdUpdate()->text(), "&Add");
        EXPECT_TRUE(w.txtVarName()->isEnabled());
        // Blanks around both texts: " Note " must be sent as Note and " x " as x.
        w.txtVarName()->setText(QStringLiteral(" Note "));
        w.txtVarValue()->setText(QStringLiteral(" x "));
        twtest::saveScreenshot(&w, IMailboxVariableEditor::WindowName);
        w.cmdUpdate()->click();
    }));
    // The variables read again first: one added meanwhile under the name would not be overwritten.
    EXPECT_EQ(sent(),
              (QList<QByteArray>{"USERVARS\ta.com\tjoe", "USERVARSSET\ta.com\tjoe\t\"Note\"\t\"x\""}));
    EXPECT_EQ(variables(), QStringList({"RealName=Joe", "Note=x"}));
}

TEST_F(MailboxEntryDialogs, PropertyNamesThatCannotBeStoredAreRefusedBeforeSending) {
    struct Case {
        const char* name;
        const char* box;
    };
    // A blank inside, a quote, which would end the quoted name in the command early, and nothing
    // left after trimming. The last differs from RealName only in case and so counts as taken.
    const Case cases[] = {
        {"two words", "Invalid Mailbox Property name."},
        {"say\"so", "Invalid Mailbox Property name."},
        {"   ", "Invalid Mailbox Property name."},
        {"realname", "Mailbox Property already exists."},
    };
    EXPECT_FALSE(variable(QString(), [&](fUser_Variable& w) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            w.txtVarName()->setText(QString::fromLatin1(c.name));
            // Queued inside the loop just before the click, as each name brings its own box while
            // the dialog stays open for the next.
            ui.message(text(c.box)).icon(Icon::Information);
            w.cmdUpdate()->click();
            EXPECT_TRUE(w.isVisible());
            // A field can have the focus only in the active window, so the check is waived where
            // the test's window is not active.
            EXPECT_TRUE(w.txtVarName()->hasFocus() || !w.isActiveWindow());
        }
        w.cmdCancel()->click();
    }));
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(MailboxEntryDialogs, PropertyUpdateSendsTheNewValueOfTheLockedName) {
    EXPECT_TRUE(variable(QStringLiteral("RealName"), [](fUser_Variable& w) {
        EXPECT_EQ(w.cmdUpdate()->text(), "&Update");
        // The name is fixed during an update; changing it would set a second variable and leave
        // the first.
        EXPECT_FALSE(w.txtVarName()->isEnabled());
        EXPECT_EQ(w.txtVarName()->text(), "RealName");
        EXPECT_EQ(w.txtVarValue()->text(), "Joe");
        w.txtVarValue()->clear(); // an empty value is sent too
        w.cmdUpdate()->click();
    }));
    // The variables are read first: one removed meanwhile would be set anew.
    EXPECT_EQ(sent(),
              (QList<QByteArray>{"USERVARS\ta.com\tjoe", "USERVARSSET\ta.com\tjoe\t\"RealName\"\t\"\""}));
}

TEST_F(MailboxEntryDialogs, ExternalAliasUnchangedButForCaseSendsNothing) {
    // The second spelling differs in case and has a blank at the end. Both count as unchanged, so
    // OK closes the dialog with false, as Cancel would.
    for (const char* typed : {"Joe@Outside.org", "JOE@outside.ORG "}) {
        SCOPED_TRACE(typed);
        EXPECT_FALSE(external([&](fUser_ExtAlias& w) {
            EXPECT_EQ(w.txtExtAlias()->text(), "Joe@Outside.org");
            // The cursor stands behind the last character: 3 + 1 + 7 + 4 = 15 for Joe, @, Outside
            // and .org.
            EXPECT_EQ(w.txtExtAlias()->cursorPosition(), 15);
            EXPECT_TRUE(w.cmdDelete()->isEnabled());
            w.txtExtAlias()->setText(QString::fromLatin1(typed));
            w.cmdOk()->click();
        }));
    }
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(externalAliases(), QStringList{"Joe@Outside.org"});
}

TEST_F(MailboxEntryDialogs, ExternalAliasChangeReplacesItAndDeleteRemovesIt) {
    EXPECT_TRUE(external([&](fUser_ExtAlias& w) {
        // An empty address is refused and does not count as a wish to delete; that has its own
        // button.
        w.txtExtAlias()->clear();
        ui.message(text("Invalid email address.")).icon(Icon::Exclamation);
        w.cmdOk()->click();
        EXPECT_TRUE(w.isVisible());
        w.txtExtAlias()->setText(QStringLiteral(" new@outside.org "));
        twtest::saveScreenshot(&w, IExternalAliasEditor::WindowName);
        w.cmdOk()->click();
    }));
    EXPECT_EQ(externalAliases(), QStringList{"new@outside.org"});

    server.clearJournal();
    // Delete acts at once: no question is queued here, and the dialog closes with true.
    EXPECT_TRUE(external([](fUser_ExtAlias& w) { w.cmdDelete()->click(); }));
    // Read again first, the mailbox and then its alias: the alias is deleted only while the
    // mailbox is there and the alias still its own.
    const QList<QByteArray> deleted = sent();
    // Stops the test before the two entries are read by index. The rest of the commands is left
    // open except that there is exactly one delete.
    ASSERT_GE(deleted.size(), 2);
    EXPECT_TRUE(deleted[0].startsWith("USERVARS\t"));
    EXPECT_TRUE(deleted[1].startsWith("EXALIASLIST\t"));
    EXPECT_EQ(std::count_if(deleted.begin(), deleted.end(),
                            [](const QByteArray& line) { return line.startsWith("EXALIASDEL\t"); }),
              1);
    EXPECT_TRUE(externalAliases().isEmpty());

    // With no alias there is nothing to delete.
    EXPECT_FALSE(external([](fUser_ExtAlias& w) {
        EXPECT_FALSE(w.cmdDelete()->isEnabled());
        w.cmdCancel()->click();
    }));
}

TEST_F(MailboxEntryDialogs, ALostConnectionClosesEitherDialogAsCancelled) {
    ASSERT_NO_FATAL_FAILURE(loseConnection());
    // The loss shows only when Update tries to reach the server. The dialog then closes itself, so
    // its function presses no Cancel.
    EXPECT_FALSE(variable(QStringLiteral("RealName"), [&](fUser_Variable& w) {
        w.txtVarValue()->setText(QStringLiteral("Joseph"));
        ui.message(text("The connection to the server has been lost."));
        w.cmdUpdate()->click();
        EXPECT_FALSE(w.isVisible());
    }));
    // Connected again, the account read, and the connection cut once more.
    ASSERT_NO_FATAL_FAILURE(Connect());
    // The new connection must learn of a.com and its mailboxes again before a dialog can be opened
    // on joe.
    ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
    ASSERT_EQ(ServerConnection::Current().Operations()->UserList(QStringLiteral("a.com")),
              ServerResult::Done);
    ASSERT_NO_FATAL_FAILURE(loseConnection());
    EXPECT_FALSE(external([&](fUser_ExtAlias& w) {
        w.txtExtAlias()->setText(QStringLiteral("other@outside.org"));
        ui.message(text("The connection to the server has been lost."));
        w.cmdOk()->click();
        EXPECT_FALSE(w.isVisible());
    }));
    EXPECT_EQ(disconnects, 2) << "one for each end of a connection";
    // Neither the new value nor the new alias got through to the server.
    EXPECT_TRUE(sent().isEmpty());
}
