#pragma once

#include "platform/ui/Prompter.h"

#include <QString>
#include <cstdio>
#include <optional>

namespace twbench {

// The prompter of a benchmark: a box or menu would wait for a person, so any at all is noted
// (and spoils the figures) and answered at once. Windows shown modally are left to a subclass.
class NoBoxes : public platform::ui::Prompter {
public:
    bool asked = false;
    platform::ui::Answer message(const platform::ui::MessageRequest& r) override {
        std::fprintf(stderr, "unexpected box: %s\n", qPrintable(r.text));
        asked = true;
        return platform::ui::Answer::OK;
    }
    std::optional<QString> input(const platform::ui::InputRequest&) override { return std::nullopt; }
    std::optional<QString> file(const platform::ui::FileRequest&) override { return std::nullopt; }
    std::optional<platform::ui::FontChoice> font(const platform::ui::FontRequest&) override {
        return std::nullopt;
    }
    QString popup(const platform::ui::PopupRequest&) override { return QString(); }
};

} // namespace twbench
