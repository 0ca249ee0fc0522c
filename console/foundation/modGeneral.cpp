#include "modGeneral.h"

#include <QStringList>

namespace modGeneral {

namespace {

bool isLetterOrDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isIn(QChar c, QStringView extra) {
    return isLetterOrDigit(c) || extra.contains(c);
}

bool allIn(QStringView text, QStringView extra) {
    for (QChar c : text)
        if (!isIn(c, extra)) return false;
    return true;
}

// Spaces only: tabs are part of the text.
QString trimSpaces(const QString& text) {
    qsizetype first = 0, last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

bool HasValidNameChars(QStringView text, bool allowWildcards) {
    return allIn(text, allowWildcards ? u".-_?*" : u".-_");
}

// Called with a text that is not empty.
bool HasValidEnds(QStringView text) {
    const auto bad = [](QChar c) { return c == u'.' || c == u'@' || c == u'-'; };
    return !bad(text.front()) && !bad(text.back());
}

bool IsDigitsAndDots(QStringView text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (!((c >= u'0' && c <= u'9') || c == u'.')) return false;
    return true;
}

bool isValidUserPart(const QString& trimmed, bool allowWildcards) {
    return HasValidNameChars(trimmed, allowWildcards) && !trimmed.contains(u'@') && HasValidEnds(trimmed);
}

bool isValidDomainPart(const QString& trimmed, bool allowWildcards) {
    return HasValidNameChars(trimmed, allowWildcards) && !trimmed.contains(u'@') && HasValidEnds(trimmed) &&
           (allowWildcards || trimmed.contains(u'.')) && !trimmed.contains(QStringLiteral(".."));
}

} // namespace

bool IsValidUserName(QString& text, bool allowWildcards) {
    const QString trimmed = trimSpaces(text);
    if (trimmed.isEmpty()) return false;
    text = trimmed;
    return isValidUserPart(trimmed, allowWildcards);
}

bool IsValidDomainName(const QString& text, bool allowWildcards) {
    const QString trimmed = trimSpaces(text);
    return !trimmed.isEmpty() && isValidDomainPart(trimmed, allowWildcards);
}

bool IsValidEmailAddress(const QString& text, bool allowWildcards) {
    const QString trimmed = trimSpaces(text);
    if (trimmed.isEmpty() || !HasValidEnds(trimmed)) return false;
    const qsizetype at = trimmed.indexOf(u'@');
    if (at < 0) return false;
    // The parts are checked as they stand: a space before or after the "@" is inside the
    // address, and an address with a space in it is no address.
    const QString local = trimmed.left(at);
    const QString domain = trimmed.mid(at + 1);
    return !local.isEmpty() && !domain.isEmpty() && isValidUserPart(local, allowWildcards) &&
           isValidDomainPart(domain, allowWildcards);
}

bool IsValidHostName(QString& text) {
    const QString trimmed = trimSpaces(text);
    if (trimmed.isEmpty()) return false;
    text = trimmed;
    if (!isValidUserPart(trimmed, false)) return false;
    return !IsDigitsAndDots(trimmed) || IsValidIPAddress(trimmed);
}

bool IsValidIPAddress(const QString& text) {
    if (!IsDigitsAndDots(text)) return false;
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4) return false;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3 || (part.size() > 1 && part.startsWith(u'0'))) return false;
        if (part.toInt() > 255) return false;
    }
    return true;
}

bool IsValidAddressMask(const QString& text) {
    return !text.isEmpty() && allIn(text, u"@*_-.");
}

bool IsValidUrlText(const QString& text) {
    return !text.isEmpty() && allIn(text, u"?&_-%+=/.");
}

bool IsPlainText(const QString& text, bool allowSpace, bool allowQuote) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool printable = u >= 33 && u <= 126 && u != 34;
        if (!printable && !(allowSpace && u == u' ') && !(allowQuote && u == u'"')) return false;
    }
    return true;
}

} // namespace modGeneral
