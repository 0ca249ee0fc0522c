// The console's start: every step runs, in order, behind the splash window; a failure shows
// one box and ends the program without saving anything.
#include "ConsoleState.h"
#include "UnreadableFile.h"
#include "console/foundation/CCommands124.h"
#include "console/foundation/CCommands125.h"
#include "console/foundation/CVCommands.h"
#include "console/foundation/ServerConnection.h"
#include "platform/com/ComError.h"
#include "platform/com/ComponentLoader.h"
#include "platform/registry/RegistryStore.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPalette>
#include <QTemporaryDir>

using platform::ui::Buttons;
using platform::ui::Icon;
using uiseam::text;

namespace {

class RecordedPhonebook : public Phonebook {
public:
    explicit RecordedPhonebook(bool fails) : fails_(fails) {}
    void Load() override {
        // Counted before the throw, so a load that fails is counted too.
        ++loads;
        if (fails_)
            throw platform::com::ComError(457, QStringLiteral("duplicate profile"),
                                          QStringLiteral("Phonebook"));
    }
    int loads = 0;

private:
    bool fails_;
};

// Replaces the hooks of modStartup::Startup with ones that write into a single log. Hook calls and
// splash status lines land in the same list, so one comparison checks the order of both.
class Startup : public ConsoleState {
protected:
    void SetUp() override {
        ConsoleState::SetUp();
        ResetState(); // start-up begins with everything empty
        ASSERT_TRUE(dir.isValid());
        userStore = dir.filePath(QStringLiteral("user.registry"));
        // Both stores point into the temporary folder, so a run leaves the user's real settings
        // alone. The path of the user store is kept because a later test checks that no file
        // appears there.
        platform::registry::setStoreFile(platform::registry::Root::CurrentUser, userStore);
        platform::registry::setStoreFile(platform::registry::Root::LocalMachine,
                                         dir.filePath(QStringLiteral("etc/machine.registry")));
        // The palette belongs to the whole application, and one test changes it; without this copy
        // the change would reach the tests that follow.
        savedPalette = QApplication::palette();

        auto& s = modStartup::Startup;
        s.LoadSplash = [this] { log << QStringLiteral("splash"); };
        s.SetSplashStatus = [this](const QString& line) { log << line; };
        s.UnloadSplash = [this] { log << QStringLiteral("unload splash"); };
        s.NewPhonebook = [this] {
            // phonebookFails is read when the hook is called, not here, so a test can still set it
            // after SetUp as long as it does so before Main.
            phonebook = std::make_shared<RecordedPhonebook>(phonebookFails);
            return phonebook;
        };
        s.LoadMainWindow = [this] {
            log << QStringLiteral("main window");
            // Copied while the window loads, because Main goes on to change UserIsAdmin and the
            // value at this moment could not be seen afterwards.
            adminWhileLoading = modStartup::UserIsAdmin;
            idleWhileLoading = ServerConnection::Current().IdleText();
        };
        // Busy on the first and second call, free on the third: welcomeAsked goes 1, 2, 3, and 3 <
        // 3 is false.
        s.WelcomeBusy = [this] { return ++welcomeAsked < 3; };
        // Only logs, so control comes back to the test after the program would have ended.
        s.EndProcess = [this] { log << QStringLiteral("end"); };
    }
    void TearDown() override {
        QApplication::setPalette(savedPalette);
        ConsoleState::TearDown();
        platform::registry::setStoreFile(platform::registry::Root::CurrentUser, QString());
        platform::registry::setStoreFile(platform::registry::Root::LocalMachine, QString());
        platform::shell::setSpecialFolder(platform::shell::folder::AppData, QString());
    }

    QTemporaryDir dir;
    QString userStore;
    QPalette savedPalette;
    QStringList log;
    bool phonebookFails = false;
    std::shared_ptr<RecordedPhonebook> phonebook;
    // Begins as true so that finding false proves the window hook ran and copied it.
    bool adminWhileLoading = true;
    QString idleWhileLoading;
    int welcomeAsked = 0;
};

// The whole log of a good start, nine entries. The texts are compared character for character,
// spelling included.
const QStringList kSteps = {
    QStringLiteral("splash"),
    QStringLiteral("> Initalizing Phonebook..."),
    QStringLiteral("> Loading Configuration..."),
    QStringLiteral("> Initalizing Security..."),
    QStringLiteral("> Initalizing Corvane Interface Protocol..."),
    QStringLiteral("> Initalizing MIME Interface..."),
    QStringLiteral("> Initalizing Interface..."),
    QStringLiteral("main window"),
    QStringLiteral("> Version 1.3.180"),
};

const QString kFailure =
    QStringLiteral("One or more necessary components could not be loaded. Please reinstall the application.");

} // namespace

TEST_F(Startup, BringsEverythingUpInOrderAndCompletes) {
    QPalette palette = QApplication::palette();
    // Three different bytes, so a swapped channel would show in the colour checked at the end: red
    // 0x12 belongs in the lowest byte and blue 0x56 in the highest, giving 0x563412.
    palette.setColor(QPalette::Button, QColor(0x12, 0x34, 0x56));
    QApplication::setPalette(palette);

    modStartup::Main();

    EXPECT_EQ(log, kSteps);
    EXPECT_TRUE(modStartup::StartupComplete);
    EXPECT_FALSE(modStartup::UpdateInProgress);
    EXPECT_EQ(phonebook->loads, 1);
    EXPECT_EQ(modStartup::Profiles, phonebook);
    ASSERT_NE(modStartup::Preferences, nullptr);
    ASSERT_NE(modStartup::AccessSecurity, nullptr);
    EXPECT_EQ(modStartup::AccessSecurity->CurrentMode(), 2);
    EXPECT_EQ(modStartup::AccessSecurity->ServerConfiguration(), 0);
    ASSERT_NE(ServerConnection::Current().Server(), nullptr);
    EXPECT_EQ(ServerConnection::Current().Server()->PortStatus(), 0);
    auto* commands = ServerConnection::Current().Operations().get();
    // A cast to CVCommands also succeeds for a class derived from it, so the other two command
    // sets are ruled out by name.
    EXPECT_TRUE(dynamic_cast<CVCommands*>(commands) && !dynamic_cast<CCommands124*>(commands) &&
                !dynamic_cast<CCommands125*>(commands));

    EXPECT_FALSE(adminWhileLoading) << "the administrator test comes after the main window";
    EXPECT_TRUE(modStartup::UserIsAdmin); // the test's machine store is writable
    EXPECT_EQ(idleWhileLoading, "Not Connected.");
    EXPECT_EQ(welcomeAsked, 3) << "start-up waits for the welcome page";
    EXPECT_TRUE(modStartup::CommonControls6);
    EXPECT_TRUE(modStartup::ThemesActive);
    EXPECT_EQ(modStartup::ButtonFaceColour, 0x563412u);
    EXPECT_TRUE(ui.shown().empty());
}

TEST_F(Startup, AFailedStepStillRunsTheLaterOnesThenEndsWithoutSaving) {
    phonebookFails = true;
    ui.message(text(kFailure))
        .icon(Icon::Critical)
        .buttons(Buttons::OK)
        .title(text(platform::ui::productName()));

    modStartup::Main();

    // All nine steps, then two more: the failure in the phonebook step is held until the last step
    // is over, and the splash goes before the process ends.
    EXPECT_EQ(log, (kSteps + QStringList{QStringLiteral("unload splash"), QStringLiteral("end")}));
    EXPECT_FALSE(modStartup::StartupComplete);
    EXPECT_NE(modStartup::Preferences, nullptr);
    EXPECT_NE(modStartup::AccessSecurity, nullptr);
    EXPECT_NE(ServerConnection::Current().Server(), nullptr);
    EXPECT_TRUE(modStartup::UserIsAdmin);
    EXPECT_FALSE(QFile::exists(userStore)) << "nothing is saved on the way out";
}

// Each row breaks one piece and expects the same box, the same end and a run that still reached
// the version line.
TEST_F(Startup, EachMissingPieceFailsTheStart) {
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"MIME parser library",
         [] {
             // A factory that returns false stands for a component that cannot be created.
             platform::com::RegisterComponent(
                 QStringLiteral("cvmime10"), [](const QString&, platform::com::ObjectPtr*) { return false; });
         }},
        {"control client library",
         [] {
             platform::com::RegisterComponent(
                 QStringLiteral("cvcomm121"),
                 [](const QString&, platform::com::ObjectPtr*) { return false; });
         }},
        {"server profiles",
         [this] {
             // The console's own profiles, from a file every read of which fails and which
             // cannot be set aside either.
             modStartup::Startup.NewPhonebook = nullptr;
             const QString tail = QStringLiteral("/Varnholt/Tarnwick/phonebook.tab");
             // The tail has 32 characters, so the folder gets at most 4095 - 15 - 32 = 4048 and
             // the file's path at most 4080. That leaves about 15 characters, too few for the
             // longer name of a file set aside.
             const QString appData = twtest::FolderNearThePathLimit(dir.path(), tail);
             platform::shell::setSpecialFolder(platform::shell::folder::AppData, appData);
             QDir().mkpath(appData + QStringLiteral("/Varnholt/Tarnwick"));
             twtest::MakeUnreadable(appData + tail);
         }},
        {"main window", [] { modStartup::Startup.LoadMainWindow = nullptr; }},
    };
    // A copy, not a reference, since two of the rows clear a hook in the original.
    const auto setUp = modStartup::Startup;
    for (const auto& [what, breakIt] : cases) {
        ResetState();
        // Must come before breakIt, or it would undo the break. It also brings back the recorded
        // phonebook, so the main window row does not read the unreadable file left by the row
        // before.
        modStartup::Startup = setUp;
        log.clear();
        breakIt();
        ui.message(text(kFailure));
        modStartup::Main();
        // Done after each row, whichever piece it broke, so that a failing factory does not spoil
        // the next one.
        platform::com::RegisterComponent(QStringLiteral("cvmime10"), {});
        platform::com::RegisterComponent(QStringLiteral("cvcomm121"), {});
        EXPECT_FALSE(modStartup::StartupComplete) << what;
        // Only the last entry is compared, because the logs differ: without its hook, the main
        // window row never logs "main window".
        EXPECT_EQ(log.last(), "end") << what;
        EXPECT_TRUE(log.contains(QStringLiteral("> Version 1.3.180"))) << what;
    }
}

TEST_F(Startup, AProfilesFileThatCannotBeReadIsSetAsideToldAndTheStartGoesOn) {
    // Without the hook Main makes the console's own phonebook, which reads the file under AppData.
    modStartup::Startup.NewPhonebook = nullptr;
    platform::shell::setSpecialFolder(platform::shell::folder::AppData, dir.path());
    const QString file = dir.filePath(QStringLiteral("Varnholt/Tarnwick/phonebook.tab"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    ASSERT_TRUE(twtest::MakeUnreadable(file));
    // Matched in parts, because the end of the name after ".unreadable-" is not known beforehand.
    ui.message(
          ::testing::AllOf(::testing::HasSubstr(("could not be read from " + file).toStdString()),
                           ::testing::HasSubstr(("set aside as " + file + ".unreadable-").toStdString())))
        .icon(Icon::Exclamation)
        .buttons(Buttons::OK);

    modStartup::Main();

    EXPECT_TRUE(modStartup::StartupComplete);
    EXPECT_EQ(log, kSteps);
    ASSERT_NE(modStartup::Profiles, nullptr);
    EXPECT_EQ(modStartup::Profiles->Count(), 0);
    const QString aside = modStartup::Profiles->SetAsideFile();
    // The file is a link, so finding the same target under the new name shows that the link itself
    // was moved.
    EXPECT_EQ(QFileInfo(aside).symLinkTarget(), QStringLiteral("/proc/self/mem")) << "kept untouched";
    EXPECT_FALSE(QFileInfo(file).isSymLink());
}
