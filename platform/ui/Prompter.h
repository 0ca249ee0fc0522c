#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <optional>

class QMenu;
class QWidget;

// Every box, dialog and popup menu the console shows to ask the user something goes through
// one Prompter. The program runs with the one that shows real widgets; a test installs a
// scripted one (tests/support/uiseam) that answers from its script and fails the test on
// anything it did not expect.
namespace platform::ui {

enum class Icon { None, Critical, Question, Exclamation, Information };

enum class Buttons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };

// The answers keep the numbers the console's code compares with.
enum class Answer { None = 0, OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageRequest {
    QString text;
    QString title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::OK;
    int defaultButton = 1; // 1, 2 or 3: which of the buttons Enter presses
    QWidget* parent = nullptr;
};

struct InputRequest {
    QString prompt;
    QString title;
    QString defaultText;
    QWidget* parent = nullptr;
};

enum class FileDialogKind { Open, Save };

struct FileRequest {
    FileDialogKind kind = FileDialogKind::Open;
    QString title;
    QString filter;   // "Desc|*.a;*.b|Desc|*.c"
    QString fileName; // preset name (or path)
    QWidget* parent = nullptr;
};

struct FontChoice {
    QString name;
    double size = 8.25; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    bool operator==(const FontChoice&) const = default;
};

struct FontRequest {
    FontChoice initial;
    QWidget* parent = nullptr;
};

// One entry of a popup menu as it stands when the menu pops up; `depth` 0 is the level that
// pops up, 1 its submenus, and so on.
struct PopupEntry {
    QString key;
    QString caption;
    int depth = 0;
    bool separator = false;
    bool enabled = true;
    bool visible = true;
    bool ticked = false;
    bool marked = false;
};

struct PopupRequest {
    QMenu* menu = nullptr; // what a real popup shows
    QPoint screenPos;
    QList<PopupEntry> entries; // the menu's entries in order, submenus after their item
};

class Prompter {
public:
    virtual ~Prompter();
    virtual Answer message(const MessageRequest& request) = 0;
    // nullopt: the user cancelled.
    virtual std::optional<QString> input(const InputRequest& request) = 0;
    virtual std::optional<QString> file(const FileRequest& request) = 0;
    virtual std::optional<FontChoice> font(const FontRequest& request) = 0;
    // The key of the chosen entry; empty when the menu was dismissed.
    virtual QString popup(const PopupRequest& request) = 0;
    // A form has just been shown modally; its modal loop starts after this returns.
    virtual void modalShown(QWidget* form);
};

// The Prompter in use.
Prompter& prompter();

// Installs `p` (nullptr: the real widgets again) and returns the one it replaces.
Prompter* setPrompter(Prompter* p);

} // namespace platform::ui
