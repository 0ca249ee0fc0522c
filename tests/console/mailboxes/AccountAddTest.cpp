// The add-mailbox and add-mailing-list dialogs against the fake server: the lines they send, in
// order, the checks that keep bad input from the server, and an Add that goes on where the last
// one stopped.
#include "MailboxFixture.h"
#include "Screenshot.h"
#include "console/foundation/INewObjectDialogs.h"

#include "console/foundation/ServerConnection.h"
#include "console/mailboxes/fUser_AddMl.h"
#include "console/mailboxes/fUser_AddStd.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <optional>

using namespace testing;
using platform::ui::Answer;

namespace {

// Runs the add-mailbox and add-mailing-list dialogs through their modal loops and compares what
// reaches the fake server with the expected lines. A test first queues a handler with ui.modal,
// and any message boxes it expects, and then calls AddUser or AddMailingList; that call blocks
// until the dialog closes, so the filling and clicking happen inside the handler. Sent() gives the
// lines since it was last called, so where a test calls it decides which Add the lines belong to.
class AccountAddTest : public MailboxFixture {
protected:
    void SetUp() override {
        // The base set-up goes first because the next step dereferences the domain a.com, which
        // must exist by then. Only its mailboxes are cleared; the domain itself stays.
        MailboxFixture::SetUp();
        // The accounts the tests create are not on the server yet.
        server.withState(
            [](twtest::ServerState& s) { s.accounts.domain(QStringLiteral("a.com"))->mailboxes.clear(); });
    }
    // The confirmation is the password unless the case gives another.
    static void Fill(AccountAddDialog* d, const QString& name, const QString& password,
                     const std::optional<QString>& confirmation = std::nullopt) {
        // setText replaces the old text and leaves the focus alone, so a test can fill the same
        // dialog twice or set the focus separately.
        d->txtUserName()->setText(name);
        d->txtPassword()->setText(password);
        d->txtPassword2()->setText(confirmation.value_or(password));
    }
    // A fresh add-mailing-list or add-mailbox dialog, and its opening member.
    static std::unique_ptr<AccountAddDialog> Make(bool list) {
        if (list) return std::make_unique<fUser_AddMl>();
        return std::make_unique<fUser_AddStd>();
    }
    // The casts are static, so list must be the same flag that was given to Make for this dialog.
    static bool Open(AccountAddDialog& d, bool list) {
        return list ? static_cast<fUser_AddMl&>(d).AddMailingList() : static_cast<fUser_AddStd&>(d).AddUser();
    }
    // Presses Add; a dialog that stays open is cancelled, so its modal loop always ends.
    static void Press(AccountAddDialog& d) {
        // click() returns after the Add handler has run, so the visibility tested next already
        // tells whether the Add closed the dialog.
        d.cmdAdd()->click();
        if (d.isVisible()) d.cmdCancel()->click();
    }
};

TEST_F(AccountAddTest, AMailboxIsCreatedThenItsSettingsAreWrittenInOrder) {
    fUser_AddStd dialog;
    dialog.setDomain(QStringLiteral("A.com"));
    ui.modal("fUser_AddStd", [&](QWidget*) {
        // The padding and capitals show the clean-up: " Joe " as a name goes out as joe and "
        // secret " as secret, while the real name is trimmed but keeps its capital.
        Fill(&dialog, QStringLiteral(" Joe "), QStringLiteral(" secret "));
        dialog.txtRealName()->setText(QStringLiteral(" Joe "));
        // One box is cleared and the other left alone, so PopEnable "1" and ReceiveEnable "0"
        // cannot be swapped unnoticed.
        dialog.chkReceiveMail()->setChecked(false);
        // The picture is taken before Press, which leaves the dialog closed.
        twtest::saveScreenshot(&dialog, IMailboxAdd::WindowName);
        Press(dialog);
    });
    EXPECT_TRUE(dialog.AddUser());
    // ElementsAre fixes both the order and the number of lines: the account is created, its
    // variables are read, and then each setting is written on its own line.
    EXPECT_THAT(Sent(), ElementsAre("USERADD\ta.com\tjoe\tsecret\tU", "USERVARS\ta.com\tjoe",
                                    "USERVARSSET\ta.com\tjoe\t\"RealName\"\t\"Joe\"",
                                    "USERVARSSET\ta.com\tjoe\t\"PopEnable\"\t\"1\"",
                                    "USERVARSSET\ta.com\tjoe\t\"ReceiveEnable\"\t\"0\""));
    EXPECT_EQ(dialog.Domain(), "a.com");
    EXPECT_EQ(dialog.Username(), "joe");
    // Looks in the server's own state as well, since a line that was sent does not prove that the
    // account was made.
    EXPECT_TRUE(State([](twtest::ServerState& s) { return s.accounts.mailbox("a.com", "joe") != nullptr; }));
}

TEST_F(AccountAddTest, NamesAreLowerCasedAndNumericNamesComeBackInKeyForm) {
    // A purely numeric name has two forms: for 123 Username() returns {123}, while the USERADD
    // line carries plain 123.
    const std::pair<const char*, const char*> rows[] = {{"MixedCase", "mixedcase"}, {"123", "{123}"}};
    for (const auto& [typed, key] : rows) {
        fUser_AddStd dialog;
        ui.modal("fUser_AddStd", [&](QWidget*) {
            Fill(&dialog, QString::fromLatin1(typed), QStringLiteral("pw"));
            Press(dialog);
        });
        ASSERT_TRUE(dialog.AddUser()) << typed;
        EXPECT_EQ(dialog.Username(), key);
        // Kept in a local because a second Sent() would no longer hold these lines; the check for
        // empty must come before front().
        const auto sent = Sent();
        ASSERT_FALSE(sent.empty());
        EXPECT_THAT(sent.front(), StartsWith("USERADD\ta.com\t" +
                                             QString::fromLatin1(typed).toLower().toStdString() + "\t"));
    }
}

TEST_F(AccountAddTest, AMailingListEnrolsItsAdministratorLast) {
    fUser_AddMl dialog;
    dialog.setDomain(QStringLiteral("a.com"));
    ui.modal("fUser_AddMl", [&](QWidget*) {
        Fill(&dialog, QStringLiteral("team"), QStringLiteral("pw"));
        dialog.txtMLAdmin()->setText(QStringLiteral("boss@x.com"));
        dialog.chkDisplayAuth()->setChecked(true);
        twtest::saveScreenshot(&dialog, IMailingListAdd::WindowName);
        Press(dialog);
    });
    EXPECT_TRUE(dialog.AddMailingList());
    const auto sent = Sent();
    // One add, one read, four settings and one enrolment make seven. This is an ASSERT because the
    // indexes up to 6 below rely on it.
    ASSERT_EQ(sent.size(), 7u);
    EXPECT_EQ(sent[0], "USERADD\ta.com\tteam\tpw\tM");
    EXPECT_EQ(sent[1], "USERVARS\ta.com\tteam");
    // Each entry is the tail of a line, starting after the quote that opens the variable's name.
    // ClosedML and UseReplyTo go out as "1" although the test touches neither box.
    const char* order[] = {"ListSender\"\t\"boss@x.com\"", "ClosedML\"\t\"1\"", "UseReplyTo\"\t\"1\"",
                           "DisableEmitAuthUser\"\t\"1\""};
    for (int i = 0; i < 4; ++i)
        EXPECT_THAT(sent[2 + i], AllOf(StartsWith("USERVARSSET\ta.com\tteam\t"), EndsWith(order[i])));
    EXPECT_EQ(sent[6], "MLUSERADD\ta.com\tteam\tboss@x.com\tRA");
    EXPECT_EQ(dialog.Username(), "team");

    // Without an administrator no sender is written and nobody is enrolled.
    fUser_AddMl second;
    ui.modal("fUser_AddMl", [&](QWidget*) {
        Fill(&second, QStringLiteral("news"), QStringLiteral("pw"));
        Press(second);
    });
    EXPECT_TRUE(second.AddMailingList());
    EXPECT_THAT(Sent(), AllOf(Each(Not(HasSubstr("ListSender"))), Each(Not(HasSubstr("MLUSERADD")))));
}

TEST_F(AccountAddTest, TabWalksTheVisibleControlsFromTopToBottom) {
    // cmbDomain stands last because the walk starts there: Tab from cmdCancel wraps round to it
    // and closes the ring.
    const struct {
        bool list;
        QStringList stops;
    } rows[] = {
        {false,
         {"txtUserName", "txtPassword", "txtPassword2", "txtRealName", "chkPOP3enabled", "chkReceiveMail",
          "cmdAdd", "cmdCancel", "cmbDomain"}},
        {true,
         {"txtUserName", "txtPassword", "txtPassword2", "txtRealName", "txtMLAdmin", "chkClosedML",
          "chkReplyTo", "chkDisplayAuth", "cmdAdd", "cmdCancel", "cmbDomain"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.list ? "list" : "mailbox");
        const std::unique_ptr<AccountAddDialog> dialog = Make(r.list);
        ui.modal(dialog->objectName().toStdString(), [&](QWidget*) {
            dialog->activateWindow();
            // Focus is only given in an active window; before that focusWidget() can be null and
            // the walk could not start.
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
            dialog->cmbDomain()->setFocus();
            QStringList stops;
            // One Tab for each expected stop, 9 for the mailbox and 11 for the list, so a full
            // round ends where it began.
            for (qsizetype i = 0; i < r.stops.size(); ++i) {
                QWidget* from = QApplication::focusWidget();
                if (!from) {
                    ADD_FAILURE() << "the focus left the dialog";
                    break;
                }
                QTest::keyClick(from, Qt::Key_Tab);
                QWidget* focus = QApplication::focusWidget();
                // A Tab that loses the focus adds no stop. The next round then reports it, or,
                // after the last Tab, the shorter list fails the comparison.
                if (!focus) continue;
                stops << focus->objectName();
                EXPECT_TRUE(focus->isVisible()) << focus->objectName().toStdString();
            }
            // Joined into one string, so a failure prints both orders whole.
            EXPECT_EQ(stops.join(QLatin1Char(' ')).toStdString(),
                      r.stops.join(QLatin1Char(' ')).toStdString());
            dialog->cmdCancel()->click();
        });
        EXPECT_FALSE(Open(*dialog, r.list));
    }
}

TEST_F(AccountAddTest, TheAdministratorTypedAfterTabFromTheDescriptionIsEnrolled) {
    fUser_AddMl dialog;
    ui.modal("fUser_AddMl", [&](QWidget*) {
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        Fill(&dialog, QStringLiteral("team"), QStringLiteral("pw"));
        // Only the starting point is set by hand. The address reaches the administrator box only
        // if a single Tab leads there from the description.
        dialog.txtRealName()->setFocus();
        // The keys go where the focus is, as a user's do.
        auto focus = [] {
            // Asked again before each step, because the Tab moves the focus to another control.
            QWidget* w = QApplication::focusWidget();
            if (!w) ADD_FAILURE() << "nothing has the focus";
            return w;
        };
        if (QWidget* w = focus()) QTest::keyClicks(w, QStringLiteral("Team list"));
        if (QWidget* w = focus()) QTest::keyClick(w, Qt::Key_Tab);
        if (QWidget* w = focus()) QTest::keyClicks(w, QStringLiteral("boss@x.com"));
        Press(dialog);
    });
    EXPECT_TRUE(dialog.AddMailingList());
    EXPECT_EQ(dialog.txtMLAdmin()->text(), "boss@x.com");
    EXPECT_THAT(Sent(), AllOf(Contains("USERVARSSET\ta.com\tteam\t\"RealName\"\t\"Team list\""),
                              Contains("USERVARSSET\ta.com\tteam\t\"ListSender\"\t\"boss@x.com\""),
                              Contains("MLUSERADD\ta.com\tteam\tboss@x.com\tRA")));
}

TEST_F(AccountAddTest, BadInputIsToldBeforeAnythingIsSent) {
    // An empty confirmation means "same as the password". The texts are compared exactly and
    // differ between the dialogs: the mailbox says "Invalid Password", the list "Invalid
    // Password." with a full stop. Two spaces count as blank, "p w" as invalid, and "pW" against
    // "pw" shows that case matters.
    const struct {
        bool list;
        qint32 mode;
        const char* name;
        const char* password;
        const char* confirmation;
        const char* admin;
        const char* message;
    } rows[] = {
        {false, 0, "", "pw", "", "", "Invalid Mailbox Name"},
        {false, 0, "a b", "pw", "", "", "Invalid Mailbox Name"},
        {false, 0, "-joe", "pw", "", "", "Invalid Mailbox Name"},
        {false, 0, "jo*", "pw", "", "", "Invalid Mailbox Name"},
        {false, 0, "joe", "p w", "", "", "Invalid Password"},
        {false, 0, "joe", "  ", "", "", "Blank passwords are not allowed."},
        {false, 1, "joe", "pw", "pW", "", "Passwords do not match."},
        {false, 2, "joe", "pw", "p", "", "Passwords do not match."},
        {true, 0, "my list", "pw", "", "", "Invalid Mailing List Name."},
        {true, 0, "list", "p w", "", "", "Invalid Password."},
        {true, 0, "list", "", "", "", "Blank passwords are not allowed."},
        {true, 1, "list", "pw", "x", "", "Passwords do not match."},
        {true, 0, "list", "pw", "", "boss", "'Administrator' must be in the form of an email address."},
        {true, 0, "list", "pw", "", "b*@x.com", "'Administrator' must be in the form of an email address."},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.message);
        // The mode is set before the dialog is made, so the dialog is built under it.
        security->setMode(r.mode);
        const std::unique_ptr<AccountAddDialog> dialog = Make(r.list);
        ui.modal(dialog->objectName().toStdString(), [&](QWidget*) {
            // Tests the first character: an empty string becomes nullopt, and Fill then repeats
            // the password.
            Fill(dialog.get(), QString::fromLatin1(r.name), QString::fromLatin1(r.password),
                 *r.confirmation ? std::optional(QString::fromLatin1(r.confirmation)) : std::nullopt);
            if (r.list)
                static_cast<fUser_AddMl*>(dialog.get())->txtMLAdmin()->setText(QString::fromLatin1(r.admin));
            // Clicked directly and not through Press, which would cancel the dialog before the
            // test could see that it stayed open.
            dialog->cmdAdd()->click();
            EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
            dialog->cmdCancel()->click();
        });
        // Queued before Open, because the box appears while that call is still running.
        ui.message(uiseam::text(QString::fromLatin1(r.message))).icon(platform::ui::Icon::Exclamation);
        EXPECT_FALSE(Open(*dialog, r.list));
        EXPECT_THAT(Sent(), IsEmpty());
        EXPECT_TRUE(ui.done());
    }

    // Whatever the access security's mode, both boxes are masked, so the confirmation is always
    // asked and compared.
    for (const auto mode : {Security::NotConfigured, Security::Unlocked, Security::Locked}) {
        SCOPED_TRACE(int(mode));
        security->setMode(mode);
        fUser_AddStd dialog;
        EXPECT_TRUE(dialog.txtPassword2()->isEnabled());
        EXPECT_TRUE(dialog.lblPassword2()->isEnabled());
        EXPECT_EQ(dialog.txtPassword()->echoMode(), QLineEdit::Password);
        EXPECT_EQ(dialog.txtPassword2()->echoMode(), QLineEdit::Password);
        ui.modal("fUser_AddStd", [&](QWidget*) {
            // The confirmation differs in every mode, so an Add that skipped the comparison in one
            // of them would send lines and fail below.
            Fill(&dialog, QStringLiteral("joe"), QStringLiteral("pw"), QStringLiteral("other"));
            dialog.cmdAdd()->click();
            EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
            dialog.cmdCancel()->click();
        });
        ui.message(uiseam::text(QStringLiteral("Passwords do not match.")))
            .icon(platform::ui::Icon::Exclamation);
        EXPECT_FALSE(dialog.AddUser());
        EXPECT_THAT(Sent(), IsEmpty());
        EXPECT_TRUE(ui.done());
    }
}

TEST_F(AccountAddTest, AnAddStoppedAfterTheAccountWasMadeGoesOnFromThereNextTime) {
    fUser_AddStd dialog;
    // The refusal is used up by the first USERVARSSET, the one for RealName; the second Add gets
    // normal replies.
    server.scriptReply("USERVARSSET", twtest::Reply::text("-00012 User not found\r\n"));
    ui.modal("fUser_AddStd", [&](QWidget*) {
        Fill(&dialog, QStringLiteral("joe"), QStringLiteral("pw"));
        dialog.txtRealName()->setText(QStringLiteral("Joe"));
        dialog.cmdAdd()->click();
        EXPECT_TRUE(dialog.isVisible());
        // Reading the lines here, between the two Adds, also leaves only the second Add's lines
        // for the check after the dialog closes.
        EXPECT_THAT(Sent(),
                    ElementsAre(StartsWith("USERADD"), StartsWith("USERVARS\t"), HasSubstr("RealName")));
        Press(dialog);
    });
    ui.message(_); // the facade's warning for the refusal
    EXPECT_TRUE(dialog.AddUser());
    // No USERADD this time, since joe already exists. The variables are read again and RealName is
    // repeated, because its first write was refused.
    EXPECT_THAT(Sent(), ElementsAre("USERVARS\ta.com\tjoe", HasSubstr("RealName"), HasSubstr("PopEnable"),
                                    HasSubstr("ReceiveEnable")));

    // The variables could not be read: the dialog's own warning after the facade's. Another
    // name is another account.
    fUser_AddStd other;
    server.scriptReply("USERVARS", twtest::Reply::text("-00012 User not found\r\n"));
    ui.modal("fUser_AddStd", [&](QWidget*) {
        Fill(&other, QStringLiteral("ann"), QStringLiteral("pw"));
        other.cmdAdd()->click();
        // ann was created before her variables were refused. With the name changed to bea, the
        // dialog must start over with a new USERADD instead of going on with ann.
        Fill(&other, QStringLiteral("bea"), QStringLiteral("pw"));
        Press(other);
    });
    ui.message(_);
    ui.message("Could not continue applying mailbox settings.");
    EXPECT_TRUE(other.AddUser());
    // One USERADD for ann and one for bea.
    EXPECT_THAT(Sent(), Contains(StartsWith("USERADD")).Times(2));
}

TEST_F(AccountAddTest, TheDomainPresetIsFoundWithoutRegardToCase) {
    server.withState([](twtest::ServerState& s) { s.accounts.addDomain(QStringLiteral("C.com")); });
    // Brings the new domain into the client's list; it has to run before the dialogs are made, as
    // they offer what that list holds.
    ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
    // The box shows the server's spelling, so c.com selects C.com. An unknown or empty preset
    // falls back to a.com.
    const std::pair<const char*, const char*> rows[] = {
        {"B.COM", "b.com"}, {"c.com", "C.com"}, {"zzz.com", "a.com"}, {"", "a.com"}};
    for (const auto& [preset, chosen] : rows) {
        fUser_AddStd dialog;
        dialog.setDomain(QString::fromLatin1(preset));
        EXPECT_EQ(dialog.cmbDomain()->currentText(), chosen) << preset;
        // Until an Add succeeds, Domain() gives the preset in lower case and not the box's choice:
        // for zzz.com it returns zzz.com while the box shows a.com.
        EXPECT_EQ(dialog.Domain(), QString::fromLatin1(preset).toLower());
    }

    // Locked, hidden domains are not offered; with none left Add cannot be pressed.
    security->Add(QStringLiteral("b.com"), 0);
    security->setMode(Security::Locked);
    fUser_AddMl some;
    // Of the three domains b.com is hidden, which leaves a.com and C.com.
    EXPECT_EQ(some.cmbDomain()->count(), 2);
    EXPECT_EQ(some.cmbDomain()->findText(QStringLiteral("b.com")), -1);
    EXPECT_TRUE(some.cmdAdd()->isEnabled());
    security->setMode(Security::NotConfigured);
    security->Add(QStringLiteral("a.com"), 0);
    security->Add(QStringLiteral("C.com"), 0);
    security->setMode(Security::Locked);
    // A new dialog is needed: the box is already filled, and the Add button set, when the dialog
    // is constructed.
    fUser_AddMl none;
    EXPECT_EQ(none.cmbDomain()->count(), 0);
    EXPECT_FALSE(none.cmdAdd()->isEnabled());
}

TEST_F(AccountAddTest, ALostConnectionClosesTheDialogAsCancelled) {
    fUser_AddStd dialog;
    // The connection closes at the read of the variables, when USERADD has already been answered.
    server.scriptReply("USERVARS", twtest::Reply::closeOnly());
    ui.modal("fUser_AddStd", [&](QWidget*) {
        Fill(&dialog, QStringLiteral("joe"), QStringLiteral("pw"));
        dialog.cmdAdd()->click();
        EXPECT_FALSE(dialog.isVisible());
        // Reached only if the check above failed; it ends the modal loop so that the test cannot
        // hang.
        if (dialog.isVisible()) dialog.cmdCancel()->click();
    });
    ui.message("The connection to the server has been lost.");
    EXPECT_FALSE(dialog.AddUser());
    EXPECT_THAT(Sent(), ElementsAre(StartsWith("USERADD"), StartsWith("USERVARS")));
    // The account line went out, yet the caller gets no name, just as after a cancel.
    EXPECT_TRUE(dialog.Username().isEmpty());
}

TEST_F(AccountAddTest, CancelAndTheCloseBoxLeaveWithoutAnAccount) {
    fUser_AddStd dialog;
    EXPECT_EQ(dialog.windowTitle(), "Add New Mailbox");
    EXPECT_EQ(dialog.cmbDomain()->currentText(), "a.com");
    ui.modal("fUser_AddStd", [&](QWidget*) { dialog.cmdCancel()->click(); });
    EXPECT_FALSE(dialog.AddUser());
    // The same dialog is opened a second time, so leaving by Cancel must not keep it from being
    // shown again.
    ui.modal("fUser_AddStd", [&](QWidget*) { dialog.close(); });
    EXPECT_FALSE(dialog.AddUser());
    // Checked once at the end, so it covers both ways of leaving.
    EXPECT_THAT(Sent(), IsEmpty());
}

} // namespace
