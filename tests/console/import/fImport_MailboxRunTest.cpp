// The mailbox import's run: the verified rows created on the fake server from the wizard's last
// page, driven as the administrator does (Finish on the verification page).
#include "ImportTestFiles.h"
#include "MailboxDialogFixture.h"
#include "Screenshot.h"
#include "console/foundation/IMailboxView.h"
#include "console/foundation/INewObjectDialogs.h"
#include "console/foundation/IProgressWindow.h"
#include "console/foundation/ITextViewer.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/import/MailboxImportFormat.h"
#include "console/import/fImport_Mailbox.h"
#include "console/shell/fApp_DocView.h"
#include "console/shell/fApp_Progress.h"
#include "platform/comctl/ListItem.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/ProgressBar.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormFactory.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

using testing::_;
using testing::HasSubstr;
using uiseam::Answer;
using uiseam::text;

namespace {

// One row of the verification list as the verification leaves it.
struct Row {
    // The order of these fields is relied on twice: standard() fills a Row by position, and
    // verified() lays domain to home into list columns 1 to 7. `shown` is the masked password of
    // the list, while `tag` carries the real one outside the visible cells.
    QString mailbox, domain, shown, type, size, name, phone, home, tag;
};

// "[default]" in size, name, phone and home makes the run send no USERVARSSET for that field, so a
// test sees commands only for the fields it overwrites afterwards.
Row standard(const QString& mailbox, const QString& domain, const QString& tag) {
    return {mailbox,
            domain,
            QStringLiteral("********"),
            QStringLiteral("Standard Mailbox"),
            "[default]",
            "[default]",
            "[default]",
            "[default]",
            tag};
}

// A main window view, as the run finds it by name.
class RecordingView : public platform::ui::Form, public IViewWindow {
public:
    // The object name is the key the run looks the view up by, so it must equal one of the
    // ViewWindow names.
    explicit RecordingView(const QString& name) { setObjectName(name); }
    // Each call leaves its argument in the list, so one comparison checks both how often the view
    // was rebuilt and in which way. An empty list means that it was left alone.
    void RefreshList(bool full) override { refreshes << full; }
    QList<bool> refreshes;
};

// Drives the real wizard against the fake server. A test builds its rows with verified(), then
// queues the server replies and message boxes it expects, and calls finish() last. verified()
// clears the journal, so what lines() returns afterwards begins with the run's own first command.
class MailboxImportRun : public MailboxDialogFixture {
protected:
    void SetUp() override {
        MailboxDialogFixture::SetUp();
        ASSERT_TRUE(dir_.isValid());
        // The real viewer and progress forms are registered under the names the console opens them
        // by, so the run works with the same windows as in the application.
        platform::ui::registerFormCreator(ITextViewer::WindowName, [] { return new fApp_DocView; });
        platform::ui::registerFormCreator(IProgressWindow::WindowName, [] { return new fApp_Progress; });
    }
    // The status hook may still be a lambda that refers to locals of a finished test body. It is
    // emptied before the base class tears down, so no late status text can reach those dead
    // references. The two form creators are emptied as well, so they don't carry over into other
    // tests.
    void TearDown() override {
        modStartup::MainWindow.SetStatusBarText = {};
        platform::ui::registerFormCreator(ITextViewer::WindowName, {});
        platform::ui::registerFormCreator(IProgressWindow::WindowName, {});
        MailboxDialogFixture::TearDown();
    }

    // The server greets as `edition`; the console connects again with the fitting operations.
    void reconnect(const QString& edition) {
        // The edition has to be set before Connect(), because the console picks its operations
        // from the version of the server it has just connected to.
        server.setEdition(edition);
        ASSERT_NO_FATAL_FAILURE(Connect());
        ServerConnection::Current().setIdleText(QStringLiteral("Connected."));
        ServerConnection::Current().ShowIdle();
        // These operations decide how a value is put to the server. An unlimited size, for
        // example, goes out as "0" to 1.25 but as ".|rm" to 1.20.
        ServerConnection::Current().setOperations(
            modStartup::CommandsForServer(ServerConnection::Current().Server()->ServerVersionNumeric()));
        // Reading the domain list gives the console its current picture of the server. The journal
        // is cleared after it, so this DOMAINLIST isn't mistaken for the one the run sends.
        ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
        server.clearJournal();
    }

    QString file(const QByteArray& bytes) {
        return importtest::writeFile(dir_, files_, bytes, QStringLiteral(".txt"));
    }

    // The wizard walked to its verification page by a file, its list then holding `rows`.
    fImport_Mailbox* verified(const QList<Row>& rows) {
        // The caller gets a bare pointer to a form that the run closes itself. A test that has to
        // look at the wizard after Finish keeps it in a QPointer instead.
        auto* w = new fImport_Mailbox;
        w->show();
        // This one-line file only serves to get past the pages. Its row is thrown away when the
        // list is cleared below.
        w->txtFileLoc()->setText(file("ann@a.com,Ann\r\n"));
        // Four clicks lead from the first page, 0, to the verification page, 4. The check is an
        // EXPECT because ASSERT can't be used in a function that returns a value.
        for (int page = 1; page <= 4; ++page) {
            w->cmdNext()->click();
            EXPECT_EQ(w->CurrentPage(), page);
        }
        platform::comctl::ListView* list = w->lvMailboxes();
        list->clear();
        for (const Row& r : rows) {
            // Both halves of the key pass through ToListKey, while the visible text keeps the
            // mailbox as the test wrote it, spaces and capitals included. The run has to do its
            // own trimming and lowering.
            auto* item = list->addItem(
                modGeneral::ToListKey(r.mailbox) + u'@' + modGeneral::ToListKey(r.domain), r.mailbox);
            // Column 0 already holds the mailbox from addItem, so cell c belongs in column c + 1:
            // the size, cells[3], lands in column 4.
            const QString cells[] = {r.domain, r.shown, r.type, r.size, r.name, r.phone, r.home};
            for (int c = 0; c < 7; ++c)
                item->setText(c + 1, cells[c]);
            // The run takes the password for USERADD from the tag. The cell in column 2 shows only
            // asterisks.
            item->setTag(r.tag);
        }
        // Whatever the walk through the pages sent is dropped here, so a test's expected commands
        // start with the run.
        server.clearJournal();
        return w;
    }

    // Connected again to a 1.25 server, the wizard verified with the rows one and two of `domain`,
    // each with a real name; none when the connection failed.
    fImport_Mailbox* twoNamedRows(const QString& domain) {
        reconnect(QStringLiteral("1.25"));
        // A failed ASSERT leaves only reconnect() itself, so the failure has to be asked for here.
        // Callers must check for null before they use the wizard.
        if (HasFatalFailure()) return nullptr;
        Row first = standard(QStringLiteral("one"), domain, QStringLiteral("pw"));
        // A real name makes a row go through every stage, USERADD, USERVARS and USERVARSSET, which
        // the tests of a broken connection need.
        first.name = QStringLiteral("One");
        Row second = standard(QStringLiteral("two"), domain, QStringLiteral("pw"));
        second.name = QStringLiteral("Two");
        return verified({first, second});
    }

    // Finish on the verification page, the closing message counting `created`.
    void finish(fImport_Mailbox* w, int created) {
        // The box comes up inside the click, so it must be expected before it. As it is the run's
        // last box, a test queues its other messages before it calls finish().
        ui.message(text(QStringLiteral("Imported %1 users successfully.").arg(created)))
            .icon(uiseam::Icon::Information);
        w->cmdNext()->click();
        EXPECT_TRUE(ui.done());
        // The wizard closes itself after a completed run, so `w` must not be used once finish()
        // has returned.
        EXPECT_FALSE(platform::ui::loadedForm(IMailboxImport::WindowName));
    }

    // The variables of a mailbox on the server, "name=value".
    QStringList serverVariables(const QString& domain, const QString& mailbox) {
        // The list is empty both for a mailbox that doesn't exist and for one without variables,
        // so an empty result alone doesn't tell the two apart.
        return State([&](twtest::ServerState& s) {
            QStringList out;
            if (const auto* m = s.accounts.mailbox(domain, mailbox))
                for (const auto& v : m->variables)
                    out << v.name + u'=' + v.value;
            return out;
        });
    }

    // Latin-1 turns each byte into exactly one character, so tabs and unusual bytes of a command
    // survive the conversion and can be compared.
    QStringList lines() {
        QStringList out;
        for (const QByteArray& line : sent())
            out << QString::fromLatin1(line);
        return out;
    }
    // The same, one line each, for a readable comparison.
    std::string linesText() { return lines().join(u'\n').toStdString(); }

    QTemporaryDir dir_;
    int files_ = 0;
};

// Every text the wizard shows: captions, labels, boxes, buttons and the cells of its lists.
QStringList shownTexts(QWidget* w) {
    // findChildren goes through the whole tree and includes hidden widgets, so pages that aren't
    // in front are searched too. text() of a line edit returns the real content even when the box
    // displays dots, so a password kept in a masked box would be found as well.
    QStringList out{w->windowTitle()};
    for (auto* l : w->findChildren<QLabel*>())
        out << l->text();
    for (auto* e : w->findChildren<QLineEdit*>())
        out << e->text();
    for (auto* b : w->findChildren<QAbstractButton*>())
        out << b->text();
    for (auto* list : w->findChildren<platform::comctl::ListView*>())
        for (int r = 0; r < list->count(); ++r)
            for (int c = 0; c < list->columnCount(); ++c)
                out << list->item(r)->text(c);
    return out;
}

// Three rows cover the conversions: names are trimmed and lowered, "[unlimited]" becomes "0", a
// plain number passes through, "Mailing List" becomes the type M, and a "[default]" cell sends
// nothing.
TEST_F(MailboxImportRun, RowsBecomeDomainsMailboxesAndVariablesInLowerCase) {
    const QString secret = QStringLiteral("Kq3v9TzA1");
    Row joe = standard(QStringLiteral(" Joe "), QStringLiteral("New.COM"), secret);
    joe.size = QStringLiteral("[unlimited]");
    joe.name = QStringLiteral(" Joe Bloggs ");
    joe.home = QStringLiteral("http://joe.example/");
    Row list = standard(QStringLiteral("Crew"), QStringLiteral("new.com"), QStringLiteral("l1stPw"));
    list.type = QStringLiteral("Mailing List");
    list.size = QStringLiteral("2048");
    list.phone = QStringLiteral("555 0100");
    // Names that begin or end with a digit are held in braces by the console.
    Row seven = standard(QStringLiteral("Box7"), QStringLiteral("9Lives.com"), QStringLiteral("pw7"));
    seven.name = QStringLiteral("Seven");
    fImport_Mailbox* w = verified({joe, list, seven});
    // Both views must exist before Finish, since the run refreshes only those it finds open by
    // name.
    RecordingView domains(ViewWindow::Domains);
    RecordingView mailboxes(ViewWindow::Mailboxes);

    // The page while the first mailbox is being added; the password is nowhere on it.
    QStringList labelsAtAdd;
    // The hook below fires once for each of the three mailboxes, and this flag limits the
    // screenshot to the first.
    bool pictured = false;
    const auto status = modStartup::MainWindow.SetStatusBarText;
    // The status text is set in the middle of the run, which makes this hook the one place to look
    // at the wizard while a mailbox is being added. It passes the text on to the earlier hook
    // first, so the console's status bar goes on working.
    modStartup::MainWindow.SetStatusBarText = [&](const QString& t) {
        status(t);
        if (t != QLatin1String("Adding Mailbox...")) return;
        labelsAtAdd << w->lblImport()->text();
        // While the run is under way none of the three buttons may be used. Back and Cancel come
        // back only when the run stops early and the wizard stays open.
        EXPECT_FALSE(w->cmdNext()->isEnabled());
        EXPECT_FALSE(w->cmdBack()->isEnabled());
        EXPECT_FALSE(w->cmdCancel()->isEnabled());
        for (const QString& shown : shownTexts(w))
            EXPECT_FALSE(shown.contains(secret) || shown.contains(QLatin1String("l1stPw")))
                << shown.toStdString();
        if (!pictured) twtest::saveScreenshot(w, QStringLiteral("fImport_Mailbox.run"));
        pictured = true;
    };
    finish(w, 3);

    EXPECT_EQ(labelsAtAdd, (QStringList{"Adding mailbox joe@new.com...", "Adding mailbox crew@new.com...",
                                        "Adding mailbox box7@9lives.com..."}));
    // DOMAINLIST goes out once for the whole run, and DOMAINADD only before the first row of a
    // domain that isn't there yet. Crew's "new.com" is matched to the "New.COM" added for joe, so
    // it causes no second one. Within a row the variables are read before any is set.
    EXPECT_EQ(linesText(), QStringList({
                                           "DOMAINLIST\t*",
                                           "DOMAINADD\tnew.com",
                                           "USERADD\tnew.com\tjoe\tKq3v9TzA1\tU",
                                           "USERVARS\tnew.com\tjoe",
                                           "USERVARSSET\tnew.com\tjoe\t\"RealName\"\t\"Joe Bloggs\"",
                                           "USERVARSSET\tnew.com\tjoe\t\"MaxMBSize\"\t\"0\"",
                                           "USERVARSSET\tnew.com\tjoe\t\"HomePage\"\t\"http://joe.example/\"",
                                           "USERADD\tnew.com\tcrew\tl1stPw\tM",
                                           "USERVARS\tnew.com\tcrew",
                                           "USERVARSSET\tnew.com\tcrew\t\"MaxMBSize\"\t\"2048\"",
                                           "USERVARSSET\tnew.com\tcrew\t\"Telephone\"\t\"555 0100\"",
                                           "DOMAINADD\t9lives.com",
                                           "USERADD\t9lives.com\tbox7\tpw7\tU",
                                           "USERVARS\t9lives.com\tbox7",
                                           "USERVARSSET\t9lives.com\tbox7\t\"RealName\"\t\"Seven\"",
                                       })
                               .join(u'\n')
                               .toStdString());
    // The server gives a new mailbox variables of its own, so the check asks for the two imported
    // ones among them and not for an exact list.
    EXPECT_THAT(serverVariables("new.com", "joe"),
                testing::IsSupersetOf({"RealName=Joe Bloggs", "MaxMBSize=0"}));
    EXPECT_EQ(State([](twtest::ServerState& s) { return s.accounts.mailbox("new.com", "crew")->type; }), "M");
    // The open views are rebuilt from what the console holds, without asking the server again.
    EXPECT_EQ(domains.refreshes, QList<bool>{false});
    // This view isn't an IMailboxView and can't say which domain it lists. It is refreshed all the
    // same.
    EXPECT_EQ(mailboxes.refreshes, QList<bool>{false});
}

// The mailbox view, as the run finds it by name, listing one domain.
class RecordingMailboxView : public RecordingView, public IMailboxView {
public:
    // The name is fixed to the mailbox view's, and only the listed domain varies. The run compares
    // Domain() with the domains it imported into.
    explicit RecordingMailboxView(const QString& domain)
        : RecordingView(ViewWindow::Mailboxes), domain_(domain) {}
    QString Domain() const override { return domain_; }
    void setDomain(const QString& domain) override { domain_ = domain; }
    bool ShowExtra(const QString&, bool) override { return true; }

private:
    QString domain_;
};

// The mailbox view is rebuilt only when it lists a domain the run imported into (letter case and
// list-key braces aside): one that lists another domain, perhaps removed on the server meanwhile,
// is none of the run's business and must not warn about it.
TEST_F(MailboxImportRun, OnlyTheMailboxViewOfAnImportedDomainIsRebuilt) {
    // The cases share one server, so each imports a different mailbox: new.com exists already when
    // bob's turn comes, but bob doesn't. An empty `refreshes` means the view must not be touched.
    const struct {
        const char* listed;
        const char* mailbox;
        const char* domain;
        QList<bool> refreshes;
    } cases[] = {
        {"gone.com", "ann", "new.com", {}},
        {"new.com", "bob", "New.COM", {false}},
        {"{9lives.com}", "cat", "9Lives.com", {false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listed);
        fImport_Mailbox* w =
            verified({standard(QLatin1String(c.mailbox), QLatin1String(c.domain), QStringLiteral("pw"))});
        // The view lives for one round only, so the next round's run can't find a leftover view
        // with the same name and another domain.
        RecordingMailboxView mailboxes{QLatin1String(c.listed)};
        finish(w, 1);
        EXPECT_EQ(mailboxes.refreshes, c.refreshes);
    }
}

// From 1.21 on, unlimited is written as "0" whether or not the mailbox has a limit. Before that it
// means removing the variable, so 1.20 gets a command only for "has" and none for "none", which
// has nothing to remove.
TEST_F(MailboxImportRun, AnUnlimitedSizeIsZeroFrom121AndARemovalBefore) {
    // Each server: a mailbox that comes with a size limit, then one whose variables have none.
    struct Case {
        const char* edition;
        QStringList expected;
    } cases[] = {
        {"1.25",
         {"USERVARSSET\tx.com\thas\t\"MaxMBSize\"\t\"0\"", "USERVARSSET\tx.com\tnone\t\"MaxMBSize\"\t\"0\""}},
        {"1.20", {"USERVARSSET\tx.com\thas\t\"MaxMBSize\"\t\".|rm\""}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition);
        ASSERT_NO_FATAL_FAILURE(reconnect(QString::fromLatin1(c.edition)));
        // Each case works in a domain of its own, x1.com and then x2.com, so the mailboxes made
        // for the first server can't collide with those of the second.
        const QString domain = QStringLiteral("x%1.com").arg(++n);
        Row has = standard(QStringLiteral("has"), domain, QStringLiteral("pw1"));
        Row none = standard(QStringLiteral("none"), domain, QStringLiteral("pw2"));
        has.size = none.size = QStringLiteral("[unlimited]");
        fImport_Mailbox* w = verified({has, none});
        // "has" gets the server's own variables; "none" reads an empty set.
        server.scriptReply("USERVARS", twtest::Reply::text("+00100 OK\r\n\"MaxMBSize\"\t\"10000\"\r\n.\r\n"));
        // Scripted replies to the same command are used up in order, one for each request, so this
        // one meets the second row.
        server.scriptReply("USERVARS", twtest::Reply::text("+00100 OK\r\n.\r\n"));
        finish(w, 2);
        QStringList sizes;
        for (QString line : lines()) {
            if (!line.startsWith(QLatin1String("USERVARSSET"))) continue;
            // The case's own domain is replaced by x.com, which lets both cases write their
            // expected lines alike.
            line.replace(domain, QStringLiteral("x.com"));
            sizes << line;
        }
        EXPECT_EQ(sizes, c.expected);
    }
}

// Five rows fail in five different places. dan, ben and cat count as created because their USERADD
// went through, whatever happened to their variables. joe and amy never got a mailbox from this
// run, so the closing message says 3.
TEST_F(MailboxImportRun, FailuresAreEntriesOfTheirRowsAndOnlyCreatedMailboxesCount) {
    // The domain is added before the console connects again and reads the list, so no DOMAINADD
    // for b.com is expected.
    server.withState([](twtest::ServerState& s) { s.accounts.addDomain(QStringLiteral("b.com")); });
    ASSERT_NO_FATAL_FAILURE(reconnect(QStringLiteral("1.25")));
    Row dan = standard(QStringLiteral("dan"), QStringLiteral("b.com"), QStringLiteral("pw"));
    dan.name = QStringLiteral("Dan");
    Row joe = standard(QStringLiteral("JOE"), QStringLiteral("a.com"), QStringLiteral("pw"));
    // The refused USERADD ends joe's row, so this name must not turn up in any command.
    joe.name = QStringLiteral("Never Sent");
    const Row amy = standard(QStringLiteral("amy"), QStringLiteral("refused.com"), QStringLiteral("pw"));
    Row ben = standard(QStringLiteral("ben"), QStringLiteral("b.com"), QStringLiteral("pw"));
    ben.name = QStringLiteral("Ben");
    Row cat = standard(QStringLiteral("cat"), QStringLiteral("b.com"), QStringLiteral("pw"));
    cat.name = QStringLiteral("Cat");
    cat.phone = QStringLiteral("123");
    fImport_Mailbox* w = verified({dan, joe, amy, ben, cat});

    // dan: an odd reply to USERADD, retried; the variables read empty, so RealName is added,
    // which the server refuses.
    server.scriptReply("USERADD", twtest::Reply::text("-00777 Something odd\r\n"));
    // Retry sends the same USERADD again, which is why it stands twice in the expected commands.
    // The odd reply is used up by then, and the server answers the second one itself.
    ui.message(HasSubstr("unexpected response"), Answer::Retry);
    server.scriptReply("USERVARS", twtest::Reply::text("+00100 OK\r\n.\r\n"));
    refuseNext("USERVARSSET", twtest::Known::UserNotFound);
    // Each refusal also brings up a message box of its own while the run goes on. Its wording
    // doesn't matter here, only that it appears.
    ui.message(_);
    // joe: the mailbox is there already (in other letter case).
    ui.message(_);
    // amy: the domain is refused, so the row goes no further.
    refuseNext("DOMAINADD", twtest::Known::BadName);
    ui.message(_);
    // ben: the variables cannot be read.
    refuseNext("USERVARS", twtest::Known::UserNotFound);
    ui.message(_);
    // cat: RealName is refused, Telephone still set.
    refuseNext("USERVARSSET", twtest::Known::UserNotFound);
    ui.message(_);
    // The wording follows the variables read before: dan's set was empty, so his RealName is to be
    // added, while cat's mailbox has one already and it is to be set. The names appear trimmed and
    // in lower case, as they were sent.
    const QString errors = QStringLiteral("Unable to add 'RealName' for dan@b.com\r\n"
                                          "Unable to add user: joe@a.com\r\n"
                                          "Unable to add domain: refused.com\r\n"
                                          "Unable to retrieve user variables for ben@b.com\r\n"
                                          "Unable to set 'RealName' for cat@b.com\r\n");
    ui.message(
          text("There were errors while importing the mailbox list.  Do you\r\nWant to view the errors now?"),
          Answer::Yes)
        .buttons(uiseam::Buttons::YesNo)
        .icon(uiseam::Icon::None);
    // The handler runs while the viewer is open as a modal window. It must press OK itself, or the
    // run would never get to its closing message.
    ui.modal(text("fApp_DocView"), [&](QWidget* form) {
        auto* viewer = static_cast<fApp_DocView*>(form);
        EXPECT_EQ(viewer->windowTitle(), "Import Errors");
        // QPlainTextEdit returns its lines separated by a bare line feed, so the expected text is
        // converted. The copy is needed because replace() changes the string it is called on.
        EXPECT_EQ(viewer->txtDisplay()->toPlainText(), QString(errors).replace("\r\n", "\n"));
        viewer->cmdOk()->click();
    });
    finish(w, 3);

    EXPECT_EQ(linesText(), QStringList({
                                           "DOMAINLIST\t*",
                                           "USERADD\tb.com\tdan\tpw\tU",
                                           "USERADD\tb.com\tdan\tpw\tU",
                                           "USERVARS\tb.com\tdan",
                                           "USERVARSSET\tb.com\tdan\t\"RealName\"\t\"Dan\"",
                                           "USERADD\ta.com\tjoe\tpw\tU",
                                           "DOMAINADD\trefused.com",
                                           "USERADD\tb.com\tben\tpw\tU",
                                           "USERVARS\tb.com\tben",
                                           "USERADD\tb.com\tcat\tpw\tU",
                                           "USERVARS\tb.com\tcat",
                                           "USERVARSSET\tb.com\tcat\t\"RealName\"\t\"Cat\"",
                                           "USERVARSSET\tb.com\tcat\t\"Telephone\"\t\"123\"",
                                       })
                               .join(u'\n')
                               .toStdString());
}

// Without the domain list the run can't tell which domains have to be added, so it stops before
// the first row and leaves the wizard usable.
TEST_F(MailboxImportRun, AnUnreadableDomainListImportsNothingAndKeepsTheWizardOpen) {
    const Row row = standard(QStringLiteral("eve"), QStringLiteral("a.com"), QStringLiteral("pw"));
    // A QPointer becomes null when the form is deleted, so the check after the click can ask
    // whether the wizard is still there without touching a dead object.
    QPointer<fImport_Mailbox> w = verified({row});
    server.scriptReply("DOMAINLIST", twtest::Reply::text("-00777 Something odd\r\n"));
    ui.message(HasSubstr("unexpected response"), Answer::Abort);
    w->cmdNext()->click();
    EXPECT_TRUE(ui.done()) << "no closing message, no question";
    ASSERT_TRUE(w && platform::ui::isFormLoaded(w));
    // Page 5 follows the verification page and is where the run takes place. The wizard stays on
    // it after the stop, with Back and Cancel enabled again.
    EXPECT_EQ(w->CurrentPage(), 5);
    EXPECT_EQ(linesText(), "DOMAINLIST\t*");
    EXPECT_TRUE(w->cmdBack()->isEnabled());
    EXPECT_TRUE(w->cmdCancel()->isEnabled());

    // Back to the list and Finish again: this time it runs.
    w->cmdBack()->click();
    ASSERT_EQ(w->CurrentPage(), 4);
    server.clearJournal();
    // The scripted reply was used up by the first attempt, so the list can be read this time and
    // the untouched row is imported.
    finish(w, 1);
    // Entry 0 is DOMAINLIST. USERADD follows directly because a.com is on the server already.
    EXPECT_EQ(lines().at(1), "USERADD\ta.com\teve\tpw\tU");
}

// The connection is cut in place of the answer to each of the run's five commands in turn. A
// USERADD without an answer leaves it open whether the mailbox was made, and a loss at USERVARS or
// later leaves its properties in doubt.
TEST_F(MailboxImportRun, ALostConnectionClosesTheWizardAndNothingMoreIsSent) {
    // In the loss warning, how far the run got: the mailboxes made, and the one under way.
    const QString none =
        QStringLiteral("The import ended with the connection: 0 of 2 mailboxes were created.");
    // A single arg() call fills in every %1, here the domain number. The 4 and 5 passed below are
    // the places of those cases in the table, since the loop names its domains lost1.com to
    // lost5.com in that order. Moving a case means changing its number.
    const QString oneMade =
        QStringLiteral("The import ended with the connection: 1 of 2 mailboxes was created."
                       "\r\n\r\nThe last one created was one@lost%1.com (entry 1 of the list)."
                       "\r\n\r\nNot all properties of one@lost%1.com (entry 1 of the list) may "
                       "have been set.");
    const std::pair<const char*, QString> points[] = {
        {"DOMAINLIST", none},
        {"DOMAINADD", none},
        {"USERADD",
         none + QStringLiteral("\r\n\r\nNot known whether one@lost3.com (entry 1 of the list), which "
                               "was being sent, was created too.")},
        {"USERVARS", oneMade.arg(4)},
        {"USERVARSSET", oneMade.arg(5)},
    };
    int n = 0;
    for (const auto& [point, told] : points) {
        SCOPED_TRACE(point);
        const QString domain = QStringLiteral("lost%1.com").arg(++n);
        QPointer<fImport_Mailbox> w = twoNamedRows(domain);
        ASSERT_TRUE(w);
        server.scriptReply(point, twtest::Reply::closeOnly());
        // The counter has already been moved by earlier connections, so only the difference over
        // this click is compared.
        const int before = disconnects;
        ui.message(text(QStringLiteral("The connection to the server has been lost.\r\n\r\n") + told));
        w->cmdNext()->click();
        EXPECT_TRUE(ui.done()) << "no question, no closing message";
        EXPECT_FALSE(w && platform::ui::isFormLoaded(w)) << "the wizard is closed";
        EXPECT_EQ(disconnects - before, 1) << "the facade's disconnect only";
        const QStringList sent = lines();
        ASSERT_FALSE(sent.isEmpty());
        // The command that lost the connection must be the last one sent, and the next check shows
        // that it went out only once, so it was neither repeated nor followed by the second row.
        EXPECT_TRUE(sent.last().startsWith(QLatin1String(point))) << sent.join(u'|').toStdString();
        EXPECT_EQ(sent.filter(QLatin1String(point)).size(), 1);
        settle();
    }
}

TEST_F(MailboxImportRun, AnEndBeforeACallWentOutNamesNothingAsNotKnown) {
    // The administrator's Disconnect comes as a call shows its work, before its command goes out:
    // the server holds nothing of that call, and the report says no more than what it holds.
    const QString oneMade =
        QStringLiteral("The import ended with the connection: 1 of 2 mailboxes was created."
                       "\r\n\r\nThe last one created was one@stop%1.com (entry 1 of the list).");
    // The second "Adding Mailbox..." belongs to row two, when row one is complete, so no doubt is
    // reported. The first "Setting Mailbox Variable..." belongs to row one's RealName, and as that
    // command never left, the text says firmly that not all properties were set.
    const struct {
        const char* status; // the work shown when the end comes
        int occurrence;     // of that work
        QString told;
    } points[] = {
        {"Adding Mailbox...", 2, oneMade.arg(1)},
        {"Setting Mailbox Variable...", 1,
         oneMade.arg(2) + QStringLiteral("\r\n\r\nNot all properties of one@stop2.com (entry 1 of the list) "
                                         "were set.")},
    };
    int n = 0;
    for (const auto& point : points) {
        SCOPED_TRACE(point.status);
        const QString domain = QStringLiteral("stop%1.com").arg(++n);
        QPointer<fImport_Mailbox> w = twoNamedRows(domain);
        ASSERT_TRUE(w);
        // Kept so that it can be put back after the click. The hook below refers to locals of this
        // round, and the next round would otherwise wrap it.
        const auto status = modStartup::MainWindow.SetStatusBarText;
        int seen = 0;
        modStartup::MainWindow.SetStatusBarText = [&](const QString& t) {
            status(t);
            // `seen` goes up only when the text matches, so Disconnect is called exactly once, at
            // the wanted occurrence and before the command behind it is sent.
            if (t == QLatin1String(point.status) && ++seen == point.occurrence)
                modStartup::MainWindow.Disconnect();
        };
        ui.message(text(point.told));
        w->cmdNext()->click();
        modStartup::MainWindow.SetStatusBarText = status;
        EXPECT_TRUE(ui.done());
        EXPECT_FALSE(w && platform::ui::isFormLoaded(w)) << "the wizard is closed";
        const QStringList sent = lines();
        EXPECT_EQ(sent.filter(QStringLiteral("USERADD")).size(), 1) << linesText();
        // Round 1 stops at the second mailbox, after one's RealName was sent, which gives 2 - 1 =
        // 1. Round 2 stops just before that command, which gives 0.
        EXPECT_EQ(sent.filter(QStringLiteral("USERVARSSET")).size(), 2 - n) << linesText();
        EXPECT_FALSE(
            State([&](twtest::ServerState& s) { return s.accounts.mailbox(domain, QStringLiteral("two")); }));
        settle();
    }
}

// Takes the whole path from a file to the server, with the list filled by the wizard's own
// verification and not by verified().
TEST_F(MailboxImportRun, AFileIsVerifiedAndItsGoodRowsAreImported) {
    namespace mi = MailboxImport;
    auto* w = new fImport_Mailbox;
    w->show();
    w->txtFileLoc()->setText(file("Sam;New.com;s4mPw;U;Sam Smith\r\n"
                                  "JOE;a.com;n3wPw;u;Joe\r\n"
                                  "List;new.com;l1stPw;m;\r\n"));
    w->cmdNext()->click();
    ASSERT_EQ(w->CurrentPage(), 1);
    w->cmdNext()->click();
    ASSERT_EQ(w->CurrentPage(), 2);
    // The codes stand in the order of the file's fields, so entry c is the meaning of column c.
    const int codes[] = {mi::FieldMailbox, mi::FieldDomain, mi::FieldPassword, mi::FieldType,
                         mi::FieldFullName};
    for (int c = 0; c < 5; ++c) {
        w->cmbColumn()->setCurrentIndex(c);
        // setCurrentIndex() doesn't emit activated(), which Qt keeps for a choice made by the
        // user, so the signal is sent by hand. The column has to be chosen before its definition,
        // because the definition applies to the column selected at that moment.
        emit w->cmbColumn()->activated(c);
        const int index = mi::DefinitionIndexOfCode(codes[c], false);
        w->cmbDefinition()->setCurrentIndex(index);
        emit w->cmbDefinition()->activated(index);
    }
    w->cmdNext()->click();
    ASSERT_EQ(w->CurrentPage(), 3);
    // With this choice the passwords of the file are the ones sent, as s4mPw and l1stPw in the
    // expected commands show.
    w->optPassword(0)->setChecked(true);
    // joe is on the server already: his row turns red.
    ui.message(text(
        QStringLiteral("One or more errors occurred while attempting to verify the list you\r\nprovided.  "
                       "Click on the 'View Errors' button for a detailed list of the import errors.")));
    w->cmdNext()->click();
    ASSERT_EQ(w->CurrentPage(), 4);
    // The faulty row stays in the list beside the good ones, so the run itself has to pass over
    // it.
    ASSERT_EQ(w->lvMailboxes()->count(), 3);
    server.clearJournal();

    // Only sam and list count. joe's row was marked by the verification, so no USERADD is even
    // tried for him, unlike a row that first fails during the run.
    finish(w, 2);
    EXPECT_EQ(linesText(), QStringList({
                                           "DOMAINLIST\t*",
                                           "DOMAINADD\tnew.com",
                                           "USERADD\tnew.com\tsam\ts4mPw\tU",
                                           "USERVARS\tnew.com\tsam",
                                           "USERVARSSET\tnew.com\tsam\t\"RealName\"\t\"Sam Smith\"",
                                           "USERADD\tnew.com\tlist\tl1stPw\tM",
                                           "USERVARS\tnew.com\tlist",
                                       })
                               .join(u'\n')
                               .toStdString());
    // The file gave joe the password n3wPw. Finding the old one shows that the import didn't
    // overwrite an existing mailbox.
    EXPECT_EQ(State([](twtest::ServerState& s) { return s.accounts.mailbox("a.com", "joe")->password; }),
              "pw")
        << "the mailbox on the server is left alone";
}

} // namespace
