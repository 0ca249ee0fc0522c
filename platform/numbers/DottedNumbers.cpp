/*
 * Reads dotted numbers in two ways: one template scans four digit runs within a rule's limits, for
 * UTF-16 and byte text alike, and a separate splitter cuts at dots without judging the fields.
 */
#include "DottedNumbers.h"

namespace {

char16_t Unit(QChar c) {
    return c.unicode();
}

char16_t Unit(char c) {
    return char16_t(uchar(c));
}

template <typename Text> std::optional<DottedNumbers> ReadLeading(Text text, const DottedRule& rule) {
    DottedNumbers read;
    const qsizetype n = text.size();
    qsizetype i = 0;
    for (quint32& part : read.parts) {
        // Comparing addresses singles out the first part, the only one with no dot before it.
        if (&part != &read.parts.front()) {
            if (i >= n || Unit(text[i]) != u'.') return std::nullopt;
            ++i;
        }
        const qsizetype start = i;
        quint32 value = 0;
        // Stops at the digit limit even if more digits follow: by default "1.2.3.1234" yields 123
        // and length 9, while "1234.1.1.1" fails at the next dot check.
        while (i < n && i - start < rule.digits && Unit(text[i]) >= u'0' && Unit(text[i]) <= u'9')
            value = value * 10 + quint32(Unit(text[i++]) - u'0');
        const qsizetype digits = i - start;
        if (digits == 0 || value > rule.highest) return std::nullopt;
        if (rule.zeros == LeadingZeros::Refused && digits > 1 && Unit(text[start]) == u'0')
            return std::nullopt;
        part = value;
    }
    read.length = i;
    return read;
}

} // namespace

std::optional<DottedNumbers> LeadingDotted(QStringView text, const DottedRule& rule) {
    return ReadLeading(text, rule);
}

std::optional<DottedNumbers> LeadingDotted(QByteArrayView text, const DottedRule& rule) {
    return ReadLeading(text, rule);
}

std::optional<quint32> DottedAddress(QStringView text, LeadingZeros zeros) {
    const std::optional<DottedNumbers> read = ReadLeading(text, {.zeros = zeros});
    if (!read || read->length != text.size()) return std::nullopt;
    // Each part is at most 255 here, so the shifts never overlap.
    quint32 address = 0;
    for (const quint32 part : read->parts)
        address = (address << 8) | part;
    return address;
}

DottedFields SplitDotted(QStringView text) {
    DottedFields split;
    qsizetype from = 0;
    for (;;) {
        const qsizetype dot = text.indexOf(u'.', from);
        const qsizetype end = dot < 0 ? text.size() : dot;
        // Fields beyond the fourth are only counted. The stored views point into the caller's
        // text, which must outlive them.
        if (split.count < qsizetype(split.fields.size()))
            split.fields[split.count] = text.sliced(from, end - from);
        ++split.count;
        if (dot < 0) return split;
        from = dot + 1;
    }
}
