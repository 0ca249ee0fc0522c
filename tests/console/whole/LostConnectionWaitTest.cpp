// The connection lost while a call waits or a box is up, case by case: the mailbox window's save,
// the disconnect question, the lost-connection check beside a call under way, and a delete whose
// answer never came.
#include "LostConnectionFixture.h"

#include "console/foundation/ServerConnection.h"
#include "console/properties/MailboxInfoTab.h"
#include "console/properties/fUser_InfoStd.h"
#include <QCheckBox>
#include <QLineEdit>

using namespace losttest;

namespace {

// The mailbox window opened by a double click in the mailbox view: the click is still being
// delivered to the list when the window waits, so the view, which the disconnect unloads, must not
// be taken down under it.
class MailboxWindowTest : public LostConnectionTest {
protected:
    // Opens joe's window as the administrator does and runs `drive` in it.
    void OpenJoe(const std::function<void(fUser_InfoStd*)>& drive) {
        IViewWindow* view = MailboxView();
        ASSERT_NE(view, nullptr);
        bool shown = false;
        log.onModal = [&](QWidget* form) {
            if (form->objectName() != QLatin1String("fUser_InfoStd")) return;
            shown = true;
            drive(As<fUser_InfoStd>(form));
        };
        InTheEventLoop([&] { DoubleClick(view, QStringLiteral("joe")); });
        log.onModal = nullptr;
        ASSERT_TRUE(shown);
    }
    // Changes the real name and the size limit, as in the window.
    static void ChangeNameAndSize(fUser_InfoStd* w) {
        w->info()->txtRealName()->setText(QStringLiteral("Joe Renamed"));
        w->info()->chkMailBoxSize()->setChecked(true);
        w->info()->txtMailBoxSize()->setText(QStringLiteral("777"));
    }
    // After OK with those changes stopped at the size: the report under its opening, and the
    // server holding the name alone.
    void ExpectNameSavedSizeUnsure(const QString& report, const QString& opening) {
        EXPECT_EQ(report,
                  opening + QStringLiteral("\r\n\r\nSaved on the server: Real Name.\r\n\r\n"
                                           "Not known whether saved (it was being sent): Mailbox Size."));
        EXPECT_EQ(Variable("joe", "RealName"), "Joe Renamed");
        EXPECT_NE(Variable("joe", "MaxMBSize"), "777");
    }
};

TEST_F(MailboxWindowTest, CancelAfterACutWhileIdle) {
    OpenJoe([&](fUser_InfoStd* w) {
        const QPointer<fUser_InfoStd> window(w);
        CutIdle();
        EXPECT_FALSE(window && window->isVisible()) << "the window outlived its connection";
        if (window && window->isVisible()) QTest::mouseClick(window->cmdCancel(), Qt::LeftButton);
    });
    EXPECT_EQ(log.count(kTickWarning), 1);
    ExpectLostOnceAndReconnect();
}

TEST_F(MailboxWindowTest, OkCutWhileTheCheckLooksAgain) {
    // The lost-connection check runs while OK waits for the server: the call under way reports
    // the loss, the check stays quiet, and the window goes with the connection.
    OpenJoe([&](fUser_InfoStd* w) {
        const QPointer<fUser_InfoStd> dialog(w);
        ChangeNameAndSize(w);
        server.interruptAt("USERVARSSET", 1, FakeCorvane::Interruption::Hold);
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!server.journal().join().contains("USERVARSSET")) return;
            poll.stop();
            server.dropConnections();
            ASSERT_TRUE(
                twtest::PumpUntil([] { return ServerConnection::Current().Server()->PortStatus() != 7; }));
            window->ConnectionTick();
        });
        poll.start();
        QTest::mouseClick(w->cmdOk(), Qt::LeftButton);
        // The second warning came up over the first one, and OK was pressed on it.
        if (dialog && dialog->isVisible()) QTest::mouseClick(dialog->cmdOk(), Qt::LeftButton);
        EXPECT_FALSE(dialog && dialog->isVisible()) << "the window outlived its connection";
        if (dialog && dialog->isVisible()) QTest::mouseClick(dialog->cmdCancel(), Qt::LeftButton);
    });
    EXPECT_EQ(log.countWarning(kTickWarning), 0) << log.texts.join(QStringLiteral(" | ")).toStdString();
    // The call's warning alone, saying what became of the save.
    EXPECT_EQ(log.texts, QStringList{kCallWarning +
                                     QStringLiteral("\r\n\r\nNot known whether saved (it was being sent): "
                                                    "Real Name.\r\n\r\nNot saved: Mailbox Size.")});
    ExpectLostOnceAndReconnect();
    EXPECT_EQ(Variable("joe", "RealName"), "Joe Bloggs") << "held, then cut: not carried out";
}

TEST_F(MailboxWindowTest, ASaveCutHalfwaySaysWhatReachedTheServer) {
    // The connection stops after the first of the two variables.
    OpenJoe([&](fUser_InfoStd* w) {
        ChangeNameAndSize(w);
        server.interruptAt("USERVARSSET", 2, FakeCorvane::Interruption::Cut);
        log.showReal = [](const QString& text) { return IsLossWarning(text); };
        log.look = [](QWidget* box) { twtest::saveScreenshot(box, QStringLiteral("PartialSave.lost")); };
        QTest::mouseClick(w->cmdOk(), Qt::LeftButton);
    });
    // One box: the loss, and what became of the save; the server holds what it says.
    ASSERT_EQ(log.texts.size(), 1) << log.texts.join(QStringLiteral(" | ")).toStdString();
    ExpectNameSavedSizeUnsure(log.texts.front(), kCallWarning);
    ExpectLostOnceAndReconnect();
}

TEST_F(MailboxWindowTest, CancelWhileOkWaitsEndsTheWaitAndSaysWhatWasSaved) {
    // The server stops answering at the second variable; the administrator gives up with Cancel.
    OpenJoe([&](fUser_InfoStd* w) {
        const QPointer<fUser_InfoStd> dialog(w);
        ChangeNameAndSize(w);
        server.interruptAt("USERVARSSET", 2, FakeCorvane::Interruption::Hold);
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (server.journal().join().count("USERVARSSET") < 2) return;
            poll.stop();
            QTest::mouseClick(dialog->cmdCancel(), Qt::LeftButton);
        });
        poll.start();
        log.showReal = [](const QString& text) { return text.contains(QLatin1String("before all changes")); };
        log.look = [](QWidget* box) { twtest::saveScreenshot(box, QStringLiteral("PartialSave.cancelled")); };
        QTest::mouseClick(w->cmdOk(), Qt::LeftButton);
        EXPECT_FALSE(dialog && dialog->isVisible());
    });
    ExpectNameSavedSizeUnsure(log.saveReport(),
                              QStringLiteral("Saving was cancelled before all changes had been sent."));
    // A wait the administrator ended is no loss to report; the console has disconnected.
    EXPECT_EQ(LossWarnings(), 0) << log.texts.join(QStringLiteral(" | ")).toStdString();
    Settle();
    EXPECT_FALSE(window->Connected());
    EXPECT_EQ(ConnectionWindows(), QStringList{});
    ASSERT_TRUE(ConnectWith(QStringLiteral("Sample")));
    Settle();
    ASSERT_NE(MailboxView(), nullptr) << "the console works again after reconnecting";
}

TEST_F(MailboxWindowTest, TheCallsWarningLeftUpIsTheOnlyOneAndTheWindowGoesAfterIt) {
    // OK, and the connection ends before the second variable: the call's warning stays up while
    // the lost-connection check runs twice; the check adds none of its own, and the window goes
    // once the save has returned.
    log.keep = [](const QString& text) -> std::optional<BoxLog::Keep> {
        if (IsLossWarning(text)) return BoxLog::Keep{kTwoChecksMs, platform::ui::Answer::OK};
        return std::nullopt;
    };
    log.look = [](QWidget* box) { twtest::saveScreenshot(box, QStringLiteral("LostConnection.call")); };
    RunTheCheck();
    OpenJoe([&](fUser_InfoStd* w) {
        const QPointer<fUser_InfoStd> dialog(w);
        ChangeNameAndSize(w);
        server.interruptAt("USERVARSSET", 2, FakeCorvane::Interruption::Cut);
        QTest::mouseClick(w->cmdOk(), Qt::LeftButton);
        EXPECT_FALSE(dialog && dialog->isVisible()) << "the window outlived its connection";
    });
    log.keep = nullptr;
    // The call's warning, which says what became of the save, is the only box.
    ASSERT_EQ(log.texts.size(), 1) << log.texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(log.answeredByTest, log.texts);
    ExpectNameSavedSizeUnsure(log.texts.front(), kCallWarning);
    ExpectLostOnceAndReconnect();
}

TEST_F(MailboxWindowTest, CancelInTheWaitingWindowDuringOkEndsTheConnectionAndTheSaveSaysWhatWasSaved) {
    // The server stops answering at the second variable; the waiting window's Cancel ends the
    // wait and the connection while the mailbox window's save is beneath it.
    const int delay = ServerWait::Delay();
    ServerWait::setDelay(0);
    bool pictured = false;
    OpenJoe([&](fUser_InfoStd* w) {
        const QPointer<fUser_InfoStd> dialog(w);
        ChangeNameAndSize(w);
        server.interruptAt("USERVARSSET", 2, FakeCorvane::Interruption::Hold);
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The waiting window of the held call, not of the first one.
            if (server.journal().join().count("USERVARSSET") < 2) return;
            auto* waiting =
                qobject_cast<fApp_Progress*>(platform::ui::loadedForm(QStringLiteral("fApp_Progress")));
            if (!waiting || !waiting->isVisible()) return;
            poll.stop();
            twtest::saveScreenshot(waiting, QStringLiteral("fApp_Progress.mailboxOk"));
            pictured = true;
            QTest::mouseClick(waiting->cmdCancel(), Qt::LeftButton);
        });
        poll.start();
        QTest::mouseClick(w->cmdOk(), Qt::LeftButton);
        EXPECT_FALSE(dialog && dialog->isVisible());
    });
    ServerWait::setDelay(delay);
    EXPECT_TRUE(pictured) << "the waiting window never showed";
    ExpectNameSavedSizeUnsure(log.saveReport(),
                              QStringLiteral("Saving was cancelled before all changes had been sent."));
    EXPECT_EQ(LossWarnings(), 0) << log.texts.join(QStringLiteral(" | ")).toStdString();
    Settle();
    EXPECT_FALSE(window->Connected());
    EXPECT_EQ(ConnectionWindows(), QStringList{});
    ASSERT_TRUE(ConnectWith(QStringLiteral("Sample")));
    Settle();
    ASSERT_NE(MailboxView(), nullptr) << "the console works again after reconnecting";
}

TEST_F(LostConnectionTest, TheDisconnectQuestionGoesWithTheConnectionItAskedAbout) {
    // Disconnect is pressed and its question left up; meanwhile the connection drops, the check
    // finds it and tells it, and its disconnect answers the question (No): the administrator's
    // late Yes finds nothing to answer, and the console disconnects once.
    ASSERT_NE(Show("DOMAINS"), nullptr);
    const QString question = QStringLiteral("Are you sure you want to disconnect from the server?");
    log.keep = [&](const QString& text) -> std::optional<BoxLog::Keep> {
        if (text == kTickWarning) return BoxLog::Keep{kTwoChecksMs, platform::ui::Answer::OK};
        if (text == question) return BoxLog::Keep{3 * kTwoChecksMs, platform::ui::Answer::Yes};
        return std::nullopt;
    };
    log.shown = [&](const QString& text) {
        if (text == question) server.dropConnections();
    };
    log.look = [&](QWidget* box) {
        const auto* shown = qobject_cast<QMessageBox*>(box);
        const bool asking = shown && shown->text().contains(QLatin1String("disconnect from"));
        twtest::saveScreenshot(box, asking ? QStringLiteral("LostConnection.question")
                                           : QStringLiteral("LostConnection.check"));
    };
    const int connections = server.connectionCount();
    RunTheCheck();
    InTheEventLoop([&] { window->RunMenuKey(QStringLiteral("mnuFile_Disconnect")); });
    log.keep = nullptr;
    log.shown = nullptr;
    EXPECT_EQ(log.answeredByTest, QStringList{kTickWarning}) << "the question stayed after its connection";
    EXPECT_EQ(log.count(question), 1);
    EXPECT_EQ(server.connectionCount(), connections);
    ExpectLostOnceAndReconnect();
}

TEST_F(LostConnectionTest, TheCheckLeavesALossToTheCallUnderWay) {
    server.dropConnections();
    ASSERT_TRUE(twtest::PumpUntil([] { return ServerConnection::Current().Server()->PortStatus() != 7; }));
    // While a call waits (the status says what it does) the check says nothing.
    ServerConnection::Current().ShowWork(QStringLiteral("Retrieving Domain List..."));
    InTheEventLoop([&] { window->ConnectionTick(); });
    EXPECT_TRUE(log.texts.isEmpty());
    EXPECT_TRUE(window->Connected());
    // Once the console is idle again, the check finds the loss.
    ServerConnection::Current().ShowIdle();
    InTheEventLoop([&] { window->ConnectionTick(); });
    ExpectLostOnceAndReconnect();
}

// Delete of a frozen message whose answer never comes, ended in the waiting window: the report
// does not count it as kept, but says that the server may have deleted it, as it did.
TEST_F(LostConnectionTest, AFrozenMessageWhoseDeleteWasNeverAnsweredIsToldAsNotKnown) {
    const int delay = ServerWait::Delay();
    ServerWait::setDelay(0);
    IViewWindow* view = Show("FROZENLIST");
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < view->List()->count(); ++i)
        view->List()->item(i)->setSelected(view->List()->item(i)->key() == QLatin1String("frozen01.tmp"));
    server.interruptAt("FROZDEL", 1, FakeCorvane::Interruption::HoldAfterHandling);
    log.yesTo = QString::fromLatin1(kDeleteMessages);
    log.showReal = [](const QString& text) {
        return text.contains(QLatin1String("before the connection ended"));
    };
    log.look = [](QWidget* box) { twtest::saveScreenshot(box, QStringLiteral("fFroz_List.notKnown")); };
    {
        const CancelTheWait cancel(server, "FROZDEL");
        InTheEventLoop([&] { view->DeleteSelected(); });
    }
    ServerWait::setDelay(delay);
    EXPECT_EQ(log.last(QStringLiteral("undeliverable messages")),
              QStringLiteral("0 of 1 undeliverable messages were deleted before the connection ended.\r\n\r\n"
                             "Saving was cancelled before all changes had been sent.\r\n\r\n"
                             "Not known whether saved (it was being sent): the deletion of the undeliverable "
                             "message frozen01.tmp."));
    EXPECT_EQ(LossWarnings(), 0) << "a wait the administrator ended is no loss to report";
    EXPECT_TRUE(FirstFrozenGone(*this)) << "the server deleted it";
    Settle();
    EXPECT_FALSE(window->Connected());
    EXPECT_EQ(ConnectionWindows(), QStringList{});
}

} // namespace
