// The administrator's Disconnect while long work runs (the mailbox list's extra information, the
// frozen queue's Delete All, the mailbox import's run), with the question left up for a second
// while the console's timers run and then answered Yes, leaves the main window exactly as a
// Disconnect while idle does: the same menus, toolbar buttons, navigation bar and status bar,
// the welcome page alone in front and filling the child area. A connection that still answers is
// logged out with QUIT. Work in a modal long-task window leaves no Disconnect to click: there the
// waiting window's Cancel over a silent server ends the connection, with the same main window
// and nothing more sent to the silent server. The work's report tells the end as the
// administrator's own, never as a lost connection, and names as not known only what was sent.
// The main window's close box while such work runs stops it at its next step, lets it say how
// far it got, and then shuts down.
#include "BulkMailboxes.h"
#include "LostConnectionFixture.h"
#include "MainWindowLook.h"
#include "WhileItWaits.h"

#include "console/foundation/Configuration.h"
#include "platform/comctl/Toolbar.h"
#include "platform/ui/CloseReason.h"
#include "tests/support/fakeserver/ServerObjectHandlers.h"

#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

using namespace losttest;

namespace {

constexpr const char* kQuestion = "Are you sure you want to disconnect from the server?";

// Enough accounts that the extra information's load lasts while the administrator reads the box.
constexpr int kMailboxes = 400;

const Window& Named(const char* name) {
    for (const Window& w : Windows())
        if (w.name == name) return w;
    ADD_FAILURE() << "no window " << name;
    return Windows().front();
}

// How the administrator ends the connection while the work runs.
enum class End {
    Question,    // the toolbar's Disconnect, its question up for a second, then Yes
    WaitsCancel, // the waiting window's Cancel over a server that stopped answering
};

class DisconnectDuringWorkTest : public LostConnectionTest {
protected:
    void SetUp() override {
        LostConnectionTest::SetUp();
        delay_ = ServerWait::Delay();
        server.withState([](twtest::ServerState& s) { AddBulkMailboxes(s, kMailboxes); });
        // The question is read for a second, with the timers running, and answered Yes there.
        log.keep = [](const QString& text) -> std::optional<BoxLog::Keep> {
            if (text != QLatin1String(kQuestion)) return std::nullopt;
            return BoxLog::Keep{1000, platform::ui::Answer::Yes};
        };
    }
    void TearDown() override {
        ServerWait::setDelay(delay_);
        server.setGated(false);
        LostConnectionTest::TearDown();
    }

    int Lines(const QByteArray& command) const {
        int n = 0;
        for (const QByteArray& line : server.journal())
            n += line.startsWith(command + '\t') || line.startsWith(command + "\r\n");
        return n;
    }
    void ClickDisconnect() {
        platform::comctl::ToolbarButton* button = Button("DISCONNECT");
        ASSERT_TRUE(button && button->widget() && button->widget()->isVisible() &&
                    button->widget()->isEnabled());
        QTest::mouseClick(button->widget(), Qt::LeftButton);
    }
    // The main window after the administrator's Disconnect with nothing under way, its question
    // read for a second too; connected again afterwards.
    QStringList IdleLook() {
        Show("DOMAINS");
        server.clearJournal();
        InTheEventLoop([&] { ClickDisconnect(); });
        Settle();
        EXPECT_TRUE(server.journal().contains("QUIT\r\n")) << "the idle Disconnect logs out";
        const QStringList look = twtest::MainWindowLook(*window);
        twtest::saveScreenshot(window, QStringLiteral("fApp_Parent.disconnectedIdle"));
        EXPECT_TRUE(ConnectWith(QStringLiteral("Sample")));
        Settle();
        log.texts.clear();
        log.answeredByTest.clear();
        return look;
    }

    // Every entry a box names as one whose fate is not known (a frozen message's deletion, an
    // import's row) went out to the server with `command`; none is told as lost.
    void ExpectOnlySentCallsNotKnown(const QByteArray& command) {
        static const QRegularExpression named(
            QStringLiteral("(?:the deletion of the undeliverable message ([^\\s]+)\\.$)|(?:Not known whether "
                           "([^\\s]+) \\(entry)"));
        for (const QString& text : log.texts) {
            EXPECT_FALSE(text.contains(QLatin1String(" lost"))) << text.toStdString();
            for (const QString& line : text.split(QStringLiteral("\r\n"))) {
                const QRegularExpressionMatch m = named.match(line);
                if (!m.hasMatch()) continue;
                const QString entry =
                    (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).section(u'@', 0, 0);
                bool sent = false;
                for (const QByteArray& sentLine : server.journal())
                    sent =
                        sent || (sentLine.startsWith(command + '\t') && sentLine.contains(entry.toLatin1()));
                EXPECT_TRUE(sent) << "told as not known, never sent: " << line.toStdString();
            }
        }
    }

    // Runs `w`'s work and, once `after` lines of `command` have gone out and a reply is held, the
    // administrator clicks the main window's close box; the refresh tick comes while the call still
    // waits. Returns the lines of `command` sent by then, once the console has shut down.
    int CloseDuring(const Window& w, const QByteArray& command, int after) {
        window->tmrRefresh().start();
        QPointer<QWidget> form;
        InTheEventLoop([&] { w.open(*this); });
        form = platform::ui::loadedForm(QString::fromLatin1(w.form));
        EXPECT_NE(form, nullptr) << w.form;
        if (!form) return -1;
        if (w.prepare) w.prepare(form);
        server.clearJournal();
        log.texts.clear();
        log.yesTo = w.confirm;
        server.setGated(true);
        int sentThen = -1;
        const bool ended =
            twtest::WhileItWaits([&] { w.work(*this, form); },
                                 [&] {
                                     const int held = server.heldChunks();
                                     if (held == 0) return false;
                                     if (Lines(command) < after) {
                                         server.releaseChunks(held);
                                         return false;
                                     }
                                     sentThen = Lines(command);
                                     platform::ui::closeWindow(window, platform::ui::CloseReason::User);
                                     window->RefreshTick();
                                     server.setGated(false);
                                     return true;
                                 });
        server.setGated(false);
        log.yesTo.clear();
        EXPECT_TRUE(ended);
        EXPECT_TRUE(twtest::PumpUntil([&] {
            Settle();
            return !window;
        })) << "the console shut down";
        EXPECT_EQ(Lines(command), sentThen) << "nothing of the work sent after the close";
        const QList<QByteArray> sent = server.journal();
        EXPECT_TRUE(!sent.isEmpty() && sent.last() == "QUIT\r\n") << "logged out as it shut down";
        EXPECT_EQ(LossWarnings(), 0) << log.texts.join(QStringLiteral(" | ")).toStdString();
        ExpectOnlySentCallsNotKnown(command);
        return sentThen;
    }

    int delay_ = 0;
};

TEST_F(DisconnectDuringWorkTest, TheMainWindowIsAsAfterAnIdleDisconnectAndAnAnsweringServerIsLoggedOut) {
    const QStringList idle = IdleLook();
    ASSERT_TRUE(idle.contains(QStringLiteral("navigation bar drawn as it holds yes")));

    const struct {
        const char* kind;
        const char* window; // the table's window whose work runs
        QByteArray command; // the work's command
        int after;          // that many of its lines reach the server before the end
        End end;
        const char* picture; // the main window's picture afterwards
    } rows[] = {
        {"the mailbox list's extra information", "MailboxView", "USERVARS", 50, End::Question,
         "fApp_Parent.disconnectedDuringMailboxLoad"},
        {"the frozen queue's Delete All", "FrozenDeleteAll", "FROZDEL", 1, End::Question,
         "fApp_Parent.disconnectedDuringDeleteAll"},
        {"the mailbox import's run", "MailboxImport", "USERADD", 2, End::Question,
         "fApp_Parent.disconnectedDuringMailboxImport"},
        {"the frozen queue's list in its long-task window", "FrozenQueue", "FROZLIST", 1, End::WaitsCancel,
         "fApp_Parent.disconnectedDuringFrozenList"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        const Window& w = Named(row.window);
        const bool load = QByteArray(row.command) == "USERVARS";
        modStartup::Preferences->setDisplayExtraMailbox(load);
        // The work starts from the window as the administrator reaches it; the mailbox list's load
        // starts as its view opens.
        QPointer<QWidget> form;
        if (!load) {
            InTheEventLoop([&] { w.open(*this); });
            form = platform::ui::loadedForm(QString::fromLatin1(w.form));
            ASSERT_NE(form, nullptr) << w.form;
            if (w.prepare) w.prepare(form);
        } else {
            Show("DOMAINS");
        }
        server.clearJournal();
        if (row.end == End::WaitsCancel) {
            server.interruptAt(row.command, row.after, FakeCorvane::Interruption::Hold);
            ServerWait::setDelay(100);
        }
        log.yesTo = w.confirm;
        // The server's replies go out one step of the test at a time, so the end comes while a
        // call waits once the work has sent so much; the reply then comes in while the question
        // is up (a connection that still answers).
        if (row.end == End::Question) server.setGated(true);
        log.shown = [this](const QString&) { server.setGated(false); };
        int sentThen = 0;
        const bool ended = twtest::WhileItWaits(
            [&] {
                if (load)
                    DoubleClick(dynamic_cast<IViewWindow*>(platform::ui::loadedForm(ViewWindow::Domains)),
                                QStringLiteral("example.com"));
                else
                    w.work(*this, form);
            },
            [&] {
                if (row.end == End::WaitsCancel) {
                    fApp_Progress* waiting = WaitingWindow();
                    if (!waiting) return false;
                    sentThen = Lines(row.command);
                    QTest::mouseClick(waiting->cmdCancel(), Qt::LeftButton);
                    return true;
                }
                const int held = server.heldChunks();
                if (held == 0) return false;
                if (Lines(row.command) < row.after) {
                    server.releaseChunks(held);
                    return false;
                }
                sentThen = Lines(row.command);
                ClickDisconnect();
                return true;
            });
        log.shown = nullptr;
        log.yesTo.clear();
        server.setGated(false);
        ASSERT_TRUE(ended);
        Settle();
        twtest::saveScreenshot(window, QString::fromLatin1(row.picture));

        EXPECT_EQ(twtest::LookDifference(twtest::MainWindowLook(*window), idle), "");
        EXPECT_EQ(ConnectionWindows(), QStringList{}) << "windows of the connection left";
        EXPECT_FALSE(ServerWait::UnderWay());
        EXPECT_EQ(Lines(row.command), sentThen) << "nothing of the work sent after the end";
        const QList<QByteArray> sent = server.journal();
        if (row.end == End::Question) {
            EXPECT_EQ(log.answeredByTest, QStringList{QString::fromLatin1(kQuestion)});
            ASSERT_FALSE(sent.isEmpty());
            EXPECT_EQ(sent.last(), "QUIT\r\n") << "logged out as when idle";
        } else {
            EXPECT_EQ(sent.count("QUIT\r\n"), 0) << "nothing more to a server that does not answer";
        }
        EXPECT_EQ(LossWarnings(), 0) << log.texts.join(QStringLiteral(" | ")).toStdString();
        ExpectOnlySentCallsNotKnown(row.command);
        if (QByteArray(row.command) == "FROZDEL") {
            EXPECT_TRUE(log.last(QStringLiteral("undeliverable messages"))
                            .contains(QLatin1String(
                                "\r\n\r\nSaving was cancelled before all changes had been sent.")))
                << log.texts.join(QStringLiteral(" | ")).toStdString();
        }
        EXPECT_TRUE(twtest::PumpUntil([&] { return server.openConnections() == 0; })) << "the socket closed";

        log.texts.clear();
        log.answeredByTest.clear();
        ServerWait::setDelay(delay_);
        ASSERT_TRUE(ConnectWith(QStringLiteral("Sample")));
        Settle();
    }
}

TEST_F(DisconnectDuringWorkTest, TheCloseBoxStopsDeleteAllAtTheNextMessage) {
    // Enough messages that the run has more to send when the close comes.
    bool added = true;
    server.withState([&](twtest::ServerState& s) {
        for (int i = 11; i <= 16; ++i)
            added = added &&
                    twtest::addFrozenMessage(
                        s, {QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("frozen%1.tmp").arg(i),
                            QStringLiteral("joe@example.com"), QStringLiteral("nobody@unreachable.example"),
                            "Subject: held\r\n\r\nHeld.\r\n", QByteArray()});
    });
    ASSERT_TRUE(added);
    const Window& w = Named("FrozenDeleteAll");
    const int sent = CloseDuring(w, "FROZDEL", 2);
    ASSERT_EQ(sent, 2);
    // Each message sent was answered before the run stopped: the report counts them, and the
    // stop is told as the administrator's.
    EXPECT_EQ(log.texts,
              (QStringList{w.confirm, QStringLiteral("2 undeliverable messages have been deleted."),
                           QStringLiteral("Operation interrupted by user.")}));
}

TEST_F(DisconnectDuringWorkTest, TheCloseBoxStopsTheMailboxImportBeforeItsNextRow) {
    log.showReal = [](const QString& text) {
        return text.contains(QLatin1String("The import ended with the connection"));
    };
    log.look = [](QWidget* box) { twtest::saveScreenshot(box, QStringLiteral("fImport_Mailbox.closed")); };
    const int sent = CloseDuring(Named("MailboxImport"), "USERADD", 3);
    ASSERT_EQ(sent, 3);
    // The row under way when the close came was finished; no later one was begun.
    EXPECT_EQ(log.importReport(),
              QStringLiteral("The import ended with the connection: 3 of %1 mailboxes were created.\r\n\r\n"
                             "The last one created was imported3@example.com (entry 3 of the list).")
                  .arg(kImportRows));
    int imported = 0;
    server.withState([&](twtest::ServerState& s) {
        if (const twtest::FakeDomain* domain = s.accounts.domain(QStringLiteral("example.com")))
            for (const twtest::FakeMailbox& mailbox : domain->mailboxes)
                imported += mailbox.name.startsWith(QLatin1String("imported")) ? 1 : 0;
    });
    EXPECT_EQ(imported, 3);
}

} // namespace
