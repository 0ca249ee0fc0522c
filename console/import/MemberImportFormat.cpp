/*
 * Breaks member-file lines, arguments and lists-box text into checked pieces by plain string work,
 * keeping no state between calls. A member line is split at its TAB, each half is cleaned, and
 * both must then pass the address and permission tests. The search for a bad list entry uses the
 * same address test, so both accept the same addresses.
 */
#include "MemberImportFormat.h"

#include "console/foundation/modGeneral.h"

#include <QStringList>
#include <QStringView>

namespace MemberImport {

namespace {

// A member-file field, trimmed and without one pair of enclosing double quotes; most fields
// need neither and are taken as they stand.
QString Field(QStringView text) {
    // The empty test comes first because front() and back() need at least one character.
    if (text.isEmpty() ||
        (!text.front().isSpace() && !text.back().isSpace() && text.front() != u'"' && text.back() != u'"'))
        return text.toString();
    return modGeneral::Unquote(text.toString());
}

} // namespace

bool IsAddress(const QString& text) {
    return modGeneral::IsValidEmailAddress(text, false);
}

bool IsMemberPermission(const QString& text) {
    return text == QLatin1String("R") || text == QLatin1String("RW") || text == QLatin1String("RA");
}

void CleanAddressText(QString& text) {
    QChar* d = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = d[i].unicode();
        const bool keep = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                          c == u'@' || c == u'_' || c == u'-' || c == u'.' || c == u'[' || c == u']' ||
                          c == u'+';
        if (!keep) d[i] = QLatin1Char(' ');
    }
}

bool MemberFields(const QString& line, QString& address, QString& permission) {
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    if (tab < 0 || line.indexOf(QLatin1Char('\t'), tab + 1) >= 0) return false;
    address = Field(QStringView(line).left(tab));
    permission = Field(QStringView(line).mid(tab + 1));
    // Both outputs are already overwritten here, so after a false they may hold rejected text; a
    // line without exactly one TAB leaves them untouched.
    return IsAddress(address) && IsMemberPermission(permission);
}

std::pair<QString, QString> SplitArgument(const QString& argument) {
    // Only the first comma splits: "RW,a,b" gives "RW" and "a,b".
    const qsizetype comma = argument.indexOf(QLatin1Char(','));
    if (comma < 0) return {argument, QString()};
    return {argument.left(comma), argument.mid(comma + 1)};
}

std::pair<QString, QString> SplitListAddress(const QString& entry) {
    const qsizetype at = entry.indexOf(QLatin1Char('@'));
    if (at < 0) return {entry, QString()};
    return {entry.left(at), entry.mid(at + 1)};
}

QString TidyListAddresses(const QString& text) {
    QStringList entries = text.split(QLatin1Char(';'));
    for (QString& entry : entries)
        entry = entry.trimmed();
    QString tidy = entries.join(QLatin1Char(';'));
    // One pass may not be enough: "a;;;b" first becomes "a;;b", then "a;b".
    while (tidy.contains(QLatin1String(";;")))
        tidy.replace(QLatin1String(";;"), QLatin1String(";"));
    if (tidy == QLatin1String(";")) {
        tidy.clear();
    } else {
        // At most one separator is left at each end by now, so removing a single character is
        // enough.
        if (tidy.size() > 1 && tidy.startsWith(QLatin1Char(';'))) tidy.remove(0, 1);
        if (tidy.size() > 1 && tidy.endsWith(QLatin1Char(';'))) tidy.chop(1);
    }
    tidy.replace(QLatin1String(";"), QLatin1String("; "));
    return tidy;
}

QString FirstInvalidListAddress(const QString& text) {
    for (const QString& part : text.split(QLatin1Char(';'))) {
        const QString entry = part.trimmed();
        if (!entry.isEmpty() && !IsAddress(entry)) return entry;
    }
    return QString();
}

} // namespace MemberImport
