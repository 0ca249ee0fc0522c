#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The mailbox import's reading of its source file and of the columns in it, kept apart from the
// wizard so each rule can be checked on its own: how a line is split at the delimiter and
// rejoined around the text qualifier, how the delimiter and the qualifier are guessed from a
// sample line, which field each column probably holds, and whether a chosen mapping can be used.
namespace MailboxImport {

// The delimiter options of the delimiter page, in their order.
enum DelimiterOption { DelimTab = 0, DelimSemicolon = 1, DelimComma = 2, DelimSpace = 3, DelimOther = 4 };
// The text qualifier entries, in their order.
enum QualifierEntry { QualDoubleQuote = 0, QualSingleQuote = 1, QualNone = 2 };

// The delimiter of an option; for Other the Other box's text (empty: no delimiter at all).
QString DelimiterText(int option, const QString& otherText);
// The qualifier of an entry; empty for "[none]".
QString QualifierText(int entry);

// Splits at every occurrence of the delimiter, exactly; an empty line gives no fields and an
// empty delimiter the whole line as the only field.
QStringList SplitAtDelimiter(const QString& line, const QString& delimiter);
// Joins two neighbouring fragments of a qualified value that held the delimiter once, and takes
// the enclosing qualifiers off; the array always ends with at least one field. An empty
// qualifier joins and cleans nothing.
void JoinQualifiedFields(QStringList& fields, const QString& delimiter, const QString& qualifier);
// The last index the array would have after JoinQualifiedFields; -1 for no fields.
int LastFieldIndex(const QStringList& fields, const QString& qualifier);
// A line as the import sees it: split, then joined.
QStringList SplitImportLine(const QString& line, const QString& delimiter, const QString& qualifier);

struct FileFormat {
    int delimiterOption = DelimOther;
    int qualifierEntry = QualNone;
};
// The guess from one sample line; `path` decides between TAB and comma when the line has both.
FileFormat GuessFormatOfSample(const QString& sample, const QString& path);
// Reads at most two lines of the file (the second is the sample, or the first when there is only
// one) and guesses from it; nothing when the file cannot be opened or read.
std::optional<FileFormat> GuessFileFormat(const QString& path);

// The field codes a column can be defined as.
enum FieldCode {
    FieldUndefined = 0,
    FieldMailbox = 1,
    FieldDomain = 2,
    FieldAddress = 3,
    FieldPassword = 4,
    FieldType = 5,
    FieldSizeKB = 6,
    FieldSizeMB = 7,
    FieldFullName = 8,
    FieldFirstName = 9,
    FieldLastName = 10,
    FieldMiddleName = 11,
    FieldTelephone = 12,
    FieldHomepage = 13,
};
constexpr int FieldCodeCount = 14;

// The caption of a code in a column's header; empty outside 0 to 13.
QString FieldCaption(int code);
// The entries of the definition chooser; without "Domain" while the wizard has a domain.
QStringList DefinitionEntries(bool domainSet);
// The chooser index of a code; -1 for Domain while the wizard has a domain, or a code out of range.
int DefinitionIndexOfCode(int code, bool domainSet);
// The code of a chooser index; -1 out of range.
int CodeOfDefinitionIndex(int index, bool domainSet);

// One preview row: its main text first, then its cells.
using Row = QStringList;
// Proposes a code for each of `columnCount` columns from the rows' cells.
QList<int> GuessFieldDefinitions(const QList<Row>& rows, int columnCount, bool domainSet);
// Whether every non-empty cell of the column (numbered from 1), trimmed, is a valid password
// encoding (hexadecimal digits in pairs) that decodes to plain text.
bool PasswordsAreEncoded(const QList<Row>& rows, int column);
// The first warning the mapping (one code per column) earns, empty when it can be used.
QString FieldMappingWarning(const QList<int>& codes);

} // namespace MailboxImport
