#include "console/settings/ServerTable.h"
#include "PairReader.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {

QStringList Fields(const ServerTable& table) {
    QStringList out;
    for (const ServerTable::Record& r : table.Records())
        out << r.fields.join(QLatin1Char('|'));
    return out;
}

// Pairs as a list reader takes them; a record whose value is "x" is refused and stays in the file.
QList<ServerTable::Row> ReadPairs(ServerTable& table) {
    return TakePairs(table,
                     [](const ServerTable::Record& r) { return r.fields.at(1) == QLatin1String("x"); });
}

} // namespace

TEST(ServerTable, ReadsLinesAndFieldsAsTheServerWritesThem) {
    struct Case {
        const char* text;
        QStringList records; // fields joined by "|"
    };
    const Case cases[] = {
        {"#Blank\r\n", {}},
        {"", {}},
        {"\r\n\r\n#comment\r\n\"a\"\r\n", {"a"}},
        {" #not a comment\r\n", {"#not a comment"}},
        {"\"a\"\t\"b\"\t\"c\"\r\n\"d\"\r\n", {"a|b|c", "d"}},
        {"\"abc\"\r\n\"\"\r\n\"\r\n", {"abc", "", ""}},
        {"\"a\"b\"\r\n  \"abc\"  \r\nabc\"\r\n", {"a\"b", "abc", "abc"}},
        {"\"a\nb\"\t\"c\"\r\n", {"a\nb|c"}},     // a bare LF stays in its line
        {"\"a\"\r\n\"last\"", {"a", "last"}},    // the text after the last CR LF is a line
        {"\"a\"\r\"b\"\r\n", {"a\"\r\"b"}},      // nor does a bare CR end one
        {"\"tab\tinside\"\r\n", {"tab|inside"}}, // no escape for a TAB: two fields
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fields(ServerTable::Parse(QString::fromLatin1(c.text))), c.records) << c.text;
}

TEST(ServerTable, WritesQuotedFieldsWithoutLineBreaksInsideAndMarksAnEmptyList) {
    const ServerTable none;
    EXPECT_EQ(none.Write({}), "#Blank\r\n");
    EXPECT_EQ(none.Write({}, ServerTable::WhenEmpty::Nothing), "");
    EXPECT_EQ(none.Write({{"k", {"a", "b c", ""}}}), "\"a\"\t\"b c\"\t\"\"\r\n");
    EXPECT_EQ(ServerTable::RecordLine({QStringLiteral("t\tr\rl\nn") + QChar(0) + "end", "2"}),
              "\"t r l n end\"\t\"2\"");
    // An emptied file whose only line was "#Blank" is "#Blank" again, not twice.
    ServerTable blank = ServerTable::Parse("#Blank\r\n");
    EXPECT_EQ(blank.Write({}), "#Blank\r\n");
}

TEST(ServerTable, BytesGoThroughTheAnsiCodePage) {
    const QByteArray bytes("\"caf\xe9\"\t\"\x81\x9d\"\r\n");
    ServerTable table = ServerTable::ParseBytes(bytes);
    ASSERT_EQ(table.Records().size(), 1);
    EXPECT_EQ(table.Records().at(0).fields.at(0), QStringLiteral("caf\u00e9"));
    const QList<ServerTable::Row> rows = ReadPairs(table);
    EXPECT_EQ(table.WriteBytes(rows), bytes);
}

TEST(ServerTable, NumbersAreTheLeadingDecimalNumberRoundedHalfToEven) {
    const std::tuple<const char*, double, qint32> cases[] = {
        {"20480", 20480, 20480}, {"  12.5abc", 12.5, 12}, {"13.5", 13.5, 14},  {"-2.5", -2.5, -2},
        {"+3e2x", 300, 300},     {"abc", 0, 0},           {"", 0, 0},          {".5", 0.5, 0},
        {"1.5", 1.5, 2},         {"9e99", 9e99, 0},       {" \t7 days", 7, 7}, {"- 3", 0, 0},
    };
    for (const auto& [text, value, whole] : cases) {
        EXPECT_DOUBLE_EQ(ServerTable::LeadingValue(text), value) << text;
        EXPECT_EQ(ServerTable::WholeNumber(text), whole) << text;
    }
    EXPECT_EQ(ServerTable::NumberText(20480), "20480");
    EXPECT_EQ(ServerTable::NumberText(0.1), "0.1");
    EXPECT_EQ(ServerTable::NumberText(-300), "-300");
}

// Comments, blank lines and records the reader did not take come back byte for byte, in their
// places, around a changed, a removed and an added row.
TEST(ServerTable, KeepsEveryLineTheReaderLeftWhereItStood) {
    const QString file = QStringLiteral("# routes, edited by hand\r\n"
                                        "\r\n"
                                        "\"a.com\"\t\"1\"\r\n"
                                        "\"three\"\t\"fields\"\t\"here\"\r\n"
                                        "  \"b.com\" \t \"2\"\r\n"
                                        "# before c\r\n"
                                        "\"c.com\"\t\"3\"\r\n"
                                        "\"A.com\"\t\"9\"\r\n"
                                        "\"refused\"\t\"x\"\r\n"
                                        "\"d.com\"\t\"4\"\r\n"
                                        "#Blank\r\n"
                                        "# the end");
    ServerTable table = ServerTable::Parse(file);
    QList<ServerTable::Row> rows = ReadPairs(table);
    ASSERT_EQ(rows.size(), 4);

    // Written back unchanged: the same file, but for the duplicate and "#Blank".
    EXPECT_EQ(table.Write(rows), QStringLiteral("# routes, edited by hand\r\n"
                                                "\r\n"
                                                "\"a.com\"\t\"1\"\r\n"
                                                "\"three\"\t\"fields\"\t\"here\"\r\n"
                                                "\"b.com\"\t\"2\"\r\n"
                                                "# before c\r\n"
                                                "\"c.com\"\t\"3\"\r\n"
                                                "\"refused\"\t\"x\"\r\n"
                                                "\"d.com\"\t\"4\"\r\n"
                                                "# the end\r\n"));

    rows[1].fields[1] = QStringLiteral("20"); // b.com changed
    rows.removeAt(2);                         // c.com removed: its comment goes to d.com
    rows.append({QStringLiteral("e.com"), {QStringLiteral("e.com"), QStringLiteral("5")}});
    std::swap(rows[0], rows[1]); // b.com moved up: the lines before a.com stay with a.com
    EXPECT_EQ(table.Write(rows), QStringLiteral("\"three\"\t\"fields\"\t\"here\"\r\n"
                                                "\"b.com\"\t\"20\"\r\n"
                                                "# routes, edited by hand\r\n"
                                                "\r\n"
                                                "\"a.com\"\t\"1\"\r\n"
                                                "# before c\r\n"
                                                "\"refused\"\t\"x\"\r\n"
                                                "\"d.com\"\t\"4\"\r\n"
                                                "\"e.com\"\t\"5\"\r\n"
                                                "# the end\r\n"));

    // Every row removed: the kept lines are the file, so no "#Blank".
    EXPECT_EQ(table.Write({}), QStringLiteral("# routes, edited by hand\r\n"
                                              "\r\n"
                                              "\"three\"\t\"fields\"\t\"here\"\r\n"
                                              "# before c\r\n"
                                              "\"refused\"\t\"x\"\r\n"
                                              "# the end\r\n"));
}
