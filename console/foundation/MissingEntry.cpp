/*
 * Keeps the holders of gone-entry words as a stack that must unwind innermost first; a second Tell
 * replaces the first's words.
 */
#include "MissingEntry.h"

#include "platform/ui/Dialogs.h"

QString NoLongerExists(const QString& named) {
    return named + QStringLiteral(" no longer exists on the server.");
}

GoneWords::GoneWords() : outer_(innermost_) {
    innermost_ = this;
}

GoneWords::~GoneWords() {
    innermost_ = outer_;
}

void GoneWords::Tell(const QString& words) {
    if (innermost_)
        innermost_->text_ = words;
    else
        platform::ui::warning(words);
}
