// A server (or a network) that stops answering holds a call of the console for as long as it is
// silent; the exchange itself keeps no time limit. After a few seconds (here at once) the waiting
// window says that the console waits for the server, and its Cancel (or Escape, or its close
// box), like Disconnect during the wait, ends the wait and the connection cleanly: no box, the
// socket closed, "Not Connected.", nothing left waiting or open, and the console connects again.
#include "WhileItWaits.h"
#include "WholeConsole.h"

#include "Screenshot.h"

#include "console/foundation/IViewWindow.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/ServerWait.h"
#include "console/shell/fApp_Progress.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using uiseam::text;

namespace {

class SilentServerTest : public WholeConsole {
protected:
    void SetUp() override {
        WholeConsole::SetUp();
        delay_ = ServerWait::Delay();
        AddProfile(QStringLiteral("Lab"));
    }
    void TearDown() override {
        ServerWait::setDelay(delay_);
        WholeConsole::TearDown();
    }

    // Connected, with the domain list in front.
    void ConnectAndShowDomains() {
        ASSERT_TRUE(ConnectWith(QStringLiteral("Lab")));
        window->ShowView(QStringLiteral("DOMAINS"));
        Settle();
        ASSERT_NE(platform::ui::loadedForm(ViewWindow::Domains), nullptr);
    }
    // The waiting window showing now (an earlier one, unloaded, may wait for its deletion).
    static fApp_Progress* WaitingWindow() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<fApp_Progress*>(w); shown && shown->isVisible()) return shown;
        return nullptr;
    }

    int delay_ = 0;
};

enum class End { Cancel, Escape, CloseBox, Disconnect };

TEST_F(SilentServerTest, CancelOrDisconnectEndsAWaitForASilentServerAndTheConnection) {
    const struct {
        const char* what;
        End end;
    } cases[] = {
        {"Cancel in the waiting window", End::Cancel},
        {"Escape in the waiting window", End::Escape},
        {"the waiting window's close box", End::CloseBox},
        {"Disconnect from the menu while it waits", End::Disconnect},
    };
    bool pictured = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(ConnectAndShowDomains());
        server.interruptAt("USERLIST", 1, twtest::FakeCorvane::Interruption::Hold);
        // The window at once for the waiting window's ends; none before Disconnect.
        ServerWait::setDelay(c.end == End::Disconnect ? 3600 * 1000 : 0);
        QString said;
        bool modal = false;
        const bool ended = twtest::WhileItWaits(
            [] { ExploreDomain(QStringLiteral("a.com")); },
            [&] {
                // The list was asked for and the server keeps its answer.
                if (!server.journal().contains("USERLIST\ta.com\t*\r\n")) return false;
                if (c.end == End::Disconnect) {
                    EXPECT_EQ(WaitingWindow(), nullptr);
                    ui.message(text(QStringLiteral("Are you sure you want to disconnect from the server?")),
                               uiseam::Answer::Yes);
                    window->RunMenuKey(QStringLiteral("mnuFile_Disconnect"));
                    return true;
                }
                fApp_Progress* waiting = WaitingWindow();
                if (!waiting) return false;
                said = waiting->windowTitle() + QLatin1Char('|') + waiting->lblStatus()->text();
                modal = QApplication::activeModalWidget() == waiting && waiting->cmdCancel()->isEnabled();
                if (!pictured) {
                    twtest::saveScreenshot(waiting, QStringLiteral("fApp_Progress.waiting"));
                    pictured = true;
                }
                if (c.end == End::Cancel) QTest::mouseClick(waiting->cmdCancel(), Qt::LeftButton);
                if (c.end == End::Escape) QTest::keyClick(waiting, Qt::Key_Escape);
                if (c.end == End::CloseBox) waiting->close();
                return true;
            });
        ASSERT_TRUE(ended);
        Settle();
        if (c.end != End::Disconnect) {
            EXPECT_EQ(said,
                      "Waiting for the Server|Retrieving Mailbox List...\n\nThe server has not answered "
                      "yet.\nCancel stops waiting and disconnects from the server.");
            EXPECT_TRUE(modal) << "the waiting window takes the input while it shows";
        }
        EXPECT_TRUE(ui.done());
        EXPECT_FALSE(window->Connected());
        EXPECT_EQ(window->StatusBarText(), "Not Connected.");
        EXPECT_EQ(ServerConnection::Current().Server()->PortStatus(), 0);
        EXPECT_TRUE(twtest::PumpUntil([&] { return server.openConnections() == 0; })) << "the socket closed";
        EXPECT_FALSE(ServerWait::UnderWay()) << "nothing waits any more";
        EXPECT_EQ(WaitingWindow(), nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(platform::ui::loadedForm(ViewWindow::Mailboxes), nullptr);
        EXPECT_EQ(server.journal().count("QUIT\r\n"), 0) << "nothing more went to the silent connection";
        server.clearJournal();
    }

    // The console goes on as before: a new connection lists the mailboxes.
    ASSERT_NO_FATAL_FAILURE(ConnectAndShowDomains());
    ExploreDomain(QStringLiteral("a.com"));
    Settle();
    auto* mailboxes = dynamic_cast<IViewWindow*>(platform::ui::loadedForm(ViewWindow::Mailboxes));
    ASSERT_NE(mailboxes, nullptr);
    EXPECT_NE(mailboxes->List()->item(QStringLiteral("joe")), nullptr);
    EXPECT_TRUE(window->Connected());
}

TEST_F(SilentServerTest, ALoginOrAQuitNeverAnsweredEndsByTheWaitingWindowsCancel) {
    ServerWait::setDelay(0);
    // Cancel in the waiting window once it shows, for the wait it names.
    const auto cancelWhenShown = [&](QString& said, const QString& waitFor = QString()) {
        return [&said, waitFor] {
            fApp_Progress* waiting = WaitingWindow();
            if (!waiting || !waiting->lblStatus()->text().startsWith(waitFor)) return false;
            said = waiting->lblStatus()->text();
            QTest::mouseClick(waiting->cmdCancel(), Qt::LeftButton);
            return true;
        };
    };

    // The server greets and then keeps the answer to the login; the cancel is told as one.
    server.interruptAt("ADMIN", 1, twtest::FakeCorvane::Interruption::Hold);
    ui.message(text(QStringLiteral("Connection to the server was canceled.")));
    QString said;
    ASSERT_TRUE(twtest::WhileItWaits([&] { EXPECT_FALSE(ConnectWith(QStringLiteral("Lab"))); },
                                     cancelWhenShown(said)));
    Settle();
    EXPECT_EQ(said, "Connecting...\n\nThe server has not answered yet.\nCancel stops waiting.");
    EXPECT_TRUE(ui.done());
    EXPECT_FALSE(window->Connected());
    EXPECT_EQ(window->StatusBarText(), "Not Connected.");
    EXPECT_TRUE(twtest::PumpUntil([&] { return server.openConnections() == 0; }));

    // Connected, the server keeps the answer to QUIT: the disconnect ends all the same.
    ASSERT_NO_FATAL_FAILURE(ConnectAndShowDomains());
    server.clearJournal();
    server.interruptAt("QUIT", 1, twtest::FakeCorvane::Interruption::Hold);
    said.clear();
    ASSERT_TRUE(twtest::WhileItWaits([&] { window->Disconnect(); }, cancelWhenShown(said)));
    Settle();
    EXPECT_EQ(said, "Disconnecting...\n\nThe server has not answered yet.\nCancel stops waiting.");
    EXPECT_EQ(server.journal(), QList<QByteArray>{"QUIT\r\n"});
    EXPECT_TRUE(ui.done());
    EXPECT_FALSE(window->Connected());
    EXPECT_EQ(window->StatusBarText(), "Not Connected.");
    EXPECT_EQ(platform::ui::loadedForm(ViewWindow::Domains), nullptr);
    EXPECT_FALSE(ServerWait::UnderWay());
    EXPECT_TRUE(twtest::PumpUntil([&] { return server.openConnections() == 0; }));

    // A login given up during the set-up (the domain list refused, Abort) closes with a QUIT the
    // server keeps too: the waiting window ends that one as well, and nothing stays connected.
    server.scriptReply("DOMAINLIST", twtest::Reply::text("-00999 Strange\r\n"));
    server.interruptAt("QUIT", 1, twtest::FakeCorvane::Interruption::Hold);
    ui.message(testing::HasSubstr("unknown or unexpected response"), uiseam::Answer::Abort);
    said.clear();
    ASSERT_TRUE(twtest::WhileItWaits([&] { EXPECT_FALSE(ConnectWith(QStringLiteral("Lab"))); },
                                     cancelWhenShown(said, QStringLiteral("Disconnecting..."))));
    Settle();
    EXPECT_EQ(said, "Disconnecting...\n\nThe server has not answered yet.\nCancel stops waiting.");
    EXPECT_TRUE(ui.done());
    EXPECT_FALSE(window->Connected());
    EXPECT_EQ(window->StatusBarText(), "Not Connected.");
    EXPECT_FALSE(ServerWait::UnderWay());
    EXPECT_TRUE(twtest::PumpUntil([&] { return server.openConnections() == 0; }));
}

} // namespace
