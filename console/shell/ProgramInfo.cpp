#include "ProgramInfo.h"

namespace ProgramInfo {

QString LegalNotice() {
    return QStringLiteral("Copyright (C) Varnholt.  All rights reserved.");
}

QString Comments() {
    return QStringLiteral("The administration console for Corvane mail servers.");
}

QString FoldDoubleSpaces(const QString& text) {
    QString out = text;
    return out.replace(QStringLiteral("  "), QStringLiteral(" "));
}

} // namespace ProgramInfo
