#include "modCVMime.h"

#include "platform/com/ComError.h"

#include <QByteArray>
#include <cstring>

namespace cvmime10::modCVMime {

using platform::com::ComError;

qsizetype find(QByteArrayView haystack, QByteArrayView needle, qsizetype from) {
    if (from < 0 || from > haystack.size() || needle.size() > haystack.size() - from) return -1;
    if (needle.isEmpty()) return from;
    const char* const base = haystack.data();
    const char* p = base + from;
    const char* const last = base + haystack.size() - needle.size(); // last possible start
    // Delimiters start with "-", which Base64 text never holds, so looking for the first byte
    // skips most of a body at memchr speed. Text full of false starts goes to memmem, which
    // stays linear whatever the needle.
    qsizetype falseStarts = 0;
    while (p <= last) {
        const void* hit = std::memchr(p, needle[0], size_t(last - p + 1));
        if (!hit) return -1;
        p = static_cast<const char*>(hit);
        if (std::memcmp(p + 1, needle.data() + 1, size_t(needle.size() - 1)) == 0) return p - base;
        ++p;
        if (++falseStarts > 16 + (p - base - from) / 256) {
            const void* m =
                memmem(p, size_t(base + haystack.size() - p), needle.data(), size_t(needle.size()));
            return m ? static_cast<const char*>(m) - base : -1;
        }
    }
    return -1;
}

QString GetBoundary(const QString& sCTValue) {
    return GetAttribute(sCTValue, QStringLiteral("boundary="));
}

QString GetAttribute(const QString& sCTValue, const QString& sAttribute) {
    const qsizetype p = sCTValue.indexOf(sAttribute, 0, Qt::CaseInsensitive);
    if (p < 0) return QString();
    const qsizetype L = sAttribute.size();

    const qsizetype a = sCTValue.indexOf(sAttribute + QLatin1Char('"'), 0, Qt::CaseInsensitive);
    if (a >= 0) {
        const qsizetype start = a + L + 1;
        // The closing quote may follow the opening one at once: "" is the empty value.
        const qsizetype close = sCTValue.indexOf(QLatin1Char('"'), start);
        if (close < 0)
            throw ComError(
                platform::com::err::InvalidCall,
                QStringLiteral("The %1 parameter has no closing quote.").arg(sAttribute.chopped(1)),
                QStringLiteral("modCVMime.GetAttribute"));
        return sCTValue.mid(start, close - start);
    }

    // Delimiters at index 1023 or later (position 1024 counted from 1) are not looked at.
    constexpr qsizetype kLastDelimiterIndex = 1022;
    qsizetype end = sCTValue.size();
    for (const char d : {';', '\r', '\n', ',', ' '}) {
        const qsizetype q = sCTValue.indexOf(QLatin1Char(d), p);
        if (q >= 0 && q <= kLastDelimiterIndex && q < end) end = q;
    }
    if (end < p + L) return QString();
    return sCTValue.mid(p + L, end - (p + L));
}

QByteArrayView GetParts(QByteArrayView sContent, QByteArrayView sBoundary) {
    const QByteArray part = "--" + sBoundary.toByteArray() + "\r\n";
    const QByteArray closing = "--" + sBoundary.toByteArray() + "--";
    qsizetype s = find(sContent, part);
    if (s < 0) s = 0;
    qsizetype e = find(sContent, closing);
    if (e < 0) e = sContent.size();
    if (e < s)
        throw ComError(
            platform::com::err::InvalidCall,
            QStringLiteral("The closing delimiter of a multipart body comes before its first part."),
            QStringLiteral("modCVMime.GetParts"));
    return sContent.sliced(s, e - s);
}

} // namespace cvmime10::modCVMime
