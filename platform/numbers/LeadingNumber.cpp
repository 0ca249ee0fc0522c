#include "LeadingNumber.h"

#include <QString>
#include <cmath>
#include <limits>
#include <optional>

namespace {

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool IsBlank(QChar c, LeadingNumberRule::Blanks blanks) {
    switch (blanks) {
    case LeadingNumberRule::Blanks::SpacesAndTabs:
        return c == u' ' || c == u'\t';
    case LeadingNumberRule::Blanks::Spaces:
        return c == u' ';
    case LeadingNumberRule::Blanks::AnyWhiteSpace:
        return c == u' ' || (c >= u'\t' && c <= u'\r');
    case LeadingNumberRule::Blanks::UnicodeWhiteSpace:
        return c.isSpace();
    case LeadingNumberRule::Blanks::None:
    case LeadingNumberRule::Blanks::Dropped:
        break;
    }
    return false;
}

// Where a whole text's number ends once what `rule` lets follow it is passed over.
qsizetype PastNumber(QStringView text, qsizetype i, const LeadingNumberRule& rule) {
    if (rule.after == LeadingNumberRule::After::Nothing) return i;
    const qsizetype n = text.size();
    while (i < n && IsBlank(text[i], rule.blanks))
        ++i;
    if (i == n - 1 && text[i] == u'\n') ++i;
    return i;
}

// The number a text begins with, by `rule`; `whole` tells whether a number was there and took the
// rest of the text.
double Read(QStringView text, const LeadingNumberRule& rule, bool& whole) {
    whole = false;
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
    bool foreign = false; // a digit that is not 0 to 9
    const auto digits = [&](qsizetype most) {
        const qsizetype from = i;
        if (rule.digits == LeadingNumberRule::Digits::AnyDecimal) {
            while (i < n && i - from != most && text[i].isDigit()) {
                foreign = foreign || !IsDigit(text[i]);
                ++i;
            }
        } else {
            while (i < n && i - from != most && IsDigit(text[i]))
                ++i;
        }
        return i - from;
    };
    const bool negative = i < n && text[i] == u'-' && rule.signs != LeadingNumberRule::Signs::None;
    if (negative || (i < n && text[i] == u'+' && rule.signs == LeadingNumberRule::Signs::PlusAndMinus)) ++i;
    const qsizetype integral = i;
    qsizetype mantissa = digits(rule.mostDigits > 0 ? rule.mostDigits : -1);
    if (foreign) return 0;
    if (rule.groups && mantissa >= 1 && mantissa <= 3) {
        // Each further group is a comma and exactly three digits; the number is then read again
        // without its commas.
        qsizetype end = i;
        while (end + 3 < n && text[end] == u',' && IsDigit(text[end + 1]) && IsDigit(text[end + 2]) &&
               IsDigit(text[end + 3]) && (end + 4 == n || !IsDigit(text[end + 4])))
            end += 4;
        if (end != i) {
            LeadingNumberRule plain = rule;
            plain.groups = false;
            const QString flat = text.first(end).toString().remove(u',').append(text.sliced(end));
            return Read(flat, plain, whole);
        }
    }
    const bool point = rule.fraction && i < n && text[i] == u'.';
    // Most numbers are a few plain digits; up to 15 of them make a double exactly, with no need
    // for the general conversion.
    if (mantissa > 0 && mantissa <= 15 && !point && (i == n || (text[i] != u'e' && text[i] != u'E'))) {
        qint64 value = 0;
        for (qsizetype d = integral; d < i; ++d)
            value = value * 10 + (text[d].unicode() - u'0');
        whole = PastNumber(text, i, rule) == n;
        return negative ? -double(value) : double(value);
    }
    if (point) {
        ++i;
        mantissa += digits(-1);
    }
    if (mantissa == 0 || foreign) return 0;
    if (rule.exponent && i < n && (text[i] == u'e' || text[i] == u'E')) {
        const qsizetype mark = i++;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
        if (digits(-1) == 0 || foreign) i = mark;
    }
    whole = PastNumber(text, i, rule) == n;
    bool ok = false;
    const double value = text.sliced(start, i - start).toDouble(&ok);
    // The conversion fails only on a number too large or too small for a double; a too large one
    // comes back as an infinity.
    if (ok && std::isfinite(value)) return value;
    if (rule.outOfRange == LeadingNumberRule::OutOfRange::Zero) return 0;
    if (rule.outOfRange == LeadingNumberRule::OutOfRange::NoNumber) {
        whole = false;
        return 0;
    }
    return value;
}

} // namespace

double LeadingValue(QStringView text, const LeadingNumberRule& rule) {
    bool whole = false;
    return Read(text, rule, whole);
}

std::optional<double> WholeValue(QStringView text, const LeadingNumberRule& rule) {
    bool whole = false;
    const double value = Read(text, rule, whole);
    if (!whole) return std::nullopt;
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
