/*
 * Plays the user for code that asks through platform::ui. A test queues Expectations in expected_
 * with the builder calls; each prompt from the code under test then arrives at an override, which
 * logs it in shown_, has next() compare it with the front of the queue, takes that Expectation off
 * and returns its scripted answer. A prompt that does not match leaves the front in place, so it
 * can still be met or be reported by the destructor. The Script is the installed prompter from its
 * construction until its destruction, when the one it replaced comes back.
 */
#include "Script.h"

#include "platform/ui/WidgetPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <sstream>

namespace uiseam {

namespace {

std::string str(const QString& s) {
    return s.toStdString();
}

std::string quoted(const QString& s) {
    return "\"" + str(s) + "\"";
}

std::string describeMatcher(const TextMatcher& m) {
    std::ostringstream os;
    m.DescribeTo(&os);
    return os.str();
}

// Answer::None and any value outside the enum end as NoButton, for which a box has no button;
// answeredOnScreen() then rejects the box instead of clicking.
QMessageBox::StandardButton buttonOf(Answer a) {
    switch (a) {
    case Answer::OK:
        return QMessageBox::Ok;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    case Answer::Abort:
        return QMessageBox::Abort;
    case Answer::Retry:
        return QMessageBox::Retry;
    case Answer::Ignore:
        return QMessageBox::Ignore;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    case Answer::None:
        break;
    }
    return QMessageBox::NoButton;
}

// The box the program shows, answered by its button once it is on the screen and looked at.
Answer answeredOnScreen(const platform::ui::MessageRequest& r, Answer answer,
                        const std::function<void(QWidget*)>& look) {
    // Queued before the call that shows the box, because that call returns only once the box is
    // closed: the timer fires inside the box's own event loop. Both captures are copies, so the
    // lambda does not depend on this function's parameters.
    QTimer::singleShot(0, [answer, look] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "The message box is not on the screen";
            return;
        }
        look(box);
        // The box must be closed on either path, or message() below would go on waiting; without
        // the wanted button it is rejected.
        if (QAbstractButton* button = box->button(buttonOf(answer)))
            button->click();
        else
            box->reject();
    });
    return platform::ui::WidgetPrompter().message(r);
}

QList<Answer> answersOf(Buttons b) {
    switch (b) {
    case Buttons::OK:
        return {Answer::OK};
    case Buttons::OKCancel:
        return {Answer::OK, Answer::Cancel};
    case Buttons::AbortRetryIgnore:
        return {Answer::Abort, Answer::Retry, Answer::Ignore};
    case Buttons::YesNoCancel:
        return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::YesNo:
        return {Answer::Yes, Answer::No};
    case Buttons::RetryCancel:
        return {Answer::Retry, Answer::Cancel};
    }
    // Reached only by a value outside the enum, which is treated as a box with OK alone.
    return {Answer::OK};
}

} // namespace

// Both sides of the comparison are UTF-8: the expected text here and the shown one in str(). Line
// breaks and double spaces count.
TextMatcher text(const QString& exact) {
    return ::testing::Eq(exact.toStdString());
}

// The default serves OKCancel, YesNoCancel and RetryCancel, which all have a Cancel button. A new
// set without Cancel needs a case of its own, since message() returns this answer without checking
// it against the buttons.
Answer cancellingAnswer(Buttons b) {
    switch (b) {
    case Buttons::OK:
        return Answer::OK;
    case Buttons::YesNo:
        return Answer::No;
    case Buttons::AbortRetryIgnore:
        return Answer::Abort;
    default:
        return Answer::Cancel;
    }
}

Expectation& Expectation::title(TextMatcher m) {
    titleIs = std::move(m);
    return *this;
}
Expectation& Expectation::icon(Icon i) {
    iconIs = i;
    return *this;
}
Expectation& Expectation::buttons(Buttons b) {
    buttonsAre = b;
    return *this;
}
Expectation& Expectation::defaultButton(int n) {
    defaultIs = n;
    return *this;
}
Expectation& Expectation::whenShown(std::function<void()> look) {
    this->look = std::move(look);
    return *this;
}
Expectation& Expectation::onScreen(std::function<void(QWidget* box)> look) {
    real = std::move(look);
    return *this;
}

std::string Expectation::describe() const {
    // Indexed by Kind, so the names must stay in the order of that enum: SaveFile is 3 and gives
    // "save dialog". A new kind needs its name at the same place.
    static const char* names[] = {"message box", "input box",  "open dialog", "save dialog",
                                  "font dialog", "popup menu", "modal form"};
    std::string s = names[int(kind)];
    // Font and popup expectations keep the matcher that accepts anything, so there is no text
    // worth describing for them.
    if (kind != Kind::Font && kind != Kind::Popup)
        s += " whose " +
             std::string(kind == Kind::Message ? "text"
                         : kind == Kind::Input ? "prompt"
                         : kind == Kind::Modal ? "name"
                                               : "title") +
             " " + describeMatcher(what);
    if (kind == Kind::Popup) s += " choosing " + quoted(reply.value_or(QString()));
    return s;
}

Script::Script() : previous_(platform::ui::setPrompter(this)) {}

// Scripts that overlap must end in the reverse order of their making, or an ended one would be
// installed again. Each expectation left over gives a failure of its own.
Script::~Script() {
    platform::ui::setPrompter(previous_);
    for (const Expectation& e : expected_)
        ADD_FAILURE() << "Expected a " << e.describe() << ", but it was never shown";
}

// The reference lets the caller chain checks such as icon() onto the queued element. A deque keeps
// references to its other elements valid when it grows at the end or loses its front, so this one
// holds until its own expectation is taken off.
Expectation& Script::add(Expectation e) {
    expected_.push_back(std::move(e));
    return expected_.back();
}

Expectation& Script::message(TextMatcher t, Answer answer) {
    Expectation e;
    e.kind = Expectation::Kind::Message;
    e.what = std::move(t);
    e.answer = answer;
    return add(std::move(e));
}

// An absent reply means the user cancels; an empty string is a reply like any other, so the two
// must not be merged.
Expectation& Script::addWithReply(Expectation::Kind kind, TextMatcher what, std::optional<QString> reply) {
    Expectation e;
    e.kind = kind;
    e.what = std::move(what);
    e.reply = std::move(reply);
    return add(std::move(e));
}

Expectation& Script::input(TextMatcher prompt, std::optional<QString> answer) {
    return addWithReply(Expectation::Kind::Input, std::move(prompt), std::move(answer));
}

Expectation& Script::openFile(TextMatcher title, std::optional<QString> path) {
    return addWithReply(Expectation::Kind::OpenFile, std::move(title), std::move(path));
}

Expectation& Script::saveFile(TextMatcher title, std::optional<QString> path) {
    return addWithReply(Expectation::Kind::SaveFile, std::move(title), std::move(path));
}

Expectation& Script::font(std::optional<FontChoice> choice) {
    Expectation e;
    e.kind = Expectation::Kind::Font;
    e.fontReply = std::move(choice);
    return add(std::move(e));
}

// The key takes no part in matching: any popup menu meets this expectation, and popup() afterwards
// looks for the key among the entries.
Expectation& Script::popup(const QString& key) {
    Expectation e;
    e.kind = Expectation::Kind::Popup;
    e.reply = key;
    return add(std::move(e));
}

Expectation& Script::modal(TextMatcher formName, std::function<void(QWidget*)> drive) {
    Expectation e;
    e.kind = Expectation::Kind::Modal;
    e.what = std::move(formName);
    e.drive = std::move(drive);
    return add(std::move(e));
}

// Call only after next() has returned an expectation, as the queue must not be empty. The reply is
// copied before pop_front() destroys its owner, and the pointer from next() is dangling
// afterwards.
std::optional<QString> Script::takeReply() {
    if (!expected_.front().reply) {
        expected_.pop_front();
        return std::nullopt;
    }
    const QString reply = *expected_.front().reply;
    expected_.pop_front();
    return reply;
}

// Looks at the front only and never searches further, which is what enforces the order of the
// script. The kind is compared before the text, so a matcher is not run on another kind's subject.
// On success the expectation stays queued: the caller reads what it needs through the pointer and
// then pops it.
Expectation* Script::next(Expectation::Kind kind, const std::string& subject, const std::string& shownAs) {
    if (expected_.empty()) {
        ADD_FAILURE() << "Unexpected " << shownAs;
        return nullptr;
    }
    Expectation& e = expected_.front();
    if (e.kind != kind || !e.what.Matches(subject)) {
        ADD_FAILURE() << "Expected a " << e.describe() << ", but the code showed a " << shownAs;
        return nullptr;
    }
    return &e;
}

// Searches from the newest entry back. Boxes that matched no expectation are found too, since
// message() logs them before matching.
platform::ui::MessageRequest Script::lastMessage() const {
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
        if (it->kind == Shown::Kind::Message) return it->message;
    ADD_FAILURE() << "No message box was shown";
    return {};
}

QList<platform::ui::PopupEntry> Script::lastPopup() const {
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
        if (it->kind == Shown::Kind::Popup) return it->popup.entries;
    ADD_FAILURE() << "No popup menu was shown";
    return {};
}

Answer Script::message(const platform::ui::MessageRequest& r) {
    // The initializers follow the order of Shown's fields: kind, message, input, file, font,
    // popup, form name. Only the field that belongs to the kind is filled.
    Shown s{Shown::Kind::Message, r, {}, {}, {}, {}, {}};
    shown_.push_back(s);
    Expectation* e = next(Expectation::Kind::Message, str(r.text), "message box " + quoted(r.text));
    if (!e) return cancellingAnswer(r.buttons);
    // The expectation is still at the front here, so a box shown from within look would be
    // compared with this same one.
    if (e->look) e->look();
    const std::string which = "the message box " + quoted(r.text);
    // The checks from here on add failures without returning, so one run reports every difference
    // and the code under test still gets an answer.
    if (e->titleIs && !e->titleIs->Matches(str(r.title)))
        ADD_FAILURE() << which << " has the title " << quoted(r.title) << ", expected "
                      << describeMatcher(*e->titleIs);
    if (e->iconIs && *e->iconIs != r.icon)
        ADD_FAILURE() << which << " has icon " << int(r.icon) << ", expected " << int(*e->iconIs);
    if (e->buttonsAre && *e->buttonsAre != r.buttons)
        ADD_FAILURE() << which << " has button set " << int(r.buttons) << ", expected "
                      << int(*e->buttonsAre);
    if (e->defaultIs && *e->defaultIs != r.defaultButton)
        ADD_FAILURE() << which << " has default button " << r.defaultButton << ", expected " << *e->defaultIs;
    Answer answer = e->answer;
    // An answer the box has no button for could not come from a user. With the default OK on a
    // YesNo box, for example, the test fails and the code gets No.
    if (!answersOf(r.buttons).contains(answer)) {
        ADD_FAILURE() << which << " cannot be answered " << int(answer) << " with its buttons";
        answer = cancellingAnswer(r.buttons);
    }
    // Taken out and popped before the real box goes up: its event loop may raise further prompts,
    // which must meet the next expectation, and popping destroys the Expectation that e points to.
    const auto real = std::move(e->real);
    expected_.pop_front();
    if (real) return answeredOnScreen(r, answer, real);
    return answer;
}

std::optional<QString> Script::input(const platform::ui::InputRequest& r) {
    Shown s{Shown::Kind::Input, {}, r, {}, {}, {}, {}};
    shown_.push_back(s);
    Expectation* e = next(Expectation::Kind::Input, str(r.prompt), "input box " + quoted(r.prompt));
    if (!e) return std::nullopt;
    if (e->titleIs && !e->titleIs->Matches(str(r.title)))
        ADD_FAILURE() << "The input box " << quoted(r.prompt) << " has the title " << quoted(r.title);
    return takeReply();
}

std::optional<QString> Script::file(const platform::ui::FileRequest& r) {
    // Any kind other than Save is handled as an open dialog.
    const bool save = r.kind == platform::ui::FileDialogKind::Save;
    Shown s{save ? Shown::Kind::SaveFile : Shown::Kind::OpenFile, {}, {}, r, {}, {}, {}};
    shown_.push_back(s);
    Expectation* e = next(save ? Expectation::Kind::SaveFile : Expectation::Kind::OpenFile, str(r.title),
                          std::string(save ? "save dialog " : "open dialog ") + quoted(r.title));
    if (!e) return std::nullopt;
    return takeReply();
}

std::optional<FontChoice> Script::font(const platform::ui::FontRequest& r) {
    Shown s{Shown::Kind::Font, {}, {}, {}, r, {}, {}};
    shown_.push_back(s);
    Expectation* e = next(Expectation::Kind::Font, std::string(), "font dialog");
    if (!e) return std::nullopt;
    if (!e->fontReply) {
        expected_.pop_front();
        return std::nullopt;
    }
    const FontChoice choice = *e->fontReply;
    expected_.pop_front();
    return choice;
}

QString Script::popup(const platform::ui::PopupRequest& r) {
    Shown s{Shown::Kind::Popup, {}, {}, {}, {}, r, {}};
    shown_.push_back(s);
    // The first top-level key only names the menu in failure messages; it stays empty for a menu
    // without entries.
    QString first;
    for (const auto& entry : r.entries)
        if (entry.depth == 0) {
            first = entry.key;
            break;
        }
    Expectation* e =
        next(Expectation::Kind::Popup, std::string(), "popup menu starting with " + quoted(first));
    if (!e) return QString();
    const QString key = e->reply.value_or(QString());
    expected_.pop_front();
    if (key.isEmpty()) return QString();
    // The entry must be one the user could click: shown, enabled, under shown parents.
    QList<bool> shownAt;
    // Walks the flattened menu, where parents come before their children. shownAt[d] tells whether
    // the latest entry at depth d is visible along with its parents, and resize() drops the deeper
    // levels of the branch before. With a hidden entry at depth 0 and a visible one at depth 1,
    // the list goes from {false} to {false, false}, so the child cannot be chosen.
    for (const auto& entry : r.entries) {
        shownAt.resize(entry.depth + 1);
        const bool parentShown = entry.depth == 0 || shownAt[entry.depth - 1];
        shownAt[entry.depth] = parentShown && entry.visible;
        // The first entry with the key decides, whatever its case, and the menu's own spelling is
        // returned rather than the test's.
        if (entry.key.compare(key, Qt::CaseInsensitive) == 0) {
            if (!shownAt[entry.depth] || !entry.enabled || entry.separator) {
                ADD_FAILURE() << "The popup entry " << quoted(key) << " is not there to be chosen (hidden, "
                              << "disabled or a separator)";
                return QString();
            }
            return entry.key;
        }
    }
    ADD_FAILURE() << "The popup menu has no entry " << quoted(key);
    return QString();
}

void Script::modalShown(QWidget* form) {
    Shown s{Shown::Kind::Modal, {}, {}, {}, {}, {}, form->objectName()};
    shown_.push_back(s);
    Expectation* e =
        next(Expectation::Kind::Modal, str(form->objectName()), "modal form " + quoted(form->objectName()));
    if (!e) {
        // Nobody will drive this form, so it is hidden to end its modal run.
        form->hide();
        return;
    }
    // Copied and popped first, so that prompts raised while driving the form meet the expectations
    // after it. The timer delays drive until events are processed again, and with the form as its
    // context the call is dropped if the form is destroyed before then.
    std::function<void(QWidget*)> drive = e->drive;
    expected_.pop_front();
    if (drive) QTimer::singleShot(0, form, [drive, form] { drive(form); });
}

} // namespace uiseam
