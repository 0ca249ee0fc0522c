#include "modCVMime.h"

#include "platform/com/ComError.h"

#include <QByteArray>
#include <cstring>

namespace cvmime10::modCVMime {

using platform::com::ComError;

qsizetype find(QByteArrayView haystack, QByteArrayView needle, qsizetype from) {
    if (from < 0 || from > haystack.size() || needle.size() > haystack.size() - from)
        return -1;
    if (needle.isEmpty())
        return from;
    const void* hit = memmem(haystack.data() + from, size_t(haystack.size() - from), needle.data(),
                             size_t(needle.size()));
    return hit ? static_cast<const char*>(hit) - haystack.data() : -1;
}

QString GetBoundary(const QString& sCTValue) { return GetAttribute(sCTValue, QStringLiteral("boundary=")); }

QString GetAttribute(const QString& sCTValue, const QString& sAttribute) {
    const qsizetype p = sCTValue.indexOf(sAttribute, 0, Qt::CaseInsensitive);
    if (p < 0)
        return QString();
    const qsizetype L = sAttribute.size();

    const qsizetype a = sCTValue.indexOf(sAttribute + QLatin1Char('"'), 0, Qt::CaseInsensitive);
    if (a >= 0) {
        const qsizetype start = a + L + 1;
        // The closing quote is looked for from the value's second character on.
        const qsizetype close = start + 1 <= sCTValue.size() ? sCTValue.indexOf(QLatin1Char('"'), start + 1) : -1;
        if (close < 0)
            throw ComError(platform::com::err::InvalidCall,
                           QStringLiteral("The %1 parameter has no closing quote.").arg(sAttribute.chopped(1)),
                           QStringLiteral("modCVMime.GetAttribute"));
        return sCTValue.mid(start, close - start);
    }

    // Delimiters at index 1023 or later (position 1024 counted from 1) are not looked at.
    constexpr qsizetype kLastDelimiterIndex = 1022;
    qsizetype end = sCTValue.size();
    for (const char d : {';', '\r', '\n', ',', ' '}) {
        const qsizetype q = sCTValue.indexOf(QLatin1Char(d), p);
        if (q >= 0 && q <= kLastDelimiterIndex && q < end)
            end = q;
    }
    if (end < p + L)
        return QString();
    return sCTValue.mid(p + L, end - (p + L));
}

QByteArrayView GetParts(QByteArrayView sContent, QByteArrayView sBoundary) {
    const QByteArray part = "--" + sBoundary.toByteArray() + "\r\n";
    const QByteArray closing = "--" + sBoundary.toByteArray() + "--";
    qsizetype s = find(sContent, part);
    if (s < 0)
        s = 0;
    qsizetype e = find(sContent, closing);
    if (e < 0)
        e = sContent.size();
    if (e < s)
        throw ComError(platform::com::err::InvalidCall,
                       QStringLiteral("The closing delimiter of a multipart body comes before its first part."),
                       QStringLiteral("modCVMime.GetParts"));
    return sContent.sliced(s, e - s);
}

} // namespace cvmime10::modCVMime
