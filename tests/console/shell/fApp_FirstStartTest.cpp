#include "console/shell/fApp_FirstStart.h"
#include "ConnectedConsole.h"
#include "PrivateFolders.h"
#include "Screenshot.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/IProgressWindow.h"
#include "console/foundation/Phonebook.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/ServerWait.h"
#include "console/shell/GeneralDialogs.h"
#include "console/shell/fApp_Progress.h"
#include "platform/registry/RegistryStore.h"
#include "platform/shell/Shell.h"
#include "platform/ui/FormFactory.h"
#include "tests/support/Pump.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>

using platform::ui::Answer;
using uiseam::text;

namespace {

// The wizard on a first run: profiles and preferences in folders of the test's own, the fake
// server holding the control account admin / s3cret, and the server object not connected.
class FirstStart : public ConnectedConsole {
protected:
    void SetUp() override {
        ConnectedConsole::SetUp();
        ServerConnection::Current().Server()->Disconnect();
        ASSERT_TRUE(dir_.isValid());
        modStartup::Preferences = std::make_shared<Configuration>([] { return false; });
        modStartup::Preferences->setAppFirstRun(true);
        modStartup::Preferences->setAppFirstRunUser(true);
        modStartup::Profiles = std::make_shared<Phonebook>();
        auto old = modStartup::Profiles->Add("Office", "10.0.0.1", 6017, true, false);
        old->ConnectionId(4);
        modStartup::Profiles->CurrentConnectId(4);

        fApp_FirstStart::MainWindowLink link;
        link.ShowWelcomeDefault = [this] { calls << "welcome default"; };
        link.BringUpMainWindow = [this] { calls << "main window"; };
        link.ConnectProfile = [this](const QString& profile) { calls << "connect " + profile; };
        wizard_ = new fApp_FirstStart(link);
        wizard_->tmrWait().setInterval(5);
        QObject::connect(&wizard_->tmrWait(), &QTimer::timeout,
                         [this] { pagesAtTicks << wizard_->CurrentPage(); });
        wizard_->show();
    }
    void TearDown() override {
        if (wizard_) platform::ui::unload(wizard_);
        ConnectedConsole::TearDown();
    }

    void type(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        // Key clicks carry ASCII alone; any other text goes in as pasted.
        if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
            QTest::keyClicks(box, text);
        else
            box->insert(text);
    }
    void next() { QTest::mouseClick(wizard_->cmdNext(), Qt::LeftButton); }

    // From the welcome page to the account page, with the fake server's address and port.
    void toAccountPage() {
        next();
        type(wizard_->txtServer(), twtest::FakeCorvane::address());
        type(wizard_->txtPort(), QString::number(server.port()));
        next();
        ASSERT_EQ(wizard_->CurrentPage(), 2);
    }
    void login(const QString& user, const QString& password) {
        type(wizard_->txtUsername(), user);
        type(wizard_->txtPassword(), password);
        next();
    }

    PrivateFolders dir_{true};
    QPointer<fApp_FirstStart> wizard_;
    QStringList calls;
    QList<int> pagesAtTicks;
};

} // namespace

TEST_F(FirstStart, AGoodTestLoginLeadsToANewProfileBesideTheOldOnes) {
    twtest::saveScreenshot(wizard_, "fApp_FirstStart");
    EXPECT_FALSE(wizard_->cmdBack()->isEnabled());
    ASSERT_NO_FATAL_FAILURE(toAccountPage());
    twtest::saveScreenshot(wizard_, "fApp_FirstStart.account");
    login("admin", "s3cret");

    EXPECT_EQ(wizard_->CurrentPage(), 4);
    ASSERT_GE(pagesAtTicks.size(), 2) << "the test page stays up two ticks however fast the server is";
    EXPECT_EQ(pagesAtTicks.mid(0, 2), (QList<int>{3, 3}));
    EXPECT_EQ(ServerConnection::Current().Server()->PortStatus(), 0) << "the wizard only tests the login";
    EXPECT_EQ(server.journal().last(), "QUIT\r\n");

    type(wizard_->txtProfileName(), "  Main  ");
    next();
    EXPECT_EQ(wizard_->CurrentPage(), 5);
    EXPECT_EQ(wizard_->cmdNext()->text(), "&Finish");
    twtest::saveScreenshot(wizard_, "fApp_FirstStart.finish");

    // The older profile stays; the new one is the most recent, and both are in the file.
    Phonebook reread;
    reread.Load();
    ASSERT_EQ(reread.Count(), 2);
    auto main = reread.Item("Main");
    EXPECT_EQ(main->HostAddress(), twtest::FakeCorvane::address());
    EXPECT_EQ(main->Port(), server.port());
    EXPECT_EQ(main->Username(), "admin");
    EXPECT_EQ(main->Password(), "s3cret");
    EXPECT_TRUE(main->UseMD5());
    EXPECT_EQ(main->ConnectionId(), 5);
    EXPECT_EQ(reread.GetRecentPlace(0), "Main");
    EXPECT_TRUE(reread.Exists("Office"));

    // Back skips the test page; Next then runs the profile page again (same name: replaced).
    QTest::mouseClick(wizard_->cmdBack(), Qt::LeftButton);
    EXPECT_EQ(wizard_->CurrentPage(), 4);
    EXPECT_EQ(wizard_->cmdNext()->text(), "&Next >");
    QTest::mouseClick(wizard_->cmdBack(), Qt::LeftButton);
    EXPECT_EQ(wizard_->CurrentPage(), 2);
    EXPECT_TRUE(ui.done());
}

TEST_F(FirstStart, ARefusedTestLoginTellsWhyAndGoesBackToItsPage) {
    struct Case {
        const char* password;
        const char* greeting; // scripted, else the server's own
        bool stopServer;
        const char* message;
        int page;
        const char* user = "admin";
        bool sent = true; // false: nothing reaches the server, not even a connection
    };
    const Case cases[] = {
        {"wrong", nullptr, false, "invalid username or password.", 2},
        {"s3cret", "+00000 <1.2@h> Corvane 1.25\r\n-00110 Account disabled\r\n", false,
         "Invalid username or password.", 2},
        {"s3cret", "*00000 <5.6@h> Corvane 1.25 x\r\n", false, "Unknown Response: \r\n", 1},
        {"s3cret", "+00000 <1.2@h> Corvane 1.25\r\n-00999 Something new\r\n", false,
         "Unknown Response: \r\n-00999 Something new\r\n", 1},
        // What the login cannot carry as typed is told before anything is sent.
        {"has\xc5\x82o", nullptr, false,
         "The password holds the letter \"\xc5\x82\", which no login can carry", 2, "admin", false},
        {"s3cret", nullptr, false, "The user name holds the letter \"\xc3\xab\", which a login cannot carry",
         2, "zo\xc3\xab", false},
        {"s3cret", nullptr, true, "Connection to server could not be established.", 1},
    };
    ASSERT_NO_FATAL_FAILURE(toAccountPage());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The last attempt's connection is closed by then: the program waits two seconds of
        // ticks and shows its message before the user can try again, and a tick here is 5 ms.
        ASSERT_TRUE(twtest::PumpUntil([] { return ServerConnection::Current().Server()->PortStatus() == 0; }))
            << "the last attempt's connection never closed";
        if (c.greeting) server.scriptGreeting(twtest::Reply::text(c.greeting));
        if (c.stopServer) server.stop();
        ui.message(testing::StartsWith(c.message));
        const int connections = server.connectionCount();
        login(QString::fromUtf8(c.user), QString::fromUtf8(c.password));
        EXPECT_TRUE(ui.done());
        if (!c.sent) {
            EXPECT_EQ(server.connectionCount(), connections);
        }
        EXPECT_EQ(wizard_->CurrentPage(), c.page);
        EXPECT_TRUE(wizard_->cmdNext()->isEnabled());
        EXPECT_TRUE(wizard_->cmdCancel()->isEnabled());
        if (c.page == 1) {
            next(); // the server page's checks pass again
            ASSERT_EQ(wizard_->CurrentPage(), 2);
        }
    }
}

// A test login that the server keeps waiting, before its greeting or on the login, is cancelled
// in the waiting window: the wizard says so, as the connect dialog does, and goes back to the
// server page.
TEST_F(FirstStart, ATestLoginCancelledInTheWaitingWindowIsToldAsCancelled) {
    GeneralDialogs::Register();
    // The waiting window at once.
    const struct Restore {
        int delay;
        ~Restore() { ServerWait::setDelay(delay); }
    } restore{ServerWait::Delay()};
    ServerWait::setDelay(0);
    // A server that takes the connection and never greets.
    QTcpServer mute;
    ASSERT_TRUE(mute.listen(QHostAddress::LocalHost));
    const struct {
        const char* when;
        quint16 port;
    } cases[] = {
        {"before the greeting", mute.serverPort()},
        {"on the login", 0},
    };
    ASSERT_NO_FATAL_FAILURE(toAccountPage());
    bool pictured = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        QTest::mouseClick(wizard_->cmdBack(), Qt::LeftButton);
        ASSERT_EQ(wizard_->CurrentPage(), 1);
        type(wizard_->txtPort(), QString::number(c.port ? c.port : server.port()));
        next();
        ASSERT_EQ(wizard_->CurrentPage(), 2);
        if (!c.port) server.interruptAt("ADMIN", 1, twtest::FakeCorvane::Interruption::Hold);
        // The administrator reads the waiting window for a while (the wizard's ticks run), then
        // cancels.
        QString said;
        int shownTicks = 0;
        QTimer driver;
        driver.setInterval(20);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* waiting =
                qobject_cast<fApp_Progress*>(platform::ui::loadedForm(IProgressWindow::WindowName));
            if (!waiting || !waiting->isVisible() || !said.isEmpty() || ++shownTicks < 15) return;
            said = waiting->lblStatus()->text();
            if (!pictured) twtest::saveScreenshot(waiting, "fApp_Progress.firstStart");
            QTest::mouseClick(waiting->cmdCancel(), Qt::LeftButton);
        });
        driver.start();
        ui.message(text(QStringLiteral("Connection to the server was canceled.")))
            .icon(platform::ui::Icon::Information)
            .onScreen([&](QWidget* box) {
                if (!pictured) twtest::saveScreenshot(box, "fApp_FirstStart.cancelled");
                pictured = true;
            });
        login("admin", "s3cret");
        driver.stop();
        EXPECT_EQ(said, "Connecting...\n\nThe server has not answered yet.\nCancel stops waiting.");
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(wizard_->CurrentPage(), 1) << "back on the server page";
        EXPECT_TRUE(wizard_->cmdNext()->isEnabled());
        EXPECT_TRUE(wizard_->cmdBack()->isEnabled());
        EXPECT_TRUE(wizard_->cmdCancel()->isEnabled());
        EXPECT_FALSE(ServerWait::UnderWay());
        ASSERT_TRUE(
            twtest::PumpUntil([] { return ServerConnection::Current().Server()->PortStatus() == 0; }));
        next();
        ASSERT_EQ(wizard_->CurrentPage(), 2);
    }
}

// The test login asks, as the connect dialog does, before it resets a control socket that is still
// open: No goes back to the server page and sends nothing; Yes tests the login on a fresh server
// object and leaves the open one alone.
TEST_F(FirstStart, ASocketThatIsNotClosedIsResetOnlyWhenTheUserAgrees) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    const auto open = ServerConnection::Current().Server();
    const char* question = "Winsock is not ready to make a connection.  Do you wish to attempt a reset?";
    ASSERT_NO_FATAL_FAILURE(toAccountPage());
    const int journalled = server.journalSize();

    ui.message(text(question), Answer::No).buttons(platform::ui::Buttons::YesNo);
    login("admin", "s3cret");
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(wizard_->CurrentPage(), 1) << "declined: back on the server page";
    EXPECT_EQ(ServerConnection::Current().Server(), open);
    EXPECT_EQ(open->PortStatus(), 7);
    EXPECT_EQ(server.journalSize(), journalled) << "nothing sent";
    EXPECT_TRUE(wizard_->cmdNext()->isEnabled());

    next();
    ui.message(text(question), Answer::Yes);
    login("admin", "s3cret");
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(wizard_->CurrentPage(), 4);
    EXPECT_NE(ServerConnection::Current().Server(), open);
    EXPECT_EQ(ServerConnection::Current().Server()->PortStatus(), 0)
        << "tested on the fresh object, then disconnected";
    EXPECT_EQ(server.journal().last(), "QUIT\r\n");
    EXPECT_EQ(open->PortStatus(), 7);
    open->Disconnect();
}

TEST_F(FirstStart, EachPageChecksItsBoxesBeforeMovingOn) {
    next();
    const std::pair<const char*, const char*> servers[] = {
        {"", "Cannot continue.  Invalid server name."},
        {"mail host", "Cannot continue.  Invalid server name."}};
    for (const auto& [typed, message] : servers) {
        type(wizard_->txtServer(), typed);
        ui.message(text(message));
        next();
        EXPECT_EQ(wizard_->CurrentPage(), 1);
        EXPECT_EQ(wizard_->focusWidget(), wizard_->txtServer());
    }
    // Enter in the port box presses Next with the box's leave rule applied first.
    type(wizard_->txtServer(), "mail.example.com");
    type(wizard_->txtPort(), "99999");
    QTest::keyClick(wizard_->txtPort(), Qt::Key_Return);
    EXPECT_EQ(wizard_->txtPort()->text(), "65535");
    EXPECT_EQ(wizard_->CurrentPage(), 2);

    type(wizard_->txtUsername(), " ");
    ui.message(text("Cannot continue.  Invalid username."));
    next();
    type(wizard_->txtUsername(), "admin");
    ui.message(text("Cannot continue.  Invalid password."));
    next();
    EXPECT_EQ(wizard_->CurrentPage(), 2);
    EXPECT_EQ(wizard_->focusWidget(), wizard_->txtPassword());
    EXPECT_TRUE(ui.done());
}

TEST_F(FirstStart, FinishConnectsTheNewProfileAndSurvivesPreferencesThatCannotBeSaved) {
    ASSERT_NO_FATAL_FAILURE(toAccountPage());
    login("admin", "s3cret");
    type(wizard_->txtProfileName(), "Main");
    next();
    wizard_->chkConnect()->setChecked(true);
    // The user's store cannot be written: a folder stands where its file should be.
    QDir(dir_.path()).mkpath("blocked/user.registry");
    platform::registry::setStoreFile(platform::registry::Root::CurrentUser,
                                     dir_.filePath("blocked/user.registry"));
    ui.message(testing::_).icon(platform::ui::Icon::Exclamation);
    next();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(calls, (QStringList{"welcome default", "main window", "connect Main"}));
    EXPECT_FALSE(modStartup::Preferences->AppFirstRun());
    EXPECT_FALSE(modStartup::Preferences->AppFirstRunUser());
    QTest::qWait(0);
    EXPECT_TRUE(wizard_.isNull() || !platform::ui::isFormLoaded(wizard_));
}

TEST_F(FirstStart, CancelAsksAndKeepsTheProfiles) {
    ui.message(text("Are you sure you want to cancel the First Start Wizard?"), Answer::No);
    QTest::mouseClick(wizard_->cmdCancel(), Qt::LeftButton);
    EXPECT_TRUE(wizard_->isVisible());
    EXPECT_TRUE(calls.isEmpty());

    ui.message(text("Are you sure you want to cancel the First Start Wizard?"), Answer::Yes);
    QTest::keyClick(wizard_, Qt::Key_Escape);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(calls, (QStringList{"welcome default", "main window"}));
    EXPECT_FALSE(modStartup::Preferences->AppFirstRunUser());
    EXPECT_EQ(modStartup::Profiles->Count(), 1);
}
