// The server profiles at the console's close while another console holds the profiles file's lock
// (on this machine or on another sharing the folder), through the main window's own shut-down: a
// lock freed within the close's wait lets the change in; one that stays held, or a file that cannot
// be written, is told with Retry before the console goes. A connect whose stamp the lock kept out
// reaches the file with the next save.
#include "KeptListObstruction.h"
#include "MainConsole.h"

#include "Screenshot.h"

#include "console/foundation/Phonebook.h"
#include "console/shell/fPhonebook_New.h"
#include "platform/ui/Dialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <thread>

using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Icon;
using testing::AllOf;
using testing::HasSubstr;
using twtest::Obstacle;
using twtest::Obstruction;
using uiseam::text;

namespace {

const char* const kLocked = "is locked by another program.";

// A name for a test row.
std::string Shown(Obstacle obstacle) {
    switch (obstacle) {
    case Obstacle::Locked:
        return "ThisMachine";
    case Obstacle::OtherMachine:
        return "OtherMachine";
    case Obstacle::Unwritable:
        return "Unwritable";
    case Obstacle::Full:
        return "Full";
    }
    return {};
}

class ProfilesAtClose : public MainConsole {
protected:
    // Lab and Home, as the file holds them when the test begins.
    void SetUp() override {
        MainConsole::SetUp();
        AddProfile(QStringLiteral("Lab"));
        AddProfile(QStringLiteral("Home"));
        modStartup::Profiles->Save();
        file = modStartup::Profiles->FileName();
    }

    // The administrator gives Lab another server in the connect dialog and closes it.
    void ChangeLabsServer() {
        QPointer<fPhonebook_Connect> dialog = OpenDialog();
        dialog->setCurrentEntry(QStringLiteral("lab"));
        dialog->txtServer()->setText(QStringLiteral("lab.example.com"));
        dialog->cmdCancel()->click();
        Settle();
        ASSERT_FALSE(dialog);
    }

    // File > Exit, and the refresh tick that carries out the shut-down.
    void CloseTheConsole() {
        window->Quit();
        window->RefreshTick();
        ASSERT_EQ(modStartup::Profiles, nullptr) << "the shut-down ran to its end";
    }

    // The profiles file as a console starting now reads it.
    std::shared_ptr<PhonebookEntry> Saved(const QString& name) const {
        Phonebook now;
        now.Load();
        return now.Exists(name) ? now.Item(name) : nullptr;
    }

    QString file;
};

// A lock another console holds at the close and frees within the close's wait: longer than a live
// save waits for one of this machine, and one of another machine, which a live save never waits for.
struct Freed {
    Obstacle obstacle;
    int afterMs;
};

class ProfilesFreedAtClose : public ProfilesAtClose, public testing::WithParamInterface<Freed> {};

TEST_P(ProfilesFreedAtClose, AChangeIsSavedOnceTheLockIsFreedWithinTheClosesWait) {
    ChangeLabsServer();
    Obstruction locked(GetParam().obstacle, file);
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(GetParam().afterMs));
        locked.Lift();
    });
    CloseTheConsole(); // no box: any box fails the test
    other.join();
    const auto lab = Saved(QStringLiteral("lab"));
    ASSERT_TRUE(lab);
    EXPECT_EQ(lab->HostAddress(), "lab.example.com");
}

INSTANTIATE_TEST_SUITE_P(Obstacles, ProfilesFreedAtClose,
                         testing::Values(Freed{Obstacle::Locked, 1500}, Freed{Obstacle::OtherMachine, 500}),
                         [](const testing::TestParamInfo<Freed>& info) {
                             return Shown(info.param.obstacle);
                         });

// A save the close cannot make: the lock stays held, or the file's folder cannot be written. The
// box names what would be lost; Retry (the obstacle gone meanwhile) saves it, Cancel closes
// without it, knowingly.
struct Blocked {
    Obstacle obstacle;
    Answer answer;
    const char* why; // what the box says of the obstacle
};

class ProfilesBlockedAtClose : public ProfilesAtClose, public testing::WithParamInterface<Blocked> {};

TEST_P(ProfilesBlockedAtClose, TheCloseToldWhatIsNotSavedWithRetry) {
    const Blocked& c = GetParam();
    ChangeLabsServer();
    // Home deleted and Spare made new in the connect dialog.
    QPointer<fPhonebook_Connect> dialog = OpenDialog();
    dialog->setCurrentEntry(QStringLiteral("home"));
    ui.message(text("Are you sure you want to delete the profile 'Home' from the phonebook?"), Answer::Yes);
    dialog->cmdProfileDel()->click();
    ui.modal("fPhonebook_New", [](QWidget* w) {
        auto* form = static_cast<fPhonebook_New*>(w);
        form->txtProfile()->setText(QStringLiteral("Spare"));
        form->cmdAdd()->click();
    });
    dialog->CreateNewEntry();
    dialog->txtServer()->setText(QStringLiteral("spare.example.com"));
    dialog->cmdCancel()->click();
    Settle();
    ASSERT_TRUE(ui.done());

    Obstruction blocked(c.obstacle, file);
    int boxes = 0;
    auto& box = ui.message(AllOf(HasSubstr(c.why),
                                 HasSubstr("These changes to the server profiles are not "
                                           "saved:\r\n\r\n    Home (deleted)\r\n    Lab "
                                           "(changed)\r\n    Spare (new)\r\n"),
                                 HasSubstr("Choose Retry to save them again, or Cancel to close the console "
                                           "without them.")),
                           c.answer)
                    .buttons(Buttons::RetryCancel)
                    .icon(Icon::Exclamation)
                    .whenShown([&] {
                        ++boxes;
                        EXPECT_FALSE(window && window->isVisible()) << "the window went before the wait";
                        if (c.answer == Answer::Retry) blocked.Lift();
                    });
    if (c.obstacle == Obstacle::Locked && c.answer == Answer::Retry)
        box.onScreen([](QWidget* shown) {
            twtest::saveScreenshot(shown, QStringLiteral("fApp_Parent.profilesnotsaved"));
        });
    CloseTheConsole();
    blocked.Lift();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(boxes, 1);

    const auto lab = Saved(QStringLiteral("lab"));
    ASSERT_TRUE(lab);
    const bool saved = c.answer == Answer::Retry;
    EXPECT_EQ(lab->HostAddress(), saved ? QStringLiteral("lab.example.com") : twtest::FakeCorvane::address());
    EXPECT_EQ(Saved(QStringLiteral("home")) == nullptr, saved);
    EXPECT_EQ(Saved(QStringLiteral("spare")) != nullptr, saved);
}

INSTANTIATE_TEST_SUITE_P(Obstacles, ProfilesBlockedAtClose,
                         testing::Values(Blocked{Obstacle::Locked, Answer::Retry, kLocked},
                                         Blocked{Obstacle::Locked, Answer::Cancel, kLocked},
                                         Blocked{Obstacle::OtherMachine, Answer::Retry, kLocked},
                                         Blocked{Obstacle::OtherMachine, Answer::Cancel, kLocked},
                                         Blocked{Obstacle::Unwritable, Answer::Retry, "could not be made."}),
                         [](const testing::TestParamInfo<Blocked>& info) {
                             return Shown(info.param.obstacle) +
                                    (info.param.answer == Answer::Retry ? "Retry" : "Cancel");
                         });

TEST_F(ProfilesAtClose, ACloseWithNothingUnsavedSaysNothingWhileTheLockIsHeld) {
    Obstruction locked(Obstacle::OtherMachine, file);
    const QByteArray before = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    CloseTheConsole(); // no box: any box fails the test
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// A connect while another console holds the lock says its save failed; the stamp, and a change made
// afterwards, reach the file with the next save: another connect once the lock is free, or the
// close under the still held lock, answered with Retry once it is free.
class StampKeptOut : public ProfilesAtClose, public testing::WithParamInterface<bool> {};

TEST_P(StampKeptOut, AConnectsStampTheLockKeptOutIsWrittenAtTheNextSave) {
    const bool connectAgain = GetParam(); // the next save is Home's connect; otherwise the close
    Obstruction locked(Obstacle::Locked, file);
    ui.message(AllOf(HasSubstr("The server profiles could not be saved: "), HasSubstr(kLocked)))
        .icon(Icon::Exclamation);
    ASSERT_TRUE(ConnectWith(QStringLiteral("Lab")));
    ASSERT_TRUE(ui.done());
    window->Disconnect();
    EXPECT_EQ(Saved(QStringLiteral("lab"))->ConnectionId(), 0) << "not saved under the lock";
    // Changed afterwards: a profile the next connect does not use.
    const QString changed = connectAgain ? QStringLiteral("lab") : QStringLiteral("home");
    modStartup::Profiles->Item(changed)->Username(QStringLiteral("postmaster"));

    if (connectAgain) {
        locked.Lift();
        ASSERT_TRUE(ConnectWith(QStringLiteral("Home")));
        window->Disconnect();
        EXPECT_EQ(Saved(QStringLiteral("home"))->ConnectionId(), 2);
        CloseTheConsole();
    } else {
        ui.message(AllOf(HasSubstr(kLocked), HasSubstr("    Lab (connected)\r\n"),
                         HasSubstr("    Home (changed)\r\n")),
                   Answer::Retry)
            .buttons(Buttons::RetryCancel)
            .whenShown([&] { locked.Lift(); });
        CloseTheConsole();
        EXPECT_TRUE(ui.done());
    }
    EXPECT_EQ(Saved(QStringLiteral("lab"))->ConnectionId(), 1);
    EXPECT_EQ(Saved(changed)->Username(), "postmaster");
    Phonebook restarted;
    restarted.Load();
    EXPECT_EQ(restarted.GetRecentPlace(0), connectAgain ? "Home" : "Lab");
}

INSTANTIATE_TEST_SUITE_P(NextSave, StampKeptOut, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "AnotherConnect" : "TheClose");
                         });

} // namespace
