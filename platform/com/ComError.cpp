/*
 * Carries a failure as a number, a description and a source, and supplies the standard texts for
 * the run-time errors raised by number alone.
 */
#include "ComError.h"

namespace platform::com {

// The base class is initialised first, so what() is built before the strings are moved into the
// members. Source and description are filled in by one arg() call, so a "%3" inside the source
// stays as it is.
ComError::ComError(int number, QString description, QString source)
    : std::runtime_error(QStringLiteral("%1 (%2): %3").arg(number).arg(source, description).toStdString()),
      number_(number), description_(std::move(description)), source_(std::move(source)) {}

QString RuntimeErrorText(int number) {
    switch (number) {
    case err::InvalidCall:
        return QStringLiteral("Invalid procedure call or argument");
    case err::Overflow:
        return QStringLiteral("Overflow");
    case err::SubscriptOutOfRange:
        return QStringLiteral("Subscript out of range");
    case err::TypeMismatch:
        return QStringLiteral("Type mismatch");
    case err::ObjectNotSet:
        return QStringLiteral("Object variable or With block variable not set");
    case err::CannotCreateObject:
        return QStringLiteral("Can't create object");
    case err::KeyAlreadyAssociated:
        return QStringLiteral("This key is already associated with an element of this collection");
    default:
        return QStringLiteral("Application-defined or object-defined error");
    }
}

void RaiseRuntimeError(int number, const QString& source) {
    throw ComError(number, RuntimeErrorText(number), source);
}

} // namespace platform::com
