// Every GUI test that links the UI seam runs under this Prompter until a Script takes over:
// any box, dialog, popup or modal form fails the test and is answered as if cancelled, so a
// box nobody expected can never block a test.
#include "Script.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace uiseam {

namespace {

class StrictPrompter : public platform::ui::Prompter {
public:
    Answer message(const platform::ui::MessageRequest& r) override {
        ADD_FAILURE() << "Unexpected message box \"" << r.text.toStdString() << "\" (no uiseam::Script)";
        return cancellingAnswer(r.buttons);
    }
    std::optional<QString> input(const platform::ui::InputRequest& r) override {
        ADD_FAILURE() << "Unexpected input box \"" << r.prompt.toStdString() << "\" (no uiseam::Script)";
        return std::nullopt;
    }
    std::optional<QString> file(const platform::ui::FileRequest& r) override {
        ADD_FAILURE() << "Unexpected file dialog \"" << r.title.toStdString() << "\" (no uiseam::Script)";
        return std::nullopt;
    }
    std::optional<FontChoice> font(const platform::ui::FontRequest&) override {
        ADD_FAILURE() << "Unexpected font dialog (no uiseam::Script)";
        return std::nullopt;
    }
    QString popup(const platform::ui::PopupRequest&) override {
        ADD_FAILURE() << "Unexpected popup menu (no uiseam::Script)";
        return QString();
    }
    void modalShown(QWidget* form) override {
        ADD_FAILURE() << "Unexpected modal form \"" << form->objectName().toStdString()
                      << "\" (no uiseam::Script)";
        form->hide();
    }
};

StrictPrompter strict;

const bool installed = [] {
    platform::ui::setPrompter(&strict);
    return true;
}();

} // namespace

} // namespace uiseam
