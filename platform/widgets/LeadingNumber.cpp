/*
 * Matches a decimal number at the start of a text with a regular expression, converts it, rounds
 * it and checks that it fits 32 bits.
 */
#include "LeadingNumber.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

qint32 LeadingNumber(QStringView text) {
    static const QRegularExpression number(
        QStringLiteral("^[ \\t]*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch m = number.match(text.toString());
    if (!m.hasMatch()) return 0;
    bool ok = false;
    const double value = m.captured(1).toDouble(&ok);
    if (!ok || !std::isfinite(value)) return 0;
    // So 2.5 gives 2 and 3.5 gives 4.
    const double whole = std::nearbyint(value); // the default rounding mode is half to even
    if (whole < double(std::numeric_limits<qint32>::min()) ||
        whole > double(std::numeric_limits<qint32>::max()))
        return 0;
    return qint32(whole);
}
