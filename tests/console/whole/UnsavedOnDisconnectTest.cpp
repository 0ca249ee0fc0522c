// Ending the connection while windows hold unsaved changes. File > Disconnect and a login to
// another server first ask each window they close, as closing the console does: Yes closes it
// without its changes, No keeps the connection and the window as they were; a window that outlives
// the connection (the preferences) is not asked. An end nobody chose cannot ask: its one box names
// each window it closed with unsaved changes.
#include "LostConnectionFixture.h"
#include "UnsavedEditors.h"

#include "console/foundation/IUnsavedChanges.h"
#include "console/shell/fPhonebook_Connect.h"

using namespace losttest;
using namespace unsavedtest;
using platform::ui::Answer;

namespace {

const QString kDisconnect = QStringLiteral("Are you sure you want to disconnect from the server?");
const QString kReset =
    QStringLiteral("Winsock is not ready to make a connection.  Do you wish to attempt a reset?");
const QString kClosedUnsaved = QStringLiteral(
    "Closed with the connection, without saving its changes: Corvane Server Configuration 1.25.");
// How long the administrator leaves each question up, with the console's timers running.
constexpr int kLeftUpMs = 2000;

class UnsavedOnDisconnect : public LostConnectionTest {
protected:
    void SetUp() override {
        LostConnectionTest::SetUp();
        delay_ = ServerWait::Delay();
        // The timers run as in the program: the connection check every second, the refresh tick.
        RunTheCheck();
        window->tmrRefresh().start();
    }
    void TearDown() override {
        log.keep = nullptr;
        log.shown = nullptr;
        log.showReal = nullptr;
        log.look = nullptr;
        ServerWait::setDelay(delay_);
        LostConnectionTest::TearDown();
    }

    // The settings editor and the preferences, each opened from its menu entry and changed.
    void OpenAndChangeBoth() {
        for (const Editor* e : {&kSettings, &kPreferences}) {
            InTheEventLoop([&] { window->RunMenuKey(QLatin1String(e->menu)); });
            Settle();
            QPointer<QWidget> form = platform::ui::loadedForm(QLatin1String(e->form));
            ASSERT_NE(form, nullptr) << e->name;
            ASSERT_TRUE(form->isVisible()) << e->name;
            e->change(form);
            (e == &kSettings ? settings : preferences) = form;
        }
        server.clearJournal();
        log.texts.clear();
    }
    static bool HoldsChanges(QWidget* form) {
        const auto* unsaved = dynamic_cast<const IUnsavedChanges*>(form);
        return form && platform::ui::isFormLoaded(form) && form->isVisible() && unsaved &&
               unsaved->HoldsUnsavedChanges();
    }
    bool Sent(const char* command) const {
        for (const QByteArray& line : server.journal())
            if (line.startsWith(command)) return true;
        return false;
    }
    // The settings editor went with its changes, none of which reached the server; the
    // preferences, which outlive the connection, still hold theirs.
    void ExpectSettingsGonePreferencesKept() {
        Settle();
        EXPECT_TRUE(!settings || !platform::ui::isFormLoaded(settings));
        EXPECT_TRUE(HoldsChanges(preferences)) << "the preferences keep their change";
        EXPECT_FALSE(Sent("CFGFILESET"));
    }

    QPointer<QWidget> settings;
    QPointer<QWidget> preferences;
    int delay_ = 0;
};

// --- the administrator's own end asks first -------------------------------------------------------

enum class Path { Disconnect, AnotherServer };
// What becomes of the settings editor's question.
enum class Reply { Yes, No, ConnectionCut };

struct AskCase {
    const char* name;
    Path path;
    Reply reply;
};

const AskCase kAskCases[] = {
    {"DisconnectYes", Path::Disconnect, Reply::Yes},
    {"DisconnectNo", Path::Disconnect, Reply::No},
    // The connection goes while the question is up: the loss closes it and says what went.
    {"DisconnectCutWhileAsked", Path::Disconnect, Reply::ConnectionCut},
    {"AnotherServerYes", Path::AnotherServer, Reply::Yes},
    {"AnotherServerNo", Path::AnotherServer, Reply::No},
};

class AskedBeforeTheEnd : public UnsavedOnDisconnect, public testing::WithParamInterface<AskCase> {};

TEST_P(AskedBeforeTheEnd, OnlyTheWindowsItClosesAreAskedAndNoKeepsEverything) {
    const AskCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenAndChangeBoth());
    if (c.path == Path::AnotherServer) AddProfile(QStringLiteral("Other"), twtest::SamplePassword);
    const auto before = ServerConnection::Current().Server();
    const QString question = c.path == Path::Disconnect ? kDisconnect : kReset;

    // Each question stays up for a while; the window in front while the editor's is up is noted.
    QStringList fronts;
    log.keep = [&](const QString& text) -> std::optional<BoxLog::Keep> {
        if (text == question) return BoxLog::Keep{kLeftUpMs, Answer::Yes};
        if (text != kDiscard) return std::nullopt;
        const QWidget* front = QApplication::activeWindow();
        fronts << (front ? front->objectName() : QString());
        if (c.reply == Reply::ConnectionCut) return BoxLog::Keep{3 * kTwoChecksMs, Answer::No};
        return BoxLog::Keep{kLeftUpMs, c.reply == Reply::Yes ? Answer::Yes : Answer::No};
    };
    if (c.reply == Reply::ConnectionCut)
        log.shown = [&](const QString& text) {
            if (text == kDiscard) server.dropConnections();
        };
    QPointer<fPhonebook_Connect> dialog;
    InTheEventLoop([&] {
        if (c.path == Path::Disconnect) {
            window->RunMenuKey(QStringLiteral("mnuFile_Disconnect"));
        } else {
            dialog = OpenDialog();
            dialog->setCurrentEntry(QStringLiteral("Other"));
            QTest::mouseClick(dialog->cmdConnect(), Qt::LeftButton);
        }
    });
    Settle();

    // The question of the path first, then one about the settings editor, which was in front.
    ASSERT_GE(log.texts.size(), 2) << log.texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(log.texts[0], question);
    EXPECT_EQ(log.texts[1], kDiscard);
    EXPECT_EQ(log.count(kDiscard), 1) << "the preferences are not asked";
    EXPECT_EQ(fronts, QStringList{QStringLiteral("fConfig_Main125")});

    switch (c.reply) {
    case Reply::Yes:
        EXPECT_EQ(LossWarnings(), 0);
        ExpectSettingsGonePreferencesKept();
        if (c.path == Path::Disconnect) {
            EXPECT_FALSE(window->Connected());
            // The preferences outlive it.
            EXPECT_EQ(ConnectionWindows(), QStringList{QStringLiteral("fApp_Options")});
        } else {
            EXPECT_TRUE(window->Connected()) << "logged in to the other profile";
            EXPECT_NE(ServerConnection::Current().Server(), before);
            EXPECT_EQ(modStartup::Profiles->GetRecentPlace(0), "Other");
        }
        break;
    case Reply::No: {
        // Several ticks and connection checks later the connection stands, not logged out, and the
        // editor is in front with what was typed.
        QTest::qWait(1200);
        Settle();
        EXPECT_TRUE(window->Connected());
        EXPECT_EQ(ServerConnection::Current().Server(), before);
        EXPECT_EQ(before->PortStatus(), 7);
        EXPECT_FALSE(Sent("QUIT"));
        ASSERT_TRUE(HoldsChanges(settings));
        EXPECT_TRUE(PrimaryDomain(settings)->text().endsWith(kTyped));
        EXPECT_EQ(QApplication::activeWindow(), settings.data());
        EXPECT_TRUE(HoldsChanges(preferences));
        if (c.path == Path::AnotherServer) {
            EXPECT_TRUE(dialog && dialog->isVisible()) << "the dialog stays";
        }
        EXPECT_FALSE(Sent("CFGFILESET"));
        break;
    }
    case Reply::ConnectionCut:
        EXPECT_FALSE(log.answeredByTest.contains(kDiscard)) << "the loss closed the question";
        EXPECT_EQ(LossWarnings(), 1);
        EXPECT_TRUE(log.texts.contains(kTickWarning + QStringLiteral("\r\n\r\n") + kClosedUnsaved))
            << log.texts.join(QStringLiteral(" | ")).toStdString();
        EXPECT_FALSE(window->Connected());
        ExpectSettingsGonePreferencesKept();
        break;
    }
    if (dialog) platform::ui::unload(dialog);
}

INSTANTIATE_TEST_SUITE_P(Ends, AskedBeforeTheEnd, testing::ValuesIn(kAskCases),
                         [](const testing::TestParamInfo<AskCase>& info) {
                             return std::string(info.param.name);
                         });

// --- an end nobody asked for tells -----------------------------------------------------------------

enum class End {
    Lost,      // the server drops the connection while the console is idle; the check finds it
    Cancelled, // Cancel in the waiting window of another call, which the connection cannot survive
};

struct TellCase {
    const char* name;
    End end;
    QString box;
};

const TellCase kTellCases[] = {
    {"Lost", End::Lost, kTickWarning + QStringLiteral("\r\n\r\n") + kClosedUnsaved},
    {"Cancelled", End::Cancelled,
     QStringLiteral("The connection to the server has ended.\r\n\r\n") + kClosedUnsaved},
};

class ToldAtTheEnd : public UnsavedOnDisconnect, public testing::WithParamInterface<TellCase> {};

TEST_P(ToldAtTheEnd, OneBoxNamesTheWindowClosedWithItsChanges) {
    const TellCase& c = GetParam();
    ASSERT_NE(Show("DOMAINS"), nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenAndChangeBoth());
    // The box is shown as the program shows it, left up across the checks, and pictured.
    log.showReal = [](const QString&) { return true; };
    log.look = [&](QWidget* box) {
        QTest::qWait(kTwoChecksMs);
        twtest::saveScreenshot(box, QStringLiteral("UnsavedOnDisconnect.") + QLatin1String(c.name));
    };
    std::optional<CancelTheWait> cancel;
    InTheEventLoop([&] {
        if (c.end == End::Lost) {
            server.dropConnections();
        } else {
            ServerWait::setDelay(0);
            server.interruptAt("DOMAINLIST", 1, FakeCorvane::Interruption::Hold);
            cancel.emplace(server, "DOMAINLIST");
            window->pWindowRefresh();
        }
    });
    EXPECT_TRUE(twtest::PumpUntil([&] { return !window->Connected(); }, 10000));
    Settle();
    EXPECT_EQ(log.texts, QStringList{c.box});
    EXPECT_EQ(window->StatusBarText(), "Not Connected.");
    ExpectSettingsGonePreferencesKept();
}

INSTANTIATE_TEST_SUITE_P(Ends, ToldAtTheEnd, testing::ValuesIn(kTellCases),
                         [](const testing::TestParamInfo<TellCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
