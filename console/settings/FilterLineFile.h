#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// A file of server filter lines (filters.pre-data.tab, filters.post-data.tab,
// filters.post-rcpt.tab) as it was read: its filter lines in the file's order, each under the key
// of the row that shows it, and every other line (empty, or beginning with "#") kept in its place.
// The server runs the filters in the file's order, so the file keeps that order whatever order
// the list is sorted in: lines read stay where they were, lines added since go after them in the
// order they were added, lines removed are left out.
class FilterLineFile {
public:
    FilterLineFile() = default;
    // Splits the text at CR LF; each filter line gets the key `newKey` gives it.
    static FilterLineFile Parse(const QString& text, const std::function<QString()>& newKey);

    // The filter lines read, in file order, with their keys.
    struct Entry {
        QString key;
        QString line;
    };
    QList<Entry> Entries() const;

    // A line added since reading, under its row's key: written after the lines read.
    void Append(const QString& key);

    // The whole file for the rows there are now (key to line): each line still there in its
    // place, with the kept lines that preceded it (those of a removed line go before the next
    // line written), the added lines after the lines read, the kept lines that ended the file
    // last. Lines end with CR LF; a file with no line at all is "#Blank".
    QString Write(const QHash<QString, QString>& lines) const;

private:
    struct Line {
        QString text;
        QString key; // empty for a kept line
    };
    QList<Line> lines_;
    QStringList added_;
};
