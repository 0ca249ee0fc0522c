/*
 * Tests the view of undeliverable messages against a fake server, from loading and selecting to
 * deleting, rescheduling and losing the connection. A test puts messages on the server, opens the
 * view, queues the expected dialogs in ui and runs a command of the view. It then compares the
 * rows, the count line, the command words received and the files left on the server. Reading the
 * words with sent() also clears the journal, so each check covers what came since the last one.
 * The hook in commands runs just before a delete goes out, which lets a test refuse or cancel at
 * an exact point.
 */
#include "console/frozen/fFroz_List.h"
#include "FrozenFixture.h"
#include "Screenshot.h"
#include "console/foundation/IProgressWindow.h"
#include "console/foundation/ServerConnection.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keys.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using platform::comctl::ListItem;
using uiseam::Answer;

namespace {

// The warning shown when the connection is gone; a delete adds a sentence on how far it got.
const QString kLost = QStringLiteral("The connection to the server has been lost.");

class fFroz_ListTest : public FrozenFixture {
protected:
    // Shows a new view without reading the queue. The fixture unloads it with the other forms when
    // the test ends.
    fFroz_List& open() {
        view = new fFroz_List;
        view->resize(640, 320);
        view->show();
        return *view;
    }
    // Opens the view and loads the queue, which brings up the long-task window once. The journal
    // is cleared so that this FROZLIST does not turn up in the test's own checks.
    fFroz_List& filled() {
        fFroz_List& v = open();
        expectLongTask();
        v.RefreshList();
        server.clearJournal();
        return v;
    }
    // file|from|to per row, in list order.
    QStringList rows() const {
        QStringList out;
        for (int i = 0; i < view->lvMessages()->count(); ++i) {
            const ListItem* it = view->lvMessages()->item(i);
            out << it->key() + "|" + it->text() + "|" + it->text(1) + "|" + it->text(2);
        }
        return out;
    }
    QString countLine() const { return view->lblDescription()->text(); }
    void selectAll() {
        for (int i = 0; i < view->lvMessages()->count(); ++i)
            view->lvMessages()->item(i)->setSelected(true);
    }
    bool shown(const char* key) const { return menuBar.item(QLatin1String(key))->isVisible(); }

    // Becomes null when the view is deleted, so a test can ask about a view that has closed
    // itself.
    QPointer<fFroz_List> view;
};

} // namespace

TEST_F(fFroz_ListTest, RowsMirrorTheQueueWithTheirCount) {
    fFroz_List& v = open();
    EXPECT_EQ(v.ListCount(), 0); // loading reads nothing
    EXPECT_TRUE(sent().isEmpty());
    expectLongTask();
    v.RefreshList();
    EXPECT_EQ(sent(), QStringList{"FROZLIST"});
    EXPECT_EQ(rows(), QStringList{});
    EXPECT_EQ(countLine(), "There are a total of 0 messages listed that could not be delivered.");

    addMessage("b.msg", "ann@b.org", "Subject: one\r\n\r\nx\r\n");
    // Arrives second and at other levels than its neighbours, so finding it in the first row shows
    // that the rows are sorted.
    addMessage("a.msg", "", "Subject: bounce\r\n\r\ny\r\n", "", "1", "0"); // from the null sender
    addMessage("c.msg", "zed@c.net", "Subject: three\r\n\r\nz\r\n");
    expectLongTask();
    v.RefreshList();
    EXPECT_EQ(sent(), QStringList{"FROZLIST"});
    // Sorted by the message file; the null sender shows as nothing.
    EXPECT_EQ(rows(), (QStringList{"a.msg|a.msg||joe@a.com", "b.msg|b.msg|ann@b.org|joe@a.com",
                                   "c.msg|c.msg|zed@c.net|joe@a.com"}));
    // The fourth column has to hold something, but its value is not compared.
    EXPECT_FALSE(v.lvMessages()->item(0)->text(3).isEmpty());
    // Loading leaves the first row selected, which later tests have to allow for.
    EXPECT_EQ(v.lvMessages()->selectedItem(), v.lvMessages()->item(0));
    EXPECT_EQ(countLine(), "There are a total of 3 messages listed that could not be delivered.");
    twtest::saveScreenshot(&v, "fFroz_List");

    // Ctrl+A selects every row; the Actions menu follows the selection and the rows.
    int a = 65;
    emit v.lvMessages()->keyDown(a, platform::ui::shift::Ctrl);
    EXPECT_EQ(v.lvMessages()->selectedItems().size(), 3);
    v.UpdateActionMenu();
    for (const char* key : {"mnuActFrozen_AllTasks", "mnuActFrozen_RetryDelivery", "mnuActFrozen_Sep1",
                            "mnuActFrozen_Delete", "mnuActFrozen_Sep2", "mnuActFrozen_Properties"})
        EXPECT_TRUE(shown(key)) << key;
    for (int i = 0; i < 3; ++i)
        v.lvMessages()->item(i)->setSelected(false);
    // With rows but no selection, the entries that act on selected messages are hidden and All
    // Tasks stays, since deleting everything needs no selection.
    v.UpdateActionMenu();
    EXPECT_TRUE(shown("mnuActFrozen_AllTasks"));
    for (const char* key : {"mnuActFrozen_RetryDelivery", "mnuActFrozen_Delete", "mnuActFrozen_Properties"})
        EXPECT_FALSE(shown(key)) << key;
}

TEST_F(fFroz_ListTest, RetryOnAnUnknownReplyRunsTheTaskAgain) {
    addMessages(2);
    // Serves one FROZLIST; the repeated command gets the server's ordinary answer with both
    // messages.
    server.scriptReply("FROZLIST", twtest::Reply::text("-77777 Something odd\r\n"));
    // The call is made again inside the long-task window, which stays up meanwhile.
    expectLongTask();
    ui.message(testing::HasSubstr("unknown or unexpected response"), Answer::Retry);
    fFroz_List& v = open();
    v.RefreshList();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(sent(), (QStringList{"FROZLIST", "FROZLIST"}));
    EXPECT_EQ(v.ListCount(), 2);
}

TEST_F(fFroz_ListTest, ASelectionCountsOnlyWhatTheServerTook) {
    addMessages(3);
    fFroz_List& v = filled();
    selectAll();
    // The server cannot open the second message when it is asked to delete it. (One that is gone
    // already is no failure to the server: it answers OK.)
    commands->beforeDelete = [this](int call) {
        // Scripted at the second call and not in advance, because the first FROZDEL would
        // otherwise take the refusal.
        if (call == 2) server.scriptReply("FROZDEL", twtest::Reply::text("-00019 Unable to open file\r\n"));
    };
    ui.message("Are you sure you want to delete the selected messages?", Answer::Yes)
        .buttons(uiseam::Buttons::YesNo);
    // The refusal is reported on its own and does not stop the run: the third message is still
    // deleted, and the final report counts two.
    ui.message(testing::HasSubstr("could not be located"));
    ui.message("2 undeliverable messages have been deleted.").icon(uiseam::Icon::Information);
    v.DeleteSelected();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(sent(), (QStringList{"FROZDEL", "FROZDEL", "FROZDEL"}));
    // The refused message keeps both its row and its file, so the count line goes from 3 to 1.
    EXPECT_EQ(rows(), QStringList{"m02|m02|ann@b.org|joe@a.com"});
    EXPECT_EQ(onServer(), QStringList{"m02"});
    EXPECT_EQ(countLine(), "There are a total of 1 messages listed that could not be delivered.");

    // Rescheduling asks its own question and reports the same way; No sends nothing.
    v.lvMessages()->item(0)->setSelected(true);
    ui.message("Are you sure you want to reschedule the selected messages?", Answer::No);
    v.Reschedule();
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(fFroz_ListTest, RescheduleMovesTheSelectedMessagesBackToTheQueue) {
    addMessages(2);
    fFroz_List& v = filled();
    v.lvMessages()->item(1)->setSelected(true);
    // The first row is selected after loading and would be rescheduled as well.
    v.lvMessages()->item(0)->setSelected(false);
    ui.message("Are you sure you want to reschedule the selected messages?", Answer::Yes);
    ui.message("1 undeliverable messages have been rescheduled.");
    v.Reschedule();
    // One command for the one selected row. Its message leaves the frozen queue on the server and
    // its row leaves the list.
    EXPECT_EQ(sent(), QStringList{"FROZSUBMIT"});
    EXPECT_EQ(onServer(), QStringList{"m01"});
    EXPECT_EQ(v.ListCount(), 1);
}

TEST_F(fFroz_ListTest, TheBannerCountsTheRowsLeftWhileTheReportShows) {
    struct Case {
        const char* name;
        int messages;
        QList<int> selected; // rows selected before the command
        int refusedCall;     // the delete the server refuses; 0 for none
        bool reschedule;
        // Rows expected at the end, which is the messages less those the server took: two selected
        // with one refused leaves 1.
        int left;
    };
    const Case cases[] = {
        {"delete one of two", 2, {0}, 0, false, 1},
        {"reschedule one of two", 2, {1}, 0, true, 1},
        {"delete all three rows", 3, {0, 1, 2}, 0, false, 0},
        {"one of two refused by the server", 2, {0, 1}, 2, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A round can leave messages behind, so the whole spool folder is removed before the next
        // one adds its own.
        State([](twtest::ServerState& s) {
            QDir(twtest::serverfiles::localPath(s, QStringLiteral("\\spool"))).removeRecursively();
            return true;
        });
        addMessages(c.messages);
        fFroz_List& v = filled();
        for (int i = 0; i < v.lvMessages()->count(); ++i)
            v.lvMessages()->item(i)->setSelected(c.selected.contains(i));
        // The hook's call number is the length of this list, so clearing it makes each round count
        // from 1 again. A refusedCall of 0 therefore matches no call.
        commands->statuses.clear();
        commands->beforeDelete = [&](int call) {
            if (call == c.refusedCall)
                server.scriptReply("FROZDEL", twtest::Reply::text("-00019 Unable to open file\r\n"));
        };
        const QString expected =
            QStringLiteral("There are a total of %1 messages listed that could not be delivered.")
                .arg(c.left);
        QString atReport;
        // Stays at -1 if the report never appears, which no expected count equals.
        int rowsAtReport = -1;
        // Deleting and rescheduling ask in different words, so just the common beginning is
        // compared.
        ui.message(testing::StartsWith("Are you sure"), Answer::Yes);
        if (c.refusedCall) ui.message(testing::HasSubstr("could not be located"));
        // Reads the count line and the rows while the report is still on screen. Checking after
        // the command alone would miss a count line that is updated only once the box has closed.
        ui.message(testing::HasSubstr(" undeliverable messages have been ")).whenShown([&] {
            atReport = countLine();
            rowsAtReport = v.ListCount();
        });
        if (c.reschedule)
            v.Reschedule();
        else
            v.DeleteSelected();
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(rowsAtReport, c.left);
        EXPECT_EQ(atReport, expected);
        EXPECT_EQ(countLine(), expected);
        // The hook refers to this round's case, so it is removed before the next round begins.
        commands->beforeDelete = nullptr;
        platform::ui::unload(view);
        // Deferred deletions normally wait for an event loop. Running them here makes sure the old
        // view is gone before the next one opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(fFroz_ListTest, DeleteAllPassesTheBatchStatusesAndReloads) {
    addMessages(5);
    fFroz_List& v = filled();
    ui.message(
        "WARNING!  You are about to delete all undeliverable messages.  Are you sure you want to continue?",
        Answer::Yes);
    ui.message("5 undeliverable messages have been deleted.");
    // For the reload that follows the report; the deletes themselves run under the progress
    // window.
    expectLongTask();
    v.DeleteAll();
    EXPECT_TRUE(ui.done());
    using S = BatchStep;
    // Five messages give one First, three Middle and one Last, so the server operations can tell
    // where the batch begins and ends.
    EXPECT_EQ(commands->statuses, (QList<S>{S::First, S::Middle, S::Middle, S::Middle, S::Last}));
    EXPECT_EQ(sent(), (QStringList{"FROZDEL", "FROZDEL", "FROZDEL", "FROZDEL", "FROZDEL", "FROZLIST"}));
    EXPECT_EQ(v.ListCount(), 0);
    // The status line returns to its idle text and the progress window is unloaded, so nothing of
    // the run stays on screen.
    EXPECT_EQ(statusText, ServerConnection::Current().IdleText());
    EXPECT_EQ(platform::ui::loadedForm("fApp_Progress"), nullptr);
}

TEST_F(fFroz_ListTest, CancelDuringTheThirdDeleteStopsBeforeTheFourth) {
    addMessages(10);
    fFroz_List& v = filled();
    commands->beforeDelete = [this](int call) {
        // The hook runs inside the third delete, before its command is sent. That delete still
        // goes out, and the cancel takes effect before the fourth: 10 less 3 leaves 7 rows.
        if (call != 3) return;
        QWidget* progress = platform::ui::loadedForm("fApp_Progress");
        // A failed assertion here leaves the hook but not the test, and it keeps the null window
        // from being used below.
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(progress->windowTitle(), "Frozen Messages");
        twtest::saveScreenshot(progress, "fApp_Progress.frozen");
        progress->findChild<QPushButton*>("cmdCancel")->click();
    };
    ui.message(testing::StartsWith("WARNING!  You are about to delete all"), Answer::Yes);
    ui.message("3 undeliverable messages have been deleted.");
    // The count of deleted messages is reported first and the interruption after it.
    ui.message("Operation interrupted by user.").icon(uiseam::Icon::Exclamation);
    expectLongTask();
    v.DeleteAll();
    EXPECT_TRUE(ui.done());
    // The list is reloaded after a cancelled run too.
    EXPECT_EQ(sent(), (QStringList{"FROZDEL", "FROZDEL", "FROZDEL", "FROZLIST"}));
    EXPECT_EQ(v.ListCount(), 7);
    EXPECT_EQ(countLine(), "There are a total of 7 messages listed that could not be delivered.");
}

// A progress window with none of fApp_Progress's controls: it notes what the caller asks of it
// and reports Cancel pressed once the bar has reached `cancelAt`.
class NotingProgress : public platform::ui::Form, public IProgressWindow {
public:
    NotingProgress(QStringList& notes, int cancelAt) : notes_(notes), cancelAt_(cancelAt) {
        setObjectName(IProgressWindow::WindowName);
    }
    void setIsOnTop(bool onTop) override {
        notes_ << (onTop ? QStringLiteral("on top") : QStringLiteral("not on top"));
    }
    void setStatus(const QString& text) override { notes_ << QStringLiteral("status '%1'").arg(text); }
    void setProgressRange(int minimum, int maximum) override {
        notes_ << QStringLiteral("range %1-%2").arg(minimum).arg(maximum);
    }
    void setProgress(int value) override {
        notes_ << QStringLiteral("at %1").arg(value);
        value_ = value;
    }
    // Looks at the last value the bar was given. With cancelAt at 2 it is false at 0 and 1 and
    // true from 2 on.
    bool Cancelled() const override { return value_ >= cancelAt_; }
    void DisableCancel() override { notes_ << QStringLiteral("no cancel"); }

private:
    // Belongs to the test, which reads the notes after the window has gone, so it has to outlive
    // the window.
    QStringList& notes_;
    int cancelAt_;
    int value_ = 0;
};

TEST_F(fFroz_ListTest, DeleteAllDrivesTheProgressWindowThroughItsInterface) {
    addMessages(4);
    fFroz_List& v = filled();
    QStringList notes;
    // Takes the place of the fApp_Progress creator from SetUp. The creator refers to the local
    // notes, and the SetUp of the next test registers the usual window again.
    platform::ui::registerFormCreator(IProgressWindow::WindowName,
                                      [&notes] { return new NotingProgress(notes, 2); });
    ui.message(testing::StartsWith("WARNING!  You are about to delete all"), Answer::Yes);
    ui.message("2 undeliverable messages have been deleted.");
    ui.message("Operation interrupted by user.").icon(uiseam::Icon::Exclamation);
    expectLongTask();
    v.DeleteAll();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(sent(), (QStringList{"FROZDEL", "FROZDEL", "FROZLIST"}));
    // Three notes before the first delete, two for each of the two deletes and one at the end make
    // eight.
    ASSERT_EQ(notes.size(), 8);
    EXPECT_EQ(notes.mid(0, 3), (QStringList{"status ''", "range 0-4", "on top"}));
    EXPECT_EQ(notes.at(3), "at 1");
    // The order in which the messages are deleted is left open, so any of the four names will do;
    // the two status texts only have to differ from each other.
    EXPECT_THAT(notes.at(4).toStdString(), testing::MatchesRegex("status 'Removing m0[1-4]\\.\\.\\.'"));
    EXPECT_EQ(notes.at(5), "at 2");
    EXPECT_THAT(notes.at(6).toStdString(), testing::MatchesRegex("status 'Removing m0[1-4]\\.\\.\\.'"));
    EXPECT_NE(notes.at(4), notes.at(6));
    EXPECT_EQ(notes.at(7), "not on top");
    // The window is looked up by name and must be unloaded even though it is not the usual class.
    EXPECT_EQ(platform::ui::loadedForm("fApp_Progress"), nullptr);
    EXPECT_EQ(v.ListCount(), 2);
}

TEST_F(fFroz_ListTest, ALostConnectionClosesTheViewAndSendsNothingMore) {
    struct Case {
        const char* name;
        std::function<void(fFroz_List&)> run;
        QStringList before; // boxes before the loss
        QString told;       // what the loss warning says of the run, the one box after them
    };
    // The loss is met by the first delete, so none of the three is counted as done.
    const QString none =
        QStringLiteral("0 of 3 undeliverable messages were deleted before the connection ended.");
    const Case cases[] = {
        {"refresh", [](fFroz_List& v) { v.RefreshList(); }, {}, {}},
        {"delete selected",
         [this](fFroz_List& v) {
             // Runs after the connection is cut; selecting rows sends nothing, so the loss is
             // still first noticed by the delete.
             selectAll();
             v.DeleteSelected();
         },
         {"Are you sure you want to delete the selected messages?"},
         none},
        {"delete all",
         [](fFroz_List& v) { v.DeleteAll(); },
         {"WARNING!  You are about to delete all undeliverable messages.  Are you sure you want to "
          "continue?"},
         none},
    };
    addMessages(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before this one ended without a connection, and filling the view needs one.
        Connect();
        filled();
        for (const QString& box : c.before)
            ui.message(uiseam::text(box), Answer::Yes);
        // Refresh is the case without a question, and it meets the loss inside the long-task
        // window. The deletes meet it earlier and never come to their reload.
        if (c.before.isEmpty()) expectLongTask();
        // Refresh has nothing to add to the warning; a delete puts its sentence after a blank
        // line.
        ui.message(uiseam::text(c.told.isEmpty() ? kLost : kLost + QStringLiteral("\r\n\r\n") + c.told));
        // Cut only after the view is filled, so the view's next command is the one that fails.
        loseConnection();
        // The counter runs on through the cases, so each one compares the difference, which must
        // be a single disconnect.
        const int before = disconnects;
        c.run(*view);
        EXPECT_TRUE(ui.done());
        // The view may be deleted already or merely unloaded and waiting for deletion; either
        // counts as closed.
        EXPECT_FALSE(view && platform::ui::isFormLoaded(view));
        EXPECT_EQ(disconnects - before, 1);
        EXPECT_EQ(sent(), QStringList{}); // the line that met the loss never arrived
        // All three messages must survive, also because the next case uses them again: they are
        // added once, before the loop.
        EXPECT_EQ(onServer().size(), 3);
        server.clearJournal();
    }
}
