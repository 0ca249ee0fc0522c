#include "LeadingNumber.h"

#include <QString>
#include <cmath>
#include <limits>

namespace {

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool IsBlank(QChar c, LeadingNumberRule::Blanks blanks) {
    switch (blanks) {
    case LeadingNumberRule::Blanks::SpacesAndTabs:
        return c == u' ' || c == u'\t';
    case LeadingNumberRule::Blanks::AnyWhiteSpace:
        return c == u' ' || (c >= u'\t' && c <= u'\r');
    case LeadingNumberRule::Blanks::None:
    case LeadingNumberRule::Blanks::Dropped:
        break;
    }
    return false;
}

} // namespace

double LeadingValue(QStringView text, const LeadingNumberRule& rule) {
    QString kept;
    if (rule.blanks == LeadingNumberRule::Blanks::Dropped) {
        kept = text.toString();
        kept.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
        text = kept;
    }
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && IsBlank(text[i], rule.blanks))
        ++i;
    const qsizetype start = i;
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < n && IsDigit(text[i]))
            ++i;
        return i - from;
    };
    const bool negative = i < n && text[i] == u'-';
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    const qsizetype integral = i;
    qsizetype mantissa = digits();
    // Most numbers are a few plain digits; up to 15 of them make a double exactly, with no need
    // for the general conversion.
    if (mantissa > 0 && mantissa <= 15 &&
        (i == n || (text[i] != u'.' && text[i] != u'e' && text[i] != u'E'))) {
        qint64 whole = 0;
        for (qsizetype d = integral; d < i; ++d)
            whole = whole * 10 + (text[d].unicode() - u'0');
        return negative ? -double(whole) : double(whole);
    }
    if (i < n && text[i] == u'.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return 0;
    if (rule.exponent && i < n && (text[i] == u'e' || text[i] == u'E')) {
        const qsizetype mark = i++;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
        if (digits() == 0) i = mark;
    }
    bool ok = false;
    const double value = text.sliced(start, i - start).toDouble(&ok);
    // The conversion fails only on a number too large or too small for a double; a too large one
    // comes back as an infinity.
    if (rule.outOfRange == LeadingNumberRule::OutOfRange::Zero && (!ok || !std::isfinite(value))) return 0;
    return value;
}

qint32 LeadingNumber(QStringView text, const LeadingNumberRule& rule) {
    const double value = LeadingValue(text, rule);
    // The default floating-point rounding mode sends halves to the even neighbour.
    const double whole =
        rule.rounding == LeadingNumberRule::Rounding::HalfToEven ? std::nearbyint(value) : std::round(value);
    constexpr qint32 lowest = std::numeric_limits<qint32>::min();
    constexpr qint32 highest = std::numeric_limits<qint32>::max();
    if (whole < double(lowest)) return rule.outOfRange == LeadingNumberRule::OutOfRange::Clamped ? lowest : 0;
    if (whole > double(highest))
        return rule.outOfRange == LeadingNumberRule::OutOfRange::Clamped ? highest : 0;
    return qint32(whole);
}
