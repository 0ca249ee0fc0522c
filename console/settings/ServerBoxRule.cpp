/*
 * Refuses an edit of a one-line box by comparing the new text with before_, the text the box held
 * last. The textChanged connection keeps before_ up to date, and setText() moves it ahead first,
 * so validate() finds no difference in a text the program sets.
 */
#include "ServerBoxRule.h"

#include <QLineEdit>

ServerBoxRule::ServerBoxRule(QLineEdit* box, Kind kind, int maxTyped)
    : QValidator(box), before_(box->text()), kind_(kind), maxTyped_(maxTyped) {
    connect(box, &QLineEdit::textChanged, this, [this](const QString& text) { before_ = text; });
}

void ServerBoxRule::setText(QLineEdit* box, const QString& text) {
    if (auto* rule = qobject_cast<ServerBoxRule*>(const_cast<QValidator*>(box->validator())))
        rule->before_ = text;
    box->setText(text);
}

bool ServerBoxRule::Refuses(Kind kind, QChar c) {
    const char16_t u = c.unicode();
    if (u == u'\t' || u == u'\r' || u == u'\n' || u == 0) return true;
    if (kind == Kind::Digits) return u < u'0' || u > u'9';
    if (kind == Kind::NoQuote) return u == u'"';
    return false;
}

QValidator::State ServerBoxRule::validate(QString& input, int&) const {
    // Only what the edit puts in is checked: the part between what it keeps of the old text in
    // front and behind.
    const QString& old = before_;
    qsizetype front = 0;
    while (front < old.size() && front < input.size() && old.at(front) == input.at(front))
        ++front;
    qsizetype back = 0;
    // Stopping at front keeps a repeated character from counting twice: "aa" made into "aaa" gives
    // front 2, back 0 and one character to check.
    while (back < old.size() - front && back < input.size() - front &&
           old.at(old.size() - 1 - back) == input.at(input.size() - 1 - back))
        ++back;
    for (qsizetype i = front; i < input.size() - back; ++i)
        if (Refuses(kind_, input.at(i))) return Invalid;
    // A text over the limit may still be shortened.
    if (maxTyped_ > 0 && input.size() > maxTyped_ && input.size() > old.size()) return Invalid;
    return Acceptable;
}
