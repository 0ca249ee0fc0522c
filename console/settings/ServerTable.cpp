/*
 * Splits a table file's text into lines and records, and later builds the new text from a list of
 * rows and the lines nobody claimed. Lines are held as positions in the stored text plus a fate,
 * and that fate is the state the two halves share: Parse sets it to kept, Take and Drop change it
 * through a record's line index, and Write reads it. The marking therefore has to be finished
 * before Write, which changes nothing in the table and can be called again with other rows.
 */
#include "ServerTable.h"

#include "console/foundation/modGeneral.h"
#include "platform/codepage/CodePage.h"
#include "platform/numbers/LeadingNumber.h"

#include <QLocale>
#include <QSet>
#include <algorithm>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kBlank = QStringLiteral("#Blank");

bool SplitsRecord(QChar c) {
    const char16_t u = c.unicode();
    return u == u'\t' || u == u'\r' || u == u'\n' || u == 0;
}

// One record's fields in double quotes, TAB between them; what would split the record becomes a
// blank.
void AppendRecord(QString& out, const QStringList& fields) {
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i) out += QLatin1Char('\t');
        out += QLatin1Char('"');
        const QString& field = fields.at(i);
        if (std::any_of(field.cbegin(), field.cend(), SplitsRecord)) {
            QString clean = field;
            std::replace_if(clean.begin(), clean.end(), SplitsRecord, QLatin1Char(' '));
            out += clean;
        } else {
            out += field;
        }
        out += QLatin1Char('"');
    }
}

bool IsRecordLine(QStringView line) {
    return !line.isEmpty() && line.at(0) != QLatin1Char('#');
}

} // namespace

ServerTable ServerTable::Parse(const QString& text) {
    ServerTable table;
    // The lines keep offsets into this copy rather than views, so they stay right when the table
    // itself is copied or moved.
    table.text_ = text;
    const QStringView all(table.text_);
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = all.indexOf(kCrLf, start);
        // A last line without CR LF still counts as a line; Write ends it with CR LF like the
        // others.
        if (end < 0) end = all.size();
        const QStringView line = all.mid(start, end - start);
        if (IsRecordLine(line)) {
            Record record;
            // An index into lines_, taken before the line is appended. A "#Blank" line is not
            // counted, so a record right after one at the top of the file has index 0.
            record.line = int(table.lines_.size());
            // The split comes before the quotes are removed, so a TAB separates fields even
            // between quotes, and two TABs in a row give an empty field.
            for (QStringView field : line.split(QLatin1Char('\t')))
                record.fields << modGeneral::Unquote(field.toString());
            table.records_ << std::move(record);
            table.lines_ << Line{start, end - start, Fate::Kept, QString()};
        } else if (line != kBlank) {
            // "#Blank" only marks an empty list; it is not kept.
            table.lines_ << Line{start, end - start, Fate::Kept, QString()};
        }
        start = end + 2;
    }
    return table;
}

ServerTable ServerTable::ParseBytes(const QByteArray& bytes) {
    return Parse(platform::codepage::fromAnsi(bytes));
}

// The record has to come from this table, as its line is used unchecked as an index; the same
// holds for Drop and LineOf.
void ServerTable::Take(const Record& record, const QString& key) {
    Line& line = lines_[record.line];
    line.fate = Fate::Taken;
    line.key = key;
}

void ServerTable::Drop(const Record& record) {
    lines_[record.line].fate = Fate::Dropped;
}

QString ServerTable::LineOf(const Record& record) const {
    const Line& line = lines_.at(record.line);
    return text_.mid(line.start, line.length);
}

QString ServerTable::RecordLine(const QStringList& fields) {
    QString out;
    AppendRecord(out, fields);
    return out;
}

QString ServerTable::Write(const QList<Row>& rows, WhenEmpty whenEmpty) const {
    // The kept lines that go before each written row, and those that end the file. Only rows
    // with kept lines before them are looked up, so a file without any costs no index.
    QHash<QString, QStringList> before;
    QStringList carry;
    QSet<QString> written;
    bool indexed = false;
    // Kept lines pile up in carry until a taken record whose row is still written claims them.
    // With "#a", record 1, "#b", record 2 and only the row of record 2 left, both comments go
    // before that row, in file order.
    for (const Line& line : lines_) {
        if (line.fate == Fate::Kept) {
            carry << text_.mid(line.start, line.length);
        } else if (line.fate == Fate::Taken && !carry.isEmpty()) {
            if (!indexed) {
                written.reserve(rows.size());
                for (const Row& row : rows)
                    written.insert(row.key);
                indexed = true;
            }
            // A key claims lines only once; those before a second record with the same key move on
            // to the next record that can take them.
            if (written.contains(line.key) && !before.contains(line.key)) {
                before.insert(line.key, carry);
                carry.clear();
            }
        }
    }

    QString out;
    out.reserve(rows.size() * 32);
    // The lines taken under each key, indexed once the first row written as read asks for one.
    QHash<QString, const Line*> taken;
    bool takenIndexed = false;
    const auto asRead = [&](const QString& key) {
        if (!takenIndexed) {
            taken.reserve(lines_.size());
            // The first line taken under a key wins, matching the choice made for the kept lines
            // above.
            for (const Line& line : lines_)
                if (line.fate == Fate::Taken && !taken.contains(line.key)) taken.insert(line.key, &line);
            takenIndexed = true;
        }
        const Line* line = taken.value(key);
        return line ? text_.mid(line->start, line->length) : QString();
    };
    for (const Row& row : rows) {
        if (!before.isEmpty()) {
            const auto at = before.find(row.key);
            if (at != before.end()) {
                for (const QString& line : *at)
                    out += line + kCrLf;
                // Removed once used, so a second row with the same key does not repeat the kept
                // lines.
                before.erase(at);
            }
        }
        if (row.asRead)
            out += asRead(row.key);
        else
            AppendRecord(out, row.fields);
        out += kCrLf;
    }
    // What no written record claimed ends the file.
    for (const QString& line : carry)
        out += line + kCrLf;
    if (out.isEmpty() && whenEmpty == WhenEmpty::Blank) out = kBlank + kCrLf;
    return out;
}

QByteArray ServerTable::WriteBytes(const QList<Row>& rows, WhenEmpty whenEmpty) const {
    return platform::codepage::toAnsi(Write(rows, whenEmpty));
}

double ServerTable::LeadingValue(const QString& text) {
    // The leading "::" selects the free function; without it the method would call itself without
    // end.
    return ::LeadingValue(text);
}

qint32 ServerTable::WholeNumber(const QString& text) {
    return LeadingNumber(text);
}

QString ServerTable::NumberText(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}
