#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The server's table files (server.tab and the list files): lines ended by CR LF, fields
// separated by TAB, each field written in double quotes. Empty lines and lines whose first
// character is "#" are no records; the line "#Blank" stands for an empty list.
//
// A file is parsed once when it is read and kept until it is written back. Its reader goes through
// the records and says of each whether it made a row (Take, with the row's key) or was a duplicate
// of one (Drop). Everything else of the file (comments, blank lines, records of another field
// count, records the reader refused) is kept byte for byte and written back in its place: before
// the record it preceded, or at the end when no record followed. When that record's row has been
// removed the kept lines go before the next record of the file that is still written.
class ServerTable {
public:
    struct Record {
        int line = 0;       // its position among the file's lines
        QStringList fields; // unquoted
    };
    struct Row {
        // The key its record was taken under, so that the kept lines before that record go
        // before the row; a row the file did not have has a key the file never took, or none.
        QString key;
        QStringList fields; // as they stand; each is quoted when written
        // Written as the line of the record taken under `key`, byte for byte, instead of `fields`.
        bool asRead = false;
    };
    // What an empty file is written as.
    enum class WhenEmpty { Blank, Nothing };

    ServerTable() = default;
    static ServerTable Parse(const QString& text);
    // The same over the file's bytes in the ANSI code page.
    static ServerTable ParseBytes(const QByteArray& bytes);

    const QList<Record>& Records() const { return records_; }
    // A record's line as the file held it, without its line end.
    QString LineOf(const Record& record) const;
    // The record made the row `key`; kept lines before it follow that row.
    void Take(const Record& record, const QString& key);
    // The record is left out of the file for good (a second record of a key that has a row).
    void Drop(const Record& record);

    // The whole file for these rows, in their order, with the kept lines in their places. No line
    // at all gives "#Blank" or the empty text.
    QString Write(const QList<Row>& rows, WhenEmpty whenEmpty = WhenEmpty::Blank) const;
    QByteArray WriteBytes(const QList<Row>& rows, WhenEmpty whenEmpty = WhenEmpty::Blank) const;

    // One record's line without its line end: each field in double quotes, TAB between them. A
    // TAB, CR, LF or NUL inside a field would split the record and becomes a blank.
    static QString RecordLine(const QStringList& fields);

    // The decimal number a text begins with (leading blanks skipped; a sign, a fraction and an
    // exponent taken); 0 when it begins with none.
    static double LeadingValue(const QString& text);
    // That number rounded to a whole number, halves to the even one; 0 beyond the 32-bit range.
    static qint32 WholeNumber(const QString& text);
    // A number as it is put back into a box or a file: its shortest decimal form.
    static QString NumberText(double value);

private:
    enum class Fate { Kept, Taken, Dropped };
    struct Line {
        qsizetype start = 0; // where it stands in text_, without its line end
        qsizetype length = 0;
        Fate fate = Fate::Kept;
        QString key;
    };
    QString text_;
    QList<Line> lines_;
    QList<Record> records_;
};
