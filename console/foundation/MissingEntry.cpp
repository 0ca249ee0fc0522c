#include "MissingEntry.h"

QString NoLongerExists(const QString& named) {
    return named + QStringLiteral(" no longer exists on the server.");
}
