/*
 * Drives the POP3 connector wizard page by page against the fake server and checks the commands it
 * sends, the summary it shows and the input it refuses. Page 0 picks the kind and page 1 takes the
 * connection; a forwarder then goes through page 2, a redistributor through 3 and 5, an appender
 * through 4 and 5, and all end on the summary, page 6. A test hands run() a callback that clicks
 * through the modal wizard and must end by finishing or cancelling. Afterwards sent() is read
 * before listed(), because listed() asks the server itself. Preferences and the server's list are
 * shared between the cases of a test, so loops reset them.
 */
#include "console/mailboxes/fPop3Conn_Wizard.h"
#include "MailboxDialogFixture.h"
#include "Screenshot.h"
#include "console/foundation/ServerConnection.h"
#include "console/mailboxes/MailboxDialogForms.h"
#include "cvcomm121/IPopConnectors.h"
#include "cvcomm121/IPopLnk.h"
#include "cvcomm121/IZARivovi.h"
#include "platform/ui/FormFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>

using Edition = Pop3Options::Edition;
using Wizard = fPop3Conn_Wizard;
using twtest::Known;
using twtest::ServerState;
using uiseam::Icon;
using uiseam::text;

namespace {

const QString kSuccess = QStringLiteral("POP3 Connector added successfully.");

// What the server lists as a connector: its local domain, local user, server, user and state.
struct Listed {
    QString domain, user, server, externalUser;
    bool enabled;
    // Comparing all five members lets a test check a whole QList<Listed> at once, count and order
    // included.
    bool operator==(const Listed&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, so it has to
// stay in the same namespace as Listed.
void PrintTo(const Listed& l, std::ostream* os) {
    *os << (l.domain + u'|' + l.user + u'|' + l.server + u'|' + l.externalUser).toStdString()
        << (l.enabled ? " on" : " off");
}

// The static helpers do the clicking inside the modal show, while run(), finish() and listed()
// need the fixture for its scripted boxes and the server connection.
class Pop3ConnectorWizard : public MailboxDialogFixture {
protected:
    void SetUp() override {
        MailboxDialogFixture::SetUp();
        // The forms have to be registered before run() asks the factory for a wizard by name.
        MailboxDialogForms::Register();
        modStartup::Preferences->setForceLowerCase(true);
    }

    // A fresh wizard of the edition from the form factory, driven inside its modal show; the
    // result of GetConnector, called by name as the main window calls it.
    bool run(Edition edition, const std::function<void(Wizard&)>& drive) {
        // The form name depends on the edition, so the same steps can be run on different layouts
        // of the wizard. A name the factory does not know, or a form of another type, gives null
        // and ends the run as not added.
        wizard = dynamic_cast<Wizard*>(platform::ui::createForm(Wizard::FormName(edition)));
        EXPECT_NE(wizard, nullptr);
        if (!wizard) return false;
        // The callback is queued first because GetConnector shows the wizard modally and does not
        // come back until it closes.
        ui.modal(text(Wizard::FormName(edition)), [drive](QWidget* f) { drive(*static_cast<Wizard*>(f)); });
        bool added = false;
        // A direct connection calls the method at once on this thread, so the result is in added
        // when the call returns. A wrong name or signature makes invokeMethod return false and
        // fails here.
        EXPECT_TRUE(QMetaObject::invokeMethod(wizard, "GetConnector", Qt::DirectConnection,
                                              Q_RETURN_ARG(bool, added)));
        EXPECT_TRUE(ui.done());
        // The pointer is a QPointer and turns null if the wizard was destroyed during the run, as
        // may happen after a lost connection. Only a wizard that still exists is unloaded.
        if (wizard) platform::ui::unload(wizard);
        return added;
    }

    // The same button reads "&Finish" on page 6, so the same click there adds the connector.
    static void next(Wizard& w) { w.cmdNext()->click(); }

    // Page 1 filled in and left: server, port, user and the password twice.
    static void connection(Wizard& w, const QString& port = QStringLiteral("110"),
                           const std::function<void(Wizard&)>& options = {}) {
        w.txtPopServer()->setText(QStringLiteral("pop.y.com"));
        w.txtPort()->setText(port);
        w.txtUserName()->setText(QStringLiteral("u"));
        w.txtPassword()->setText(QStringLiteral("pw"));
        w.txtPassword2()->setText(QStringLiteral("pw"));
        // The extra choices come after the standard entries and before the page is left. They can
        // therefore overwrite an entry, such as a user name of "u1" in place of "u", as well as
        // set other boxes.
        if (options) options(w);
        next(w);
    }

    // Adds through the button, so each name goes through the wizard's own check. A refused one
    // would open a box that the caller must have scripted.
    static void addDomains(Wizard& w, const QStringList& domains) {
        for (const QString& d : domains) {
            w.txtDomain()->setText(d);
            w.cmdDomainAdd()->click();
        }
    }

    // From page 0 to the summary of a connector of each kind.
    static void toForwardSummary(Wizard& w, const QString& address,
                                 const QString& port = QStringLiteral("110")) {
        // No kind is chosen here, because a fresh wizard starts with Forward selected.
        next(w);
        connection(w, port);
        w.txtForward()->setText(address);
        next(w);
    }
    static void toRedistributeSummary(Wizard& w, const QString& target, const QStringList& domains,
                                      const QString& port = QStringLiteral("110"),
                                      const std::function<void(Wizard&)>& options = {}) {
        // The kind must be set before page 0 is left, since it decides which page follows the
        // connection page. From there the walk is 1, 3, 5 and 6.
        w.optAction(Wizard::Redistribute)->setChecked(true);
        next(w);
        connection(w, port, options);
        w.txtTargetDomain()->setText(target);
        next(w);
        addDomains(w, domains);
        next(w);
    }
    static void toAppendSummary(Wizard& w, const QString& appended, const QStringList& domains) {
        // The walk is 1, 4, 5 and 6. The appended text may be empty, but page 5 needs at least one
        // domain to let the wizard pass.
        w.optAction(Wizard::Append)->setChecked(true);
        next(w);
        connection(w);
        w.txtAppend()->setText(appended);
        next(w);
        addDomains(w, domains);
        next(w);
    }

    // Finish on the summary page, with the success message expected.
    void finish(Wizard& w) {
        // A walk stopped by a refused page is caught here, before a success box is scripted that
        // would not come.
        ASSERT_EQ(w.CurrentPage(), 6);
        ui.message(text(kSuccess)).icon(Icon::Information);
        next(w);
    }

    // The connectors as the server lists them now, through the facade.
    QList<Listed> listed() {
        // The listing is fetched anew, so the result shows the server's state and not what the
        // wizard left in the held collection.
        EXPECT_EQ(ServerConnection::Current().Operations()->PopConnList(), ServerResult::Done);
        QList<Listed> out;
        for (const auto& c : ServerConnection::Current().Server()->POP3Connectors()->NewEnum())
            out.append(
                {c->Domain(), c->UserName(), c->ExternalDomain(), c->ExternalUserName(), c->Enabled()});
        return out;
    }

    // Cases add connectors with the same names, and the server refuses one it already has.
    // Emptying the list prevents that, and clearing the journal leaves sent() with the next run's
    // commands.
    void forgetConnectors() {
        server.withState([](ServerState& s) { s.accounts.pop3Links.clear(); });
        server.clearJournal();
    }

    QPointer<Wizard> wizard;
};

} // namespace

TEST_F(Pop3ConnectorWizard, AForwardConnectorGoesToTheLocalPartAtTheDomainOfItsAddress) {
    struct Case {
        bool lowerCase;
        const char* sent;
        Listed listed;
    };
    const Case cases[] = {
        {true,
         "POPLNKADD\t@x.com\tjoe\tpop.y.com\tu\tpw\tAPOP,STLS,Leave",
         {"@x.com", "joe", "pop.y.com", "u", true}},
        {false,
         "POPLNKADD\t@X.com\tJoe\tpop.y.com\tu\tpw\tAPOP,STLS,Leave",
         {"@X.com", "Joe", "pop.y.com", "u", true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        forgetConnectors();
        modStartup::Preferences->setForceLowerCase(c.lowerCase);
        EXPECT_TRUE(run(Edition::Edition125, [&](Wizard& w) {
            toForwardSummary(w, QStringLiteral("Joe@X.com"));
            EXPECT_EQ(w.cmdNext()->text(), "&Finish");
            finish(w);
        }));
        // The server field is plain "pop.y.com" because port 110 is left out; another port is
        // added after a colon, as in "pop.y.com:995".
        EXPECT_EQ(sent(), QList<QByteArray>{c.sent});
        EXPECT_EQ(listed(), QList<Listed>{c.listed});
    }
}

// The local domain field carries the rule: "?" and the target, or "&" and the appended text,
// followed by the handled domains, separated by commas. The local user is the external user name,
// "u", as these kinds do not ask for one.
TEST_F(Pop3ConnectorWizard, RedistributeAndAppendCarryTheirDomainsInTheLocalDomain) {
    struct Case {
        const char* sent;
        std::function<void(Wizard&)> walk;
    };
    const Case cases[] = {
        {"POPLNKADD\t?t.com,a.com,b.com\tu\tpop.y.com:995\tu\tpw\tAPOP,STLS,Leave",
         [](Wizard& w) {
             // Spaces around the target are dropped and both names are lowered, so " T.com " and
             // "B.com" are sent as "t.com" and "b.com". Port 995 differs from the default and
             // therefore appears in the server field.
             toRedistributeSummary(w, QStringLiteral(" T.com "),
                                   {QStringLiteral("a.com"), QStringLiteral("B.com")}, QStringLiteral("995"));
         }},
        {"POPLNKADD\t&,a.com\tu\tpop.y.com\tu\tpw\tAPOP,STLS,Leave",
         [](Wizard& w) { toAppendSummary(w, QString(), {QStringLiteral("a.com")}); }},
        // The appended text keeps its case.
        {"POPLNKADD\t&.Local,a.com,b.com\tu\tpop.y.com\tu\tpw\tAPOP,STLS,Leave",
         [](Wizard& w) {
             toAppendSummary(w, QStringLiteral(" .Local "),
                             {QStringLiteral("a.com"), QStringLiteral("b.com")});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        forgetConnectors();
        EXPECT_TRUE(run(Edition::Edition125, [&](Wizard& w) {
            c.walk(w);
            finish(w);
        }));
        EXPECT_EQ(sent(), QList<QByteArray>{c.sent});
        // The expected listing is taken from the command itself: splitting at the tabs puts the
        // command word at 0, the local domain at 1 and the server at 3.
        const QList<QByteArray> fields = QByteArray(c.sent).split('\t');
        EXPECT_EQ(listed(), (QList<Listed>{{QString::fromLatin1(fields[1]), QStringLiteral("u"),
                                            QString::fromLatin1(fields[3]), QStringLiteral("u"), true}}));
    }
}

// The runs stop at the summary and cancel, so the wording is checked without anything reaching the
// server.
TEST_F(Pop3ConnectorWizard, TheSummaryTellsEachKindOfConnector) {
    const QString header = QStringLiteral("POP3 Connector Summary\r\n----------------------\r\n\r\n");
    struct Case {
        const char* name;
        bool lowerCase;
        std::function<void(Wizard&)> walk;
        QString summary;
    };
    const Case cases[] = {
        {"forward", true, [](Wizard& w) { toForwardSummary(w, QStringLiteral("Joe@X.com")); },
         QStringLiteral(
             "Connect to the server pop.y.com on port 110 through an encrypted connection if available "
             "with the username 'u' using APOP authentication if available. Messages are not deleted "
             "from the server after being downloaded.\r\n\r\n"
             "Forward all messages in the external mailbox to 'Joe@X.com'.  \r\n\r\n")},
        {"redistribute to two", true,
         [](Wizard& w) {
             toRedistributeSummary(w, QStringLiteral("T.com"),
                                   {QStringLiteral("a.com"), QStringLiteral("b.com")}, QStringLiteral("995"),
                                   [](Wizard& w) {
                                       // In this edition index 1 of the authentication list is
                                       // APOP only and index 2 of the security list is complete
                                       // encryption. The summary sentence below is worded from
                                       // these choices, from the cleared Leave box and from the
                                       // trimmed outbound address.
                                       w.cmbAuthentication()->setCurrentIndex(1);
                                       w.cmbConnectionSec()->setCurrentIndex(2);
                                       w.chkLeaveMessages()->setChecked(false);
                                       w.txtOutBind()->setText(QStringLiteral(" 10.0.0.1 "));
                                   });
         },
         QStringLiteral(
             "Connect to the server pop.y.com on port 995 using the IP address 10.0.0.1 through a "
             "completely encrypted connection with the username 'u' using APOP authentication only. "
             "Messages are deleted from the server after being downloaded.\r\n\r\n"
             "When a message is addressed to a mailbox for the domains 'a.com', or 'b.com', replace "
             "the domain name with 't.com' and then forward the message to the email address.\r\n\r\n"
             "Example:\r\nA message addressed to 'user@a.com' will be forwarded to "
             "'user@t.com'.\r\n\r\n")},
        {"redistribute to one", true,
         [](Wizard& w) {
             toRedistributeSummary(w, QStringLiteral("t.com"), {QStringLiteral("a.com")},
                                   QStringLiteral("110"), [](Wizard& w) {
                                       // Index 2 is clear text authentication and index 3 an
                                       // unencrypted connection. One handled domain also switches
                                       // the wording from "domains" to the singular.
                                       w.cmbAuthentication()->setCurrentIndex(2);
                                       w.cmbConnectionSec()->setCurrentIndex(3);
                                   });
         },
         QStringLiteral(
             "Connect to the server pop.y.com on port 110 through an unencrypted connection with the "
             "username 'u' using clear text authentication. Messages are not deleted from the server "
             "after being downloaded.\r\n\r\n"
             "When a message is addressed to a mailbox for the domain 'a.com', replace the domain name "
             "with 't.com' and then forward the message to the email address.\r\n\r\n"
             "Example:\r\nA message addressed to 'user@a.com' will be forwarded to "
             "'user@t.com'.\r\n\r\n")},
        {"append to three, names as typed", false,
         [](Wizard& w) {
             toAppendSummary(w, QStringLiteral(".local "),
                             {QStringLiteral("A.com"), QStringLiteral("b.com"), QStringLiteral("c.com")});
         },
         QStringLiteral(
             "Connect to the server pop.y.com on port 110 through an encrypted connection if available "
             "with the username 'u' using APOP authentication if available. Messages are not deleted "
             "from the server after being downloaded.\r\n\r\n"
             "When a message is addressed to a mailbox for the domains 'A.com', 'b.com', or 'c.com', "
             "append to the domain name of the recipient with the text '.local' and then forward the "
             "message to the new email address.\r\n\r\n"
             "Example:\r\nA message addressed to 'user@a.com' will be forwarded to "
             "'user@A.com.local '.\r\n\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modStartup::Preferences->setForceLowerCase(c.lowerCase);
        EXPECT_FALSE(run(Edition::Edition125, [&](Wizard& w) {
            c.walk(w);
            ASSERT_EQ(w.CurrentPage(), 6);
            EXPECT_EQ(w.Summary(), header + c.summary);
            // Summary() uses CR LF line ends, while a QPlainTextEdit gives its text back with LF
            // alone, so the expected text is converted before the comparison.
            EXPECT_EQ(w.txtReview()->toPlainText(),
                      QString(header + c.summary).replace(QStringLiteral("\r\n"), "\n"));
            // The caret stands at the start, so a long summary is shown from its top.
            EXPECT_EQ(w.txtReview()->textCursor().position(), 0);
            EXPECT_EQ(w.focusWidget(), w.chkEnabled());
            w.cmdCancel()->click();
        }));
    }
    EXPECT_TRUE(sent().isEmpty());
}

// The option field depends on what the edition offers: the oldest sends one authentication word,
// edition 124 can add Leave. The summary speaks of the same choices, so an option the edition
// lacks is not mentioned there.
TEST_F(Pop3ConnectorWizard, OlderEditionsSendAndTellTheirOwnOptions) {
    struct Case {
        Edition edition;
        std::function<void(Wizard&)> choose;
        const char* options;
        const char* connection;
    };
    const Case cases[] = {
        {Edition::Oldest,
         [](Wizard& w) {
             EXPECT_TRUE(w.optCLR()->isChecked());
             // A null accessor means that the edition has no such control. Code shared between
             // editions has to check for null before it uses one of these.
             EXPECT_EQ(w.cmbConnectionSec(), nullptr);
             EXPECT_EQ(w.txtOutBind(), nullptr);
         },
         "CLR",
         "Connect to the server pop.y.com on port 110 with the username 'u' using standard authentication."},
        {Edition::Oldest, [](Wizard& w) { w.optAPOP()->setChecked(true); }, "APOP",
         "Connect to the server pop.y.com on port 110 with the username 'u' using APOP authentication."},
        {Edition::Edition124,
         [](Wizard& w) {
             // This edition has three security choices, so index 2 is the unencrypted connection;
             // in edition 125 that is index 3. Without encryption the STLS word is not sent,
             // leaving "APOP,Leave".
             ASSERT_EQ(w.cmbConnectionSec()->count(), 3);
             w.cmbConnectionSec()->setCurrentIndex(2);
         },
         "APOP,Leave",
         "Connect to the server pop.y.com on port 110 through an unencrypted connection with the username "
         "'u' "
         "using APOP authentication if available. Messages are not deleted from the server after being "
         "downloaded."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        forgetConnectors();
        EXPECT_TRUE(run(c.edition, [&](Wizard& w) {
            next(w);
            // The callback runs on page 1 once the boxes are filled, so the screenshot shows the
            // page with the edition's choices made.
            connection(w, QStringLiteral("110"), [&](Wizard& w) {
                c.choose(w);
                twtest::saveScreenshot(&w, Wizard::FormName(c.edition) + QStringLiteral(".page1"));
            });
            w.txtForward()->setText(QStringLiteral("joe@x.com"));
            next(w);
            // The search text runs on to "Forward", so anything added after the connection
            // sentence would make it fail too. An edition without the Leave option must end right
            // after the authentication.
            EXPECT_TRUE(w.Summary().contains(QString::fromLatin1(c.connection) + "\r\n\r\nForward"))
                << w.Summary().toStdString();
            finish(w);
        }));
        EXPECT_EQ(sent(),
                  QList<QByteArray>{"POPLNKADD\t@x.com\tjoe\tpop.y.com\tu\tpw\t" + QByteArray(c.options)});
        // The count is enough here, since Listed does not hold the options; these are checked in
        // the command above.
        EXPECT_EQ(listed().size(), 1);
    }
}

TEST_F(Pop3ConnectorWizard, EachPageRefusesBadInputAndStays) {
    // One refusal: the page it happens on, the entry that causes it, the box shown and where the
    // focus and caret go. The last flag is off unless the refusal also empties the password
    // confirmation.
    struct Case {
        int page;
        std::function<void(Wizard&)> enter;
        const char* message;
        // A pointer to the accessor, because the wizard does not exist until the run creates it.
        QLineEdit* (Wizard::*box)() const;
        bool caretAtEnd;
        bool confirmationCleared = false;
    };
    // These makers keep just the character pointer, which works because they are called with
    // string literals, and those live as long as the program.
    auto server = [](const char* s) {
        return [s](Wizard& w) { w.txtPopServer()->setText(QString::fromLatin1(s)); };
    };
    auto user = [](const char* s) {
        return [s](Wizard& w) { w.txtUserName()->setText(QString::fromLatin1(s)); };
    };
    auto password = [](const char* p, const char* c) {
        return [p, c](Wizard& w) {
            w.txtPassword()->setText(QString::fromLatin1(p));
            w.txtPassword2()->setText(QString::fromLatin1(c));
        };
    };
    auto outBind = [](const char* s) {
        return [s](Wizard& w) { w.txtOutBind()->setText(QString::fromLatin1(s)); };
    };
    // The entries are near misses of valid ones: an address part of 256, an address with a leading
    // zero, a user name with "@" that is not a full email address, and passwords that differ only
    // in case. A password containing a double quote gets the same message as a blank one.
    const Case cases[] = {
        {1, server(""), "Invalid POP3 server.", &Wizard::txtPopServer, true},
        {1, server("pop.y.com-"), "Invalid POP3 server.", &Wizard::txtPopServer, true},
        {1, server("10.0.0.256"), "Invalid POP3 server.", &Wizard::txtPopServer, true},
        {1, server("pop@y.com"), "Invalid POP3 server.", &Wizard::txtPopServer, true},
        {1, user(""), "Invalid POP3 username.", &Wizard::txtUserName, false},
        {1, user("u@y"), "Invalid POP3 username.", &Wizard::txtUserName, false},
        {1, password("", ""), "You can not have a blank password.", &Wizard::txtPassword, false, true},
        {1, password("   ", "   "), "You can not have a blank password.", &Wizard::txtPassword, false, true},
        {1, password("p\"w", "p\"w"), "You can not have a blank password.", &Wizard::txtPassword, false,
         true},
        {1, password("pw", "PW"), "The passwords do not match.", &Wizard::txtPassword, true, true},
        {1, outBind("010.0.0.1"), "The Outbound IP address is invalid.", &Wizard::txtOutBind, true},
        {2, [](Wizard& w) { w.txtForward()->setText(QStringLiteral("joe")); }, "Invalid email address.",
         &Wizard::txtForward, true},
        // No local user before the "@": the server would drop the empty field.
        {2, [](Wizard& w) { w.txtForward()->setText(QStringLiteral("@x.com")); }, "Invalid email address.",
         &Wizard::txtForward, true},
        {3, [](Wizard& w) { w.txtTargetDomain()->setText(QStringLiteral("localhost")); },
         "Invalid domain name.", &Wizard::txtTargetDomain, true},
        {4, [](Wizard& w) { w.txtAppend()->setText(QStringLiteral("!x")); },
         "The text that you wish to append contains invalid characters.", &Wizard::txtAppend, true},
        {5, [](Wizard&) {}, "You must specify at least one domain to be processed by this connector.",
         &Wizard::txtDomain, true},
    };
    // Valid input for every page; each case spoils one entry of it.
    auto valid = [](Wizard& w) {
        // Page 5 gets nothing here, since the domain list starts empty; its case is refused
        // without a spoiling entry.
        w.txtPopServer()->setText(QStringLiteral("pop.y.com"));
        w.txtUserName()->setText(QStringLiteral("joe@y.com"));
        w.txtPassword()->setText(QStringLiteral("pw"));
        w.txtPassword2()->setText(QStringLiteral("pw"));
        w.txtOutBind()->setText(QStringLiteral("10.0.0.1"));
        w.txtForward()->setText(QStringLiteral("joe@x.com"));
        w.txtTargetDomain()->setText(QStringLiteral("t.com"));
        w.txtAppend()->setText(QStringLiteral(".local"));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_FALSE(run(Edition::Edition125, [&](Wizard& w) {
            valid(w);
            // Page 2 is reached only by a forwarder and page 4 only by an appender. The
            // redistributor's path covers the remaining pages 1, 3 and 5.
            w.optAction(c.page == 2   ? Wizard::Forward
                        : c.page == 4 ? Wizard::Append
                                      : Wizard::Redistribute)
                ->setChecked(true);
            // Three clicks are the longest way needed, 0 to 1 to 3 to 5. The limit makes a page
            // that refuses the valid input end in the assertion below instead of an endless loop.
            for (int step = 0; step < 3 && w.CurrentPage() != c.page; ++step)
                next(w);
            ASSERT_EQ(w.CurrentPage(), c.page);
            c.enter(w);
            QLineEdit* box = (w.*c.box)();
            // The caret is moved off the start so that both outcomes can be told apart. For
            // "pop.y.com-" it must end at 10, for the user name "u@y" back at 0; in an empty box
            // it stays at 0 either way.
            box->setCursorPosition(1);
            ui.message(text(c.message)).icon(Icon::Exclamation);
            next(w);
            EXPECT_EQ(w.CurrentPage(), c.page);
            EXPECT_EQ(w.cmdNext()->text(), "&Next >");
            EXPECT_EQ(w.focusWidget(), box);
            EXPECT_EQ(box->cursorPosition(), c.caretAtEnd ? box->text().size() : 0);
            // After a password refusal the confirmation has to be typed again, so it must be
            // empty. The other refusals make no statement about it.
            if (c.confirmationCleared) {
                EXPECT_TRUE(w.txtPassword2()->text().isEmpty());
            }
            w.cmdCancel()->click();
        }));
    }
    EXPECT_TRUE(sent().isEmpty());
}

// The counterpart of the refusals: an IP address as server, an email address with spaces around it
// as user name, "!" in the password and no appended text are accepted.
TEST_F(Pop3ConnectorWizard, AnEmptyAppendTextAndAnEmailUserNamePass) {
    EXPECT_FALSE(run(Edition::Edition125, [&](Wizard& w) {
        w.optAction(Wizard::Append)->setChecked(true);
        next(w);
        w.txtPopServer()->setText(QStringLiteral("10.0.0.1"));
        w.txtUserName()->setText(QStringLiteral(" joe@y.com "));
        w.txtPassword()->setText(QStringLiteral("p!w"));
        w.txtPassword2()->setText(QStringLiteral("p!w"));
        next(w);
        EXPECT_EQ(w.CurrentPage(), 4);
        // Page 4 is left without typing anything, which would be sent as a bare "&" before the
        // domains.
        next(w);
        EXPECT_EQ(w.CurrentPage(), 5);
        w.cmdCancel()->click();
    }));
}

TEST_F(Pop3ConnectorWizard, TheHandledDomainListTakesEachDomainOnce) {
    EXPECT_FALSE(run(Edition::Edition125, [&](Wizard& w) {
        w.optAction(Wizard::Redistribute)->setChecked(true);
        next(w);
        connection(w);
        w.txtTargetDomain()->setText(QStringLiteral("t.com"));
        next(w);
        ASSERT_EQ(w.CurrentPage(), 5);
        // Enter in the domain box adds the domain.
        EXPECT_EQ(w.defaultButton(), w.cmdDomainAdd());
        EXPECT_EQ(w.focusWidget(), w.txtDomain());
        w.txtDomain()->setText(QStringLiteral(" a.com "));
        // The key goes to the default button, which is Add on this page. If it were Next, the
        // press would leave the page or be refused for lack of a domain.
        QTest::keyClick(w.txtDomain(), Qt::Key_Return);
        EXPECT_EQ(w.lstDomain()->count(), 1);
        EXPECT_TRUE(w.txtDomain()->text().isEmpty());

        // "A.com" counts as a duplicate of "a.com", so the comparison ignores case. The other two
        // fail the domain check, one for having no dot and one for an empty part between dots.
        const std::pair<const char*, const char*> refused[] = {
            {"A.com", "The Domain is already in the list."},
            {"localhost", "Invalid Domain name."},
            {"a..com", "Invalid Domain name."}};
        for (const auto& [typed, message] : refused) {
            w.txtDomain()->setText(QString::fromLatin1(typed));
            // The caret is set to the start so that its move to the end after the refusal can be
            // seen.
            w.txtDomain()->setCursorPosition(0);
            ui.message(text(message)).icon(Icon::Exclamation);
            w.cmdDomainAdd()->click();
            EXPECT_EQ(w.txtDomain()->cursorPosition(), w.txtDomain()->text().size()) << typed;
        }
        addDomains(w, {QStringLiteral("B.com"), QStringLiteral("c.com")});
        twtest::saveScreenshot(&w, QStringLiteral("fPop3Conn_Wizard125.page5"));

        // Remove takes the selected domain away; without a selection it does nothing.
        w.lstDomain()->setCurrentRow(1);
        w.cmdDomainDel()->click();
        // Clearing the selection need not clear the list's current row, so the second click checks
        // that Remove goes by what is selected.
        w.lstDomain()->clearSelection();
        w.cmdDomainDel()->click();
        QStringList left;
        for (int i = 0; i < w.lstDomain()->count(); ++i)
            left << w.lstDomain()->item(i)->text();
        EXPECT_EQ(left, (QStringList{"a.com", "c.com"}));
        next(w);
        EXPECT_TRUE(w.Summary().contains("for the domains 'a.com', or 'c.com'"));
        // Add was the default button on page 5, so Next has to become the default again once that
        // page is left, or Enter would not finish the wizard.
        EXPECT_EQ(w.defaultButton(), w.cmdNext());
        w.cmdCancel()->click();
    }));
}

// One wizard is walked through the three kinds in turn. Entries survive going back, and later
// steps depend on it: page 1 is filled once, and the domain added for the redistributor is still
// there for the appender.
TEST_F(Pop3ConnectorWizard, BackAndNextFollowThePathOfTheChosenKind) {
    EXPECT_FALSE(run(Edition::Edition125, [&](Wizard& w) {
        // The state of a fresh wizard; the walking helpers rely on Forward being selected and on
        // port 110.
        EXPECT_EQ(w.windowTitle(), "POP3 Connector Wizard");
        EXPECT_EQ(w.CurrentPage(), 0);
        EXPECT_FALSE(w.cmdBack()->isEnabled());
        EXPECT_EQ(w.defaultButton(), w.cmdNext());
        EXPECT_TRUE(w.optAction(Wizard::Forward)->isChecked());
        EXPECT_TRUE(w.chkLeaveMessages()->isChecked());
        EXPECT_TRUE(w.chkEnabled()->isChecked());
        EXPECT_EQ(w.txtPort()->text(), "110");
        EXPECT_EQ(w.cmbAuthentication()->currentText(), "Autodetect");
        EXPECT_EQ(w.cmbConnectionSec()->currentText(), "Autodetect Transport Layer Security");
        EXPECT_EQ(w.txtPassword()->echoMode(), QLineEdit::Password);
        twtest::saveScreenshot(&w, QStringLiteral("fPop3Conn_Wizard125.page0"));

        // Forward: 0, 1, 2, summary; Back from the summary returns to 2.
        next(w);
        EXPECT_TRUE(w.cmdBack()->isEnabled());
        EXPECT_EQ(w.focusWidget(), w.txtPopServer());
        w.txtPopServer()->setText(QStringLiteral("pop.y.com"));
        w.txtUserName()->setText(QStringLiteral("u"));
        w.txtPassword()->setText(QStringLiteral("pw"));
        w.txtPassword2()->setText(QStringLiteral("pw"));
        twtest::saveScreenshot(&w, QStringLiteral("fPop3Conn_Wizard125.page1"));
        next(w);
        EXPECT_EQ(w.CurrentPage(), 2);
        w.txtForward()->setText(QStringLiteral("joe@x.com"));
        twtest::saveScreenshot(&w, QStringLiteral("fPop3Conn_Wizard125.page2"));
        next(w);
        EXPECT_EQ(w.CurrentPage(), 6);
        EXPECT_EQ(w.cmdNext()->text(), "&Finish");
        twtest::saveScreenshot(&w, QStringLiteral("fPop3Conn_Wizard125.page6"));
        // Back has to return to the page the chosen kind came from, not to the number below: 6
        // goes to 2 for a forwarder and to 5 for the other kinds.
        w.cmdBack()->click();
        EXPECT_EQ(w.CurrentPage(), 2);
        EXPECT_EQ(w.cmdNext()->text(), "&Next >");
        EXPECT_EQ(w.focusWidget(), w.txtForward());
        EXPECT_EQ(w.txtForward()->cursorPosition(), w.txtForward()->text().size());
        // Next from there builds the summary again.
        w.txtForward()->setText(QStringLiteral("ann@x.com"));
        next(w);
        EXPECT_TRUE(w.Summary().contains("'ann@x.com'"));

        // Redistribute: 1, 3, 5, summary; Back goes 5, 3, 1, 0.
        w.cmdBack()->click();
        // Three steps back lead from the summary over 2 and 1 to 0, where the kind can be changed.
        w.cmdBack()->click();
        w.cmdBack()->click();
        EXPECT_EQ(w.CurrentPage(), 0);
        EXPECT_FALSE(w.cmdBack()->isEnabled());
        w.optAction(Wizard::Redistribute)->setChecked(true);
        next(w);
        // Page 1 lets the wizard pass at once because its entries were kept.
        next(w);
        EXPECT_EQ(w.CurrentPage(), 3);
        w.txtTargetDomain()->setText(QStringLiteral("t.com"));
        twtest::saveScreenshot(&w, QStringLiteral("fPop3Conn_Wizard125.page3"));
        next(w);
        EXPECT_EQ(w.CurrentPage(), 5);
        addDomains(w, {QStringLiteral("a.com")});
        next(w);
        EXPECT_EQ(w.CurrentPage(), 6);
        // The way back retraces the redistributor's path and skips pages 4 and 2, which belong to
        // the other kinds.
        for (int expected : {5, 3, 1, 0}) {
            w.cmdBack()->click();
            EXPECT_EQ(w.CurrentPage(), expected);
        }

        // Append: 1, 4, 5; Back from 5 goes to 4.
        w.optAction(Wizard::Append)->setChecked(true);
        next(w);
        next(w);
        EXPECT_EQ(w.CurrentPage(), 4);
        twtest::saveScreenshot(&w, QStringLiteral("fPop3Conn_Wizard125.page4"));
        next(w);
        EXPECT_EQ(w.CurrentPage(), 5);
        w.cmdBack()->click();
        EXPECT_EQ(w.CurrentPage(), 4);
        next(w);
        // Page 5 is passed without adding a domain, since "a.com" is still in the list; an empty
        // list would be refused here.
        next(w);
        EXPECT_EQ(w.CurrentPage(), 6);
        w.cmdBack()->click();
        EXPECT_EQ(w.CurrentPage(), 5);
        w.cmdCancel()->click();
    }));
    EXPECT_TRUE(sent().isEmpty());
}

// With the security mode set to Unlocked both password boxes still hide their text and the
// confirmation can still be typed in. The password keeps its capital, "Pw", although the
// lower-case preference is on.
TEST_F(Pop3ConnectorWizard, UnlockedPasswordsAreMaskedAndConfirmed) {
    // The shared security object has to be replaced before run() creates the wizard, whose boxes
    // are checked as soon as it is shown.
    modStartup::AccessSecurity = std::make_shared<SecurityInMode>(Security::Unlocked);
    EXPECT_TRUE(run(Edition::Edition125, [&](Wizard& w) {
        EXPECT_TRUE(w.txtPassword2()->isEnabled());
        EXPECT_EQ(w.txtPassword()->echoMode(), QLineEdit::Password);
        EXPECT_EQ(w.txtPassword2()->echoMode(), QLineEdit::Password);
        next(w);
        w.txtPopServer()->setText(QStringLiteral("pop.y.com"));
        w.txtUserName()->setText(QStringLiteral("u"));
        w.txtPassword()->setText(QStringLiteral("Pw"));
        w.txtPassword2()->setText(QStringLiteral("Pw"));
        next(w);
        ASSERT_EQ(w.CurrentPage(), 2);
        w.txtForward()->setText(QStringLiteral("joe@x.com"));
        next(w);
        finish(w);
    }));
    EXPECT_EQ(sent(), QList<QByteArray>{"POPLNKADD\t@x.com\tjoe\tpop.y.com\tu\tPw\tAPOP,STLS,Leave"});
}

// The port is brought into the range 1 to 65535 and rewritten as a plain number: an empty box and
// "0" become 1, "99999" becomes 65535, and "0110" becomes 110, which is then left out of the
// server field as the default.
TEST_F(Pop3ConnectorWizard, ThePortIsCorrectedBeforeItIsShownOrSent) {
    const std::tuple<const char*, const char*, const char*> cases[] = {{"", "1", "pop.y.com:1"},
                                                                       {"0", "1", "pop.y.com:1"},
                                                                       {"99999", "65535", "pop.y.com:65535"},
                                                                       {"0110", "110", "pop.y.com"}};
    for (const auto& [typed, shown, serverText] : cases) {
        SCOPED_TRACE(typed);
        forgetConnectors();
        EXPECT_TRUE(run(Edition::Edition125, [&](Wizard& w) {
            next(w);
            w.txtPopServer()->setText(QStringLiteral("pop.y.com"));
            w.txtUserName()->setText(QStringLiteral("u"));
            w.txtPassword()->setText(QStringLiteral("pw"));
            w.txtPassword2()->setText(QStringLiteral("pw"));
            // Typed into the box and Enter pressed there, without leaving it.
            w.txtPort()->clear();
            // The keys are typed into the focused box and Enter presses Next from there. The
            // correction must therefore not depend on the box losing the focus first.
            w.txtPort()->setFocus();
            QTest::keyClicks(w.txtPort(), QString::fromLatin1(typed));
            QTest::keyClick(w.txtPort(), Qt::Key_Return);
            ASSERT_EQ(w.CurrentPage(), 2);
            EXPECT_EQ(w.txtPort()->text(), shown);
            w.txtForward()->setText(QStringLiteral("joe@x.com"));
            next(w);
            EXPECT_TRUE(w.Summary().contains(QStringLiteral(" on port %1 ").arg(QString::fromLatin1(shown))));
            finish(w);
        }));
        // value() gives an empty result when there is no such entry, so a run that sent nothing
        // fails the comparison instead of crashing the test.
        EXPECT_EQ(sent().value(0).split('\t').value(3), serverText);
    }
}

// The add command has no field for the state, so a connector that is to be off takes two commands:
// the add, then a switch with 0. The switch names the connector by the same local domain, local
// user, server and external user.
TEST_F(Pop3ConnectorWizard, AClearedEnableBoxLeavesTheNewConnectorSwitchedOff) {
    struct Case {
        const char* name;
        std::function<void(Wizard&)> walk;
        QList<QByteArray> sent;
    };
    const Case cases[] = {
        {"forward",
         [](Wizard& w) { toForwardSummary(w, QStringLiteral("joe@x.com")); },
         {"POPLNKADD\t@x.com\tjoe\tpop.y.com\tu\tpw\tAPOP,STLS,Leave",
          "POPLNKENABLE\t0\t@x.com\tjoe\tpop.y.com\tu"}},
        // A user name ending in a digit puts the connector's key in braces.
        {"redistribute, key in braces",
         [](Wizard& w) {
             // The user name replaces the "u" typed by connection() and is used as the local user
             // too, so "u1" appears twice in both commands.
             toRedistributeSummary(w, QStringLiteral("t.com"), {QStringLiteral("a.com")},
                                   QStringLiteral("995"),
                                   [](Wizard& w) { w.txtUserName()->setText(QStringLiteral("u1")); });
         },
         {"POPLNKADD\t?t.com,a.com\tu1\tpop.y.com:995\tu1\tpw\tAPOP,STLS,Leave",
          "POPLNKENABLE\t0\t?t.com,a.com\tu1\tpop.y.com:995\tu1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forgetConnectors();
        EXPECT_TRUE(run(Edition::Edition125, [&](Wizard& w) {
            c.walk(w);
            // The box is on the summary page, so it is cleared after the walk and just before
            // Finish.
            w.chkEnabled()->setChecked(false);
            finish(w);
        }));
        EXPECT_EQ(sent(), c.sent);
        const QList<Listed> now = listed();
        // The size is asserted first, because now[0] on an empty list would be invalid.
        ASSERT_EQ(now.size(), 1);
        EXPECT_FALSE(now[0].enabled);
    }
}

TEST_F(Pop3ConnectorWizard, ARefusedAddStaysOnTheSummary) {
    // The stored connector has the same local domain, local user, server and external user as the
    // one to be added. A different password and different options do not make it another
    // connector.
    server.withState([](ServerState& s) {
        s.accounts.pop3Links.append({QStringLiteral("@x.com"), QStringLiteral("joe"),
                                     QStringLiteral("pop.y.com"), QStringLiteral("u"), QStringLiteral("old"),
                                     QStringLiteral("CLR"), true});
    });
    EXPECT_FALSE(run(Edition::Edition125, [&](Wizard& w) {
        toForwardSummary(w, QStringLiteral("joe@x.com"));
        // Any text is accepted, so the test is tied to a warning being shown and not to its
        // wording.
        ui.message(testing::A<const std::string&>()).icon(Icon::Exclamation);
        next(w);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.CurrentPage(), 6);
        EXPECT_EQ(w.cmdNext()->text(), "&Finish");
        w.cmdCancel()->click();
    }));
    // The single command is the refused add: no switch follows it, and the server still lists just
    // the earlier connector.
    EXPECT_EQ(sent().size(), 1);
    EXPECT_EQ(listed().size(), 1);
}

TEST_F(Pop3ConnectorWizard, CancelOrTheCloseBoxAddNothing) {
    EXPECT_FALSE(run(Edition::Edition125, [&](Wizard& w) {
        next(w);
        w.cmdCancel()->click();
    }));
    EXPECT_FALSE(run(Edition::Edition125, [&](Wizard& w) {
        toForwardSummary(w, QStringLiteral("joe@x.com"));
        // Closing the window on the summary, with everything filled in, counts as Cancel and not
        // as Finish.
        w.close();
    }));
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(Pop3ConnectorWizard, ALostConnectionClosesTheWizardAndSendsNothingMore) {
    // At the add, and at the switch that follows it.
    struct Case {
        // The first case loses the connection before the add, so no line arrives. The second has
        // the box cleared, so that a switch follows the add; both lines arrive and the connection
        // closes at the switch.
        const char* name;
        bool enabled;
        int linesSent;
    };
    const Case cases[] = {{"add", true, 0}, {"switch", false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves the connection lost, so the second has to connect again before it
        // can start.
        if (ServerConnection::Current().Server()->PortStatus() != 7) {
            ASSERT_NO_FATAL_FAILURE(Connect());
        }
        // The journal is cleared after connecting, so the lines counted at the end are those of
        // the wizard alone.
        forgetConnectors();
        disconnects = 0;
        ServerConnection::Current().setIdleText(statusText = QStringLiteral("Connected."));
        // The two losses differ in time: the first happens before the wizard opens, the second is
        // scripted for the switch command, which lets the add go through. The message must tell
        // these apart, "Not saved" against "Saved on the server" with the switch in doubt.
        if (c.linesSent == 0)
            ASSERT_NO_FATAL_FAILURE(loseConnection());
        else
            server.scriptReply("POPLNKENABLE", twtest::Reply::closeOnly());
        EXPECT_FALSE(run(Edition::Edition125, [&](Wizard& w) {
            toForwardSummary(w, QStringLiteral("joe@x.com"));
            w.chkEnabled()->setChecked(c.enabled);
            // One box: the loss, and what became of the connector and its switch.
            ui.message(text(c.linesSent == 0
                                ? "The connection to the server has been lost.\r\n\r\nNot saved: "
                                  "the POP3 connector."
                                : "The connection to the server has been lost.\r\n\r\nSaved on "
                                  "the server: the POP3 connector.\r\n\r\nNot known whether "
                                  "saved (it was being sent): switching it off."));
            next(w);
        }));
        // One loss must end in one disconnect, even when it is met at the second of two commands.
        EXPECT_EQ(disconnects, 1);
        settle();
        EXPECT_TRUE(wizard.isNull());
        EXPECT_EQ(sent().size(), c.linesSent);
    }
}
