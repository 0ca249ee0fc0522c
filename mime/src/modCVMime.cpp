#include "modCVMime.h"

#include "QuotePrint.h"

#include "platform/codepage/CodePage.h"
#include "platform/com/ComError.h"

#include <QLatin1StringView>
#include <QStringDecoder>
#include <map>
#include <vector>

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

QByteArray GetBoundaryBytes(QByteArrayView sCTValue) {
    return GetAttributeBytes(sCTValue, "boundary=");
}

QString GetAttribute(const QString& sCTValue, const QString& sAttribute) {
    using platform::codepage::fromAnsi;
    using platform::codepage::toAnsi;
    return fromAnsi(GetAttributeBytes(toAnsi(sCTValue), toAnsi(sAttribute)));
}

QByteArray GetAttributeBytes(QByteArrayView sCTValue, QByteArrayView sAttribute) {
    // Parameter names are ASCII, so a search that folds Latin-1 letters finds them as one that
    // folds the code page's would.
    const QLatin1StringView value(sCTValue);
    const QLatin1StringView attribute(sAttribute);
    const qsizetype p = value.indexOf(attribute, 0, Qt::CaseInsensitive);
    if (p < 0) return QByteArray();
    const qsizetype L = attribute.size();

    const QByteArray quoted = sAttribute.toByteArray() + '"';
    const qsizetype a = value.indexOf(QLatin1StringView(quoted), 0, Qt::CaseInsensitive);
    if (a >= 0) {
        const qsizetype start = a + L + 1;
        // The closing quote may follow the opening one at once: "" is the empty value.
        const qsizetype close = sCTValue.indexOf('"', start);
        if (close < 0)
            throw ComError(platform::com::err::InvalidCall,
                           QStringLiteral("The %1 parameter has no closing quote.")
                               .arg(QLatin1StringView(sAttribute.chopped(1))),
                           QStringLiteral("modCVMime.GetAttribute"));
        return sCTValue.sliced(start, close - start).toByteArray();
    }

    // Delimiters at index 1023 or later (position 1024 counted from 1) are not looked at.
    constexpr qsizetype kLastDelimiterIndex = 1022;
    qsizetype end = sCTValue.size();
    for (const char d : {';', '\r', '\n', ',', ' '}) {
        const qsizetype q = sCTValue.indexOf(d, p);
        if (q >= 0 && q <= kLastDelimiterIndex && q < end) end = q;
    }
    if (end < p + L) return QByteArray();
    return sCTValue.sliced(p + L, end - (p + L)).toByteArray();
}

namespace {

QByteArrayView trimmed(QByteArrayView s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.isEmpty() && blank(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && blank(s.back()))
        s.chop(1);
    return s;
}

// Calls found(name, value) for each parameter after the first ";" of a header value, with views
// into it: the name trimmed, the value unquoted (found gets quoted = true, and undoes backslash
// escapes with unquote). A quoted value may hold ";"; an unclosed quote runs to the end.
template <class Found> void forEachParameter(QByteArrayView v, Found&& found) {
    qsizetype i = v.indexOf(';');
    while (i >= 0 && i < v.size()) {
        ++i; // past the ";"
        const qsizetype eq = v.indexOf('=', i);
        const qsizetype semi = v.indexOf(';', i);
        if (eq < 0) break;
        if (semi >= 0 && semi < eq) { // a parameter without "=": nothing to read
            i = semi;
            continue;
        }
        const QByteArrayView name = trimmed(v.sliced(i, eq - i));
        qsizetype j = eq + 1;
        while (j < v.size() && (v[j] == ' ' || v[j] == '\t'))
            ++j;
        if (j < v.size() && v[j] == '"') {
            const qsizetype start = ++j;
            for (; j < v.size() && v[j] != '"'; ++j)
                if (v[j] == '\\' && j + 1 < v.size()) ++j;
            found(name, v.sliced(start, j - start), true);
            i = v.indexOf(';', j);
        } else {
            i = v.indexOf(';', j);
            found(name, trimmed(v.sliced(j, (i < 0 ? v.size() : i) - j)), false);
        }
    }
}

QByteArray unquote(QByteArrayView quoted) {
    QByteArray out;
    out.reserve(quoted.size());
    for (qsizetype j = 0; j < quoted.size(); ++j) {
        if (quoted[j] == '\\' && j + 1 < quoted.size()) ++j;
        out += quoted[j];
    }
    return out;
}

// Percent escapes decoded; a "%" without two hexadecimal digits stays as it is.
void appendPercentDecoded(QByteArray& out, QByteArrayView s) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            const int hi = QuotePrint::hexValue(s[i + 1]), lo = QuotePrint::hexValue(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
}

QString inCharset(const QByteArray& charset, const QByteArray& bytes) {
    const QByteArray cs = charset.trimmed().toLower();
    if (cs == "utf-8" || cs == "utf8") return QString::fromUtf8(bytes);
    if (cs == "iso-8859-1" || cs == "latin1" || cs == "us-ascii") return QString::fromLatin1(bytes);
    if (!cs.isEmpty() && cs != "windows-1252" && cs != "cp1252") {
        QStringDecoder decoder(cs.constData());
        if (decoder.isValid()) {
            QString text = decoder.decode(bytes);
            if (!decoder.hasError()) return text;
        }
    }
    return platform::codepage::fromAnsi(bytes);
}

} // namespace

QString GetExtendedAttribute(QByteArrayView sValue, QByteArrayView sName) {
    const QLatin1StringView wanted(sName);
    QByteArray base; // the parameter name that matched first; others of the value are ignored
    bool single = false;
    std::map<int, std::pair<bool, QByteArray>> sections; // number -> encoded?, value
    forEachParameter(sValue, [&](QByteArrayView name, QByteArrayView raw, bool quoted) {
        const qsizetype star = name.indexOf('*');
        if (single || star < 0) return;
        const QByteArrayView stem = name.first(star);
        if (!QLatin1StringView(stem).endsWith(wanted, Qt::CaseInsensitive)) return;
        if (!base.isNull() && stem.compare(base, Qt::CaseInsensitive) != 0) return;
        base = stem.toByteArray();
        const QByteArray value = quoted ? unquote(raw) : raw.toByteArray();
        const QByteArrayView rest = name.sliced(star + 1);
        if (rest.isEmpty()) { // name*=charset'language'text: the whole value at once
            sections.clear();
            sections[0] = {true, value};
            single = true;
            return;
        }
        const bool encoded = rest.endsWith('*');
        const QByteArrayView digits = encoded ? rest.chopped(1) : rest;
        bool ok = false;
        const int number = digits.isEmpty() || digits.size() > 4 ? -1 : digits.toInt(&ok);
        if (ok && number >= 0) sections.emplace(number, std::pair{encoded, value});
    });
    if (base.isNull() || sections.empty() || sections.begin()->first != 0) return QString();

    QByteArray charset, bytes;
    int expected = 0;
    for (const auto& [number, section] : sections) {
        if (number != expected++) break; // a gap ends the value
        const auto& [encoded, value] = section;
        QByteArrayView text = value;
        if (number == 0 && encoded) {
            // charset'language'text; a value without both quotes is all text.
            const qsizetype q1 = text.indexOf('\'');
            const qsizetype q2 = q1 < 0 ? -1 : text.indexOf('\'', q1 + 1);
            if (q2 >= 0) {
                charset = text.first(q1).toByteArray();
                text = text.sliced(q2 + 1);
            }
        }
        if (encoded)
            appendPercentDecoded(bytes, text);
        else
            bytes += text;
    }
    return inCharset(charset, bytes);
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
