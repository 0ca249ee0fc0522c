/*
 * Classifies a password by its blanks and words each fault, so callers can test first and show the
 * message later.
 */
#include "PasswordRule.h"

namespace PasswordRule {

Fault Check(const QString& password) {
    const QString trimmed = password.trimmed();
    if (trimmed.isEmpty()) return Fault::Blank;
    // Blanks at the ends are already gone: " ab " passes, "a b" does not.
    if (trimmed.contains(u' ')) return Fault::Spaced;
    return Fault::None;
}

QString Text(Fault fault) {
    switch (fault) {
    case Fault::Blank:
        return QStringLiteral("Blank passwords are not allowed.");
    case Fault::Spaced:
        return QStringLiteral("Invalid password.");
    case Fault::None:
        break;
    }
    return {};
}

} // namespace PasswordRule
