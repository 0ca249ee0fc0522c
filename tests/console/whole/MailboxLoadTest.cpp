// The extra mailbox information asks the server once per account, which takes long on a large
// domain. Its wait window ("Loading Mailbox List") counts the accounts and offers Cancel, which
// stops the load and keeps what was gathered; Disconnect and closing the main window during the
// load end it cleanly: no error box, and the console stays up, or ends normally when it was
// closed.
#include "WhileItWaits.h"
#include "WholeConsole.h"

#include "Screenshot.h"

#include "console/foundation/ServerWait.h"
#include "console/shell/fApp_LongProcess.h"
#include "platform/comctl/ProgressBar.h"
#include "platform/ui/CloseReason.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>

using uiseam::text;

namespace {

constexpr int kMailboxes = 2000;

class MailboxLoadTest : public WholeConsole {
protected:
    void SetUp() override {
        WholeConsole::SetUp();
        server.withState([](twtest::ServerState& s) {
            for (int i = 1; i <= kMailboxes; ++i) {
                auto& mailbox = s.accounts.addMailbox(QStringLiteral("a.com"),
                                                      QStringLiteral("m%1x").arg(i, 4, 10, QLatin1Char('0')),
                                                      QStringLiteral("pw"));
                mailbox.variables.append({QStringLiteral("RealName"), QStringLiteral("Person %1").arg(i)});
            }
        });
        modStartup::Preferences->setDisplayExtraMailbox(true);
        AddProfile(QStringLiteral("Lab"));
        ASSERT_NO_FATAL_FAILURE(ConnectAndShowDomains());
    }

    void ConnectAndShowDomains() {
        ASSERT_TRUE(ConnectWith(QStringLiteral("Lab")));
        window->ShowView(QStringLiteral("DOMAINS"));
        Settle();
        server.clearJournal();
    }

    static fApp_LongProcess* LoadWindow() {
        fApp_LongProcess* shown = fApp_LongProcess::SharedIfLoaded();
        return shown && shown->isVisible() ? shown : nullptr;
    }
    static platform::comctl::ListView* Rows() {
        auto* view = dynamic_cast<IViewWindow*>(platform::ui::loadedForm(QStringLiteral("fUser_List")));
        return view ? view->List() : nullptr;
    }
    // The accounts whose extra information the view shows.
    static int Gathered() {
        int n = 0;
        if (platform::comctl::ListView* rows = Rows())
            for (int i = 0; i < rows->count(); ++i)
                n += rows->item(i)->tag().endsWith(QLatin1Char('+'));
        return n;
    }
    int VariablesAsked() const {
        int n = 0;
        for (const QByteArray& line : server.journal())
            n += line.startsWith("USERVARS\t");
        return n;
    }
    // Disconnect from the menu, answered Yes.
    void Disconnect() {
        ui.message(text(QStringLiteral("Are you sure you want to disconnect from the server?")),
                   uiseam::Answer::Yes);
        window->RunMenuKey(QStringLiteral("mnuFile_Disconnect"));
    }
    // Disconnected as the menu leaves it, the view and the window gone, the socket closed.
    void ExpectCleanlyDisconnected() {
        EXPECT_TRUE(ui.done());
        ASSERT_FALSE(window.isNull()) << "the console stays up";
        EXPECT_FALSE(window->ShuttingDown());
        EXPECT_FALSE(window->Connected());
        EXPECT_EQ(window->StatusBarText(), "Not Connected.");
        EXPECT_EQ(LoadWindow(), nullptr);
        EXPECT_EQ(platform::ui::loadedForm(QStringLiteral("fUser_List")), nullptr);
        EXPECT_FALSE(ServerWait::UnderWay());
        EXPECT_TRUE(twtest::PumpUntil([&] { return server.openConnections() == 0; })) << "the socket closed";
    }
};

TEST_F(MailboxLoadTest, TheLoadCountsInItsWindowAndCancelStopsItKeepingWhatWasGathered) {
    const struct {
        const char* what;
        std::function<void(fApp_LongProcess&)> stop;
    } cases[] = {
        {"Cancel", [](fApp_LongProcess& w) { QTest::mouseClick(w.cmdCancel(), Qt::LeftButton); }},
        {"Escape", [](fApp_LongProcess& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"the close box", [](fApp_LongProcess& w) { w.close(); }},
    };
    bool pictured = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString caption, task, count;
        bool cancelOffered = false;
        int gatheredThen = -1;
        const bool ended = twtest::WhileItWaits(
            [] { ExploreDomain(QStringLiteral("a.com")); },
            [&] {
                fApp_LongProcess* shown = LoadWindow();
                if (!shown || Gathered() < 100) return false;
                caption = shown->windowTitle();
                task = shown->lblTask()->text();
                count = shown->lblCount()->text();
                gatheredThen = Gathered();
                cancelOffered = shown->cmdCancel()->isVisible() && shown->cmdCancel()->isEnabled() &&
                                shown->pgbProgress()->isVisible() &&
                                shown->pgbProgress()->value() == gatheredThen;
                if (!pictured) {
                    twtest::saveScreenshot(shown, QStringLiteral("fApp_LongProcess.mailboxes"));
                    pictured = true;
                }
                c.stop(*shown);
                return true;
            });
        ASSERT_TRUE(ended);
        Settle();
        EXPECT_EQ(caption, "Loading Mailbox List");
        EXPECT_EQ(task, "Please wait, this may take several moments...");
        const QLocale locale;
        EXPECT_EQ(count, locale.toString(gatheredThen) + " of " + locale.toString(kMailboxes + 1));
        EXPECT_TRUE(cancelOffered);

        // The account whose call was under way is finished; nothing is asked after it.
        const int gathered = Gathered();
        EXPECT_EQ(gathered, gatheredThen + 1);
        EXPECT_EQ(VariablesAsked(), gathered);
        twtest::PumpPasses();
        EXPECT_EQ(VariablesAsked(), gathered);
        platform::comctl::ListView* rows = Rows();
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(rows->count(), kMailboxes + 1);
        ASSERT_NE(rows->item(QStringLiteral("m0050x")), nullptr);
        ASSERT_NE(rows->item(QStringLiteral("m1999x")), nullptr);
        EXPECT_EQ(rows->item(QStringLiteral("m0050x"))->text(1), "Person 50");
        EXPECT_EQ(rows->item(QStringLiteral("m1999x"))->tag(), "U-");
        EXPECT_EQ(rows->item(QStringLiteral("m1999x"))->text(1), "");
        EXPECT_TRUE(rows->item(0)->isSelected()) << "the rows are sorted and the first selected";
        EXPECT_EQ(LoadWindow(), nullptr);
        EXPECT_FALSE(ServerWait::UnderWay());
        EXPECT_TRUE(window->Connected());
        EXPECT_EQ(window->StatusBarText(), "Connected.");
        EXPECT_TRUE(ui.done());

        // The next case on a connection of its own, whose accounts have no information yet.
        window->Disconnect();
        ASSERT_NO_FATAL_FAILURE(ConnectAndShowDomains());
    }
}

TEST_F(MailboxLoadTest, DisconnectDuringTheExtraLoadEndsItWithoutABoxAndTheConsoleStaysUp) {
    // The administrator's Disconnect may come while a call waits for the server, or between two
    // calls, while the status text changes.
    for (const bool whileACallWaits : {true, false}) {
        SCOPED_TRACE(whileACallWaits ? "while a call waits" : "between two calls");
        const auto status = modStartup::MainWindow.SetStatusBarText;
        int gathering = 0;
        bool disconnected = false;
        if (whileACallWaits) {
            server.interruptAt("USERVARS", 50, twtest::FakeCorvane::Interruption::Hold);
        } else {
            modStartup::MainWindow.SetStatusBarText = [&, status](const QString& text) {
                status(text);
                if (text == QLatin1String("Gathering Mailbox Variables...") && ++gathering == 50) {
                    Disconnect();
                    disconnected = true;
                }
            };
        }
        const bool ended = twtest::WhileItWaits([] { ExploreDomain(QStringLiteral("a.com")); },
                                                [&] {
                                                    if (!whileACallWaits) return disconnected;
                                                    if (VariablesAsked() < 50) return false;
                                                    Disconnect();
                                                    return true;
                                                });
        modStartup::MainWindow.SetStatusBarText = status;
        ASSERT_TRUE(ended);
        Settle();
        ExpectCleanlyDisconnected();
        EXPECT_LE(VariablesAsked(), 50);

        // Still the console: it connects and lists again.
        ASSERT_NO_FATAL_FAILURE(ConnectAndShowDomains());
    }
}

TEST_F(MailboxLoadTest, ClosingTheMainWindowDuringTheExtraLoadEndsTheConsoleNormally) {
    bool closed = false;
    const bool ended =
        twtest::WhileItWaits([] { ExploreDomain(QStringLiteral("a.com")); },
                             [&] {
                                 if (!LoadWindow() || Gathered() < 100) return false;
                                 platform::ui::closeWindow(window, platform::ui::CloseReason::User);
                                 closed = true;
                                 return true;
                             });
    ASSERT_TRUE(ended);
    ASSERT_TRUE(closed);
    // The load stopped at its next step, and the shut-down ran once it had returned.
    EXPECT_TRUE(twtest::PumpUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    })) << "the main window went";
    EXPECT_TRUE(ui.done()) << "no box";
    const QList<QByteArray> sent = server.journal();
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.last(), "QUIT\r\n") << "disconnected in order";
    EXPECT_LT(VariablesAsked(), kMailboxes);
    EXPECT_EQ(modStartup::ServerObject, nullptr) << "the shut-down released the shared objects";
    EXPECT_TRUE(twtest::PumpUntil([&] { return server.openConnections() == 0; }));
}

} // namespace
