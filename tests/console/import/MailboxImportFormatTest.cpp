#include "console/import/MailboxImportFormat.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace MailboxImport;

namespace {

std::vector<std::string> Std(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

TEST(MailboxImportSplit, SplitsJoinsAndCleansAsTheImportReadsALine) {
    struct Case {
        const char* line;
        const char* delimiter;
        const char* qualifier;
        std::vector<std::string> fields;
    };
    const std::vector<Case> cases = {
        // A qualified value holding the delimiter once comes back whole, without its quotes.
        {"'Smith, John',a,b", ",", "'", {"Smith, John", "a", "b"}},
        // Holding it twice it stays split, the quotes kept on the outer fragments.
        {"'a,b,c',d", ",", "'", {"'a", "b", "c'", "d"}},
        // A doubled qualifier inside stays doubled; only the enclosing ones go.
        {"'O''Brien',x", ",", "'", {"O''Brien", "x"}},
        {"'',x", ",", "'", {"", "x"}},
        {"'a',x", ",", "'", {"a", "x"}},
        {"',x", ",", "'", {"'", "x"}},
        {"\"x\",\"y, z\"", ",", "\"", {"x", "y, z"}},
        // With "[none]" the quotes stay and nothing is joined.
        {"'Smith, John',a", ",", "", {"'Smith", " John'", "a"}},
        {"''", ",", "", {"''"}},
        // Empty fields at either end and between two delimiters.
        {",a,,", ",", "'", {"", "a", "", ""}},
        // An empty line is one empty field, whatever the qualifier.
        {"", ",", "'", {""}},
        {"", ",", "", {""}},
        // No delimiter (an empty Other box): the whole line is one field.
        {"a,b;c", "", "'", {"a,b;c"}},
        {"a\tb c", "\t", "\"", {"a", "b c"}},
        // A delimiter of several characters (the Other box) is found from the left, never
        // overlapping itself.
        {"x::y::::z", "::", "", {"x", "y", "", "z"}},
        {"aaaaa", "aa", "", {"", "", "a"}},
        {"'p::q'::r", "::", "'", {"p::q", "r"}},
    };
    for (const Case& c : cases) {
        const QString line = QString::fromUtf8(c.line);
        const QString delimiter = QString::fromUtf8(c.delimiter);
        const QString qualifier = QString::fromUtf8(c.qualifier);
        const QStringList fields = SplitImportLine(line, delimiter, qualifier);
        EXPECT_EQ(Std(fields), c.fields) << c.line << " / " << c.qualifier;
        // An empty line has no fields before the join, so no last index.
        EXPECT_EQ(LastFieldIndex(SplitAtDelimiter(line, delimiter), qualifier),
                  line.isEmpty() ? -1 : int(c.fields.size()) - 1)
            << "the last index before joining matches the join: " << c.line;
    }
    EXPECT_EQ(LastFieldIndex({}, QStringLiteral("'")), -1);
}

class MailboxImportGuess : public ::testing::Test {
protected:
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir_;
};

TEST_F(MailboxImportGuess, DelimiterAndQualifierFromTheSampleLine) {
    struct Case {
        const char* name;
        QByteArray bytes;
        int delimiter;
        int qualifier;
    };
    const std::vector<Case> cases = {
        {"list.txt", "h\na\tb,c\n", DelimComma, QualNone},
        {"list.tab", "h\na\tb,c\n", DelimTab, QualNone},
        {"LIST.TAB", "h\na\tb,c\n", DelimComma, QualNone},
        {"tabs.txt", "a\tb\n", DelimTab, QualNone},
        {"semi.txt", "a;b c\n", DelimSemicolon, QualNone},
        {"space.txt", "a b\n", DelimSpace, QualNone},
        {"word.txt", "abc", DelimOther, QualNone},
        // The second line is the sample, not the first.
        {"second.txt", "a\tb\tc\nx,y,z\n", DelimComma, QualNone},
        {"empty.txt", "", DelimOther, QualNone},
        // Test two: the fragments of a value split at its comma.
        {"smith.txt", "'Smith, John',a,b", DelimComma, QualSingleQuote},
        // Test one: a fragment enclosed in quotes.
        {"one.txt", "'a',b", DelimComma, QualSingleQuote},
        {"both.txt", "\"x\",'y'", DelimComma, QualDoubleQuote},
        {"two.txt", "\"x\",\"y, z\"", DelimComma, QualDoubleQuote},
        // Any line end ends the first line.
        {"crlf.txt", "h h\r\nx;y", DelimSemicolon, QualNone},
        {"cr.txt", "h h\rx;y", DelimSemicolon, QualNone},
        {"lf.txt", "h h\nx;y", DelimSemicolon, QualNone},
    };
    for (const Case& c : cases) {
        const auto format = GuessFileFormat(Write(QString::fromUtf8(c.name), c.bytes));
        ASSERT_TRUE(format.has_value()) << c.name;
        EXPECT_EQ(format->delimiterOption, c.delimiter) << c.name;
        EXPECT_EQ(format->qualifierEntry, c.qualifier) << c.name;
    }
    EXPECT_FALSE(GuessFileFormat(dir_.filePath(QStringLiteral("missing.txt"))).has_value());
}

TEST(MailboxImportFields, DefinitionChooserIndexesAndCaptions) {
    EXPECT_EQ(DefinitionEntries(false).size(), 14);
    EXPECT_EQ(DefinitionEntries(true).size(), 13);
    EXPECT_FALSE(DefinitionEntries(true).contains(QStringLiteral("Domain")));
    for (int code = 0; code < FieldCodeCount; ++code) {
        EXPECT_EQ(DefinitionIndexOfCode(code, false), code);
        EXPECT_EQ(CodeOfDefinitionIndex(code, false), code);
        const int index = DefinitionIndexOfCode(code, true);
        EXPECT_EQ(index, code < 2 ? code : code == 2 ? -1 : code - 1) << code;
        if (index >= 0) {
            EXPECT_EQ(CodeOfDefinitionIndex(index, true), code);
            EXPECT_EQ(DefinitionEntries(true).at(index), DefinitionEntries(false).at(code));
        }
    }
    EXPECT_EQ(CodeOfDefinitionIndex(13, true), -1);
    EXPECT_EQ(FieldCaption(FieldAddress), QStringLiteral("Email Address"));
    EXPECT_EQ(FieldCaption(14), QString());
    EXPECT_EQ(FieldCaption(-1), QString());
}

TEST(MailboxImportFields, GuessProposesOnlyClearWinners) {
    // Addresses, domains, types, encoded passwords ("040706" is "abc", "0a0b" is "on"; "zzzz"
    // decodes to no plain text) and names.
    const QList<Row> rows = {
        {"a@x.com", "x.com", "U", "040706", "Bob"},
        {"b@x.com", "y.org", "m", "0a0b", "Al"},
        {"c@x.com", "z.net", "x", "zzzz", ""},
    };
    EXPECT_EQ(GuessFieldDefinitions(rows, 5, false), (QList<int>{3, 2, 5, 4, 0}));
    EXPECT_EQ(GuessFieldDefinitions(rows, 5, true), (QList<int>{3, 0, 5, 4, 0})) << "no Domain with a domain";
    // A column the rows do not reach is empty.
    EXPECT_EQ(GuessFieldDefinitions(rows, 6, false), (QList<int>{3, 2, 5, 4, 0, 0}));

    // As many addresses as domain names in one column: a tie, nothing proposed.
    EXPECT_EQ(GuessFieldDefinitions({{"a@x.com"}, {"x.com"}}, 1, false), (QList<int>{0}));
    // Two columns equally full of addresses: neither; one fuller: only that one.
    EXPECT_EQ(GuessFieldDefinitions({{"a@x.com", "b@x.com"}, {"c@x.com", "d@x.com"}}, 2, false),
              (QList<int>{0, 0}));
    EXPECT_EQ(GuessFieldDefinitions({{"a@x.com", "b@x.com"}, {"c@x.com", "x"}}, 2, false),
              (QList<int>{3, 0}));
    // Odd-length clear passwords decode to nothing; no column is ever a mailbox.
    EXPECT_EQ(GuessFieldDefinitions({{"abc", "bob"}, {"secret", "al"}}, 2, false), (QList<int>{0, 0}));
}

TEST(MailboxImportFields, PasswordsLookEncodedOnlyWhenEveryCellIsAnEncodingOfPlainText) {
    // "040706" is the encoding of "abc", "0a0b" of "on"; column 2 of each row is judged.
    struct Case {
        const char* name;
        QList<Row> rows;
        bool encoded;
    };
    const Case cases[] = {
        {"valid encodings", {{"x", "040706"}, {"y", "0a0b"}}, true},
        {"valid encodings in upper case", {{"x", "040706"}, {"y", "0A0B"}}, true},
        {"valid encodings with blanks around", {{"x", " 040706 "}, {"y", "0a0b\t"}}, true},
        {"empty, blank and missing cells pass", {{"x", "040706"}, {"y", ""}, {"z", "   "}, {"w"}}, true},
        {"no cell at all", {{"x"}, {"y", ""}}, true},
        {"clear passwords of odd length", {{"x", "abc"}, {"y", "secret1"}, {"z", "x"}}, false},
        {"one odd-length cell among encodings", {{"x", "040706"}, {"y", "0a0b"}, {"z", "abc"}}, false},
        {"a pair that is no number", {{"x", "040706"}, {"y", "04zz"}}, false},
        {"letters past f", {{"x", "040706"}, {"y", "zzzz"}, {"z", "0a0b"}}, false},
        {"a blank inside", {{"x", "04 706"}}, false},
        {"hexadecimal digits that decode to no plain text", {{"x", "abcd"}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PasswordsAreEncoded(c.rows, 2), c.encoded) << c.name;
}

TEST(MailboxImportFields, MappingWarningsInTheirOrder) {
    const QString username = QStringLiteral(
        "You can not have the username defined if you also \r\n have the email address defined.");
    const QString domain = QStringLiteral(
        "You can not have the domain field defined if you also \r\n have the email address defined.");
    const QString none = QStringLiteral(
        "You must define the username, or optionally choose a field as\r\nbeing the email address.");
    const QString names = QStringLiteral(
        "You can not select the first, middle, or last name along with \r\nthe full name field.");
    struct Case {
        QList<int> codes;
        QString warning;
    };
    const std::vector<Case> cases = {
        {{1, 3, 2, 8, 9}, username}, {{0, 3, 2, 8, 9}, domain},
        {{2, 0, 8, 9}, none},        {{3, 8, 11}, names},
        {{1, 2, 4}, QString()},      {{3, 8, 12, 13, 6, 7, 5}, QString()},
        {{1, 9, 10, 11}, QString()}, {{}, none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FieldMappingWarning(c.codes), c.warning);
}

} // namespace
