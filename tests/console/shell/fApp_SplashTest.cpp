/*
 * Drives the splash window's timer by hand and checks what its sequence does once start-up is
 * complete: it offers to import an older server list, then either opens the first-run wizard or
 * brings up the main window and connects. Flags in the shared Preferences choose the path, and two
 * callbacks record the order of the calls. The first tick only counts, so a test needs two before
 * the sequence can run. A last test covers the folding of double spaces in the program's texts.
 */
#include "console/shell/fApp_Splash.h"
#include "ConsoleState.h"
#include "PrivateFolders.h"
#include "Screenshot.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/Phonebook.h"
#include "console/shell/ProgramInfo.h"
#include "console/shell/fApp_FirstStart.h"
#include "platform/registry/RegistryStore.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Forms.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using platform::ui::Answer;
using uiseam::text;

namespace {

const QString kImportQuestion =
    QStringLiteral("Tarnwick has detected the server list from a previous version.  "
                   "Would you like to import these severs?");

// The splash window after a start-up, with profiles and preferences in folders of the test's own.
class Splash : public ConsoleState {
protected:
    void SetUp() override {
        ConsoleState::SetUp();
        ASSERT_TRUE(dir_.isValid());
        modStartup::Preferences = std::make_shared<Configuration>([] { return false; });
        // With these three flags off, neither the import question nor the wizard comes up; a test
        // turns on the ones it is about.
        modStartup::Preferences->setImportBetaSettings(false);
        modStartup::Preferences->setAppFirstRun(false);
        modStartup::Preferences->setAppFirstRunUser(false);
        modStartup::Profiles = std::make_shared<Phonebook>();
        // This profile is the one that must survive: the import meets the same name in other
        // letter case, and the profile counts in the tests include it.
        modStartup::Profiles->Add("Office", "10.0.0.1", 6017, true, false);
        modStartup::StartupComplete = true;

        fApp_Splash::StartLink link;
        link.BringUpMainWindow = [this] { calls << "main window"; };
        link.ConnectOnStartup = [this] { calls << "connect on start"; };
        splash_ = new fApp_Splash(link);
        splash_->Start();
    }
    void TearDown() override {
        // The pointer is a QPointer, so it is null once the window has unloaded itself and been
        // deleted; a test that ended early still has a window to unload here.
        if (splash_) platform::ui::unload(splash_);
        if (auto* wizard = platform::ui::findForm<fApp_FirstStart>()) platform::ui::unload(wizard);
        ConsoleState::TearDown();
    }

    // Ticks until the sequence has run; false when the window is still waiting.
    bool tick() {
        splash_->tmrSplash_Timer();
        return !splash_->tmrSplash().isActive();
    }
    void writeOlderList(const QByteArray& bytes) {
        ASSERT_TRUE(QDir(dir_.path()).mkpath("Quendry"));
        QFile file(dir_.filePath("Quendry/phonebook.tab"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    bool wizardOpen() const { return platform::ui::findForm<fApp_FirstStart>() != nullptr; }

    PrivateFolders dir_{true};
    QPointer<fApp_Splash> splash_;
    QStringList calls;
};

} // namespace

TEST_F(Splash, ShowsTheBuildAndRunsTheSequenceOnTheSecondTickAfterStartUp) {
    EXPECT_EQ(splash_->lblVersion()->text(), "Version: 1.3.180");
    EXPECT_EQ(splash_->lblCopyright()->text(), "Copyright (C) Varnholt. All rights reserved.");
    EXPECT_EQ(splash_->lblComments()->text(), ProgramInfo::Comments());
    splash_->lblStatus()->setText("> Initalizing Interface...");
    twtest::saveScreenshot(splash_, "fApp_Splash");

    modStartup::StartupComplete = false;
    EXPECT_FALSE(tick());
    EXPECT_FALSE(tick());
    EXPECT_TRUE(calls.isEmpty());
    modStartup::StartupComplete = true;
    // Two ticks have already been counted during start-up, so the first one after it completes
    // runs the sequence at once.
    EXPECT_TRUE(tick());
    EXPECT_EQ(calls, (QStringList{"main window", "connect on start"}));
    EXPECT_FALSE(platform::ui::isFormLoaded(splash_));
    EXPECT_FALSE(wizardOpen());

    // Even with start-up long finished, the first tick only counts.
    calls.clear();
    // An empty link will do, because the first tick calls neither callback.
    fApp_Splash early({});
    early.tmrSplash_Timer();
    EXPECT_EQ(early.Ticks(), 1);
    EXPECT_TRUE(platform::ui::isFormLoaded(&early));
}

TEST_F(Splash, TheWizardOpensOnTheUsersFirstRunOrTheMachinesForAnAdministrator) {
    struct Case {
        bool firstRunUser, firstRun, admin, wizard;
    };
    // The wizard column is the user's flag, or the machine's flag together with administrator
    // rights. The first row shows that being an administrator isn't enough alone, the last that a
    // plain user doesn't get the machine's first run.
    const Case cases[] = {{false, false, true, false},
                          {true, false, false, true},
                          {false, true, true, true},
                          {false, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstRunUser << c.firstRun << c.admin);
        // The first case uses the window from SetUp; the later ones need a new one, since a
        // finished sequence unloads its window.
        if (!splash_) {
            fApp_Splash::StartLink link;
            link.BringUpMainWindow = [this] { calls << "main window"; };
            splash_ = new fApp_Splash(link);
        }
        calls.clear();
        modStartup::Preferences->setAppFirstRunUser(c.firstRunUser);
        modStartup::Preferences->setAppFirstRun(c.firstRun);
        modStartup::UserIsAdmin = c.admin;
        tick();
        EXPECT_TRUE(tick());
        EXPECT_EQ(wizardOpen(), c.wizard);
        // No call may be recorded while the wizard is open, and at least one must be when it
        // isn't.
        EXPECT_EQ(calls.isEmpty(), c.wizard) << "the main window waits for the wizard";
        // The user's profiles are all still there while the wizard runs.
        EXPECT_EQ(modStartup::Profiles->Count(), 1);
        if (auto* wizard = platform::ui::findForm<fApp_FirstStart>()) platform::ui::unload(wizard);
        // Runs the deferred deletions now, so that splash_ turns null and the next case builds a
        // new window instead of ticking the finished one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Splash, TheOlderServerListIsImportedOnceOnYes) {
    const QString secret = Phonebook::ScramblePassword("pw");
    // Three rows for three outcomes. Home is complete and is imported. OFFICE differs from the
    // existing Office only in case and is passed over. Short has three fields and is too short to
    // use. One existing profile plus one import makes the count of 2 below.
    writeOlderList(
        QStringLiteral(
            "\"Home\"\t\"mail.home\"\t\"6018\"\t\"admin\"\t\"%1\"\t\"True\"\t\"True\"\t\"7\"\t\"True\"\r\n"
            "\"OFFICE\"\t\"other\"\t\"1\"\t\"x\"\t\"\"\t\"False\"\t\"False\"\r\n"
            "\"Short\"\t\"h\"\t\"1\"\r\n")
            .arg(secret)
            .toLatin1());
    modStartup::Preferences->setImportBetaSettings(true);
    // Set so that the missing wizard means something: the import has to clear this flag itself.
    modStartup::Preferences->setAppFirstRunUser(true);
    ui.message(text(kImportQuestion), Answer::Yes).icon(platform::ui::Icon::Question);
    tick();
    EXPECT_TRUE(tick());
    EXPECT_TRUE(ui.done());

    EXPECT_FALSE(modStartup::Preferences->ImportBetaSettings());
    EXPECT_FALSE(modStartup::Preferences->AppFirstRunUser());
    EXPECT_FALSE(wizardOpen()) << "no wizard follows an import";
    EXPECT_EQ(calls, (QStringList{"main window", "connect on start"}));
    ASSERT_EQ(modStartup::Profiles->Count(), 2);
    EXPECT_EQ(modStartup::Profiles->Item("Office")->HostAddress(), "10.0.0.1") << "an existing name stays";
    auto home = modStartup::Profiles->Item("Home");
    EXPECT_EQ(home->HostAddress(), "mail.home");
    EXPECT_EQ(home->Port(), 6018);
    EXPECT_EQ(home->Username(), "admin");
    // The file holds the scrambled form, so getting pw back shows that the import unscrambles it.
    EXPECT_EQ(home->Password(), "pw");
    EXPECT_TRUE(home->UseMD5());
    EXPECT_TRUE(home->SavePassword());
    // The older list gave 7 and True in its last two fields, and neither is taken over: the
    // imported profile counts as never connected and doesn't connect on start-up.
    EXPECT_EQ(home->ConnectionId(), 0);
    EXPECT_FALSE(home->ConnectOnStartup());
}

TEST_F(Splash, AnsweringNoSkipsTheImportForGoodAndLeavesTheFirstRunAsItWas) {
    writeOlderList("\"Home\"\t\"mail.home\"\t\"6018\"\t\"admin\"\t\"\"\t\"True\"\t\"True\"\r\n");
    modStartup::Preferences->setImportBetaSettings(true);
    modStartup::Preferences->setAppFirstRunUser(true);
    ui.message(text(kImportQuestion), Answer::No);
    tick();
    EXPECT_TRUE(tick());
    EXPECT_TRUE(ui.done());
    EXPECT_FALSE(modStartup::Preferences->ImportBetaSettings());
    // Refusing clears the import flag but not the user's first-run flag, so the wizard still
    // follows.
    EXPECT_TRUE(wizardOpen());
    EXPECT_EQ(modStartup::Profiles->Count(), 1);
}

TEST(ProgramInfo, DoubleSpacesFoldInOnePassFromTheLeft) {
    // Each pair of spaces becomes one and the result isn't scanned again. Three spaces are a pair
    // and a single one, which leaves two; four are two pairs, which also leaves two.
    const std::pair<const char*, const char*> cases[] = {
        {"a  b", "a b"}, {"a   b", "a  b"}, {"a    b", "a  b"}, {"a b", "a b"}, {"", ""}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ProgramInfo::FoldDoubleSpaces(in), out) << in;
}
