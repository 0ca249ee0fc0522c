/*
 * Imports members into a mailing list and checks each stage: the task bodies that fill the
 * wizard's list from a file, from free text or from other lists, and the wizard itself, driven
 * page by page against a fake server. The boxes and windows a step will raise are announced
 * through ui before the click that raises them, and ui.done() tells whether all of them came. The
 * commands sent collect in the server's journal, which take() reads and empties, so each check
 * sees only what was sent since the one before. The console starts out holding the members of both
 * test lists, so a MLUSERLIST in the journal means that it had to ask for more.
 */
#include "console/import/fImport_MLUsers.h"
#include "ImportTestFiles.h"
#include "MailboxDialogFixture.h"
#include "Screenshot.h"
#include "console/foundation/ILongTask.h"
#include "console/foundation/IMemberImport.h"
#include "console/foundation/LongTasks.h"
#include "console/foundation/ServerConnection.h"
#include "console/import/ImportForms.h"
#include "console/import/MemberImportFormat.h"
#include "console/import/MemberImportTasks.h"
#include "console/mailboxes/MailboxDialogForms.h"
#include "console/mailboxes/fUser_MLUser.h"
#include "console/shell/fApp_LongProcess.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/ProgressBar.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Keys.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <functional>

using twtest::ServerState;
using uiseam::Answer;
using uiseam::Buttons;
using uiseam::text;

namespace {

// The whole text of the box when a loss ends the checking or copying of lists, and only the
// beginning of it when the loss ends a run.
const QString kLost = QStringLiteral("The connection to the server has been lost.");

QString question(int line) {
    return QStringLiteral("Invalid entry detected on line %1.  Continue?").arg(line);
}

// Rows as "key|text|permission", or "text|permission|red" for the marked ones, in list order.
QStringList rows(const platform::comctl::ListView& list, bool withKeys = true) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i) {
        const auto* row = list.item(i);
        QString line = (withKeys ? row->key() + u'|' : QString()) + row->text(0) + u'|' + row->text(1);
        // The colour is the mark itself: red rows are the ones that Finish skips and that removing
        // duplicates takes out.
        if (row->foreColor() == QColor(255, 0, 0)) line += QStringLiteral("|red");
        out << line;
    }
    return out;
}

// The console connected to the fake server with the lists staff and team of a.com, the members
// of both held by the console as their windows would have loaded them, and the long-task window
// with the import's task bodies.
class MemberImport : public MailboxDialogFixture {
protected:
    void SetUp() override {
        // The base fixture comes first, because the server state and the operations used below are
        // set up there.
        MailboxDialogFixture::SetUp();
        ASSERT_TRUE(dir_.isValid());
        MailboxDialogForms::Register();
        platform::ui::registerFormCreator(ILongTask::WindowName, [] { return new fApp_LongProcess; });
        // The import's own registration brings its task bodies.
        ImportForms::Register();
        // Unlocked security hides no list. The test of copied lists swaps in a locked one for a
        // while.
        modStartup::AccessSecurity = std::make_shared<SecurityInMode>(Security::Unlocked);
        server.withState([](ServerState& s) {
            s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("team"))->members = {
                {QStringLiteral("old@x.com"), QStringLiteral("R")}};
            s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("staff"))->members = {
                {QStringLiteral("ann@x.com"), QStringLiteral("RW")},
                {QStringLiteral("old@x.com"), QStringLiteral("RA")}};
        });
        // Loads the members into the console as well, since changing the server's state alone does
        // not tell the console about them. The commands this takes are cleared from the journal at
        // the end.
        ASSERT_EQ(ServerConnection::Current().Operations()->MLUserList(QStringLiteral("a.com"),
                                                                       QStringLiteral("team")),
                  ServerResult::Done);
        ASSERT_EQ(ServerConnection::Current().Operations()->MLUserList(QStringLiteral("a.com"),
                                                                       QStringLiteral("staff")),
                  ServerResult::Done);
        server.clearJournal();
    }
    void TearDown() override {
        // Task bodies and window creators are registered for the whole program and would outlive
        // the fixture, so each is replaced by an empty one before the base is torn down.
        for (const char* name : {"Import.Tab", "Import.Text", "Import.MLUser", "Import.ValidML"})
            LongTasks::Register(QLatin1String(name), {});
        platform::ui::registerFormCreator(ILongTask::WindowName, {});
        MailboxDialogFixture::TearDown();
    }

    QString file(const QByteArray& bytes) {
        return importtest::writeFile(dir_, files_, bytes, QStringLiteral(".tab"));
    }

    // Runs a task body straight on a long-task window whose RefForm is a fresh wizard.
    ServerResult task(const LongTasks::Body& body, const QString& argument) {
        // The wizard is made once and kept for later calls in the same test. Each import therefore
        // starts on the rows of the one before and has to replace them, or the expected rows would
        // not match.
        if (!wizard) wizard = new fImport_MLUsers;
        auto* window = new fApp_LongProcess;
        window->setRefForm(wizard);
        const ServerResult result = body(*window, argument).result;
        // A body called directly works without its window being shown; in the wizard the same
        // window comes up as a modal form.
        EXPECT_FALSE(window->isVisible());
        barValues = window->pgbProgress()->value();
        platform::ui::unload(window);
        return result;
    }

    // Opens the wizard for team of a.com and drives it while it is shown.
    bool open(std::function<void(fImport_MLUsers&)> drive) {
        wizard = new fImport_MLUsers;
        // Has to be announced before ImportUsers, which returns only once the wizard has closed.
        // The steps in drive run from inside that call, while the form is shown.
        ui.modal(text("fImport_MLUsers"), [this, drive](QWidget* form) {
            // Drops whatever opening the wizard sent, so that the test sees only the commands its
            // own steps cause.
            server.clearJournal();
            drive(*static_cast<fImport_MLUsers*>(form));
        });
        const bool result = wizard->ImportUsers(QStringLiteral("team"), QStringLiteral("a.com"));
        EXPECT_TRUE(ui.done());
        return result;
    }

    // From page 0 to page 5 through the member file `bytes` with the permission option `access`.
    void throughMemberFile(fImport_MLUsers& w, const QByteArray& bytes, int access = 3) {
        // Source 1 is the member file. The permission options are positions too: 0 gives each
        // member R, 2 gives RA, and 3 keeps the permission written in the file.
        w.optSource(1)->setChecked(true);
        w.cmdNext()->click();
        w.optAccess(access)->setChecked(true);
        w.cmdNext()->click();
        // A failed ASSERT leaves only this helper, not the test, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(w.CurrentPage(), 3);
        w.txtMLUserLoc()->setText(file(bytes));
        ui.modal(text("fApp_LongProcess"));
        w.cmdNext()->click();
        ASSERT_EQ(w.CurrentPage(), 5);
    }

    QStringList membersOnServer() {
        // The list is built inside the callback and returned as strings, so that nothing refers to
        // the server's state after the call.
        return State([](ServerState& s) {
            QStringList out;
            for (const auto& m : s.accounts.mailbox(QStringLiteral("a.com"), QStringLiteral("team"))->members)
                out << m.address + u'|' + m.permissions;
            return out;
        });
    }

    QList<QByteArray> take() {
        const QList<QByteArray> lines = sent();
        server.clearJournal();
        return lines;
    }

    // A QPointer becomes null when the wizard is deleted, so task() cannot go on using one that is
    // gone.
    QPointer<fImport_MLUsers> wizard;
    int barValues = -1;

private:
    QTemporaryDir dir_;
    int files_ = 0;
};

// --- The member file ------------------------------------------------------------------------------

TEST_F(MemberImport, MemberFilesGiveTheSameRowsWhateverTheirLineEnds) {
    struct Case {
        const char* name;
        QByteArray lines; // written with LF, then also with CR LF and CR
        QString word;
        QList<std::pair<int, Answer>> questions;
        ServerResult result;
        QStringList rows;
    };
    // The word before the comma sets the permission: "XX" takes each line's own, any other word
    // here replaces it. The line's own word is still checked, so "rw" is refused even when the
    // task's word is R. A repeated address is dropped without a question, and the first one keeps
    // both its spelling and its permission.
    const QList<Case> cases = {
        {"quoted fields, the task's word",
         "a@b.com\tRW\n \"c@d.com\" \t \"RA\"\n",
         "R",
         {},
         ServerResult::Done,
         {"a@b.com|a@b.com|R", "c@d.com|c@d.com|R"}},
        {"quoted fields, each line's word",
         "a@b.com\tRW\n\"c@d.com\"\t\"RA\"\n",
         "XX",
         {},
         ServerResult::Done,
         {"a@b.com|a@b.com|RW", "c@d.com|c@d.com|RA"}},
        {"a permission in small letters is refused",
         "a@b.com\trw\nc@d.com\tR\n",
         "R",
         {{1, Answer::Yes}},
         ServerResult::Done,
         {"c@d.com|c@d.com|R"}},
        {"an empty line and a third field ask, Yes skips",
         "a@b.com\tR\n\nc@d.com\tR\tx\ne@f.com\tRA\n",
         "XX",
         {{2, Answer::Yes}, {3, Answer::Yes}},
         ServerResult::Done,
         {"a@b.com|a@b.com|R", "e@f.com|e@f.com|RA"}},
        {"No ends the task and keeps the rows read",
         "a@b.com\tR\nnot an address\tR\nc@d.com\tR\n",
         "R",
         {{2, Answer::No}},
         ServerResult::Failed,
         {"a@b.com|a@b.com|R"}},
        {"the first spelling of an address wins",
         "x@y.com\tR\nX@Y.com\tRA\nx@y.com\tRW\n",
         "XX",
         {},
         ServerResult::Done,
         {"x@y.com|x@y.com|R"}},
        {"a leading digit keys in braces",
         "1joe@a.com\tR\n",
         "RW",
         {},
         ServerResult::Done,
         {"{1joe@a.com}|1joe@a.com|RW"}},
        {"an empty file", "", "R", {}, ServerResult::Done, {}},
    };
    for (const Case& c : cases) {
        // With CR LF the two characters have to count as one line end. Taken as two they would
        // make an empty line after each entry, and each of those would ask a question that no case
        // expects.
        for (const char* end : {"\n", "\r\n", "\r"}) {
            SCOPED_TRACE(std::string(c.name) + " with " + (end[0] == '\n' ? "LF" : end[1] ? "CR LF" : "CR"));
            QByteArray bytes = c.lines;
            bytes.replace("\n", end);
            // Announced in the order in which the lines are read. Yes skips the faulty line and
            // goes on; No ends the task there.
            for (const auto& [line, answer] : c.questions)
                ui.message(text(question(line)), answer).buttons(Buttons::YesNo);
            // The argument is the permission word, a comma and the path, the same form the wizard
            // has to use for this task.
            EXPECT_EQ(task(MemberImportTasks::TaskImportTab, c.word + u',' + file(bytes)), c.result);
            EXPECT_TRUE(ui.done());
            EXPECT_EQ(rows(*wizard->lvMLUsers()), c.rows);
        }
    }
}

TEST_F(MemberImport, AMemberFileThatCannotBeReadFailsAndProgressMovesByWholePercents) {
    // The failure is reported by the result, and the list stays empty.
    EXPECT_EQ(task(MemberImportTasks::TaskImportTab, QStringLiteral("R,/no/such/file.tab")),
              ServerResult::Failed);
    EXPECT_EQ(wizard->lvMLUsers()->count(), 0);

    // 3,000 lines: the bar goes to each whole percent once, not once a line.
    QByteArray bytes;
    for (int i = 0; i < 3000; ++i)
        bytes += "user" + QByteArray::number(i) + "@a.com\tR\n";
    // Makes its own window instead of calling task(), because the bar has to be watched while the
    // body runs.
    auto* window = new fApp_LongProcess;
    window->setRefForm(wizard);
    int updates = 0;
    QObject::connect(window->pgbProgress(), &QProgressBar::valueChanged, [&](int) { ++updates; });
    EXPECT_EQ(MemberImportTasks::TaskImportTab(*window, QStringLiteral("R,") + file(bytes)),
              ServerResult::Done);
    // With 3000 lines, 30 lines share each per cent. Going from 1 to 99 makes 99 changes, and the
    // upper limit leaves room for two more at the ends; an update for each line would give
    // thousands.
    EXPECT_LE(updates, 101);
    EXPECT_GE(updates, 99);
    // The bar is set before each line is read: the last line starts at 99 per cent.
    EXPECT_EQ(window->pgbProgress()->value(), 99);
    EXPECT_TRUE(window->pgbProgress()->isHidden());
    platform::ui::unload(window);
    EXPECT_EQ(wizard->lvMLUsers()->count(), 3000);
    EXPECT_EQ(wizard->lvMLUsers()->item(0)->text(), QStringLiteral("user0@a.com"));
    // Digits sort before "@", so user1000@ comes ahead of user100@, user10@ and user1@. The order
    // is by text and not by number or by line in the file.
    EXPECT_EQ(wizard->lvMLUsers()->item(1)->text(), QStringLiteral("user1000@a.com")) << "sorted";
}

TEST_F(MemberImport, TheTextScanFindsLowerCasedAddressesOnly) {
    const QByteArray lines = "Joe Smith <JOE@Example.COM>, info:Sales@example.com\n"
                             "a+b@c.com [d@e.com] x@y\n"
                             "joe@example.com again\n";
    for (const char* end : {"\n", "\r\n", "\r"}) {
        QByteArray bytes = lines;
        bytes.replace("\n", end);
        EXPECT_EQ(task(MemberImportTasks::TaskImportText, QStringLiteral("RA,") + file(bytes)),
                  ServerResult::Done);
        EXPECT_EQ(rows(*wizard->lvMLUsers()), (QStringList{"joe@example.com|joe@example.com|RA",
                                                           "sales@example.com|sales@example.com|RA"}));
    }
    EXPECT_EQ(task(MemberImportTasks::TaskImportText, QStringLiteral("R,/no/such/file.txt")),
              ServerResult::Failed);

    // Each unwanted character becomes one blank, so the length stays the same: ">", "," and the
    // blank after them leave three blanks. The leading "::" in the call is needed because the
    // fixture has the same name as the namespace of these functions.
    QString cleaned = QStringLiteral("<a.b@c-d.e_f>, [x]+y;\"q\"\u00e9");
    ::MemberImport::CleanAddressText(cleaned);
    EXPECT_EQ(cleaned, QStringLiteral(" a.b@c-d.e_f   [x]+y  q  "));
    for (const char* word : {"R", "RW", "RA"})
        EXPECT_TRUE(::MemberImport::IsMemberPermission(QLatin1String(word)));
    // Only the exact capital words count. "XX" is not a permission, although the tasks accept it
    // as the word for taking each member's own.
    for (const char* word : {"r", "Rw", "XX", "", "W", "RWA"})
        EXPECT_FALSE(::MemberImport::IsMemberPermission(QLatin1String(word)));
}

// --- The wizard -----------------------------------------------------------------------------------

TEST_F(MemberImport, AMemberFileIsCheckedMarkedAndAdded) {
    EXPECT_TRUE(open([&](fImport_MLUsers& w) {
        // The pages are 0 for the source, 1 for the permission, 2 for the text file, 3 for the
        // member file, 4 for existing lists, 5 for checking the rows and 6 for the run. The source
        // chosen on page 0 decides which of 2, 3 and 4 comes after page 1.
        EXPECT_EQ(w.CurrentPage(), 0);
        EXPECT_FALSE(w.cmdBack()->isEnabled());
        twtest::saveScreenshot(&w, IMemberImport::WindowName);
        // The text scan offers no permission of the source.
        w.cmdNext()->click();
        EXPECT_FALSE(w.optAccess(3)->isEnabled());
        // With option 3 not available for free text, the choice has to fall on one that is: option
        // 0.
        EXPECT_TRUE(w.optAccess(0)->isChecked());
        w.cmdNext()->click();
        EXPECT_EQ(w.CurrentPage(), 2);
        w.cmdBack()->click();
        w.cmdBack()->click();
        EXPECT_EQ(w.CurrentPage(), 0);
        EXPECT_FALSE(w.cmdBack()->isEnabled());

        // A member file does; a blank path stays silently, a missing file is told.
        w.optSource(1)->setChecked(true);
        w.cmdNext()->click();
        EXPECT_TRUE(w.optAccess(3)->isEnabled());
        // For a member file the source's own permission is not only offered but already chosen.
        EXPECT_TRUE(w.optAccess(3)->isChecked());
        w.cmdNext()->click();
        EXPECT_EQ(w.CurrentPage(), 3);
        w.txtMLUserLoc()->setText(QStringLiteral("   "));
        w.cmdNext()->click();
        EXPECT_EQ(w.CurrentPage(), 3);
        ui.message(text("The specified file does not exist."));
        w.txtMLUserLoc()->setText(QStringLiteral("/no/such/members.tab"));
        w.cmdNext()->click();
        EXPECT_EQ(w.CurrentPage(), 3);

        // Browse puts the chosen file in the box.
        const QString path = file("zed@x.com\tRW\nold@x.com\tR\nOLD@X.COM\tRA\n\"amy@x.com\"\tRA\n");
        ui.openFile(testing::_, path);
        w.cmdMLUserLoc()->click();
        EXPECT_EQ(w.txtMLUserLoc()->text(), path);
        ui.modal(text("fApp_LongProcess"));
        w.cmdNext()->click();
        ASSERT_EQ(w.CurrentPage(), 5);
        EXPECT_EQ(w.cmdNext()->text(), QStringLiteral("&Finish"));
        EXPECT_TRUE(take().isEmpty()) << "the console holds the list's members";
        // The member the list has already is red.
        EXPECT_EQ(rows(*w.lvMLUsers(), false),
                  (QStringList{"amy@x.com|RA", "old@x.com|R|red", "zed@x.com|RW"}));
        EXPECT_EQ(w.lvMLUsers()->item(1)->toolTip(), QStringLiteral("Already exists in mailing list."));
        w.lvMLUsers()->item(0)->setSelected(true);
        twtest::saveScreenshot(&w, QStringLiteral("fImport_MLUsers.verify"));

        // Edit changes the permission of the row alone; nothing is sent.
        ui.modal(text("fUser_MLUser"), [](QWidget* form) {
            auto& d = *static_cast<fUser_MLUser*>(form);
            // Turns amy's permission from RA into R. The run has to send the edited value and not
            // the one in the file.
            d.optRead()->setChecked(true);
            d.cmdUpdate()->click();
        });
        w.cmdMLUserEdit()->click();
        EXPECT_EQ(rows(*w.lvMLUsers(), false),
                  (QStringList{"amy@x.com|R", "old@x.com|R|red", "zed@x.com|RW"}));
        EXPECT_TRUE(take().isEmpty());

        // Finish adds the rows not in red, in list order, and the wizard closes.
        ui.message(text("Imported 2 users successfully."));
        whileBoxOpen = [&] {
            whileBoxOpen = nullptr;
            // Checked while the box with the count is still open, since the wizard closes once it
            // is answered. The run is over by then, but its page is still shown.
            EXPECT_EQ(w.CurrentPage(), 6);
            EXPECT_EQ(w.lblImport()->text(), QStringLiteral("Finished."));
            EXPECT_TRUE(w.cmdCancel()->isEnabled());
            EXPECT_FALSE(w.cmdNext()->isEnabled());
            twtest::saveScreenshot(&w, QStringLiteral("fImport_MLUsers.importing"));
        };
        w.cmdNext()->click();
        EXPECT_FALSE(w.isVisible());
    }));
    // Two commands, in the order of the list and not of the file, where zed came first. The red
    // row is not sent.
    EXPECT_EQ(take(), (QList<QByteArray>{"MLUSERADD\ta.com\tteam\tamy@x.com\tR",
                                         "MLUSERADD\ta.com\tteam\tzed@x.com\tRW"}));
    // The member already there keeps its place and its permission, and the new ones follow it.
    EXPECT_EQ(membersOnServer(), (QStringList{"old@x.com|R", "amy@x.com|R", "zed@x.com|RW"}));
}

TEST_F(MemberImport, RemovingAndEditingRows) {
    // False, because the wizard is left by Cancel without a run.
    EXPECT_FALSE(open([&](fImport_MLUsers& w) {
        ASSERT_NO_FATAL_FAILURE(throughMemberFile(w, "b@x.com\tR\nold@x.com\tRW\na@x.com\tRA\nc@x.com\tR\n"));
        EXPECT_EQ(rows(*w.lvMLUsers(), false),
                  (QStringList{"a@x.com|RA", "b@x.com|R", "c@x.com|R", "old@x.com|RW|red"}));
        // Duplicates are the red rows, meaning addresses the target list already has. Repeats
        // inside the file are gone before page 5 is reached.
        ui.message(text("1 duplicate addresses removed."));
        w.cmdRemoveDupes()->click();
        EXPECT_EQ(rows(*w.lvMLUsers(), false), (QStringList{"a@x.com|RA", "b@x.com|R", "c@x.com|R"}));
        ui.message(text("0 duplicate addresses removed."));
        w.cmdRemoveDupes()->click();
        EXPECT_EQ(w.lvMLUsers()->count(), 3);

        // Remove without a selected row is told; with rows selected they go without a question.
        ui.message(text("There are no mailing list memebers selected."));
        w.cmdMLUserDel()->click();
        w.lvMLUsers()->item(0)->setSelected(true);
        w.lvMLUsers()->item(2)->setSelected(true);
        int key = platform::ui::vk::Delete;
        emit w.lvMLUsers()->keyDown(key, 0);
        EXPECT_EQ(rows(*w.lvMLUsers(), false), (QStringList{"b@x.com|R"}));
        // Edit answered Cancel changes nothing.
        w.lvMLUsers()->item(0)->setSelected(true);
        ui.modal(text("fUser_MLUser"), [](QWidget* form) {
            static_cast<fUser_MLUser*>(form)->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        });
        int enter = platform::ui::vk::Return;
        // Return opens the same dialog as the Edit button.
        emit w.lvMLUsers()->keyDown(enter, 0);
        EXPECT_EQ(rows(*w.lvMLUsers(), false), (QStringList{"b@x.com|R"}));

        // Back from page 5 goes to the member file's page; the rows stay. No rows: Finish is told.
        w.cmdBack()->click();
        EXPECT_EQ(w.CurrentPage(), 3);
        // The button's caption has to change back, since on this page it leads on to the check and
        // does not start the run.
        EXPECT_EQ(w.cmdNext()->text(), QStringLiteral("&Next >"));
        // An empty file is read without a failure, so the wizard does reach page 5, with the
        // earlier rows gone. Only Finish objects that there is nothing to add.
        w.txtMLUserLoc()->setText(file(""));
        ui.modal(text("fApp_LongProcess"));
        w.cmdNext()->click();
        ASSERT_EQ(w.CurrentPage(), 5);
        ui.message(text("No mailing list members listed."));
        w.cmdNext()->click();
        EXPECT_EQ(w.CurrentPage(), 5);
        // A stopped member file is told and keeps the page.
        w.cmdBack()->click();
        w.txtMLUserLoc()->setText(file("bad line\n"));
        ui.modal(text("fApp_LongProcess"));
        // The question comes from the task and is answered No. The task then fails, and the wizard
        // tells of that in a second box of its own.
        ui.message(text(question(1)), Answer::No);
        ui.message(text("Could not process file, or invalid format."));
        w.cmdNext()->click();
        EXPECT_EQ(w.CurrentPage(), 3);
        // Next has to be usable again after the failure, so that another file can be tried from
        // the same page.
        EXPECT_TRUE(w.cmdNext()->isEnabled());
        // With no run going on, Cancel closes the wizard without a question.
        w.cmdCancel()->click();
    }));
    EXPECT_TRUE(take().isEmpty());
}

TEST_F(MemberImport, CancelDuringTheRunAsksBetweenRows) {
    // No goes on with the next row.
    std::function<void()> onAdd;
    // The status text announces each member before it is added, which gives the test a moment
    // inside the run to click Cancel. The text is still stored in statusText, as the fixture
    // expects to find it there.
    modStartup::MainWindow.SetStatusBarText = [&](const QString& t) {
        statusText = t;
        if (t.startsWith(QStringLiteral("Adding mailing list")) && onAdd) onAdd();
    };
    EXPECT_TRUE(open([&](fImport_MLUsers& w) {
        ASSERT_NO_FATAL_FAILURE(throughMemberFile(w, "a@x.com\tR\nb@x.com\tR\nc@x.com\tR\n", 1));
        onAdd = [&] {
            onAdd = nullptr;
            // Running() is what tells a Cancel during the run, which has to ask, from one on an
            // earlier page, which closes at once.
            EXPECT_TRUE(w.Running());
            w.cmdCancel()->click();
        };
        ui.message(text("Are you sure you want to cancel the import?"), Answer::No).buttons(Buttons::YesNo);
        ui.message(text("Imported 3 users successfully."));
        w.cmdNext()->click();
    }));
    // After No all three members are sent, the one being added at the click included.
    EXPECT_EQ(take().size(), 3);

    // Yes stops before the next row; the count is still told.
    EXPECT_TRUE(open([&](fImport_MLUsers& w) {
        ASSERT_NO_FATAL_FAILURE(throughMemberFile(w, "d@x.com\tR\ne@x.com\tR\nf@x.com\tR\n", 2));
        onAdd = [&] {
            onAdd = nullptr;
            w.cmdCancel()->click();
        };
        ui.message(text("Are you sure you want to cancel the import?"), Answer::Yes);
        ui.message(text("Imported 1 users successfully."));
        w.cmdNext()->click();
    }));
    // Access option 2 sends RA in place of the R in the file. The wizard still returns true, since
    // a member was added.
    EXPECT_EQ(take(), QList<QByteArray>{"MLUSERADD\ta.com\tteam\td@x.com\tRA"});
}

TEST_F(MemberImport, ClosingTheWindowFromItsFrameCountsAsConfirmed) {
    // The caller reads the list's members again after a confirmed wizard: a close from the frame
    // may come after members were added.
    std::function<void()> onAdd;
    // Reaches into the run in the same way as the test before, this time to close the window and
    // not to click Cancel.
    modStartup::MainWindow.SetStatusBarText = [&](const QString& t) {
        statusText = t;
        if (t.startsWith(QStringLiteral("Adding mailing list")) && onAdd) onAdd();
    };
    struct Case {
        const char* name;
        std::function<void(fImport_MLUsers&)> drive;
        int adds;
    };
    // The first case closes before anything was done and the second in the middle of the run. Both
    // have to return true, although only the second has added members.
    const Case cases[] = {
        {"on the first page", [](fImport_MLUsers& w) { w.close(); }, 0},
        {"during the run",
         [&](fImport_MLUsers& w) {
             ASSERT_NO_FATAL_FAILURE(throughMemberFile(w, "a@x.com\tR\nb@x.com\tR\n", 0));
             onAdd = [&] {
                 onAdd = nullptr;
                 w.close();
             };
             // The run goes on to its end behind the closed window.
             ui.message(text("Imported 2 users successfully."));
             w.cmdNext()->click();
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(open(c.drive));
        // Two adds in the second case: closing the window asks nothing and does not stop the run,
        // so the row after the close is still sent.
        EXPECT_EQ(take().size(), c.adds);
    }
}

TEST_F(MemberImport, ARefusedAddEndsTheRunAsAFailure) {
    EXPECT_TRUE(open([&](fImport_MLUsers& w) {
        ASSERT_NO_FATAL_FAILURE(throughMemberFile(w, "a@x.com\tR\nb@x.com\tR\nc@x.com\tR\n", 0));
        server.scriptReply("MLUSERADD", twtest::Reply::text("+00000 OK\r\n"));
        refuseNext("MLUSERADD", twtest::Known::BadEmailAddress);
        ui.message(testing::_); // the facade's warning
        ui.message(text("Imported 1 users successfully."));
        ui.message(text("Failed to import mailing list users."));
        w.cmdNext()->click();
        EXPECT_FALSE(w.isVisible());
    }));
    EXPECT_EQ(take(), (QList<QByteArray>{"MLUSERADD\ta.com\tteam\ta@x.com\tR",
                                         "MLUSERADD\ta.com\tteam\tb@x.com\tR"}));
}

// --- Existing lists -------------------------------------------------------------------------------

TEST_F(MemberImport, ExistingListsAreCopiedAndTheTargetKeepsItsMembers) {
    // The list is added on the server only, so the console does not know of b.com's list and has
    // to fetch it during the copy.
    server.withState([](ServerState& s) {
        s.accounts.addMailbox(QStringLiteral("b.com"), QStringLiteral("club"), QString(), QStringLiteral("M"))
            .members = {{QStringLiteral("Bo@y.com"), QStringLiteral("RA")},
                        {QStringLiteral("ann@x.com"), QStringLiteral("R")},
                        {QStringLiteral("old@x.com"), QStringLiteral("R")}};
    });
    EXPECT_TRUE(open([&](fImport_MLUsers& w) {
        w.optSource(2)->setChecked(true);
        w.cmdNext()->click();
        w.cmdNext()->click();
        ASSERT_EQ(w.CurrentPage(), 4);
        // An entry that is no address.
        w.txtMLists()->setText(QStringLiteral("staff@a.com; nobody"));
        ui.message(text("Invalid email address."));
        w.cmdNext()->click();
        // The faulty entry is selected in the box, so that the user sees which one is meant and
        // can type over it.
        EXPECT_EQ(w.txtMLists()->selectedText(), QStringLiteral("nobody"));
        // A mailbox is no list.
        w.txtMLists()->setText(QStringLiteral("staff@a.com;joe@a.com"));
        // One task window only: the check of the lists fails on joe, so the copy is never started.
        ui.modal(text("fApp_LongProcess"));
        ui.message(text("Invalid Mailing List address."));
        w.cmdNext()->click();
        EXPECT_EQ(w.CurrentPage(), 4);
        EXPECT_EQ(w.txtMLists()->selectedText(), QStringLiteral("joe@a.com"));
        // Each entry is looked up on the server in turn, staff included, even though the console
        // already holds staff's members.
        EXPECT_EQ(take(), (QList<QByteArray>{"USERLIST\ta.com\tstaff", "USERLIST\ta.com\tjoe"}));
        // While the access security is locked, a list it hides is none either: nothing is asked.
        modStartup::AccessSecurity = std::make_shared<SecurityInMode>(
            Security::Locked, QList<std::pair<QString, qint32>>{{QStringLiteral("club"), 1}});
        w.txtMLists()->setText(QStringLiteral("staff@a.com; club@b.com"));
        ui.modal(text("fApp_LongProcess"));
        ui.message(text("Invalid Mailing List address."));
        w.cmdNext()->click();
        EXPECT_EQ(w.txtMLists()->selectedText(), QStringLiteral("club@b.com"));
        EXPECT_EQ(take(), QList<QByteArray>{"USERLIST\ta.com\tstaff"});
        modStartup::AccessSecurity = std::make_shared<SecurityInMode>(Security::Unlocked);

        // Blanks and empty entries are tidied away; the list the console does not hold is fetched,
        // the one it holds is not asked for again.
        w.txtMLists()->setText(QStringLiteral(" staff@a.com ;; ; club@b.com ;"));
        // Two windows in a row: the first task checks that the entries are lists, the second
        // copies their members.
        ui.modal(text("fApp_LongProcess"));
        ui.modal(text("fApp_LongProcess"));
        w.cmdNext()->click();
        EXPECT_EQ(w.txtMLists()->text(), QStringLiteral("staff@a.com; club@b.com"));
        ASSERT_EQ(w.CurrentPage(), 5);
        // Fetching the domains keeps the target's members as the console read them: page 5 marks
        // the existing members without asking for them again.
        EXPECT_EQ(take(),
                  (QList<QByteArray>{"USERLIST\ta.com\tstaff", "USERLIST\tb.com\tclub", "DOMAINLIST\t*",
                                     "USERLIST\tb.com\t*", "MLUSERLIST\tb.com\tclub"}));
        // "XX": each member's own permission, the first list's for a member of both.
        EXPECT_EQ(rows(*w.lvMLUsers(), false),
                  (QStringList{"ann@x.com|RW", "Bo@y.com|RA", "old@x.com|RA|red"}));
        ui.message(text("Imported 2 users successfully."));
        w.cmdNext()->click();
    }));
    EXPECT_EQ(take(), (QList<QByteArray>{"MLUSERADD\ta.com\tteam\tann@x.com\tRW",
                                         "MLUSERADD\ta.com\tteam\tBo@y.com\tRA"}));
}

TEST_F(MemberImport, TheListTasksAnswerLostWhenTheConnectionIsGone) {
    struct Case {
        const char* name;
        ServerResult (*body)(ILongTask&, const QString&);
        QString argument;
    };
    const Case cases[] = {
        {"copying members", MemberImportTasks::TaskImportMLUser, QStringLiteral("R,staff@a.com")},
        {"checking the lists", MemberImportTasks::TaskImportValidML, QString()},
    };
    // Made here so that task() uses this wizard. The check gets an empty argument and reads the
    // lists from the wizard's text box, while the copy is given its lists in the argument.
    wizard = new fImport_MLUsers;
    wizard->txtMLists()->setText(QStringLiteral("staff@a.com"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(task(c.body, c.argument), ServerResult::Done);
    }
    // One command for both tasks: the check asks the server about staff, and the copy uses the
    // members the console already holds.
    EXPECT_EQ(take(), QList<QByteArray>{"USERLIST\ta.com\tstaff"});
    // The end of the connection is under way (the server operations stay), or, at the shut-down,
    // the console has let go of the server operations: no task asks, each answers Lost.
    for (const bool shutDown : {false, true}) {
        SCOPED_TRACE(shutDown ? "shut down" : "connection ending");
        if (shutDown)
            ServerConnection::Current().setOperations(nullptr);
        else
            ServerConnection::Current().setState(ConnectionState::Ending);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(task(c.body, c.argument), ServerResult::Lost);
        }
        EXPECT_TRUE(ui.done());
        // Lost is only the result here. The tasks neither show a box nor send a command, so
        // whoever started them has to deal with the loss.
        EXPECT_TRUE(take().isEmpty());
    }
}

TEST_F(MemberImport, ALostConnectionEndsTheWizardAndARunSaysHowFarItGot) {
    // Builds the console up again after a loss: a new connection, new operations, then the
    // domains, the mailboxes of a.com and the members of team. The members of staff are left out
    // on purpose, so that the copy further down has to ask for them.
    const auto reconnect = [&] {
        ASSERT_NO_FATAL_FAILURE(Connect());
        ServerConnection::Current().setIdleText(statusText = QStringLiteral("Connected."));
        ServerConnection::Current().setOperations(std::make_shared<CCommands125>());
        ASSERT_EQ(ServerConnection::Current().Operations()->DomainList(), ServerResult::Done);
        ASSERT_EQ(ServerConnection::Current().Operations()->UserList(QStringLiteral("a.com")),
                  ServerResult::Done);
        ASSERT_EQ(ServerConnection::Current().Operations()->MLUserList(QStringLiteral("a.com"),
                                                                       QStringLiteral("team")),
                  ServerResult::Done);
        server.clearJournal();
    };
    // Leads to page 4 with one list filled in but does not click Next, so that each caller can
    // first script where the connection is to break.
    const auto toListsPage = [](fImport_MLUsers& w) {
        w.optSource(2)->setChecked(true);
        w.cmdNext()->click();
        w.cmdNext()->click();
        w.txtMLists()->setText(QStringLiteral("staff@a.com"));
    };

    // In the check of the lists.
    EXPECT_FALSE(open([&](fImport_MLUsers& w) {
        toListsPage(w);
        // The server takes the command and closes the connection without an answer, which the
        // console can only see as a loss.
        server.scriptReply("USERLIST", twtest::Reply::closeOnly());
        ui.modal(text("fApp_LongProcess"));
        ui.message(text(kLost));
        w.cmdNext()->click();
        // The wizard closes by itself after the loss, and open() returns false although nobody
        // clicked Cancel.
        EXPECT_FALSE(w.isVisible());
    }));
    EXPECT_EQ(take(), QList<QByteArray>{"USERLIST\ta.com\tstaff"});

    // In the copy of the members.
    ASSERT_NO_FATAL_FAILURE(reconnect());
    EXPECT_FALSE(open([&](fImport_MLUsers& w) {
        toListsPage(w);
        // The console no longer holds staff's members.
        server.scriptReply("MLUSERLIST", twtest::Reply::closeOnly());
        // The check gets its answer and closes its window; the loss comes in the second window,
        // during the copy.
        ui.modal(text("fApp_LongProcess"));
        ui.modal(text("fApp_LongProcess"));
        ui.message(text(kLost));
        w.cmdNext()->click();
        EXPECT_FALSE(w.isVisible());
    }));
    EXPECT_EQ(take(), (QList<QByteArray>{"USERLIST\ta.com\tstaff", "MLUSERLIST\ta.com\tstaff"}));

    // In the run.
    ASSERT_NO_FATAL_FAILURE(reconnect());
    EXPECT_FALSE(open([&](fImport_MLUsers& w) {
        ASSERT_NO_FATAL_FAILURE(throughMemberFile(w, "a@x.com\tR\nb@x.com\tR\n", 0));
        server.scriptReply("MLUSERADD", twtest::Reply::closeOnly());
        // One box: the loss, and how far the run got.
        ui.message(
            text(kLost + QStringLiteral("\r\n\r\nThe import ended with the connection: 0 of 2 members "
                                        "were added to the mailing list.\r\n\r\nNot known whether "
                                        "a@x.com (entry 1 of the list), which was being sent, was added "
                                        "to the mailing list too.")));
        w.cmdNext()->click();
        EXPECT_FALSE(w.isVisible());
    }));
    EXPECT_EQ(take(), QList<QByteArray>{"MLUSERADD\ta.com\tteam\ta@x.com\tR"});
}

} // namespace
