#pragma once

#include "platform/ui/Prompter.h"

namespace platform::ui {

// The Prompter of the running program: real message boxes and dialogs.
class WidgetPrompter : public Prompter {
public:
    Answer message(const MessageRequest& request) override;
    std::optional<QString> input(const InputRequest& request) override;
    std::optional<QString> file(const FileRequest& request) override;
    std::optional<FontChoice> font(const FontRequest& request) override;
    QString popup(const PopupRequest& request) override;
};

} // namespace platform::ui
