/*
 * Works the POP3 link dialog in its three editions against a test server, checking the commands
 * sent and the links stored afterwards. open() builds the edition's form by name, runs a callback
 * on its widgets while it is modal and returns whether the link was saved. Saving sends an add
 * followed by a separate command for the enabled state; an update first lists the links and
 * deletes the old one, so the failure tests check that the old link is restored or can be added
 * again. Refusals and message boxes must be queued before the click that uses them.
 */
#include "console/mailboxes/fUser_Pop3Lnk.h"
#include "MailboxDialogFixture.h"
#include "Screenshot.h"
#include "console/foundation/ServerConnection.h"
#include "console/mailboxes/MailboxDialogForms.h"
#include "platform/ui/FormFactory.h"
#include "platform/widgets/ctxUpDown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>

using Edition = Pop3Options::Edition;
using twtest::FakePop3Link;
using twtest::Known;
using twtest::ServerState;
using uiseam::Icon;
using uiseam::text;

namespace {

// Tests start without a link of their own; those that edit one call storeOldLink() first. Loops
// over several cases clear the server's links and the journal in each pass, so that an earlier add
// can neither collide with the next nor show up in its commands.
class Pop3LinkDialog : public MailboxDialogFixture {
protected:
    void SetUp() override {
        MailboxDialogFixture::SetUp();
        // createForm() finds the editions by form name, so they have to be registered before a
        // test calls open().
        MailboxDialogForms::Register();
    }

    // A fresh dialog of the edition from the form factory, on the mailbox joe of a.com.
    bool open(Edition edition, const QString& key, std::function<void(fUser_Pop3Lnk&)> drive) {
        // The cast gives null when the factory returns no form or one of another type.
        dialog = dynamic_cast<fUser_Pop3Lnk*>(platform::ui::createForm(fUser_Pop3Lnk::FormName(edition)));
        // A fatal ASSERT needs a function returning void, so the failure is recorded here and the
        // next line leaves by hand.
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return false;
        ui.modal(text(fUser_Pop3Lnk::FormName(edition)),
                 [drive](QWidget* f) { drive(*static_cast<fUser_Pop3Lnk*>(f)); });
        const bool saved = dialog->UpdatePop3Link(key, QStringLiteral("joe"), QStringLiteral("a.com"));
        EXPECT_TRUE(ui.done());
        // Unloaded so that the next open() of a loop starts from a new form. The QPointer reads
        // null if the form has already been destroyed.
        if (dialog) platform::ui::unload(dialog);
        return saved;
    }

    // Sets the texts directly, without key events. The port test therefore passes an empty port
    // here and types its value itself.
    static void fill(fUser_Pop3Lnk& w, const QString& host, const QString& port, const QString& user,
                     const QString& password, const QString& confirmation) {
        w.txtDomain()->setText(host);
        w.txtPort()->setText(port);
        w.txtUserName()->setText(user);
        w.txtPassword()->setText(password);
        w.txtPassword2()->setText(confirmation);
    }

    // Returns a copy of the server's links, independent of what the client has listed.
    QList<FakePop3Link> links() {
        return State([](ServerState& s) { return s.accounts.pop3Links; });
    }

    // joe's link to pop.old.com:995 as user u, switched off, and the mailbox's links listed.
    void storeOldLink() {
        // The options string carries authentication, connection security, leaving messages and the
        // outbound address. The enabled state is a separate field, just as it has a separate
        // command.
        server.withState([](ServerState& s) {
            s.accounts.pop3Links.append({QStringLiteral("a.com"), QStringLiteral("joe"),
                                         QStringLiteral("pop.old.com:995"), QStringLiteral("u"),
                                         QStringLiteral("old"),
                                         QStringLiteral("CLR,POPS,Leave,OutBind=10.0.0.1"), false});
        });
        // The dialog looks the link up by key in what the client has listed, so the listing must
        // follow the change on the server. ASSERT leaves only this helper, which is why callers
        // wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(ServerConnection::Current().Operations()->PopLinkList(QStringLiteral("a.com"),
                                                                        QStringLiteral("joe")),
                  ServerResult::Done);
        server.clearJournal();
    }

    // Built from the stored link as user@server in braces, with the port included because it is
    // not 110.
    static inline const QString oldKey = QStringLiteral("{u@pop.old.com:995}");
    QPointer<fUser_Pop3Lnk> dialog;
};

} // namespace

TEST_F(Pop3LinkDialog, AddSendsTheLinkAndThenItsState) {
    EXPECT_TRUE(open(Edition::Edition125, QString(), [](fUser_Pop3Lnk& w) {
        EXPECT_EQ(w.windowTitle(), "Add POP3 Link");
        EXPECT_EQ(w.cmdUpdate()->text(), "&Add");
        EXPECT_EQ(w.txtPort()->text(), "110");
        EXPECT_TRUE(w.chkEnabled()->isChecked());
        EXPECT_FALSE(w.chkLeaveMessages()->isChecked());
        EXPECT_EQ(w.cmbAuthentication()->currentText(), "Autodetect");
        EXPECT_EQ(w.cmbConnectionSec()->currentText(), "Autodetect Transport Layer Security");
        // Not unlocked: the password is masked and typed twice.
        EXPECT_TRUE(w.txtPassword2()->isEnabled());
        EXPECT_EQ(w.txtPassword()->echoMode(), QLineEdit::Password);
        // The password has blanks around it and the confirmation has none. They still match, and
        // "pw" is sent, because both are trimmed first.
        fill(w, QStringLiteral("pop.x.com"), QStringLiteral("995"), QStringLiteral("user"),
             QStringLiteral(" pw "), QStringLiteral("pw"));
        twtest::saveScreenshot(&w, QStringLiteral("fUser_Pop3Lnk125"));
        w.cmdUpdate()->click();
    }));
    // Both lists on Autodetect are written as APOP,STLS. The add carries no enabled state, so the
    // second command sends it, naming the link by server and user.
    EXPECT_EQ(sent(), (QList<QByteArray>{"POPLNKADD\ta.com\tjoe\tpop.x.com:995\tuser\tpw\tAPOP,STLS",
                                         "POPLNKENABLE\t1\ta.com\tjoe\tpop.x.com:995\tuser"}));
    ASSERT_EQ(links().size(), 1);
    EXPECT_TRUE(links()[0].enabled);
}

TEST_F(Pop3LinkDialog, UpdateReplacesTheLinkUnderItsKey) {
    ASSERT_NO_FATAL_FAILURE(storeOldLink());
    EXPECT_TRUE(open(Edition::Edition125, oldKey, [](fUser_Pop3Lnk& w) {
        EXPECT_EQ(w.windowTitle(), "POP3 External Link");
        EXPECT_EQ(w.cmdUpdate()->text(), "&Update");
        // Host, user and port make up the key of the link, so they are locked while it is edited.
        EXPECT_FALSE(w.txtDomain()->isEnabled());
        EXPECT_FALSE(w.txtUserName()->isEnabled());
        EXPECT_FALSE(w.txtPort()->isEnabled());
        EXPECT_EQ(w.txtDomain()->text(), "pop.old.com");
        EXPECT_EQ(w.txtPort()->text(), "995");
        EXPECT_EQ(w.txtUserName()->text(), "u");
        // The confirmation is filled in along with the password, so an update that leaves the
        // password alone passes the comparison.
        EXPECT_EQ(w.txtPassword2()->text(), "old");
        EXPECT_FALSE(w.chkEnabled()->isChecked());
        // CLR, POPS, Leave and OutBind from the stored string each land in their own control. The
        // add below writes the same string back, so nothing is lost in an update that touches only
        // password and state.
        EXPECT_EQ(w.cmbAuthentication()->currentIndex(), 2);
        EXPECT_EQ(w.cmbConnectionSec()->currentIndex(), 2);
        EXPECT_TRUE(w.chkLeaveMessages()->isChecked());
        EXPECT_EQ(w.txtOutbind()->text(), "10.0.0.1");
        // The spin button does nothing to a locked port.
        emit w.updPort()->Change(1);
        EXPECT_EQ(w.txtPort()->text(), "995");
        w.txtPassword()->setText(QStringLiteral("new"));
        w.txtPassword2()->setText(QStringLiteral("new"));
        w.chkEnabled()->setChecked(true);
        w.cmdUpdate()->click();
    }));
    // The links read again first: the update goes only over the link the dialog showed.
    EXPECT_EQ(sent(), (QList<QByteArray>{
                          "POPLNKLIST\ta.com\tjoe", "POPLNKDEL\ta.com\tjoe\tpop.old.com:995\tu",
                          "POPLNKADD\ta.com\tjoe\tpop.old.com:995\tu\tnew\tCLR,POPS,Leave,OutBind=10.0.0.1",
                          "POPLNKENABLE\t1\ta.com\tjoe\tpop.old.com:995\tu"}));
    // One link remains, with the new password: the old one was replaced, not joined by a second.
    ASSERT_EQ(links().size(), 1);
    EXPECT_EQ(links()[0].externalPassword, "new");
    EXPECT_TRUE(links()[0].enabled);
}

TEST_F(Pop3LinkDialog, AFailedUpdatePutsTheOldLinkBackAsItWas) {
    ASSERT_NO_FATAL_FAILURE(storeOldLink());
    // Refuses only the add of the changed link, after the old one has been deleted. The add that
    // restores the old link goes through.
    refuseNext("POPLNKADD", Known::Pop3DomainNotHandled);
    EXPECT_FALSE(open(Edition::Edition125, oldKey, [&](fUser_Pop3Lnk& w) {
        w.txtPassword()->setText(QStringLiteral("new"));
        w.txtPassword2()->setText(QStringLiteral("new"));
        // Index 0 writes STLS where the stored link has POPS. With the new password this tells the
        // refused add from the restoring one in the journal.
        w.cmbConnectionSec()->setCurrentIndex(0);
        ui.message(text("The domain does not exist on the server.")).icon(Icon::Exclamation);
        w.cmdUpdate()->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.cmdUpdate()->text(), "&Update");
        w.cmdCancel()->click();
    }));
    // Restoring takes two commands as well: the old link with its old password and options, then
    // its state. The 0 is sent explicitly, since the add does not say that the link was switched
    // off.
    EXPECT_EQ(sent(), (QList<QByteArray>{
                          "POPLNKLIST\ta.com\tjoe", "POPLNKDEL\ta.com\tjoe\tpop.old.com:995\tu",
                          "POPLNKADD\ta.com\tjoe\tpop.old.com:995\tu\tnew\tCLR,STLS,Leave,OutBind=10.0.0.1",
                          "POPLNKADD\ta.com\tjoe\tpop.old.com:995\tu\told\tCLR,POPS,Leave,OutBind=10.0.0.1",
                          "POPLNKENABLE\t0\ta.com\tjoe\tpop.old.com:995\tu"}));
    ASSERT_EQ(links().size(), 1);
    EXPECT_EQ(links()[0].externalPassword, "old");
    EXPECT_EQ(links()[0].authType, "CLR,POPS,Leave,OutBind=10.0.0.1");
    EXPECT_FALSE(links()[0].enabled);
}

TEST_F(Pop3LinkDialog, WhenTheOldLinkCannotBePutBackARetryAddsWithoutDeleting) {
    ASSERT_NO_FATAL_FAILURE(storeOldLink());
    // One refusal for the changed link and one for the attempt to restore the old one, which
    // leaves the server without the link.
    refuseNext("POPLNKADD", Known::Pop3DomainNotHandled);
    refuseNext("POPLNKADD", Known::Pop3DomainNotHandled);
    EXPECT_TRUE(open(Edition::Edition125, oldKey, [&](fUser_Pop3Lnk& w) {
        ui.message(text("The domain does not exist on the server."));
        ui.message(text("The domain does not exist on the server."));
        w.cmdUpdate()->click();
        // There is nothing left to delete, so the dialog turns to adding and the second click
        // sends no list or delete command.
        EXPECT_EQ(w.cmdUpdate()->text(), "&Add");
        server.clearJournal();
        w.cmdUpdate()->click();
    }));
    // The form was never changed, so the retry sends the stored values, including the switched-off
    // state.
    EXPECT_EQ(sent(), (QList<QByteArray>{
                          "POPLNKADD\ta.com\tjoe\tpop.old.com:995\tu\told\tCLR,POPS,Leave,OutBind=10.0.0.1",
                          "POPLNKENABLE\t0\ta.com\tjoe\tpop.old.com:995\tu"}));
}

TEST_F(Pop3LinkDialog, ThePortTypedIsCorrectedBeforeTheLinkIsBuilt) {
    // The port is held within 1 to 65535: empty and 0 become 1, 99999 becomes 65535. "0110" is
    // read as 110, the default port, which is left out of the server text.
    const std::pair<const char*, const char*> cases[] = {
        {"", "pop.x.com:1"}, {"0", "pop.x.com:1"}, {"99999", "pop.x.com:65535"}, {"0110", "pop.x.com"}};
    for (const auto& [typed, serverText] : cases) {
        SCOPED_TRACE(typed);
        server.withState([](ServerState& s) { s.accounts.pop3Links.clear(); });
        server.clearJournal();
        EXPECT_TRUE(open(Edition::Edition125, QString(), [&](fUser_Pop3Lnk& w) {
            fill(w, QStringLiteral("pop.x.com"), QString(), QStringLiteral("user"), QStringLiteral("pw"),
                 QStringLiteral("pw"));
            w.txtPort()->setFocus();
            QTest::keyClicks(w.txtPort(), QString::fromLatin1(typed));
            // Return submits the form while the focus is still in the port box, so the correction
            // has to happen without a click elsewhere.
            QTest::keyClick(w.txtPort(), Qt::Key_Return);
        }));
        // Fatal, because the next lines index both commands.
        ASSERT_EQ(sent().size(), 2);
        EXPECT_EQ(sent()[0].split('\t').value(3), serverText);
        // The server stands one field later than in the add, because the state flag comes first.
        EXPECT_EQ(sent()[1].split('\t').value(4), serverText);
    }
}

TEST_F(Pop3LinkDialog, InputIsCheckedInOrderBeforeAnythingIsSent) {
    struct Case {
        const char* host;
        const char* user;
        const char* password;
        const char* confirmation;
        const char* outbind;
        const char* box;
    };
    // The first rows break several fields at once to fix the order: user name before domain,
    // domain before password and outbound address. Further on, a blank inside the password is
    // refused, the comparison respects case, and the outbound address may have neither a part
    // above 255 nor a leading zero.
    const Case cases[] = {
        {"", "", "pw", "pw", "", "The username is invalid."},
        {"", "user", "", "", "bad", "The domain is invalid."},
        {"pop.x.com", "user", "", "", "", "The password is invalid."},
        {"pop.x.com", "user", "p w", "p w", "", "The password is invalid."},
        {"pop.x.com", "user", "pw", "PW", "", "Passwords do not match."},
        {"pop.x.com", "user", "pw", "pw", "10.0.0.256", "Invalid Outbind IP address"},
        {"pop.x.com", "user", "pw", "pw", "010.0.0.1", "Invalid Outbind IP address"},
    };
    // One dialog serves all rows. Each row sets every field again, so no value carries over from
    // the row before.
    EXPECT_FALSE(open(Edition::Edition125, QString(), [&](fUser_Pop3Lnk& w) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.box);
            fill(w, QString::fromLatin1(c.host), QStringLiteral("110"), QString::fromLatin1(c.user),
                 QString::fromLatin1(c.password), QString::fromLatin1(c.confirmation));
            w.txtOutbind()->setText(QString::fromLatin1(c.outbind));
            ui.message(text(c.box)).icon(Icon::Exclamation);
            w.cmdUpdate()->click();
            EXPECT_TRUE(w.isVisible());
        }
        w.cmdCancel()->click();
    }));
    // Checked once after the loop, so it covers every refused row.
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(Pop3LinkDialog, PasswordsAreMaskedAndConfirmedInEveryMode) {
    for (const auto mode : {Security::NotConfigured, Security::Unlocked, Security::Locked}) {
        SCOPED_TRACE(int(mode));
        server.withState([](ServerState& s) { s.accounts.pop3Links.clear(); });
        server.clearJournal();
        // Replaced before the dialog is opened, so that the form is set up under the mode being
        // tested.
        modStartup::AccessSecurity = std::make_shared<SecurityInMode>(mode);
        EXPECT_TRUE(open(Edition::Edition125, QString(), [&](fUser_Pop3Lnk& w) {
            EXPECT_TRUE(w.txtPassword2()->isEnabled());
            EXPECT_EQ(w.txtPassword()->echoMode(), QLineEdit::Password);
            EXPECT_EQ(w.txtPassword2()->echoMode(), QLineEdit::Password);
            if (mode == Security::Unlocked)
                twtest::saveScreenshot(&w, QStringLiteral("fUser_Pop3Lnk.unlocked"));
            fill(w, QStringLiteral("pop.x.com"), QStringLiteral("110"), QStringLiteral("user"),
                 QStringLiteral("pw"), QStringLiteral("pW"));
            ui.message(text("Passwords do not match.")).icon(Icon::Exclamation);
            w.cmdUpdate()->click();
            EXPECT_TRUE(w.isVisible());
            w.txtPassword2()->setText(QStringLiteral("pw"));
            w.cmdUpdate()->click();
        }));
        EXPECT_EQ(sent().value(0), "POPLNKADD\ta.com\tjoe\tpop.x.com\tuser\tpw\tAPOP,STLS");
    }
}

TEST_F(Pop3LinkDialog, HostsAreLowerCasedOnlyByThePreferenceAndKeysAlways) {
    struct Case {
        bool lowerCase;
        const char* host;
        const char* port;
        const char* sentServer;
    };
    // Lower-casing is on only in the first row. The others keep the host as typed and append the
    // port, since 995 is not the default; the last does so for a numeric address.
    const Case cases[] = {{true, "POP.X.COM", "110", "pop.x.com"},
                          {false, "POP.X.COM", "995", "POP.X.COM:995"},
                          {false, "10.1.2.3", "995", "10.1.2.3:995"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentServer);
        modStartup::Preferences->setForceLowerCase(c.lowerCase);
        server.withState([](ServerState& s) { s.accounts.pop3Links.clear(); });
        server.clearJournal();
        // The state is sent under the link's key, which the add has just put into the list.
        EXPECT_TRUE(open(Edition::Edition125, QString(), [&](fUser_Pop3Lnk& w) {
            fill(w, QString::fromLatin1(c.host), QString::fromLatin1(c.port), QStringLiteral("User"),
                 QStringLiteral("pw"), QStringLiteral("pw"));
            w.cmdUpdate()->click();
        }));
        // Fields 3 and 4 are server and user. The user name keeps its capital in every row, even
        // with lower-casing on.
        EXPECT_EQ(sent().value(0).split('\t').mid(3, 2), (QList<QByteArray>{c.sentServer, "User"}));
        // The state command must name the link exactly as the add did, in the same spelling.
        EXPECT_EQ(sent().value(1), "POPLNKENABLE\t1\ta.com\tjoe\t" + QByteArray(c.sentServer) + "\tUser");
    }
}

TEST_F(Pop3LinkDialog, OlderEditionsWriteAndReadTheirOwnOptions) {
    struct Case {
        Edition edition;
        // Runs after fill() and before the update click, so a row changes only the options under
        // test; an empty function tests the defaults.
        std::function<void(fUser_Pop3Lnk&)> choose;
        const char* written;
    };
    const Case cases[] = {
        {Edition::Edition124, [](fUser_Pop3Lnk&) {}, "APOP,STLS"},
        {Edition::Edition124,
         [](fUser_Pop3Lnk& w) {
             // This edition offers three kinds of connection security. The unencrypted one writes
             // no word of its own, so only APOP and Leave remain.
             EXPECT_EQ(w.cmbConnectionSec()->count(), 3);
             w.cmbConnectionSec()->setCurrentText(QStringLiteral("Use unencrypted connection"));
             w.chkLeaveMessages()->setChecked(true);
         },
         "APOP,Leave"},
        {Edition::Oldest,
         [](fUser_Pop3Lnk& w) {
             // The oldest edition chooses the authentication with radio buttons and has no list
             // for it, so the accessor returns null. What it writes is the single word CLR or
             // APOP.
             EXPECT_TRUE(w.optCLR()->isChecked());
             EXPECT_EQ(w.cmbAuthentication(), nullptr);
             EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblUserName"))->text(), "&Username");
         },
         "CLR"},
        {Edition::Oldest, [](fUser_Pop3Lnk& w) { w.optAPOP()->setChecked(true); }, "APOP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        server.withState([](ServerState& s) { s.accounts.pop3Links.clear(); });
        server.clearJournal();
        EXPECT_TRUE(open(c.edition, QString(), [&](fUser_Pop3Lnk& w) {
            fill(w, QStringLiteral("pop.x.com"), QStringLiteral("110"), QStringLiteral("user"),
                 QStringLiteral("pw"), QStringLiteral("pw"));
            c.choose(w);
            w.cmdUpdate()->click();
        }));
        // Field 6 of the add command is the options string.
        EXPECT_EQ(sent().value(0).split('\t').value(6), c.written);
    }

    // Stored strings open on what each edition makes of them.
    server.withState([](ServerState& s) { s.accounts.pop3Links.clear(); });
    ASSERT_NO_FATAL_FAILURE(storeOldLink());
    // The stored link uses POPS, which this edition opens as an unencrypted connection. Cancelling
    // keeps that reading from being written back and leaves the link in place for the next open().
    open(Edition::Edition124, oldKey, [](fUser_Pop3Lnk& w) {
        EXPECT_EQ(w.cmbConnectionSec()->currentText(), "Use unencrypted connection");
        twtest::saveScreenshot(&w, QStringLiteral("fUser_Pop3Lnk124"));
        w.cmdCancel()->click();
    });
    // Of the same string this edition shows the CLR part as its radio button.
    open(Edition::Oldest, oldKey, [](fUser_Pop3Lnk& w) {
        EXPECT_TRUE(w.optCLR()->isChecked());
        twtest::saveScreenshot(&w, QStringLiteral("fUser_Pop3Lnk"));
        w.cmdCancel()->click();
    });
}

TEST_F(Pop3LinkDialog, ALostConnectionClosesTheDialogAsCancelled) {
    ASSERT_NO_FATAL_FAILURE(storeOldLink());
    // Lost after the links were listed, so the dialog still opens on the link and the loss shows
    // only at the update.
    ASSERT_NO_FATAL_FAILURE(loseConnection());
    EXPECT_FALSE(open(Edition::Edition125, oldKey, [&](fUser_Pop3Lnk& w) {
        // A single box is expected: the update ends at its first command, with no attempt to
        // restore a link that was never deleted.
        ui.message(text("The connection to the server has been lost."));
        w.cmdUpdate()->click();
    }));
    EXPECT_EQ(disconnects, 1);
    // The form is destroyed only when pending work runs, so the pointer is checked after this.
    settle();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(sent().isEmpty());
}
