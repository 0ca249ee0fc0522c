/*
 * Passes on the legal notice, gives a fixed description, and folds spaces without rescanning its
 * own output, so three spaces become two.
 */
#include "ProgramInfo.h"

#include "console/foundation/ProgramIdentity.h"

namespace ProgramInfo {

QString LegalNotice() {
    return ProgramIdentity::LegalNotice();
}

QString Comments() {
    return QStringLiteral("The administration console for Corvane mail servers.");
}

QString FoldDoubleSpaces(const QString& text) {
    QString out = text;
    return out.replace(QStringLiteral("  "), QStringLiteral(" "));
}

} // namespace ProgramInfo
