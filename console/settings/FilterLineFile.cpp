/*
 * Takes a filter file apart into lines and later merges it with the rows of a list. Parse and
 * Append settle the order of the keys, and Write looks each key up in the caller's hash, so the
 * text of a filter line comes from the hash and its place from here. A row whose key was neither
 * read nor appended is not written.
 */
#include "FilterLineFile.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool IsFilterLine(const QString& line) {
    return !line.isEmpty() && line.at(0) != QLatin1Char('#');
}

} // namespace

FilterLineFile FilterLineFile::Parse(const QString& text, const std::function<QString()>& newKey) {
    FilterLineFile file;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(kCrLf, start);
        if (end < 0) end = text.size();
        const QString line = text.mid(start, end - start);
        // newKey must not give an empty key, since an empty key marks a kept line.
        if (IsFilterLine(line))
            file.lines_ << Line{line, newKey()};
        else if (line != QLatin1String("#Blank")) // it only stands for an empty file
            file.lines_ << Line{line, QString()};
        start = end + 2;
    }
    return file;
}

QList<FilterLineFile::Entry> FilterLineFile::Entries() const {
    QList<Entry> out;
    for (const Line& line : lines_)
        if (!line.key.isEmpty()) out << Entry{line.key, line.text};
    return out;
}

void FilterLineFile::Append(const QString& key) {
    added_ << key;
}

QString FilterLineFile::Write(const QHash<QString, QString>& lines) const {
    QString out;
    QStringList carry;
    for (const Line& line : lines_) {
        if (line.key.isEmpty()) {
            carry << line.text;
            continue;
        }
        const auto at = lines.constFind(line.key);
        // With "#a", "x", "#b", "y" read and x removed, carry still holds "#a" when "#b" joins it,
        // and both are written before y.
        if (at == lines.constEnd()) continue;
        for (const QString& kept : std::as_const(carry))
            out += kept + kCrLf;
        carry.clear();
        out += *at + kCrLf;
    }
    for (const QString& key : added_) {
        const auto at = lines.constFind(key);
        if (at != lines.constEnd()) out += *at + kCrLf;
    }
    for (const QString& kept : std::as_const(carry))
        out += kept + kCrLf;
    if (out.isEmpty()) out = QStringLiteral("#Blank") + kCrLf;
    return out;
}
