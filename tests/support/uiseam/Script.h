#pragma once

#include "platform/ui/Prompter.h"

#include <QString>
#include <deque>
#include <functional>
#include <gmock/gmock.h>
#include <optional>
#include <string>
#include <vector>

// The scripted side of platform::ui's Prompter for GUI tests.
//
// A test lists what the code under test will ask, in order, with the answers:
//
//     uiseam::Script ui;
//     ui.message("Are you sure you want to delete the selected action(s)?", Answer::Yes)
//         .buttons(Buttons::YesNo);
//     ui.saveFile("Export List...", path);
//     ui.modal("fDomain_Add", [](QWidget* w) { ... fill the fields, click OK ... });
//
// Texts are matched with gMock string matchers (a plain string is an exact match;
// testing::HasSubstr, EndsWith, StartsWith and MatchesRegex serve for the rest). A box,
// dialog, popup or modal form that does not match the next expectation fails the test and
// gets the cancelling answer; expectations left over when the Script ends fail it too.
//
// Without a Script, every GUI test that links tw_ui_seam runs under a strict Prompter that
// fails the test on any box at all, so a forgotten box can never hang a test.
namespace uiseam {

using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::FontChoice;
using platform::ui::Icon;

using TextMatcher = ::testing::Matcher<const std::string&>;

TextMatcher text(const QString& exact);

// One expected prompt; the optional checks narrow what it matches.
class Expectation {
public:
    Expectation& title(TextMatcher m);
    Expectation& icon(Icon i);
    Expectation& buttons(Buttons b);
    Expectation& defaultButton(int n);
    // Runs `look` when the message box shows, before it is answered: a test sees the windows as
    // they stand behind the box.
    Expectation& whenShown(std::function<void()> look);
    // Shows the message box as the program does, as a real box on the screen, runs `look` on it
    // while it shows (its size, a picture), then presses the button of the expected answer.
    Expectation& onScreen(std::function<void(QWidget* box)> look);

private:
    friend class Script;
    enum class Kind { Message, Input, OpenFile, SaveFile, Font, Popup, Modal };
    Kind kind = Kind::Message;
    TextMatcher what = ::testing::A<const std::string&>();
    std::optional<TextMatcher> titleIs;
    std::optional<Icon> iconIs;
    std::optional<Buttons> buttonsAre;
    std::optional<int> defaultIs;
    Answer answer = Answer::OK;
    std::optional<QString> reply;        // input, file, popup key
    std::optional<FontChoice> fontReply; // font
    std::function<void(QWidget*)> drive; // modal
    std::function<void()> look;          // message
    std::function<void(QWidget*)> real;  // message shown on the screen
    std::string describe() const;
};

// What was shown, in order.
struct Shown {
    enum class Kind { Message, Input, OpenFile, SaveFile, Font, Popup, Modal } kind;
    platform::ui::MessageRequest message;
    platform::ui::InputRequest input;
    platform::ui::FileRequest file;
    platform::ui::FontRequest font;
    platform::ui::PopupRequest popup;
    QString formName;
};

class Script : public platform::ui::Prompter {
public:
    Script();
    ~Script() override;
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    // A message box whose text matches; it is answered with `answer`.
    Expectation& message(TextMatcher text, Answer answer = Answer::OK);
    // An input box whose prompt matches; nullopt answers Cancel.
    Expectation& input(TextMatcher prompt, std::optional<QString> answer);
    // File dialogs whose title matches; nullopt cancels.
    Expectation& openFile(TextMatcher title, std::optional<QString> path);
    Expectation& saveFile(TextMatcher title, std::optional<QString> path);
    // The font dialog; nullopt cancels.
    Expectation& font(std::optional<FontChoice> choice);
    // A popup menu; the entry with `key` is chosen (it must be visible and enabled in the menu
    // that pops up); an empty key dismisses the menu.
    Expectation& popup(const QString& key);
    // A form shown modally whose objectName matches; `drive` runs inside its modal loop and
    // should end it (OK, Cancel). Without `drive` the form runs on its own until it hides.
    Expectation& modal(TextMatcher formName, std::function<void(QWidget*)> drive = {});

    const std::vector<Shown>& shown() const { return shown_; }
    // The last message box shown (a test failure and an empty request when none was).
    platform::ui::MessageRequest lastMessage() const;
    // The entries of the last popup menu shown.
    QList<platform::ui::PopupEntry> lastPopup() const;
    // True when nothing is left to expect.
    bool done() const { return expected_.empty(); }

    Answer message(const platform::ui::MessageRequest& request) override;
    std::optional<QString> input(const platform::ui::InputRequest& request) override;
    std::optional<QString> file(const platform::ui::FileRequest& request) override;
    std::optional<FontChoice> font(const platform::ui::FontRequest& request) override;
    QString popup(const platform::ui::PopupRequest& request) override;
    void modalShown(QWidget* form) override;

private:
    Expectation* next(Expectation::Kind kind, const std::string& subject, const std::string& shownAs);
    Expectation& add(Expectation e);
    // An expectation answered with a text (or cancelled when it has none).
    Expectation& addWithReply(Expectation::Kind kind, TextMatcher what, std::optional<QString> reply);
    std::optional<QString> takeReply(); // pops the front expectation

    platform::ui::Prompter* previous_;
    std::deque<Expectation> expected_;
    std::vector<Shown> shown_;
};

// The answer that closes a box without choosing: Cancel, No, Abort or OK as the buttons allow.
Answer cancellingAnswer(Buttons b);

} // namespace uiseam
