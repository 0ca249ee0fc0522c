/*
 * Checks ImportLineReader on real files, since the reader is opened by path. The fixture writes
 * bytes to a temporary folder. Most tests then pass them through one read-to-the-end helper, which
 * checks the reader's counters on the way and returns the lines for comparison. The percentage and
 * failure tests drive the reader directly, because they need values between reads or an Open that
 * may not succeed.
 */
#include "console/import/ImportLineReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Both vectors grow by one entry per line read, so the same index in each refers to the same line.
struct ReadResult {
    std::vector<std::string> lines; // as UTF-8
    std::vector<qint64> bytesAfter; // BytesRead after each line
    qint64 lastLineNumber = 0;
};

class ImportLineReaderTest : public ::testing::Test {
protected:
    // The counter is raised before use, so each call gets a new name and no case overwrites
    // another's file. The QFile closes as it goes out of scope, which flushes the bytes before the
    // caller opens the path.
    QString Write(const QByteArray& bytes) {
        const QString path = dir_.filePath(QStringLiteral("f%1.txt").arg(++files_));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    ReadResult ReadAll(const QByteArray& bytes) {
        ReadResult result;
        ImportLineReader reader;
        EXPECT_TRUE(reader.Open(Write(bytes)));
        EXPECT_EQ(reader.Size(), bytes.size());
        QString line;
        // AtEnd must turn true right after the last line: one read too many would fail the
        // expectation inside the loop.
        while (!reader.AtEnd()) {
            EXPECT_TRUE(reader.ReadLine(line));
            result.lines.push_back(line.toStdString());
            result.bytesAfter.push_back(reader.BytesRead());
            EXPECT_EQ(reader.LineNumber(), qint64(result.lines.size()));
        }
        // A read past the end must fail and empty the line without counting as an error.
        EXPECT_FALSE(reader.ReadLine(line));
        EXPECT_TRUE(line.isEmpty());
        EXPECT_FALSE(reader.HasError());
        // A byte order mark counts too: a file holding only the mark gives no lines but 3 bytes
        // read.
        EXPECT_EQ(reader.BytesRead(), bytes.size()) << "every byte is counted, line ends included";
        EXPECT_EQ(reader.Percent(), bytes.isEmpty() ? 0 : 100);
        result.lastLineNumber = reader.LineNumber();
        return result;
    }

    QTemporaryDir dir_;
    int files_ = 0;
};

TEST_F(ImportLineReaderTest, EveryLineEndGivesTheSameLines) {
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<std::string> lines;
    };
    // Some literals are split in two because a hex escape takes every hex digit after it: "\xBF"
    // followed directly by "b" would be read as one escape that is too large.
    const std::vector<Case> cases = {
        {"empty file", "", {}},
        {"CR LF", "a@b.com\tR\r\nc@d.com\tRW\r\n", {"a@b.com\tR", "c@d.com\tRW"}},
        {"LF", "a@b.com\tR\nc@d.com\tRW\n", {"a@b.com\tR", "c@d.com\tRW"}},
        {"CR", "a@b.com\tR\rc@d.com\tRW\r", {"a@b.com\tR", "c@d.com\tRW"}},
        {"mixed", "one\r\ntwo\nthree\rfour", {"one", "two", "three", "four"}},
        {"no end on the last line", "one\r\ntwo", {"one", "two"}},
        {"empty lines counted, CR LF", "one\r\n\r\nthree\r\n", {"one", "", "three"}},
        {"empty lines counted, LF", "one\n\nthree\n", {"one", "", "three"}},
        {"empty lines counted, CR", "one\r\rthree\r", {"one", "", "three"}},
        {"LF CR is two ends", "one\n\rtwo", {"one", "", "two"}},
        {"only line ends", "\r\n\n\r", {"", "", ""}},
        {"a lone line end", "\n", {""}},
        {"a byte order mark before the first line is no part of it",
         "\xEF\xBB\xBF"
         "a@b.com\tR\r\nc@d.com\n",
         {"a@b.com\tR", "c@d.com"}},
        {"a byte order mark alone is no line", "\xEF\xBB\xBF", {}},
        {"a byte order mark before an empty first line", "\xEF\xBB\xBF\r\nb", {"", "b"}},
        {"the same bytes later are text of the code page",
         "a\n\xEF\xBB\xBF"
         "b",
         {"a", "\xC3\xAF\xC2\xBB\xC2\xBF"
               "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult r = ReadAll(c.bytes);
        EXPECT_EQ(r.lines, c.lines);
        EXPECT_EQ(r.lastLineNumber, qint64(c.lines.size()));
    }
}

TEST_F(ImportLineReaderTest, BytesAreCountedWithTheirOwnLineEnds) {
    // The running totals are 4 for "ab" with CR LF, plus 3 for "cd" with LF, plus 3 for "ef" with
    // CR, plus 2 for the unended "gh".
    const ReadResult r = ReadAll("ab\r\ncd\nef\rgh");
    EXPECT_EQ(r.bytesAfter, (std::vector<qint64>{4, 7, 10, 12}));
}

TEST_F(ImportLineReaderTest, BytesAreAnsiCodePageCharacters) {
    // 0x80 is the euro sign and 0xE9 e acute in the ANSI code page; neither is UTF-8.
    const ReadResult r = ReadAll(QByteArray("caf\xE9\r\n\x80 5\r\n"));
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0], "caf\xC3\xA9");
    EXPECT_EQ(r.lines[1], "\xE2\x82\xAC 5");
}

TEST_F(ImportLineReaderTest, LinesAndLineEndsAcrossTheReadBuffer) {
    // The reader takes the file in pieces of 256 KiB: a CR LF split between two pieces is one
    // line end, and a line longer than a piece comes out whole.
    constexpr qsizetype kPiece = 256 * 1024;
    // With kPiece - 1 the CR is the last byte of the first piece and the LF opens the second. With
    // kPiece - 2 the pair just fits, and with kPiece it starts the second piece.
    for (const qsizetype firstLength : {kPiece - 1, kPiece - 2, kPiece, kPiece + 5, 3 * kPiece}) {
        SCOPED_TRACE(firstLength);
        const QByteArray first(firstLength, 'x');
        const ReadResult r = ReadAll(first + "\r\nsecond\r\n\r\nlast");
        ASSERT_EQ(r.lines.size(), 4u);
        EXPECT_EQ(r.lines[0], first.toStdString());
        EXPECT_EQ(r.lines[1], "second");
        EXPECT_EQ(r.lines[2], "");
        EXPECT_EQ(r.lines[3], "last");
    }
}

TEST_F(ImportLineReaderTest, PercentFollowsTheBytesRead) {
    ImportLineReader reader;
    // Each line takes 10 of the 40 bytes, the last having one character fewer to make room for its
    // two-byte end, so every read adds 25 percent.
    ASSERT_TRUE(reader.Open(Write("012345678\n012345678\r012345678\n01234567\r\n")));
    QString line;
    std::vector<int> percents;
    while (reader.ReadLine(line))
        percents.push_back(reader.Percent());
    EXPECT_EQ(percents, (std::vector<int>{25, 50, 75, 100}));
    EXPECT_EQ(reader.LineNumber(), 4);
}

TEST_F(ImportLineReaderTest, AMissingFileDoesNotOpen) {
    ImportLineReader reader;
    EXPECT_FALSE(reader.Open(dir_.filePath(QStringLiteral("missing.tab"))));
    EXPECT_TRUE(reader.HasError());
    EXPECT_FALSE(reader.ErrorString().isEmpty());
    EXPECT_TRUE(reader.AtEnd());
    // Filled beforehand so that the check below proves the failed read cleared it.
    QString line = QStringLiteral("left over");
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_TRUE(line.isEmpty());
    EXPECT_EQ(reader.LineNumber(), 0);

    // Opening again starts over.
    ASSERT_TRUE(reader.Open(Write("x\n")));
    EXPECT_FALSE(reader.HasError());
    EXPECT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, QStringLiteral("x"));
    EXPECT_EQ(reader.LineNumber(), 1);
}

TEST_F(ImportLineReaderTest, AFolderCannotBeReadAsAFile) {
    ImportLineReader reader;
    // A folder opens on some systems and then fails to read; either way no line comes out and
    // the failure is told apart from the end of a file.
    const bool opened = reader.Open(dir_.path());
    QString line;
    EXPECT_FALSE(reader.ReadLine(line));
    // Checked after the read, because where the folder does open, the error appears only then.
    EXPECT_TRUE(reader.HasError()) << "opened: " << opened;
}

} // namespace
