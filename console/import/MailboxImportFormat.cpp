/*
 * Turns lines of the source file into fields, proposes a format and a meaning for the columns, and
 * judges a finished mapping. GuessFileFormat picks the sample line and hands it to
 * GuessFormatOfSample, whose option numbers DelimiterText and QualifierText turn into the texts
 * that SplitImportLine works with. Splitting has to come before joining, because a qualified value
 * is recognised only by the two fragments the split leaves. Columns are described by field codes,
 * which index one table of names and are converted to and from chooser positions. The functions
 * share no changing state, so each call depends on its arguments and, for GuessFileFormat, on the
 * file.
 */
#include "MailboxImportFormat.h"

#include "ImportLineReader.h"
#include "console/foundation/modGeneral.h"
#include "controlclient/shared/CryptoAPI.h"

#include <algorithm>
#include <array>

namespace MailboxImport {

// Any number outside the four fixed options, not only DelimOther, yields the other text.
QString DelimiterText(int option, const QString& otherText) {
    switch (option) {
    case DelimTab:
        return QStringLiteral("\t");
    case DelimSemicolon:
        return QStringLiteral(";");
    case DelimComma:
        return QStringLiteral(",");
    case DelimSpace:
        return QStringLiteral(" ");
    default:
        return otherText;
    }
}

QString QualifierText(int entry) {
    switch (entry) {
    case QualDoubleQuote:
        return QStringLiteral("\"");
    case QualSingleQuote:
        return QStringLiteral("'");
    default:
        return QString();
    }
}

QStringList SplitAtDelimiter(const QString& line, const QString& delimiter) {
    if (line.isEmpty()) return {};
    if (delimiter.isEmpty()) return {line};
    // Every line of a file passes through here: the fields are counted first so that the list
    // is made once at its size, and a one-character delimiter is looked for as a character.
    const auto cut = [&](auto what, qsizetype width) {
        QStringList fields;
        // For a longer delimiter the count may include overlapping matches, so it is an upper
        // bound: ",,," holds ",," twice but is cut once.
        fields.reserve(line.count(what) + 1);
        qsizetype from = 0;
        for (qsizetype at; (at = line.indexOf(what, from)) >= 0; from = at + width)
            fields.append(line.mid(from, at - from));
        // The rest after the last delimiter is a field even when empty, so "a,b," gives three
        // fields, the last one empty.
        fields.append(line.mid(from));
        return fields;
    };
    return delimiter.size() == 1 ? cut(delimiter.front(), 1) : cut(delimiter, delimiter.size());
}

namespace {

// Field k and field k + 1 are the two halves of one qualified value.
bool JoinsNext(const QStringList& fields, qsizetype k, const QString& qualifier) {
    // The qualifier is tested here too because LastFieldIndex calls in without checking it, and an
    // empty text would count as the start and end of every field.
    if (qualifier.isEmpty() || k + 1 >= fields.size()) return false;
    const QString& a = fields.at(k);
    const QString& b = fields.at(k + 1);
    if (a.isEmpty() || b.isEmpty()) return false;
    // The first half may only open and the second only close. A field that is just the qualifier
    // does both and so never joins, and a value cut into three pieces stays in three, as its
    // middle piece neither opens nor closes.
    return a.startsWith(qualifier) && !a.endsWith(qualifier) && b.endsWith(qualifier) &&
           !b.startsWith(qualifier);
}

// Needs a non-empty qualifier, and takes exactly one character off each end. A field that is a
// lone qualifier is shorter than both cases and is returned unchanged, as are qualifiers inside
// the value.
QString Unqualified(const QString& field, const QString& qualifier) {
    if (field.size() == 2 && field == qualifier + qualifier) return QString();
    if (field.size() > 2 && field.startsWith(qualifier) && field.endsWith(qualifier))
        return field.mid(1, field.size() - 2);
    return field;
}

} // namespace

void JoinQualifiedFields(QStringList& fields, const QString& delimiter, const QString& qualifier) {
    if (fields.isEmpty()) {
        // An empty line therefore counts as one empty field when VerifyImportLines compares the
        // number of fields with the expected one.
        fields.append(QString());
        return;
    }
    if (qualifier.isEmpty()) return;
    QStringList out;
    out.reserve(fields.size());
    for (qsizetype k = 0; k < fields.size();) {
        if (JoinsNext(fields, k, qualifier)) {
            // The split removed the delimiter, so it is put back before the qualifiers come off:
            // with a comma, the halves "Doe and John" become "Doe,John" and then Doe,John.
            out.append(Unqualified(fields.at(k) + delimiter + fields.at(k + 1), qualifier));
            k += 2;
        } else {
            out.append(Unqualified(fields.at(k), qualifier));
            k += 1;
        }
    }
    fields = std::move(out);
}

// Takes the fields as split, before they are joined, and leaves them unchanged.
int LastFieldIndex(const QStringList& fields, const QString& qualifier) {
    if (fields.isEmpty()) return -1;
    int last = int(fields.size()) - 1;
    for (qsizetype k = 0; k + 1 < fields.size(); ++k) {
        // Pairs cannot overlap, since a second half does not start with the qualifier and so
        // cannot open the next pair. Counting them at every k thus agrees with the joining loop,
        // which skips two: four fields with one pair give 3 - 1 = 2.
        if (JoinsNext(fields, k, qualifier)) --last;
    }
    return last;
}

QStringList SplitImportLine(const QString& line, const QString& delimiter, const QString& qualifier) {
    QStringList fields = SplitAtDelimiter(line, delimiter);
    JoinQualifiedFields(fields, delimiter, qualifier);
    return fields;
}

FileFormat GuessFormatOfSample(const QString& sample, const QString& path) {
    const bool tab = sample.contains(QLatin1Char('\t'));
    const bool semicolon = sample.contains(QLatin1Char(';'));
    const bool comma = sample.contains(QLatin1Char(','));
    const bool space = sample.contains(QLatin1Char(' '));

    // The order below decides when several candidates occur: a comma wins over a semicolon, and a
    // space counts only when nothing else is found, as it is common inside values. With both TAB
    // and comma, ".tab" in lower case anywhere in the path selects TAB.
    FileFormat format;
    if (tab && comma)
        format.delimiterOption =
            path.contains(QStringLiteral(".tab"), Qt::CaseSensitive) ? DelimTab : DelimComma;
    else if (tab)
        format.delimiterOption = DelimTab;
    else if (comma)
        format.delimiterOption = DelimComma;
    else if (semicolon)
        format.delimiterOption = DelimSemicolon;
    else if (space)
        format.delimiterOption = DelimSpace;
    else
        format.delimiterOption = DelimOther;

    // Without a known delimiter the sample stays whole; splitting at the empty text would cut it
    // into single characters.
    const QStringList fields = format.delimiterOption == DelimOther
                                   ? QStringList{sample}
                                   : sample.split(DelimiterText(format.delimiterOption, QString()));
    // More than two characters are required, so an empty qualified value is no evidence for a
    // qualifier.
    auto enclosed = [&](QChar q) {
        for (const QString& f : fields) {
            if (f.size() > 2 && f.startsWith(q) && f.endsWith(q)) return true;
        }
        return false;
    };
    // The same test for two halves as JoinsNext makes, needed when the only qualified value in the
    // sample holds the delimiter.
    auto split = [&](QChar q) {
        for (qsizetype k = 0; k + 1 < fields.size(); ++k) {
            const QString& a = fields.at(k);
            const QString& b = fields.at(k + 1);
            if (a.isEmpty() || b.isEmpty()) continue;
            if (a.startsWith(q) && !a.endsWith(q) && b.endsWith(q) && !b.startsWith(q)) return true;
        }
        return false;
    };
    const QChar dq = QLatin1Char('"');
    const QChar sq = QLatin1Char('\'');
    bool doubleFound = enclosed(dq);
    bool singleFound = enclosed(sq);
    // Halves are looked for only when neither quote encloses a whole field, so a stray pair cannot
    // outweigh a clear match.
    if (!doubleFound && !singleFound) {
        doubleFound = split(dq);
        singleFound = split(sq);
    }
    // The double quote wins when both quotes were found.
    format.qualifierEntry = doubleFound ? QualDoubleQuote : singleFound ? QualSingleQuote : QualNone;
    return format;
}

std::optional<FileFormat> GuessFileFormat(const QString& path) {
    ImportLineReader reader;
    if (!reader.Open(path)) return std::nullopt;
    QString first;
    QString second;
    const bool hasFirst = reader.ReadLine(first);
    const bool hasSecond = hasFirst && reader.ReadLine(second);
    const bool failed = reader.HasError();
    reader.Close();
    // ReadLine also returns false on a read error, so without this check a failed read would pass
    // for a file with fewer lines. An empty file is no failure: its empty sample gives DelimOther
    // and QualNone.
    if (failed) return std::nullopt;
    return GuessFormatOfSample(hasSecond ? second : first, path);
}

namespace {

struct CodeNames {
    const char* caption;
    const char* entry;
};
// Indexed by FieldCode, so the rows must keep the order of that enum. The caption heads a column,
// the entry stands in the chooser.
constexpr std::array<CodeNames, FieldCodeCount> kCodes{{
    {"Undefined", "[Undefined]"},
    {"Mailbox", "Mailbox Name"},
    {"Domain", "Domain"},
    {"Email Address", "Email Address"},
    {"Password", "Password"},
    {"Type", "Mailbox Type"},
    {"Size Kilobytes", "Mailbox Size(Kilobytes)"},
    {"Size Megabytes", "Mailbox Size(Megabytes)"},
    {"Full Name", "Full Name"},
    {"First Name", "First Name"},
    {"Last Name", "Last Name"},
    {"Middle Name", "Middle Name / Initial"},
    {"Telephone", "Telephone Number"},
    {"Homepage", "Homepage"},
}};

// Columns are numbered from 1. A row too short for the column reads as an empty cell, so callers
// need no length check of their own.
QString CellOf(const Row& row, int column) {
    return column >= 1 && column <= row.size() ? row.at(column - 1) : QString();
}

// Whether the text can be the server's password encoding: two hexadecimal digits per character.
// The decoder turns anything else into some text too, so its result alone does not tell.
bool IsPasswordEncoding(const QString& text) {
    if (text.size() % 2 != 0) return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
    });
}

} // namespace

QString FieldCaption(int code) {
    if (code < 0 || code >= FieldCodeCount) return QString();
    return QString::fromLatin1(kCodes[std::size_t(code)].caption);
}

QStringList DefinitionEntries(bool domainSet) {
    QStringList entries;
    for (int code = 0; code < FieldCodeCount; ++code) {
        if (domainSet && code == FieldDomain) continue;
        entries.append(QString::fromLatin1(kCodes[std::size_t(code)].entry));
    }
    return entries;
}

// Leaving out Domain, code 2, moves each later entry up by one: with a domain set, code 3 is at
// index 2. This must stay in step with DefinitionEntries and CodeOfDefinitionIndex, its inverse.
int DefinitionIndexOfCode(int code, bool domainSet) {
    if (code < 0 || code >= FieldCodeCount) return -1;
    if (!domainSet || code < FieldDomain) return code;
    if (code == FieldDomain) return -1;
    return code - 1;
}

int CodeOfDefinitionIndex(int index, bool domainSet) {
    const int count = domainSet ? FieldCodeCount - 1 : FieldCodeCount;
    if (index < 0 || index >= count) return -1;
    if (!domainSet || index < FieldDomain) return index;
    return index + 1;
}

// Each column counts the cells that fit each kind, then two rounds of elimination leave the clear
// winners: first among the kinds within a column, then among the columns for each kind. Columns
// without a winner stay FieldUndefined.
QList<int> GuessFieldDefinitions(const QList<Row>& rows, int columnCount, bool domainSet) {
    // The kinds a cell can be recognised as, in the order of the counters.
    enum { Address, Domain, Mailbox, Type, Password, Kinds };
    cvcomm121::CryptoAPI crypto;
    QList<std::array<qint32, Kinds>> counters(columnCount, std::array<qint32, Kinds>{});

    for (int c = 0; c < columnCount; ++c) {
        auto& count = counters[c];
        for (const Row& row : rows) {
            const QString cell = CellOf(row, c + 1);
            if (cell.isEmpty()) continue;
            // The tests are independent, so one cell can raise several counters.
            if (modGeneral::IsValidEmailAddress(cell, false)) ++count[Address];
            if (modGeneral::IsValidDomainName(cell, false)) ++count[Domain];
            if (cell == QLatin1String("U") || cell == QLatin1String("M") || cell == QLatin1String("u") ||
                cell == QLatin1String("m"))
                ++count[Type];
            const QString decoded = crypto.CVDecrypt(cell);
            if (!decoded.isEmpty() && modGeneral::IsPlainText(decoded, false, false)) ++count[Password];
        }
        // Only the column's strongest kind counts, and none when two kinds tie for it.
        const qint32 top = *std::max_element(count.begin(), count.end());
        // Counts of 4 and 1 become 4 and 0, while 3 and 3 are a tie and clear the whole column.
        int above = 0;
        for (auto& n : count) {
            if (n < top) n = 0;
            if (n > 0) ++above;
        }
        if (above > 1) count.fill(0);
    }
    // Across the columns only the strongest of each kind counts; ties keep it.
    for (int kind = 0; kind < Kinds; ++kind) {
        qint32 top = 0;
        for (const auto& count : counters)
            top = std::max(top, count[std::size_t(kind)]);
        for (auto& count : counters) {
            // With address counts of 9 and 7 in two columns, the 7 is cleared; two counts of 9
            // both stay and are settled after the codes are given.
            if (count[std::size_t(kind)] < top) count[std::size_t(kind)] = 0;
        }
    }
    QList<int> codes(columnCount, FieldUndefined);
    for (int c = 0; c < columnCount; ++c) {
        const auto& count = counters.at(c);
        // At most one counter per column is still above zero, so the order of these tests does not
        // decide anything. A domain column stays undefined while a domain is set, because the
        // chooser then has no such entry.
        if (count[Address] > 0)
            codes[c] = FieldAddress;
        else if (count[Domain] > 0 && !domainSet)
            codes[c] = FieldDomain;
        else if (count[Mailbox] > 0)
            codes[c] = FieldMailbox;
        else if (count[Type] > 0)
            codes[c] = FieldType;
        else if (count[Password] > 0)
            codes[c] = FieldPassword;
    }
    // A code proposed for more than one column is proposed for none.
    for (int code = 1; code <= 12; ++code) {
        // FieldUndefined, code 0, is not checked, as it may stand for many columns.
        if (codes.count(code) > 1) std::replace(codes.begin(), codes.end(), code, int(FieldUndefined));
    }
    return codes;
}

// The first cell that fails settles the answer. A column without any non-empty cell gives true, so
// true does not show that a password is present.
bool PasswordsAreEncoded(const QList<Row>& rows, int column) {
    cvcomm121::CryptoAPI crypto;
    for (const Row& row : rows) {
        // Trimmed as the verification trims the password before decoding it.
        const QString cell = CellOf(row, column).trimmed();
        if (cell.isEmpty()) continue;
        // A clear password (odd length, a letter past F) is no encoding, whatever it decodes to.
        if (!IsPasswordEncoding(cell)) return false;
        if (!modGeneral::IsPlainText(crypto.CVDecrypt(cell), false, false)) return false;
    }
    return true;
}

// The checks run in a fixed order and the first that applies is returned. A mailbox without a
// domain column passes, since VerifyImportLines then uses the chosen domain.
QString FieldMappingWarning(const QList<int>& codes) {
    const bool mailbox = codes.contains(FieldMailbox);
    const bool domain = codes.contains(FieldDomain);
    const bool address = codes.contains(FieldAddress);
    const bool fullName = codes.contains(FieldFullName);
    const bool partName =
        codes.contains(FieldFirstName) || codes.contains(FieldLastName) || codes.contains(FieldMiddleName);
    if (mailbox && address)
        return QStringLiteral("You can not have the username defined if you also \r\n have the email address "
                              "defined.");
    if (domain && address)
        return QStringLiteral(
            "You can not have the domain field defined if you also \r\n have the email address "
            "defined.");
    if (!mailbox && !address)
        return QStringLiteral(
            "You must define the username, or optionally choose a field as\r\nbeing the email "
            "address.");
    // First, middle and last name may be combined with each other, as VerifyImportLines builds the
    // full name from them only when no full name column is mapped.
    if (fullName && partName)
        return QStringLiteral(
            "You can not select the first, middle, or last name along with \r\nthe full name "
            "field.");
    return QString();
}

} // namespace MailboxImport
