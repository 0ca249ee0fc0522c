#include "LossNote.h"

LossNote::LossNote(std::function<QString()> words) : words_(std::move(words)), outer_(innermost_) {
    innermost_ = this;
}

LossNote::~LossNote() {
    // The notes live on their runs' stacks and so end innermost first; one that does not is
    // taken out of the chain where it stands.
    for (LossNote** link = &innermost_; *link; link = &(*link)->outer_)
        if (*link == this) {
            *link = outer_;
            break;
        }
}

QString LossNote::With(const QString& warning) {
    LossNote* note = innermost_;
    if (!note || note->told_) return warning;
    const QString words = note->words_ ? note->words_() : QString();
    if (words.isEmpty()) return warning;
    note->told_ = true;
    return warning + QStringLiteral("\r\n\r\n") + words;
}
