// Windows kept above all others (a long task's window, a progress window) step back beneath every
// box and modal window opened after them, so that no question is hidden, and return to the band
// once the last of those has closed.
#include "platform/ui/TopMost.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/Forms.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// Answers every box at once with its cancelling answer, after running the next look of its list
// while the box is open (a look may open a box of its own).
class Looking : public Prompter {
public:
    Looking() : previous_(setPrompter(this)) {}
    ~Looking() override { setPrompter(previous_); }
    Looking(const Looking&) = delete;
    Looking& operator=(const Looking&) = delete;

    std::deque<std::function<void()>> looks;

    Answer message(const MessageRequest&) override {
        look();
        return Answer::OK;
    }
    std::optional<QString> input(const InputRequest&) override {
        look();
        return std::nullopt;
    }
    std::optional<QString> file(const FileRequest&) override {
        look();
        return std::nullopt;
    }
    std::optional<FontChoice> font(const FontRequest&) override {
        look();
        return std::nullopt;
    }
    QString popup(const PopupRequest&) override { return QString(); }
    void modalShown(QWidget* form) override {
        look();
        form->hide();
    }

private:
    void look() {
        if (looks.empty()) {
            ADD_FAILURE() << "a box nobody expected";
            return;
        }
        const std::function<void()> next = std::move(looks.front());
        looks.pop_front();
        next();
    }
    Prompter* previous_;
};

// In the band as the desktop sees it: the widget's flags and its native window's.
bool InBand(const QWidget& window) {
    const bool native =
        !window.windowHandle() || window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
    return isTopMost(&window) && window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) && native;
}
bool OutOfBand(const QWidget& window) {
    const bool native =
        !window.windowHandle() || !window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
    return !isTopMost(&window) && !window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) && native;
}

class TopMostTest : public ::testing::Test {
protected:
    void SetUp() override {
        longTask.setWindowTitle(QStringLiteral("Loading Mailbox List"));
        setTopMost(&longTask, true);
        longTask.show();
        ASSERT_TRUE(InBand(longTask));
    }
    QWidget longTask;
    Looking ui;
};

TEST_F(TopMostTest, EveryKindOfBoxStandsAboveTheBandWhileItIsOpen) {
    const struct {
        const char* kind;
        std::function<void()> open;
    } boxes[] = {
        {"message box",
         [] {
             msgBox(QStringLiteral("Are you sure you want to disconnect from the server?"), Buttons::YesNo);
         }},
        {"warning", [] { warning(QStringLiteral("Connection to the server was lost.")); }},
        {"input box", [] { inputBox(QStringLiteral("Name:")); }},
        {"open dialog", [] { openFileDialog(QStringLiteral("Open"), QStringLiteral("Text|*.txt")); }},
        {"save dialog",
         [] { saveFileDialog(QStringLiteral("Export List..."), QStringLiteral("Text|*.txt")); }},
        {"font dialog",
         [] {
             fontDialog(FontChoice{QStringLiteral("Sans"), 9});
         }},
        {"modal form",
         [] {
             Form form;
             form.showModal();
         }},
    };
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.kind);
        bool looked = false;
        ui.looks.push_back([&] {
            looked = true;
            EXPECT_TRUE(OutOfBand(longTask)) << "the box shows above the long-task window";
            EXPECT_TRUE(longTask.isVisible());
        });
        box.open();
        EXPECT_TRUE(looked);
        EXPECT_TRUE(InBand(longTask)) << "back above the others once the box is answered";
    }
}

TEST_F(TopMostTest, TheWindowReturnsOnlyOnceTheLastBoxAboveItHasClosed) {
    // A box opened over a box, and the window asking for the band again meanwhile (a server
    // call's warning beneath a question does so): it stays back until the question is answered.
    ui.looks.push_back([&] {
        warning(QStringLiteral("The connection to the server has been lost."));
        EXPECT_TRUE(OutOfBand(longTask)) << "the first box is still open";
        setTopMost(&longTask, false);
        setTopMost(&longTask, true);
        EXPECT_TRUE(OutOfBand(longTask)) << "asking again does not cover the open box";
    });
    ui.looks.push_back([&] { EXPECT_TRUE(OutOfBand(longTask)); });
    msgBox(QStringLiteral("Are you sure you want to disconnect from the server?"), Buttons::YesNo);
    EXPECT_TRUE(InBand(longTask));
    EXPECT_TRUE(ui.looks.empty());

    // A window no longer asking stays out after the box.
    ui.looks.push_back([&] { setTopMost(&longTask, false); });
    warning(QStringLiteral("Invalid entry detected on line 3.  Continue?"));
    EXPECT_TRUE(OutOfBand(longTask));
}

TEST_F(TopMostTest, AWindowShownAboveAnOpenBoxStandsInTheBandUntilABoxOpensAboveIt) {
    // A modal run shows a top-most window of its own (a long task's run, the waiting window over
    // the dialog whose call it waits for): it is above the run, and its own boxes above it.
    Form task;
    ui.looks.push_back([&] {
        setTopMost(&task, true);
        EXPECT_TRUE(InBand(task)) << "above its own run and what opened it";
        EXPECT_TRUE(OutOfBand(longTask)) << "the window beneath the run stays back";
        QWidget waiting;
        waiting.show();
        setTopMost(&waiting, true);
        EXPECT_TRUE(InBand(waiting)) << "shown while the run is open";
        QWidget later;
        setTopMost(&later, true);
        later.show();
        EXPECT_TRUE(InBand(later)) << "asked before it appeared above the run";
        ui.looks.push_back([&] {
            EXPECT_TRUE(OutOfBand(task));
            EXPECT_TRUE(OutOfBand(waiting));
            EXPECT_TRUE(OutOfBand(later));
        });
        msgBox(QStringLiteral("Invalid entry detected on line 3.  Continue?"), Buttons::YesNo);
        EXPECT_TRUE(InBand(task));
        EXPECT_TRUE(InBand(waiting));
        EXPECT_TRUE(InBand(later));
        setTopMost(&task, false);
    });
    task.showModal();
    EXPECT_TRUE(ui.looks.empty());
    EXPECT_TRUE(InBand(longTask));
}

TEST_F(TopMostTest, AWindowThatGoesWhileABoxIsOpenIsForgotten) {
    auto* progress = new QWidget;
    setTopMost(progress, true);
    progress->show();
    ui.looks.push_back([&] {
        EXPECT_TRUE(OutOfBand(*progress));
        delete progress;
    });
    warning(QStringLiteral("The connection to the server has been lost."));
    EXPECT_TRUE(InBand(longTask));

    // A child widget has no place in the band.
    QWidget* child = new QWidget(&longTask);
    setTopMost(child, true);
    EXPECT_FALSE(isTopMost(child));
    EXPECT_FALSE(child->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

} // namespace
