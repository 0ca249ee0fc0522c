/*
 * Converts filter lines between their quoted, TAB-separated text and either editable parts or a
 * display row. Read and the two Present functions split and unquote a line the same way, but each
 * applies its own test for a flags field. Write is the counterpart of Read and puts out the flags
 * in lower case.
 */
#include "FilterLine.h"

#include "ActionLineCodec.h"

#include "modGeneral.h"

const QString FilterLine::CommandHeader = QStringLiteral("Command");
const QString FilterLine::ArgumentsHeader = QStringLiteral("Arguments");
const QString FilterLine::IgnoreHeader = QStringLiteral("Ignore");
const QString FilterLine::IgnoreOlderHeader = QStringLiteral("Ignore if Authenticated");

namespace {

// Splitting an empty line still gives one empty field, so callers take fields.first() without
// checking the size.
QStringList unquotedFields(const QString& line) {
    QStringList fields = line.split(QLatin1Char('\t'));
    for (QString& field : fields)
        field = modGeneral::Unquote(field);
    return fields;
}

// The row of a line whose path is at index first, the parameters after it.
FilterLine::Row rowFrom(const QStringList& fields, qsizetype first, const QString& ignore) {
    FilterLine::Row row;
    // A flags field with no path after it shows itself as the command.
    const qsizetype pathIndex = first < fields.size() ? first : 0;
    row.command = FilterLine::FileTitle(fields.value(pathIndex));
    row.arguments = fields.mid(first + 1).join(QLatin1Char(' '));
    row.ignore = ignore;
    return row;
}

} // namespace

FilterLine::Parts FilterLine::Read(const QString& line) {
    Parts parts;
    const QStringList fields = unquotedFields(line);
    qsizetype pathIndex = 0;
    // The flags field shifts the path to index 1 even when none of its words is known: "!foo" sets
    // hasFlagsField and leaves both flags false.
    if (fields.first().startsWith(QLatin1Char('!'))) {
        parts.hasFlagsField = true;
        pathIndex = 1;
        const QStringList words = fields.first().mid(1).toUpper().split(QLatin1Char(','));
        for (const QString& word : words) {
            if (word == QLatin1String("AEX") || word == QLatin1String("AEX=1")) parts.aex = true;
            if (word == QLatin1String("WLEX") || word == QLatin1String("WLEX=1")) parts.wlex = true;
        }
    }
    // value() gives an empty string when the index is past the end, which covers a line with
    // nothing after its flags.
    parts.path = fields.value(pathIndex);
    parts.parameters = fields.mid(pathIndex + 1);
    return parts;
}

// With aex set, path C:\f.exe and parameters a and b, the result is "!aex", "C:\f.exe", "a" and
// "b" with a TAB between neighbours. Parts without a flag start with the path, so an unknown word
// taken in by Read is not written back.
QString FilterLine::Write(const Parts& parts) {
    const auto quoted = [](const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); };
    QStringList fields;
    if (parts.aex || parts.wlex) {
        QStringList words;
        if (parts.aex) words << QStringLiteral("aex");
        if (parts.wlex) words << QStringLiteral("wlex");
        fields << quoted(QLatin1Char('!') + words.join(QLatin1Char(',')));
    }
    fields << quoted(parts.path);
    for (const QString& parameter : parts.parameters)
        fields << quoted(parameter);
    return fields.join(QLatin1Char('\t'));
}

FilterLine::Row FilterLine::Present(const QString& line) {
    const QStringList fields = unquotedFields(line);
    bool aex = false;
    bool wlex = false;
    if (fields.first().startsWith(QLatin1Char('!'))) {
        const QStringList words = fields.first().mid(1).toLower().split(QLatin1Char(','));
        aex = words.contains(QLatin1String("aex")) || words.contains(QLatin1String("aex=1"));
        wlex = words.contains(QLatin1String("wlex")) || words.contains(QLatin1String("wlex=1"));
    }
    // Here a first field without a known flag is the path, so "!foo" appears as the command,
    // whereas Read would skip it.
    if (!aex && !wlex) return rowFrom(fields, 0, IgnoreText(false, false));
    return rowFrom(fields, 1, IgnoreText(aex, wlex));
}

FilterLine::Row FilterLine::PresentOlder(const QString& line) {
    const QStringList fields = unquotedFields(line);
    // The whole field must match, so "!aex,wlex" and "!aex=1" count as unflagged and are shown as
    // the command with "No".
    const bool aex = fields.first().toLower() == QLatin1String("!aex");
    return rowFrom(fields, aex ? 1 : 0, aex ? QStringLiteral("Yes") : QStringLiteral("No"));
}

QString FilterLine::IgnoreText(bool aex, bool wlex) {
    QString text;
    if (aex) text += QStringLiteral("Authenticated, ");
    if (wlex) text += QStringLiteral("Whitelisted, ");
    text = text.trimmed();
    if (text.isEmpty()) return QStringLiteral("Never");
    // Trimming removes the last space and this removes the comma before it: "Authenticated,
    // Whitelisted, " ends as "Authenticated, Whitelisted".
    text.chop(1);
    return text;
}

QString FilterLine::FileTitle(const QString& path) {
    return ActionLineCodec::DisplayName(path);
}
