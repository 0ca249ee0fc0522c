#include "console/shell/fApp_LongProcess.h"
#include "ConnectedConsole.h"
#include "Screenshot.h"
#include "console/foundation/CVCommands.h"
#include "console/foundation/LongTasks.h"
#include "console/foundation/ServerConnection.h"
#include "console/frozen/FrozenForms.h"
#include "console/shell/GeneralDialogs.h"
#include "console/shell/fApp_Progress.h"
#include "platform/comctl/Animation.h"
#include "platform/comctl/ProgressBar.h"
#include "platform/ui/FormFactory.h"
#include "tests/support/fakeserver/ServerObjectHandlers.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using platform::ui::Answer;
using uiseam::text;

namespace {

// The long-task window run against the fake server, the way the frozen-message list uses it.
class LongTask : public ConnectedConsole {
protected:
    void SetUp() override {
        ConnectedConsole::SetUp();
        twtest::installServerObjectHandlers(server);
        ServerConnection::Current().setOperations(std::make_shared<CVCommands>());
        // The frozen-message list's registration brings the queue's tasks.
        FrozenForms::Register();
    }
    void TearDown() override {
        LongTasks::Register("Import.Tab", {});
        ConnectedConsole::TearDown();
    }

    // The long-task window is expected next, running on its own until its task hides it.
    void ExpectWindow() { ui.modal(text("fApp_LongProcess")); }

    // A fresh window per run, as callers use it; the task's tick comes from its own timer. Boxes
    // the task shows are expected after ExpectWindow().
    ServerResult RunAfterBoxes(const QString& task, bool bar = false) {
        QPointer<fApp_LongProcess> window = new fApp_LongProcess;
        window->setFormCaption("Frozen Messages");
        window->setTask("Retrieving the frozen message list...");
        const ServerResult result = window->ExecProcess(task, bar).result;
        if (window) platform::ui::unload(window);
        return result;
    }
    ServerResult RunTask(const QString& task, bool bar = false) {
        ExpectWindow();
        return RunAfterBoxes(task, bar);
    }
};

} // namespace

TEST_F(LongTask, FrozenListRunsThroughTheServerOperations) {
    server.withState([](twtest::ServerState& s) {
        ASSERT_TRUE(twtest::addFrozenMessage(
            s, {"0", "1", "12345", "a@b.com", "c@d.com", "Subject: x\r\n\r\nx\r\n", {}}));
    });
    EXPECT_EQ(RunTask("FrozList.GetFrozList"), ServerResult::Done);
    EXPECT_EQ(server.journal().last(), "FROZLIST\r\n");
    EXPECT_EQ(ServerConnection::Current().Server()->FrozList()->Count(), 1);

    // An unexpected reply answered Retry makes the call again inside the window.
    server.scriptReply("FROZLIST", twtest::Reply::text("-00999 Something new\r\n"));
    server.clearJournal();
    ExpectWindow();
    ui.message(testing::StartsWith("The server returned an unknown or unexpected response:"), Answer::Retry);
    EXPECT_EQ(RunAfterBoxes("FrozList.GetFrozList"), ServerResult::Done);
    EXPECT_EQ(server.journal().count("FROZLIST\r\n"), 2);

    // A dropped connection: the warning, the disconnect, and Lost.
    server.scriptReply("FROZLIST", twtest::Reply::closeOnly());
    ExpectWindow();
    ui.message(text(QStringLiteral("The connection to the server has been lost.")));
    EXPECT_EQ(RunAfterBoxes("FrozList.GetFrozList"), ServerResult::Lost);
    EXPECT_EQ(disconnects, 1);
    EXPECT_TRUE(ui.done());
}

TEST_F(LongTask, TheArgumentIsEverythingAfterTheFirstColonAndUnknownNamesEnd) {
    QStringList arguments;
    LongTasks::Register("Import.Tab", [&](ILongTask& task, const QString& argument) {
        arguments << argument;
        EXPECT_TRUE(task.Window().isVisible()) << "the task runs inside the window's modal display";
        if (argument.startsWith("R,")) return ServerResult::Done;
        return argument == "lost" ? ServerResult::Lost : ServerResult::Failed;
    });
    EXPECT_EQ(RunTask("Import.Tab:R,C:\\lists\\a:b.tab"), ServerResult::Done);
    EXPECT_EQ(RunTask("Import.Tab:W,other"), ServerResult::Failed);
    // A body that met a lost connection says so in its answer, though the window is still there.
    EXPECT_EQ(RunTask("Import.Tab:lost"), ServerResult::Lost);
    EXPECT_EQ(arguments, (QStringList{"R,C:\\lists\\a:b.tab", "W,other", "lost"}));

    // Names are exact; one without a body ends the window with Failed instead of waiting for ever.
    EXPECT_EQ(RunTask("import.tab:R,x"), ServerResult::Failed);
    EXPECT_EQ(RunTask("Mailbox.MsgDelete:joe@a.com"), ServerResult::Failed);
    EXPECT_EQ(RunTask("Nothing"), ServerResult::Failed);
    EXPECT_EQ(arguments.size(), 3);
}

TEST_F(LongTask, AnimationOrProgressBarAndTheTopMostSwitch) {
    LongTasks::Register("Import.Tab", [&](ILongTask& task, const QString& argument) {
        auto& window = dynamic_cast<fApp_LongProcess&>(task.Window());
        const bool bar = argument == "bar";
        EXPECT_EQ(window.anmProgress()->isVisible(), !bar);
        EXPECT_EQ(window.anmProgress()->isPlaying(), !bar) << "the clip beside the program plays";
        EXPECT_TRUE(window.pgbProgress()->isVisible());
        twtest::saveScreenshot(&window, bar ? "fApp_LongProcess.bar" : "fApp_LongProcess");
        return ServerResult::Done;
    });
    EXPECT_EQ(RunTask("Import.Tab:animation"), ServerResult::Done);
    EXPECT_EQ(RunTask("Import.Tab:bar", true), ServerResult::Done);

    // Reached by its name through its interface, as every caller reaches it.
    GeneralDialogs::Register();
    QWidget* window = platform::ui::createForm(ILongTask::WindowName);
    auto* task = dynamic_cast<ILongTask*>(window);
    ASSERT_NE(task, nullptr);
    auto* shown = dynamic_cast<fApp_LongProcess*>(window);
    task->setIsOnTop(true);
    task->setIsOnTop(true);
    EXPECT_TRUE(shown->IsOnTop());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    task->setIsOnTop(false);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    platform::ui::unload(window);
    EXPECT_EQ(platform::ui::loadedForm(ILongTask::WindowName), nullptr);
}

TEST_F(LongTask, TheSecondsTimerCountsUntilStopped) {
    fApp_LongProcess window;
    window.TimerStart();
    EXPECT_TRUE(window.tmrTimer().isActive());
    window.tmrTimer_Timer();
    window.tmrTimer_Timer();
    EXPECT_EQ(window.TickCount(), 2);
    window.TimerReset();
    EXPECT_EQ(window.TickCount(), 0);
    window.tmrTimer_Timer();
    window.TimerStop();
    EXPECT_FALSE(window.tmrTimer().isActive());
    EXPECT_EQ(window.TickCount(), 0);
}

TEST(ProgressWindow, CancelOnlyDisablesItself) {
    GeneralDialogs::Register();
    QPointer<QWidget> created = platform::ui::createForm("fApp_Progress");
    auto* progress = qobject_cast<fApp_Progress*>(created.data());
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->windowTitle(), "[Topic]");
    EXPECT_EQ(progress->lblStatus()->text(), "[Label]");
    progress->setWindowTitle("Deleting Frozen Messages");
    progress->lblStatus()->setText("Deleting 2 of 5");
    progress->Progress()->setRange(0, 5);
    progress->Progress()->setValue(2);
    progress->show();
    progress->setIsOnTop(true);
    twtest::saveScreenshot(progress, "fApp_Progress");

    QTest::mouseClick(progress->cmdCancel(), Qt::LeftButton);
    EXPECT_FALSE(progress->cmdCancel()->isEnabled());
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->Progress()->value(), 2);
    progress->setIsOnTop(false);
    EXPECT_FALSE(progress->windowFlags() & Qt::WindowStaysOnTopHint);
    platform::ui::unload(progress);
}

TEST(ProgressWindow, OnlyThePressOfCancelCountsAsCancelled) {
    fApp_Progress window;
    IProgressWindow& progress = window;
    window.show();
    EXPECT_FALSE(progress.Cancelled());
    // Work that can no longer stop takes Cancel away; that is no press.
    progress.DisableCancel();
    EXPECT_FALSE(window.cmdCancel()->isEnabled());
    EXPECT_FALSE(progress.Cancelled());

    fApp_Progress pressed;
    pressed.show();
    QTest::keyClick(&pressed, Qt::Key_Escape);
    EXPECT_TRUE(static_cast<IProgressWindow&>(pressed).Cancelled()) << "Escape presses Cancel";
    EXPECT_FALSE(pressed.cmdCancel()->isEnabled());
}
