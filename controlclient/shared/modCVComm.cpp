/*
 * Converts names to and from key form and cuts replies from the server down to their data.
 * NeedsKeyForm decides about the braces for both ToKeyForm and IsKeyFormOf, so the two agree;
 * FromKeyForm looks only at the braces and expects a text that is already in key form.
 * StripListFrame is a copying wrapper around ListFrameBody. The functions share no state.
 */
#include "controlclient/shared/modCVComm.h"

#include "platform/com/ComError.h"

#include <algorithm>

namespace cvcomm121::modCVComm {

namespace {

bool isDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// Checking the limit after each digit also keeps the 64-bit value from overflowing, however long
// the text: "FFFFFFFF" passes, "100000000" does not.
bool isRadixNumber(QStringView digits, int radix) {
    if (digits.isEmpty()) return false;
    quint64 value = 0;
    for (QChar c : digits) {
        const char16_t u = c.toLower().unicode();
        const int v = (u >= '0' && u <= '9') ? u - '0' : (u >= 'a' && u <= 'f') ? u - 'a' + 10 : -1;
        if (v < 0 || v >= radix) return false;
        value = value * quint64(radix) + quint64(v);
        // Like any number the platform reads this way, the form holds 32 bits at most.
        if (value > 0xFFFFFFFFull) return false;
    }
    return true;
}

} // namespace

bool IsNumericText(QStringView sText) {
    qsizetype b = 0;
    qsizetype e = sText.size();
    while (b < e && isBlank(sText[b]))
        ++b;
    while (e > b && isBlank(sText[e - 1]))
        --e;
    const QStringView s = sText.sliced(b, e - b);
    if (s.isEmpty()) return false;

    if (s[0] == u'&' && s.size() > 1) {
        const QChar kind = s[1].toUpper();
        if (kind == u'H') return isRadixNumber(s.sliced(2), 16);
        if (kind == u'O') return isRadixNumber(s.sliced(2), 8);
        return false;
    }

    qsizetype i = 0;
    if (s[i] == u'+' || s[i] == u'-') ++i;
    bool digits = false;
    // A comma counts only after a first digit, and its position is not checked: "1,2" and "1,,2"
    // are numeric, ",1" is not.
    while (i < s.size() && (isDigit(s[i]) || (s[i] == u',' && digits))) {
        digits = digits || isDigit(s[i]);
        ++i;
    }
    if (i < s.size() && s[i] == u'.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) {
            digits = true;
            ++i;
        }
    }
    // One digit on either side of the point is enough, so "5." and ".5" pass while "." and "+" do
    // not.
    if (!digits) return false;
    if (i < s.size() && (s[i].toUpper() == u'E' || s[i].toUpper() == u'D')) {
        ++i;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
        const qsizetype start = i;
        while (i < s.size() && isDigit(s[i]))
            ++i;
        if (i == start) return false;
    }
    // Anything left over, such as the "x" in "12x" or a blank inside, makes the text no number.
    return i == s.size();
}

// A name that itself begins with "{" is wrapped as well; otherwise FromKeyForm would take its
// own first and last character for braces.
bool NeedsKeyForm(QStringView name) {
    // The cheap tests first: most names are settled by them.
    return !name.isEmpty() &&
           (isDigit(name.front()) || isDigit(name.back()) || name.front() == u'{' || IsNumericText(name));
}

// "room7" becomes "{room7}" and "room" stays as it is. "{a}" becomes "{{a}}", from which
// FromKeyForm gets "{a}" back.
QString ToKeyForm(const QString& sName) {
    return NeedsKeyForm(sName) ? u'{' + sName + u'}' : sName;
}

QString ToKeyForm(QStringView sName) {
    return ToKeyForm(sName, QStringView());
}

QString ToKeyForm(QStringView sName, QStringView sTail) {
    const bool wrapped = NeedsKeyForm(sName);
    if (!wrapped && sTail.isEmpty()) return sName.toString();
    // The size has to match exactly what is written below, since the text starts uninitialized.
    QString key(sName.size() + (wrapped ? 2 : 0) + sTail.size(), Qt::Uninitialized);
    QChar* out = key.data();
    if (wrapped) *out++ = u'{';
    out = std::copy(sName.begin(), sName.end(), out);
    if (wrapped) *out++ = u'}';
    std::copy(sTail.begin(), sTail.end(), out);
    return key;
}

bool IsKeyFormOf(const QString& sKey, QStringView sName) {
    if (!NeedsKeyForm(sName)) return sKey.isNull() == sName.isNull() && sKey == sName;
    // The length test comes first: a name that needs braces is not empty, so the key has at least
    // three characters when front and back are read.
    return sKey.size() == sName.size() + 2 && sKey.front() == u'{' && sKey.back() == u'}' &&
           QStringView(sKey).sliced(1, sName.size()) == sName;
}

QString FromKeyForm(const QString& sKey) {
    // Only a whole key form is one: a name that merely begins with "{" goes as it is, not
    // short of its first and last character.
    if (sKey.size() < 2 || sKey.front() != u'{' || sKey.back() != u'}') return sKey;
    return sKey.mid(1, sKey.size() - 2);
}

QString StripQuotes(const QString& sText, bool bAngleBrackets) {
    qsizetype b = 0;
    qsizetype e = sText.size();
    while (b < e && sText[b] == u' ')
        ++b;
    while (e > b && sText[e - 1] == u' ')
        --e;
    if (b == e) return QString();
    const QChar open = bAngleBrackets ? u'<' : u'"';
    const QChar close = bAngleBrackets ? u'>' : u'"';
    if (e - b > 1 && sText[b] == open) ++b;
    if (e - b > 1 && sText[e - 1] == close) --e;
    // Catches what the length tests above leave over. For a text of two quotes the first is
    // skipped, one character remains, and the closing test no longer applies; a lone quote ends
    // here too.
    if (e - b == 1 && (sText[b] == open || sText[b] == close)) return QString();
    return sText.mid(b, e - b);
}

void StripListFrame(QString& sText) {
    if (sText.isEmpty()) return;
    const QStringView body = ListFrameBody(sText);
    if (body.isEmpty())
        sText.clear();
    else
        sText = body.toString();
}

QStringView ListFrameBody(QStringView sText) {
    if (sText.isEmpty()) return {};
    const qsizetype first = sText.indexOf(QLatin1String("\r\n"));
    const qsizetype closing = sText.lastIndexOf(QLatin1String("\r\n.\r\n"));
    // Equal positions mean no data lines: the status line's CR LF also opens the closing line, or
    // the text has no CR LF and both are -1.
    if (first == closing) return {};
    if (closing < 0)
        platform::com::RaiseRuntimeError(platform::com::err::InvalidCall,
                                         QStringLiteral("modCVComm.StripListFrame"));
    // From after the status line up to and including the CR LF that opens the closing line.
    return sText.sliced(first + 2, closing - first);
}

} // namespace cvcomm121::modCVComm
