// The mailbox import's verified rows, without the wizard: each rule of the file pass on one line,
// the duplicates and line numbers of a whole file, and the rows held against the server.
#include "console/import/MailboxImportRows.h"
#include "ImportTestFiles.h"
#include "controlclient/shared/CryptoAPI.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace MailboxImport;

namespace {

// The settings of a file whose fields hold `codes`, in order, delimited by commas.
VerifySettings SettingsFor(const QString& path, const std::vector<int>& codes) {
    VerifySettings s;
    s.path = path;
    // -1 marks a field the file does not have. The loop then hands out columns in the order of the
    // codes: {FieldAddress, FieldSizeKB} puts the address in column 0 and the size in column 1,
    // and fieldCount ends as the number of fields a line must hold.
    s.at.fill(-1);
    for (const int code : codes)
        s.at[std::size_t(code)] = s.fieldCount++;
    s.delimiter = QStringLiteral(",");
    s.qualifier = QStringLiteral("\"");
    return s;
}

// The null callback leaves out progress and stopping. The password maker returns a constant, so a
// row without a password of its own can be compared as "pw=Random1".
VerifyResult Verify(const VerifySettings& s) {
    return VerifyImportLines(s, nullptr, [] { return QStringLiteral("Random1"); });
}

// Appends the password to be sent after the cells, because the password cell may only show
// asterisks. An expected row thus checks both what the user sees and what the mailbox would get.
std::string Row(const VerifiedRow& row) {
    QStringList cells(row.cells.begin(), row.cells.end());
    return (cells.join(u'|') + QStringLiteral(" pw=") + row.password).toStdString();
}

// Directory and counter are handed to writeFile together, so that one test can write many files;
// the rule table below writes one for each case.
class MailboxImportRows : public ::testing::Test {
protected:
    QTemporaryDir dir;
    int files = 0;
    QString write(const QByteArray& bytes) { return importtest::writeFile(dir, files, bytes); }
};

TEST_F(MailboxImportRows, EachLineIsCheckedByItsRulesAndBecomesARowOrItsErrorEntries) {
    // Encoded at run time, so the case holds for whatever text CVEncrypt gives, as long as the
    // file pass decodes it back to "secret".
    const QString encoded = cvcomm121::CryptoAPI().CVEncrypt(QStringLiteral("secret"));
    // A case takes one option at most. EmptyTemporary turns the temporary password on but leaves
    // its text empty, which has to be refused and not replaced by a random password.
    enum Options { None, Encoded, Temporary, EmptyTemporary, Chooser };
    struct Case {
        std::vector<int> codes;
        Options options;
        QByteArray line;
        std::string row;    // the row made, "" when none
        std::string errors; // the error text
    };
    // The cells are mailbox, domain, shown password, type, size in kilobytes, full name, telephone
    // and homepage. A field the file lacks gives "[default]", the standard type or a masked random
    // password. Megabytes are stored as kilobytes: 2 becomes 2048 and 0.5 becomes 512, while 1.5
    // given as kilobytes is refused for not being whole. 2147483648 is one more than a signed
    // 32-bit number can hold.
    const std::vector<Case> cases = {
        {{FieldAddress},
         None,
         "Joe@a.com",
         "Joe|a.com|********|Standard Mailbox|[default]|[default]|[default]|[default] pw=Random1",
         ""},
        {{FieldAddress}, None, "joe", "", "Line 1: Invalid email address.\r\n"},
        {{FieldAddress, FieldFullName}, None, "joe@a.com", "", "Line 1: Invalid amount of data fields.\r\n"},
        {{FieldMailbox, FieldDomain},
         None,
         " joe , b.org ",
         "joe|b.org|********|Standard Mailbox|[default]|[default]|[default]|[default] pw=Random1",
         ""},
        {{FieldMailbox, FieldDomain}, None, "joe,bad..domain", "", "Line 1: Invalid domain name.\r\n"},
        // Sizes: kilobytes or megabytes, whole kilobytes from 1 to the largest, or unlimited.
        {{FieldAddress, FieldSizeKB},
         None,
         "j@a.com,2048",
         "j|a.com|********|Standard Mailbox|2048|[default]|[default]|[default] pw=Random1",
         ""},
        {{FieldAddress, FieldSizeMB},
         None,
         "j@a.com,2",
         "j|a.com|********|Standard Mailbox|2048|[default]|[default]|[default] pw=Random1",
         ""},
        {{FieldAddress, FieldSizeMB},
         None,
         "j@a.com,0.5",
         "j|a.com|********|Standard Mailbox|512|[default]|[default]|[default] pw=Random1",
         ""},
        {{FieldAddress, FieldSizeKB},
         None,
         "j@a.com,Unlimited",
         "j|a.com|********|Standard Mailbox|[unlimited]|[default]|[default]|[default] pw=Random1",
         ""},
        {{FieldAddress, FieldSizeKB},
         None,
         "j@a.com,-1",
         "j|a.com|********|Standard Mailbox|[unlimited]|[default]|[default]|[default] pw=Random1",
         ""},
        {{FieldAddress, FieldSizeKB}, None, "j@a.com,0", "", "Line 1: Invalid mailbox size.\r\n"},
        {{FieldAddress, FieldSizeKB}, None, "j@a.com,1.5", "", "Line 1: Invalid mailbox size.\r\n"},
        {{FieldAddress, FieldSizeKB}, None, "j@a.com,2147483648", "", "Line 1: Invalid mailbox size.\r\n"},
        // Passwords: clear ones trimmed and shown, encoded ones decoded and hidden, a temporary one for all.
        {{FieldAddress, FieldPassword},
         None,
         "j@a.com, pw1 ",
         "j|a.com|pw1|Standard Mailbox|[default]|[default]|[default]|[default] pw=pw1",
         ""},
        {{FieldAddress, FieldPassword}, None, "j@a.com,", "", "Line 1: Invalid password.\r\n"},
        {{FieldAddress, FieldPassword},
         None,
         "j@a.com,p\xc3\xa9",
         "",
         "Line 1: Invalid characters in field.\r\n"},
        {{FieldAddress, FieldPassword},
         Encoded,
         "j@a.com," + encoded.toLatin1(),
         "j|a.com|********|Standard Mailbox|[default]|[default]|[default]|[default] pw=secret",
         ""},
        {{FieldAddress, FieldPassword}, Encoded, "j@a.com,", "", "Line 1: Invalid password hash.\r\n"},
        {{FieldAddress},
         Temporary,
         "j@a.com",
         "j|a.com|Temp1|Standard Mailbox|[default]|[default]|[default]|[default] pw=Temp1",
         ""},
        {{FieldAddress}, EmptyTemporary, "j@a.com", "", "Line 1: Invalid password.\r\n"},
        // Types, names and the values sent in quotes.
        {{FieldAddress, FieldType},
         None,
         "j@a.com,M",
         "j|a.com|********|Mailing List|[default]|[default]|[default]|[default] pw=Random1",
         ""},
        {{FieldAddress, FieldType}, None, "j@a.com,x", "", "Line 1: Invalid mailbox type.\r\n"},
        {{FieldAddress, FieldFirstName, FieldMiddleName, FieldLastName},
         None,
         "j@a.com,Ann,,Lee",
         "j|a.com|********|Standard Mailbox|[default]|Ann Lee|[default]|[default] pw=Random1",
         ""},
        {{FieldAddress, FieldFullName, FieldTelephone, FieldHomepage},
         None,
         "j@a.com,Ann Lee,555,http://x",
         "j|a.com|********|Standard Mailbox|[default]|Ann Lee|555|http://x pw=Random1",
         ""},
        {{FieldAddress, FieldFullName},
         None,
         "j@a.com,Ann \"\"Lee",
         "",
         "Line 1: Invalid characters in field.\r\n"},
        {{FieldAddress, FieldTelephone},
         None,
         "j@a.com,5\t5",
         "",
         "Line 1: Invalid characters in field.\r\n"},
        // The domain chooser replaces the address's own domain.
        {{FieldAddress},
         Chooser,
         "j@a.com",
         "j|chosen.net|********|Standard Mailbox|[default]|[default]|[default]|[default] pw=Random1",
         ""},
        // Every fault of a line is entered; the line counts once.
        {{FieldAddress, FieldSizeKB, FieldType},
         None,
         "joe,0,q",
         "",
         "Line 1: Invalid email address.\r\nLine 1: Invalid mailbox size.\r\nLine 1: Invalid mailbox "
         "type.\r\n"},
    };
    for (const Case& c : cases) {
        VerifySettings s = SettingsFor(write(c.line + "\r\n"), c.codes);
        s.encodedPasswords = c.options == Encoded;
        s.temporaryPassword = c.options == Temporary || c.options == EmptyTemporary;
        s.temporaryPasswordText = c.options == Temporary ? QStringLiteral("Temp1") : QString();
        s.chooserShown = c.options == Chooser;
        // Set for each case, though only Chooser shows the chooser: the other rows keep the domain
        // of their address, which proves that a chosen domain counts only while the chooser is
        // shown.
        s.chosenDomain = QStringLiteral("chosen.net");
        const VerifyResult r = Verify(s);
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_FALSE(r.unreadable);
        EXPECT_EQ(r.errors.toStdString(), c.errors);
        // errorCount counts faulty lines and not messages: "joe,0,q" makes three entries and still
        // counts as 1.
        EXPECT_EQ(r.errorCount, c.errors.empty() ? 0 : 1);
        // Has to be an ASSERT: with no row made, rows[0] below would read past the end of the
        // vector.
        ASSERT_EQ(r.rows.size(), c.row.empty() ? 0u : 1u);
        if (!c.row.empty()) {
            EXPECT_EQ(Row(r.rows[0]), c.row);
        }
    }
}

TEST_F(MailboxImportRows, AFileKeepsItsLineNumbersAndRefusesAMailboxTwiceInAnyLetterCase) {
    VerifySettings s = SettingsFor(
        write("Address,Name\r\nJoe@A.com,One\r\nbad,Two\r\njoe@a.COM,Three\r\nann@a.com,Four\r\n"),
        {FieldAddress, FieldFullName});
    s.headers = true;
    const VerifyResult r = Verify(s);
    EXPECT_EQ(r.errors, "Line 3: Invalid email address.\r\nLine 4: Duplicate mailbox detected.\r\n");
    EXPECT_EQ(r.errorCount, 2);
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0].cells[5], "One");
    EXPECT_EQ(r.rows[1].cells[0], "ann");
    // Compared in lower case because the keys have to differ by more than their letter case to
    // count as two mailboxes.
    EXPECT_NE(r.rows[0].key.toLower(), r.rows[1].key.toLower());
}

TEST_F(MailboxImportRows, DuplicatesAreFoundAcrossAFileFarLongerThanItsFirstLineSuggests) {
    // The first line's length sizes the room for keys at a few rows: it grows many times over.
    QByteArray bytes = "first@a.com," + QByteArray(4000, 'x') + "\r\n";
    constexpr int kBoxes = 3000;
    for (int i = 0; i < kBoxes; ++i)
        bytes += "m" + QByteArray::number(i) + "@a.com,n\r\n";
    // The repeats come in reverse order and in capitals, so each has to be found by its key
    // without regard to case; comparing a line with its neighbour would find only the first of
    // them.
    for (int i = kBoxes - 1; i >= 0; --i)
        bytes += "M" + QByteArray::number(i) + "@A.COM,n\r\n";
    const VerifyResult r = Verify(SettingsFor(write(bytes), {FieldAddress, FieldFullName}));
    ASSERT_EQ(r.rows.size(), std::size_t(kBoxes + 1));
    EXPECT_EQ(r.errorCount, kBoxes);
    EXPECT_TRUE(
        r.errors.startsWith(QStringLiteral("Line %1: Duplicate mailbox detected.\r\n").arg(kBoxes + 2)));
    EXPECT_TRUE(
        r.errors.endsWith(QStringLiteral("Line %1: Duplicate mailbox detected.\r\n").arg(2 * kBoxes + 1)));
    EXPECT_EQ(r.rows.back().cells[0], QStringLiteral("m%1").arg(kBoxes - 1));
}

TEST_F(MailboxImportRows, AnUnreadableFileGivesNoRowsAndAStopKeepsTheRowsReadSoFar) {
    EXPECT_TRUE(Verify(SettingsFor(dir.filePath(QStringLiteral("missing.txt")), {FieldAddress})).unreadable);

    QByteArray bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += "m" + QByteArray::number(i) + "@a.com\r\n";
    const VerifySettings s = SettingsFor(write(bytes), {FieldAddress});
    // Keeps each percentage the file pass reports, to show below that it does not ask again once
    // it was told to stop.
    QList<int> asked;
    const VerifyResult r = VerifyImportLines(
        s,
        [&](int percent) {
            asked << percent;
            // Returning false stops the pass. It goes on through 49 and is refused at 50, which
            // therefore has to be the last value asked.
            return percent < 50;
        },
        [] { return QStringLiteral("Random1"); });
    // A stop is told apart from an unreadable file: stopped is set, unreadable is not, and the
    // rows made until then stay in the result.
    EXPECT_TRUE(r.stopped);
    EXPECT_FALSE(r.unreadable);
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.last(), 50);
    EXPECT_GT(r.rows.size(), 400u);
    EXPECT_LT(r.rows.size(), 600u);
    // Mailbox numbers match row positions, so the last row being m(size - 1) shows that the stop
    // lost no line before it.
    EXPECT_EQ(r.rows.back().cells[0], QStringLiteral("m%1").arg(r.rows.size() - 1));
}

TEST_F(MailboxImportRows, RowsTheServerWouldRefuseAreMarkedWithTheirReason) {
    const VerifyResult verified = Verify(SettingsFor(
        write("old@held.com\r\nnew@held.com\r\nnew@missing.com\r\nOld@Missing.com\r\n"), {FieldAddress}));
    const QSet<QString> existing = {QStringLiteral("old@held.com"), QStringLiteral("old@missing.com")};
    const auto held = [](const QString& domain) { return domain == QLatin1String("held.com"); };
    // With build on, a missing domain is no conflict, as the import may create it. A mailbox that
    // exists is one either way.
    for (const bool build : {false, true}) {
        SCOPED_TRACE(build);
        // Marking writes into the rows, so each pass starts from a fresh copy; otherwise the marks
        // of the first pass would still be there in the second.
        std::vector<VerifiedRow> rows = verified.rows;
        QString errors;
        int count = 0;
        MarkServerConflicts(rows, existing, nullptr, held, build, errors, count, nullptr);
        // Rows are marked and not removed, so their positions still match the file after the
        // check.
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[0].error, "Already exists on server.");
        EXPECT_EQ(rows[1].error, "");
        if (build) {
            EXPECT_EQ(rows[2].error, "");
            EXPECT_EQ(rows[3].error, "Already exists on server.");
            EXPECT_EQ(errors, "The mailbox old@held.com already exists on the server.\r\n"
                              "The mailbox Old@Missing.com already exists on the server.\r\n");
            EXPECT_EQ(count, 2);
        } else {
            EXPECT_EQ(rows[2].error, "Domain does not exist on the server.");
            // Both faults are entered; the row shows the last.
            EXPECT_EQ(rows[3].error, "Domain does not exist on the server.");
            EXPECT_EQ(errors, "The mailbox old@held.com already exists on the server.\r\n"
                              "The domain missing.com does not exists on the server.\r\n"
                              "The mailbox Old@Missing.com already exists on the server.\r\n"
                              "The domain Missing.com does not exists on the server.\r\n");
            // Here the count follows the entries and not the rows: row 0 and row 2 give one each
            // and row 3 gives two, which makes 4 from three marked rows.
            EXPECT_EQ(count, 4);
        }
    }
}

} // namespace
