#include "CodePage.h"

#include <array>

namespace platform::codepage {

namespace {

// 0x80..0x9F; the rest of the code page is identical to Latin-1.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

char16_t charOf(unsigned char byte) {
    return (byte >= 0x80 && byte <= 0x9F) ? kHigh[byte - 0x80] : char16_t(byte);
}

char byteOf(char16_t ch) {
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return char(ch);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == ch) return char(0x80 + i);
    return '?';
}

QString fromAnsi(QByteArrayView bytes) {
    // Replies of several megabytes pass through here: Qt's Latin-1 conversion does the bulk,
    // and only the characters of 0x80..0x9F, where the code page differs, are put right after.
    if (bytes.isEmpty()) return QString(0, Qt::Uninitialized);
    QString out = QString::fromLatin1(bytes);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    const qsizetype n = out.size();
    for (qsizetype i = 0; i < n; ++i)
        if ((d[i] & 0xFFE0) == 0x80) d[i] = kHigh[d[i] - 0x80];
    return out;
}

QByteArray toAnsi(QStringView text) {
    // Written in place: every command line and every upload passes through here.
    if (text.isEmpty()) return QByteArray();
    QByteArray out(text.size(), Qt::Uninitialized);
    char* d = out.data();
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        if (QChar::isHighSurrogate(ch) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i; // one character outside the code page, one '?'
        d[n++] = byteOf(ch);
    }
    out.truncate(n);
    return out;
}

QString firstOutside(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        if (ch == u'?' || byteOf(ch) != '?') continue;
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        return text.sliced(i, pair ? 2 : 1).toString();
    }
    return QString();
}

QByteArrayView withoutByteOrderMark(QByteArrayView bytes) {
    return bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
}

} // namespace platform::codepage
