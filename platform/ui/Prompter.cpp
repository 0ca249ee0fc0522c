/*
 * Hands out the installed Prompter, or a built-in WidgetPrompter when none is installed. The
 * installed pointer is not owned: whoever sets it must keep the object alive until it is replaced.
 */
#include "Prompter.h"

#include "WidgetPrompter.h"

namespace platform::ui {

namespace {

Prompter*& installed() {
    static Prompter* p = nullptr;
    return p;
}

} // namespace

Prompter::~Prompter() = default;

void Prompter::modalShown(QWidget*) {}

Prompter& prompter() {
    static WidgetPrompter widgets;
    Prompter* p = installed();
    return p ? *p : widgets;
}

Prompter* setPrompter(Prompter* p) {
    Prompter* previous = installed();
    installed() = p;
    return previous;
}

} // namespace platform::ui
