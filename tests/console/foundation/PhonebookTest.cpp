/*
 * Checks the phonebook's text file byte by byte and the merge a save makes when several consoles
 * share that file. A Phonebook takes its path from the application data folder when it is
 * constructed, so the fixture redirects that folder first and a test creates its books afterwards.
 * Tests then put raw bytes in the file and Load them, or Save and look at the raw bytes. The later
 * tests hold two or more Phonebook objects on one path, each standing for a console with its own
 * list, its own connect counter and its own memory of what it last read.
 */
#include "console/foundation/Phonebook.h"
#include "UnreadableFile.h"
#include "console/foundation/modGeneral.h"
#include "platform/codepage/CodePage.h"
#include "platform/com/ComError.h"
#include "platform/shell/Shell.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QMap>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

namespace {

// Appended directly to the application data path and followed directly by the file name, so it
// needs both its leading and its trailing slash.
const QString kFolder = QStringLiteral("/Varnholt/Tarnwick/");

class PhonebookTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        platform::shell::setSpecialFolder(platform::shell::folder::AppData, dir.path());
    }
    void TearDown() override {
        // The folder setting lives outside the fixture, so it is taken back here, before the
        // fixture's destructor deletes the temporary folder it points to.
        platform::shell::setSpecialFolder(platform::shell::folder::AppData, QString());
    }

    QString filePath() const { return dir.path() + kFolder + QStringLiteral("phonebook.tab"); }
    // Replaces the whole file. Opening does not create folders, so a Phonebook must have been
    // constructed before the first call: its constructor makes them. A failed ASSERT in here
    // leaves this helper and not the test that called it.
    void writeFile(const QByteArray& bytes) const {
        QFile f(filePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readFile() const {
        QFile f(filePath());
        // The marker keeps a missing file apart from an empty one; as a line of the file starts
        // otherwise, a comparison with expected bytes fails and shows the reason.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }

    QTemporaryDir dir;
};

// Builds one line of the file from fields given exactly as they should stand in it. Quotes are the
// caller's business, which lets a case mix quoted, unquoted and badly quoted fields: "A" and
// "\"h\"" give A, a tab, then h in quotes, then CR LF.
QByteArray line(std::initializer_list<const char*> fields) {
    QByteArrayList quoted;
    for (const char* f : fields)
        quoted.append(f);
    return quoted.join('\t') + "\r\n";
}

} // namespace

TEST_F(PhonebookTest, CreationMakesBothFoldersButNoFile) {
    Phonebook book;
    EXPECT_TRUE(QDir(dir.path() + QStringLiteral("/Varnholt")).exists());
    EXPECT_TRUE(QDir(dir.path() + kFolder).exists());
    EXPECT_EQ(book.FileName(), filePath());
    // Constructing a phonebook leaves no empty file behind; the file first appears with a save.
    EXPECT_FALSE(QFile::exists(filePath()));
    book.Load(); // no file: an empty list, not an error
    EXPECT_EQ(book.Count(), 0);
    EXPECT_EQ(book.CurrentConnectId(), 0);
}

TEST_F(PhonebookTest, SaveThenLoadKeepsEveryValueAndTheOrder) {
    // The euro sign is one byte in the code page but lies far above U+00FF, so a Latin-1
    // conversion would lose it. The z also ends the hex escape: a letter from a to f in its place
    // would be read as part of it.
    const QString ansi = QString::fromUtf8("pä§€ ×ÿ\xc2\x81z"); // U+0081: one of the undefined bytes
    {
        Phonebook book;
        auto office =
            book.Add(QString::fromUtf8("Büro €"), QStringLiteral("mail.example.com"), 6017, true, true);
        office->Username(QStringLiteral("admin"));
        office->Password(ansi);
        office->ConnectionId(7);
        office->ConnectOnStartup(true);
        auto lab = book.Add(QStringLiteral("Lab"), QStringLiteral("10.0.0.2"), 16017, false, true);
        lab->ConnectionId(-3);
        book.Save();
    }
    const QByteArray bytes = readFile();
    // Text the code page can hold is written as single code page bytes, ü as fc and € as 80, and
    // not as UTF-8.
    EXPECT_TRUE(bytes.startsWith("\"B\xfcro \x80\"\t\"mail.example.com\"\t\"6017\"\t\"admin\"\t\""))
        << bytes.toStdString();
    // Shows the order of the nine fields: name, address, port, user, scrambled password, MD5 flag,
    // save-password flag, connect stamp, start-up flag. Numbers and flags are quoted like text.
    EXPECT_TRUE(bytes.endsWith(
        "\"Lab\"\t\"10.0.0.2\"\t\"16017\"\t\"\"\t\"\"\t\"False\"\t\"True\"\t\"-3\"\t\"False\"\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), 2);

    Phonebook book;
    book.Load();
    ASSERT_EQ(book.Count(), 2);
    const auto office = book.NewEnum()[0];
    EXPECT_EQ(office->Profile(), QString::fromUtf8("Büro €"));
    EXPECT_EQ(office->HostAddress(), "mail.example.com");
    EXPECT_EQ(office->Port(), 6017);
    EXPECT_EQ(office->Username(), "admin");
    EXPECT_EQ(office->Password(), ansi);
    EXPECT_TRUE(office->UseMD5());
    EXPECT_TRUE(office->SavePassword());
    EXPECT_EQ(office->ConnectionId(), 7);
    EXPECT_TRUE(office->ConnectOnStartup());
    EXPECT_EQ(book.NewEnum()[1]->Profile(), "Lab");
    EXPECT_EQ(book.NewEnum()[1]->ConnectionId(), -3);
    // The counter is not a field of the file. Load takes it from the highest stamp it reads, here
    // 7 out of 7 and -3.
    EXPECT_EQ(book.CurrentConnectId(), 7);
    // The lookup ignores case for letters beyond ASCII too, and it returns the object the list
    // holds, not a copy.
    EXPECT_EQ(book.Item(QString::fromUtf8("BÜRO €")), office);
    EXPECT_EQ(book.Item(QStringLiteral("lab"))->Port(), 16017);
}

TEST_F(PhonebookTest, LoadReadsEachLineByTheFileRules) {
    // Computed with the class's own scrambling, so the password case below does not depend on the
    // key's value.
    const QString scrambled = Phonebook::ScramblePassword(QStringLiteral("pw"));
    const QByteArray pw = scrambled.toLatin1();
    struct Case {
        const char* what;
        QByteArray text;
        // Runs on the book after Load. An ASSERT that fails inside it leaves the lambda alone, and
        // the loop goes on to the next case.
        std::function<void(const Phonebook&)> check;
    };
    const Case cases[] = {
        {"seven fields: no stamp, no start-up flag",
         line({"\"A\"", "\"h\"", "\"6017\"", "\"u\"", "\"\"", "\"True\"", "\"False\""}),
         [](const Phonebook& b) {
             // Seven fields are the fewest that make a profile: a missing stamp counts as 0 and a
             // missing start-up flag as False. With six, as in the next case, the line is dropped
             // whole.
             ASSERT_EQ(b.Count(), 1);
             EXPECT_EQ(b.Item("a")->ConnectionId(), 0);
             EXPECT_FALSE(b.Item("a")->ConnectOnStartup());
             EXPECT_TRUE(b.Item("a")->UseMD5());
         }},
        {"six fields and empty lines are skipped",
         "\r\n" + line({"\"A\"", "\"h\"", "\"1\"", "\"u\"", "\"\"", "\"True\""}) + "\r\n",
         [](const Phonebook& b) { EXPECT_EQ(b.Count(), 0); }},
        {"only True is true",
         line({"A", "h", "1", "u", "", "\"true\"", "TRUE", "1", "\"True \""}) +
             line({"B", "h", "1", "u", "", "  \"True\" ", "True", "1", "True"}),
         [](const Phonebook& b) {
             EXPECT_FALSE(b.Item("A")->UseMD5());
             EXPECT_FALSE(b.Item("A")->SavePassword());
             EXPECT_FALSE(b.Item("A")->ConnectOnStartup()); // blanks inside the quotes count
             // Blanks outside the quotes do not count, and the quotes themselves are optional, so
             // both ways of writing True in this line are taken.
             EXPECT_TRUE(b.Item("B")->UseMD5());
             EXPECT_TRUE(b.Item("B")->SavePassword());
             EXPECT_TRUE(b.Item("B")->ConnectOnStartup());
         }},
        {"quotes and blanks", line({"  \" Lab \"  ", "\"\"", "\"", " 25 ", "\"\"\"", "False", "False"}),
         [](const Phonebook& b) {
             // Blanks around a field go first, then one pair of quotes. That is why " Lab " keeps
             // its inner blanks while the unquoted 25 loses its outer ones, and why a port field
             // of a single quote has no number and becomes 0.
             ASSERT_EQ(b.Count(), 1);
             const auto e = b.NewEnum()[0];
             EXPECT_EQ(e->Profile(), " Lab ");
             EXPECT_EQ(e->HostAddress(), "");
             EXPECT_EQ(e->Port(), 0);
             EXPECT_EQ(e->Username(), "25");
             EXPECT_EQ(e->Password(), ""); // a lone quote is empty
         }},
        {"password of odd length is empty, a whole one unscrambles",
         line({"A", "h", "1", "u", "\"abc\"", "False", "True"}) +
             line({"B", "h", "1", "u", pw.constData(), "F", "T"}),
         [](const Phonebook& b) {
             // Scrambled text is read in pairs of digits; abc has three, so the whole password is
             // given up instead of being read in part.
             EXPECT_EQ(b.Item("A")->Password(), "");
             // The flags F and T in this line are not the word True, so the save-password flag is
             // off, yet Load still unscrambles a password it finds in the file.
             EXPECT_EQ(b.Item("B")->Password(), "pw");
         }},
        {"the first of two names equal without regard to case stays",
         line({"Office", "first", "1", "u", "", "False", "False", "2"}) +
             line({"OFFICE", "second", "1", "u", "", "False", "False", "9"}),
         [](const Phonebook& b) {
             ASSERT_EQ(b.Count(), 1);
             EXPECT_EQ(b.Item("office")->HostAddress(), "first");
             // The dropped second line has stamp 9, but a line that is not taken does not raise
             // the counter: it stays at the 2 of the line that was kept.
             EXPECT_EQ(b.CurrentConnectId(), 2);
         }},
        {"a field of exactly the encoded form is its text; anything else is read as it stands",
         line({"\"=?UTF-8?B?xYHDs2TFug==?=\"", "=?UTF-8?B?wyg=?=", "1", " \"=?UTF-8?B?QQ=?=\" ", "", "False",
               "False"}) +
             line({"=?utf-8?b?YQ==?=", "=?UTF-8?B?QR==?=", "1", "=?UTF-8?B?\?=", "", "False", "False"}),
         [](const Phonebook& b) {
             ASSERT_EQ(b.Count(), 2);
             const auto lodz = b.NewEnum()[0];
             EXPECT_EQ(lodz->Profile(), QString::fromUtf8("Łódź"));
             // Text that resembles the encoded form but does not decode properly is kept letter
             // for letter, so a value that happens to look this way is not lost by loading it.
             EXPECT_EQ(lodz->HostAddress(), "=?UTF-8?B?wyg=?=") << "not UTF-8";
             EXPECT_EQ(lodz->Username(), "=?UTF-8?B?QQ=?=") << "not base64";
             const auto other = b.NewEnum()[1];
             // The opening mark is matched with its letter case, so utf-8 in small letters makes
             // this ordinary text.
             EXPECT_EQ(other->Profile(), "=?utf-8?b?YQ==?=");
             // The payload also has to be the very one the encoder would produce; otherwise the
             // field could not be written back as it was read.
             EXPECT_EQ(other->HostAddress(), "=?UTF-8?B?QR==?=") << "not as it is written";
             // An encoded field with nothing between its marks is the empty text. The source
             // writes \? there because two question marks followed by an equals sign form a
             // trigraph.
             EXPECT_EQ(other->Username(), "");
         }},
        {"names are compared as read: an encoded name repeats a plain one",
         line({"A", "first", "1", "u", "", "False", "False"}) +
             line({"=?UTF-8?B?YQ==?=", "second", "1", "u", "", "False", "False"}) +
             line({"=?UTF-8?B?xYHDs2TFug==?=", "first", "1", "u", "", "False", "False"}) +
             line({"=?UTF-8?B?xYHDk0TFuQ==?=", "second", "1", "u", "", "False", "False"}),
         [](const Phonebook& b) {
             // Two of the four lines go: the second repeats the first once it is decoded, and the
             // fourth repeats the third in capitals. Comparing the raw fields would have kept
             // them.
             ASSERT_EQ(b.Count(), 2);
             EXPECT_EQ(b.Item("a")->HostAddress(), "first");
             EXPECT_EQ(b.Item(QString::fromUtf8("ŁÓDŹ"))->HostAddress(), "first");
         }},
        {"numbers are rounded; none or out of range is 0",
         line({"A", "h", "6017.5", "u", "", "False", "False", "2.5"}) +
             line({"B", "h", "99999999999", "u", "", "False", "False", "x"}) +
             line({"C", "h", "-12abc", "u", "", "False", "False", "4.51", "True", "extra"}),
         [](const Phonebook& b) {
             // Halves go to the even neighbour: 6017.5 becomes 6018, but 2.5 becomes 2, while 4.51
             // is past the half and becomes 5.
             EXPECT_EQ(b.Item("A")->Port(), 6018);
             EXPECT_EQ(b.Item("A")->ConnectionId(), 2);
             EXPECT_EQ(b.Item("B")->Port(), 0);
             EXPECT_EQ(b.Item("B")->ConnectionId(), 0);
             // The number at the start of the field counts and the letters after it are ignored.
             // This line also has a tenth field, which does no harm.
             EXPECT_EQ(b.Item("C")->Port(), -12);
             EXPECT_EQ(b.Item("C")->ConnectionId(), 5);
             EXPECT_EQ(b.CurrentConnectId(), 5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Phonebook book;
        writeFile(c.text);
        book.Load();
        c.check(book);
    }
}

// An editor that saves a byte order mark first: the mark belongs to no profile, the names read as
// written, and the next save writes the file without it, every line it did not change as it was
// (with the file's CR LF line ends).
TEST_F(PhonebookTest, AByteOrderMarkBeforeTheFirstLineIsNoPartOfIt) {
    const QByteArray bom = "\xEF\xBB\xBF";
    // One line for each way a name can stand in the file: code page bytes here, the encoded form
    // and plain ASCII below. None ends in a line break, so the loop can join them with either
    // kind.
    const QByteArray ansi =
        "\"B\xfcro\"\t\"10.0.0.1\"\t\"6017\"\t\"admin\"\t\"\"\t\"True\"\t\"True\"\t\"3\"\t\"False\"";
    const QByteArray encoded = "\"=?UTF-8?B?xYHDs2TFug==?=\"\t\"10.0.0."
                               "3\"\t\"6017\"\t\"admin\"\t\"\"\t\"True\"\t\"True\"\t\"4\"\t\"False\"";
    const QByteArray plain =
        "\"Zweite\"\t\"10.0.0.2\"\t\"6017\"\t\"admin\"\t\"\"\t\"True\"\t\"True\"\t\"5\"\t\"False\"";
    const QString buero = QString::fromUtf8("Büro"), lodz = QString::fromUtf8("Łódź");
    struct Case {
        const char* what;
        QList<QByteArray> lines; // the first follows the mark
        QStringList names;
    };
    // Each kind of name stands first once, because the first field is the one a mark left in place
    // would spoil: an encoded name would no longer match its form, and a plain one would gain
    // characters.
    const Case cases[] = {
        {"a name of the code page first", {ansi, plain, encoded}, {buero, "Zweite", lodz}},
        {"an encoded name first", {encoded, ansi, plain}, {lodz, buero, "Zweite"}},
        {"a plain name first", {plain, encoded, ansi}, {"Zweite", lodz, buero}},
    };
    for (const Case& c : cases) {
        for (const QByteArray& end : {QByteArray("\r\n"), QByteArray("\n")}) {
            SCOPED_TRACE(std::string(c.what) + (end == "\n" ? ", LF" : ", CR LF"));
            Phonebook book;
            writeFile(bom + c.lines.join(end) + end);
            book.Load();
            QStringList names;
            for (const auto& e : book.NewEnum())
                names << e->Profile();
            EXPECT_EQ(names, c.names);
            QStringList imported; // the older list is read by the same rules
            // No line end follows the last line in this text, and its profile must be read all the
            // same.
            for (const auto& e : Phonebook::ReadEntries(bom + c.lines.join(end)))
                imported << e->Profile();
            EXPECT_EQ(imported, c.names);
            ASSERT_EQ(book.Count(), 3);

            // One profile changed: the other lines go back as they were, without the mark.
            book.Item(c.names[1])->Port(16017);
            // The changed profile is the second one, so an unchanged line stands on either side of
            // it in the saved file.
            book.Save();
            QByteArray changed = c.lines[1];
            // The quotes in the pattern confine the change to the port field, which gives the
            // bytes the save is expected to write for this line.
            changed.replace("\"6017\"", "\"16017\"");
            EXPECT_EQ(readFile(), c.lines[0] + "\r\n" + changed + "\r\n" + c.lines[2] + "\r\n");
            Phonebook again;
            again.Load();
            ASSERT_EQ(again.Count(), 3);
            EXPECT_EQ(again.NewEnum()[0]->Profile(), c.names[0]);
        }
    }
}

TEST_F(PhonebookTest, RecentPlacesFollowTheStampsAndKeepListOrderOnTies) {
    Phonebook book;
    EXPECT_EQ(book.GetRecentPlace(0), "");
    const std::pair<const char*, qint32> stamps[] = {{"Office", 3}, {"Home", 0}, {"Lab", 5}, {"Test", 0}};
    for (const auto& [name, stamp] : stamps)
        book.Add(name, "h", 1, false, false)->ConnectionId(stamp);
    // Place 0 is the most recent: Lab with 5, Office with 3, then Home and Test, both 0, in the
    // order they were added. Place 4 is past the end and gives an empty name, as place -1 does.
    const char* expected[] = {"Lab", "Office", "Home", "Test", ""};
    for (int place = 0; place < 5; ++place)
        EXPECT_EQ(book.GetRecentPlace(place), expected[place]) << place;
    EXPECT_EQ(book.GetRecentPlace(-1), "");
}

TEST_F(PhonebookTest, CollectionErrorsAndClear) {
    Phonebook book;
    book.Add("Office", "h", 1, false, false);
    // A name that differs only in case is already taken. Adding it raises an error instead of
    // replacing the entry, and asking for or removing an absent name raises one too.
    EXPECT_THROW(book.Add("OFFICE", "h", 1, false, false), platform::com::ComError);
    EXPECT_THROW(book.Item("Home"), platform::com::ComError);
    EXPECT_THROW(book.Remove("Home"), platform::com::ComError);
    EXPECT_TRUE(book.Exists("oFFice"));
    book.CurrentConnectId(4);
    book.Remove("office");
    EXPECT_FALSE(book.Exists("Office"));
    book.Add("A", "h", 1, false, false);
    book.Clear();
    EXPECT_EQ(book.Count(), 0);
    // Clearing the list leaves the counter alone, so a profile connected afterwards still gets a
    // stamp above those given before. The "A starts over" case further down relies on it: its new
    // profile gets stamp 4, not 1.
    EXPECT_EQ(book.CurrentConnectId(), 4);
}

TEST_F(PhonebookTest, ScramblingRoundTripsEveryAnsiCharacter) {
    QString all;
    // Starts at 1 because a text that begins with the zero character is stored in another form,
    // checked further down.
    for (int b = 1; b < 256; ++b)
        all += QChar(platform::codepage::charOf(quint8(b)));
    const QString scrambled = Phonebook::ScramblePassword(all);
    // Two hex digits stand for one code page byte, so 255 characters give 510 digits.
    EXPECT_EQ(scrambled.size(), 2 * all.size());
    EXPECT_EQ(scrambled, scrambled.toLower());
    EXPECT_NE(scrambled.left(2), QStringLiteral("01")); // the key changes the bytes
    EXPECT_EQ(Phonebook::UnscramblePassword(scrambled), all);
    EXPECT_EQ(Phonebook::ScramblePassword(QString()), "");
    // A broken pair repeats the character before it; at the start that is the zero character.
    const QString ab = Phonebook::ScramblePassword(QStringLiteral("ab"));
    // The pairs are a, a broken one and b; the broken one yields a once more, so the result keeps
    // one character for each pair.
    EXPECT_EQ(Phonebook::UnscramblePassword(ab.left(2) + "zz" + ab.right(2)), "aab");
    // The zero that stands in for a broken first pair is not taken as the mark of the UTF-8 form.
    // What follows it would be valid UTF-8, yet the zero stays in the text.
    EXPECT_EQ(Phonebook::UnscramblePassword("zz" + ab), QString(QChar(0)) + "ab");

    // Outside the code page, or from the zero character on: a zero byte, then the UTF-8 bytes.
    const QString zero(QChar(0));
    // A password starting with the zero character needs the marked form although the code page has
    // that character, since its own zero byte would otherwise be read as the mark. The one
    // starting with U+FEFF checks that decoding does not swallow it as a byte order mark.
    for (const QString& password : {QString::fromUtf8("hasło"), QString::fromUtf8("pw🔑"), zero + "pw", zero,
                                    QString(QChar(0xFEFF)) + QString::fromUtf8("ключ")}) {
        const QString scrambled = Phonebook::ScramblePassword(password);
        // For the zero character followed by pw this gives 00 00 70 77: the mark first, then the
        // password's own zero byte.
        const QByteArray plain = QByteArray(1, '\0') + password.toUtf8();
        QByteArray expected;
        for (const char c : plain)
            expected += char(quint8(c) ^ Phonebook::ScrambleKey);
        EXPECT_EQ(scrambled, QString::fromLatin1(expected.toHex())) << password.toStdString();
        EXPECT_EQ(Phonebook::UnscramblePassword(scrambled), password) << password.toStdString();
    }
    // A zero byte followed by what is not UTF-8 reads as code page bytes.
    EXPECT_EQ(Phonebook::UnscramblePassword(QStringLiteral("5aa5")), zero + QChar(0xFF));
}

TEST_F(PhonebookTest, SaveKeepsForgottenPasswordsAndLineBreaksOutOfTheFile) {
    const QString name = QStringLiteral("Home\tserver\r\nx");
    {
        Phonebook book;
        // The last argument turns remembering off, so the password set next lives in this object
        // but must not reach the file.
        auto e = book.Add(name, "host\n", 1, false, false);
        e->Password(QStringLiteral("secret"));
        book.Save();
    }
    const QByteArray bytes = readFile();
    // A raw tab would split the field and a raw line break would end the line, so both values go
    // out encoded and the profile still takes one line. The fifth field, the password, is empty.
    EXPECT_EQ(bytes, line({"\"=?UTF-8?B?SG9tZQlzZXJ2ZXINCng=?=\"", "\"=?UTF-8?B?aG9zdAo=?=\"", "\"1\"",
                           "\"\"", "\"\"", "\"False\"", "\"False\"", "\"0\"", "\"False\""}));
    EXPECT_FALSE(bytes.contains(Phonebook::ScramblePassword("secret").toLatin1()));
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(filePath()).constData(), &info), 0);
    // The mask leaves out the file type bits and keeps the permission bits: the owner may read and
    // write, nobody else may do either.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    Phonebook book;
    book.Load();
    ASSERT_EQ(book.Count(), 1);
    EXPECT_EQ(book.NewEnum()[0]->Profile(), name);
    EXPECT_EQ(book.NewEnum()[0]->HostAddress(), "host\n");
    EXPECT_EQ(book.NewEnum()[0]->Password(), "");
}

TEST_F(PhonebookTest, AFailedWriteKeepsTheOldFile) {
    const QByteArray old =
        line({"\"Old\"", "\"h\"", "\"1\"", "\"\"", "\"\"", "\"False\"", "\"False\"", "\"0\"", "\"False\""});
    Phonebook book;
    writeFile(old);
    // A line here takes at least 73 bytes, so 200 profiles come to 14,600 or more, far past the
    // limit of 1024 set below. The write therefore breaks off partway.
    for (int i = 0; i < 200; ++i)
        book.Add(QStringLiteral("Profile %1").arg(i), "host.example.com", 6017, false, false);
    // Writing past a small file size limit fails with EFBIG instead of ending the process.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Lowers the soft limit and keeps the hard one, so the process is allowed to raise it again
    // afterwards.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(book.Save(), platform::com::ComError);
    // EXPECT_THROW catches whatever Save throws, so these two calls are reached either way. The
    // limit and the signal setting apply to the whole process and would disturb later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(readFile(), old);
    // Neither a half-written file nor a lock file may stay behind beside the old one.
    EXPECT_EQ(QDir(dir.path() + kFolder).entryList(QDir::Files), QStringList{"phonebook.tab"});
}

TEST_F(PhonebookTest, ASaveWaitsForTheLockAndFailsWhenItStaysTaken) {
    Phonebook book;
    book.Add("Office", "h", 1, false, false);
    QLockFile held(filePath() + QStringLiteral(".lock")); // another console in the middle of its save
    // Takes the lock without waiting. Save uses a lock file of this same name and gives up with an
    // error when it stays taken.
    ASSERT_TRUE(held.tryLock(0));
    try {
        book.Save();
        ADD_FAILURE() << "the save went on under another console's lock";
    } catch (const platform::com::ComError& e) {
        // The user is told which file could not be saved.
        EXPECT_TRUE(e.description().contains(filePath())) << e.description().toStdString();
    }
    EXPECT_FALSE(QFile::exists(filePath()));
    held.unlock();
    // The failed save did not cost the book its change: the same object saves Office as soon as
    // the lock is free.
    book.Save();
    EXPECT_TRUE(readFile().startsWith("\"Office\""));
}

TEST_F(PhonebookTest, AnUnreadableFileIsSetAsideAndToldOrElseNeverWrittenOver) {
    const QString tail = kFolder + QStringLiteral("phonebook.tab");
    struct Case {
        const char* what;
        bool loadFirst;     // the file could be read at the start and only later not
        bool nearPathLimit; // no name beside the file can be taken
    };
    const Case cases[] = {
        {"at the start", false, false},
        {"at a save", true, false},
        {"at the start, where it cannot be set aside", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir place;
        // In the last case the path is so long that the file itself still fits, but a longer name
        // beside it does not, so the file cannot be renamed out of the way.
        const QString appData =
            c.nearPathLimit ? twtest::FolderNearThePathLimit(place.path(), tail) : place.path();
        ASSERT_FALSE(appData.isEmpty());
        platform::shell::setSpecialFolder(platform::shell::folder::AppData, appData);
        Phonebook book;
        const QString file = appData + tail;
        // Makes sure the constructor used the long path as it is, since the rest of the case
        // depends on it.
        ASSERT_EQ(book.FileName(), file);
        book.Add("Kept", "h", 1, false, false);
        if (c.loadFirst) {
            book.Save();
            book.Load();
            // This book has read the file once and now holds a change of its own, so the save
            // below has to read a file that went bad in between. Port 2 shows later that the
            // change was kept.
            book.Item("Kept")->Port(2);
        }
        // Puts a link to /proc/self/mem in the file's place. It opens, but reading from its start
        // gives an error, also for an administrator's account.
        ASSERT_TRUE(twtest::MakeUnreadable(file));

        if (c.nearPathLimit) {
            // The old behaviour: the file stays as it is, and this object never writes over it.
            EXPECT_THROW(book.Load(), platform::com::ComError);
            ASSERT_EQ(book.Count(), 1);
            EXPECT_EQ(book.NewEnum()[0]->Profile(), "Kept");
            EXPECT_EQ(book.SetAsideFile(), "");
            // Load failed and nothing was set aside, so the content on disk is unknown to this
            // object; a save would replace it, and is refused.
            EXPECT_THROW(book.Save(), platform::com::ComError);
            EXPECT_TRUE(QFileInfo(file).isSymLink());
            // The link is still the only entry, so the refused save left no temporary or lock file
            // either.
            EXPECT_EQ(QDir(QFileInfo(file).path()).entryList(QDir::System | QDir::Files).size(), 1);
            continue;
        }

        QString told;
        try {
            if (c.loadFirst)
                book.Save();
            else
                book.Load();
            // The error is expected even where the save itself succeeds with a new file: it is how
            // the user learns that the old one was moved.
            ADD_FAILURE() << "nothing was told";
        } catch (const platform::com::ComError& e) {
            told = e.description();
        }
        const QString aside = book.SetAsideFile();
        EXPECT_TRUE(aside.startsWith(file + QStringLiteral(".unreadable-"))) << aside.toStdString();
        EXPECT_TRUE(told.contains(file) && told.contains(aside)) << told.toStdString();
        // Set aside untouched, under a name that says why.
        EXPECT_EQ(QFileInfo(aside).symLinkTarget(), QStringLiteral("/proc/self/mem"));
        ASSERT_EQ(book.Count(), 1);
        // The failed read does not empty the list, so the profile added before it is still there
        // to be saved.
        EXPECT_EQ(book.NewEnum()[0]->Profile(), "Kept");

        // The console's own list goes to a new file: at once by the save, at the next save when
        // the start could not read the file.
        if (!c.loadFirst) {
            // Both checks are needed: exists() follows a link to its target, while isSymLink()
            // looks at the entry itself.
            EXPECT_FALSE(QFileInfo(file).exists() || QFileInfo(file).isSymLink());
            book.Save();
        }
        EXPECT_FALSE(QFileInfo(file).isSymLink());
        Phonebook reread;
        reread.Load();
        ASSERT_EQ(reread.Count(), 1);
        // Port 2 is the change made before the failing save; without that change the profile still
        // has the port 1 it was added with.
        EXPECT_EQ(reread.Item("Kept")->Port(), c.loadFirst ? 2 : 1);
        EXPECT_TRUE(QFileInfo(aside).isSymLink());
    }
}

namespace {

// Each profile in one line: name, address, user and remembered password, stamp, start-up mark.
std::string Described(const Phonebook& book) {
    // Gives lines such as "Office o:1 u/pw #1", with " start" added for a marked profile. The
    // password is left out when the profile does not keep it, because the file does not hold it
    // either and the two lists would otherwise differ.
    QStringList lines;
    for (const auto& e : book.NewEnum())
        lines << QStringLiteral("%1 %2:%3 %4/%5 #%6%7")
                     .arg(e->Profile(), e->HostAddress())
                     .arg(e->Port())
                     .arg(e->Username(), e->SavePassword() ? e->Password() : QString())
                     .arg(e->ConnectionId())
                     .arg(e->ConnectOnStartup() ? QStringLiteral(" start") : QString());
    return lines.join(u'\n').toStdString();
}

// What the connect sequence does to a profile it has connected.
void Connected(Phonebook& book, const QString& name) {
    // The counter moves first and the profile then takes its value: a console that loaded stamps 1
    // to 3 gives the next connected profile 4.
    book.CurrentConnectId(book.CurrentConnectId() + 1);
    book.Item(name)->ConnectionId(book.CurrentConnectId());
}

// What the connect dialog's "Connect on Startup" box does.
void MarkForStart(Phonebook& book, const QString& name) {
    // The mark is taken from every profile first, so exactly one has it afterwards.
    for (const auto& e : book.NewEnum())
        e->ConnectOnStartup(false);
    book.Item(name)->ConnectOnStartup(true);
}

} // namespace

TEST_F(PhonebookTest, TwoConsolesSavingKeepEachOthersChanges) {
    // Console B saves its changes first, then console A saves its own; both read the file at
    // the start. The file ends with both consoles' changes, and A's list shows it.
    using Act = std::function<void(Phonebook&)>;
    struct Case {
        const char* what;
        Act byB;
        Act byA;
        QStringList expected;
    };
    // Both consoles start from Office, Home and Lab with stamps 1 to 3. In the connect case each
    // counts from 3 and stamps 4; B saved first and keeps it, so A's stamp moves on to 5. In the
    // start-up case Home loses the mark B gave it, though A never saw that mark: at most one
    // profile may have it.
    const Case cases[] = {
        {"each adds a profile",
         [](Phonebook& b) { b.Add("Test", "t", 4, true, true); },
         [](Phonebook& a) { a.Add("Spare", "s", 5, true, true); },
         {"Office o:1 u/pw #1", "Home h:2 u/pw #2", "Lab l:3 u/pw #3", "Test t:4 / #0", "Spare s:5 / #0"}},
        {"a profile B removed is not brought back by A, which left it alone",
         [](Phonebook& b) { b.Remove("home"); },
         [](Phonebook& a) { a.Add("Spare", "s", 5, true, true); },
         {"Office o:1 u/pw #1", "Lab l:3 u/pw #3", "Spare s:5 / #0"}},
        {"both edit one profile, in different fields",
         [](Phonebook& b) {
             // B changes address and password, A the user name. The merged line carries all three,
             // so a save works field by field and does not put A's older address back.
             b.Item("Office")->HostAddress("o2");
             b.Item("Office")->Password("new");
         },
         [](Phonebook& a) { a.Item("Office")->Username("admin"); },
         {"Office o2:1 admin/new #1", "Home h:2 u/pw #2", "Lab l:3 u/pw #3"}},
        {"both edit one field: A saves last",
         [](Phonebook& b) { b.Item("Lab")->Port(30); },
         [](Phonebook& a) { a.Item("Lab")->Port(31); },
         {"Office o:1 u/pw #1", "Home h:2 u/pw #2", "Lab l:31 u/pw #3"}},
        {"A removes a profile B edited",
         [](Phonebook& b) { b.Item("Lab")->HostAddress("l2"); },
         [](Phonebook& a) { a.Remove("Lab"); },
         {"Office o:1 u/pw #1", "Home h:2 u/pw #2"}},
        {"A edits a profile B removed: it comes back with A's values",
         [](Phonebook& b) { b.Remove("Lab"); },
         [](Phonebook& a) { a.Item("Lab")->Port(30); },
         {"Office o:1 u/pw #1", "Home h:2 u/pw #2", "Lab l:30 u/pw #3"}},
        {"both connect: A's connect, the later one, is the most recent",
         [](Phonebook& b) { Connected(b, "Home"); },
         [](Phonebook& a) { Connected(a, "Lab"); },
         {"Office o:1 u/pw #1", "Home h:2 u/pw #4", "Lab l:3 u/pw #5"}},
        {"both add one name in another letter case: A's stays",
         [](Phonebook& b) { b.Add("Spare", "b", 4, true, true); },
         [](Phonebook& a) { a.Add("SPARE", "a", 5, true, true); },
         {"Office o:1 u/pw #1", "Home h:2 u/pw #2", "Lab l:3 u/pw #3", "SPARE a:5 / #0"}},
        {"A renames a profile B edited",
         [](Phonebook& b) { b.Item("Office")->HostAddress("o2"); },
         [](Phonebook& a) { a.Item("Office")->Profile("Head office"); },
         {"Head office o2:1 u/pw #1", "Home h:2 u/pw #2", "Lab l:3 u/pw #3"}},
        {"both mark a profile for the start: A's mark stays alone",
         [](Phonebook& b) { MarkForStart(b, "Home"); },
         [](Phonebook& a) { MarkForStart(a, "Lab"); },
         {"Office o:1 u/pw #1", "Home h:2 u/pw #2", "Lab l:3 u/pw #3 start"}},
        {"A starts over: B's new profile stays",
         [](Phonebook& b) { b.Add("Test", "t", 4, true, true); },
         [](Phonebook& a) {
             // Clearing removes the three profiles A had read. Test is unknown to A, so the save
             // takes its absence from A's list as news from B and not as a removal.
             a.Clear();
             a.Add("Main", "m", 6, true, true);
             Connected(a, "Main");
         },
         {"Test t:4 / #0", "Main m:6 / #4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(filePath());
        {
            Phonebook seed;
            const char* names[] = {"Office", "Home", "Lab"};
            for (int i = 0; i < 3; ++i) {
                // Profile number i gets port and stamp i + 1 and its first letter in lower case as
                // address, which is what the expected lines spell out. Passwords are remembered
                // here, so they show up in those lines.
                auto e = seed.Add(names[i], QString(QChar(names[i][0])).toLower(), i + 1, true, true);
                e->Username("u");
                e->Password("pw");
                e->ConnectionId(i + 1);
            }
            seed.Save();
        }
        Phonebook a;
        Phonebook b;
        // Both load before either one saves. Each console's later changes are measured against
        // this common state, so moving a Load below a Save would leave nothing to merge.
        a.Load();
        b.Load();

        c.byB(b);
        b.Save();
        c.byA(a);
        // Taken after A's own changes and just before its save. The merge may alter these entries,
        // but it must not replace them, because callers go on holding the pointers.
        QMap<QString, std::shared_ptr<PhonebookEntry>> held;
        for (const auto& e : a.NewEnum())
            held.insert(e->Profile(), e);
        a.Save();

        const std::string expected = c.expected.join(u'\n').toStdString();
        Phonebook file;
        file.Load();
        EXPECT_EQ(Described(file), expected);
        EXPECT_EQ(Described(a), expected) << "A shows what it wrote";
        // A's counter has to follow the merged stamps as well, or its next connect could repeat a
        // stamp the file already has.
        EXPECT_EQ(a.CurrentConnectId(), file.CurrentConnectId());
        for (const auto& e : a.NewEnum()) {
            // Profiles that came in from B with this save were not in A's list before, so there is
            // no earlier object to compare them with.
            if (held.contains(e->Profile())) {
                EXPECT_EQ(e, held[e->Profile()]) << "A's callers keep their objects";
            }
        }
        EXPECT_EQ(a.GetRecentPlace(0), file.GetRecentPlace(0));

        // B, which has not read A's changes, saves again: it changed nothing, so nothing changes.
        const QByteArray written = readFile();
        b.Save();
        EXPECT_EQ(readFile(), written);
        // Saving without a change of its own still brings B's list up to date with what A wrote.
        EXPECT_EQ(Described(b), expected);
    }
}

TEST_F(PhonebookTest, ConsolesSavingAtOnceLoseNothing) {
    // Two consoles add and connect a profile and save, again and again, at the same time.
    constexpr int kSaves = 15;
    // The threads share the file and its lock and no Phonebook, as separate consoles would.
    Phonebook first;
    Phonebook second;
    first.Load();
    second.Load();
    // An exception that leaves a thread's function ends the process, so an error is kept as text
    // in a string of the thread's own and checked after the joins.
    const auto run = [](Phonebook* book, QString prefix, QString* failure) {
        try {
            for (int i = 0; i < kSaves; ++i) {
                const QString name = prefix + QString::number(i);
                book->Add(name, "h", 1, false, false);
                // Both consoles count on from what they last saw, so they may pick the same stamp
                // here; the save has to settle that.
                Connected(*book, name);
                book->Save();
            }
        } catch (const platform::com::ComError& e) {
            *failure = e.description();
        }
    };
    QString failedA;
    QString failedB;
    std::thread a(run, &first, QStringLiteral("A"), &failedA);
    std::thread b(run, &second, QStringLiteral("B"), &failedB);
    // The failure strings and the file are looked at only after both threads have ended.
    a.join();
    b.join();
    EXPECT_EQ(failedA, "");
    EXPECT_EQ(failedB, "");

    Phonebook file;
    file.Load();
    EXPECT_EQ(file.Count(), 2 * kSaves);
    QList<qint32> stamps;
    for (int i = 0; i < kSaves; ++i) {
        for (const char* prefix : {"A", "B"}) {
            const QString name = QLatin1String(prefix) + QString::number(i);
            ASSERT_TRUE(file.Exists(name)) << name.toStdString();
            stamps << file.Item(name)->ConnectionId();
        }
    }
    // Every connect has a stamp of its own, and each console's come in the order it connected.
    std::sort(stamps.begin(), stamps.end());
    // Sorted, the 30 stamps must read 1, 2, 3 and so on up to 30: a repeated stamp or a gap would
    // break the row.
    for (int i = 0; i < stamps.size(); ++i)
        EXPECT_EQ(stamps[i], i + 1);
    // Compares each profile with the one the same console connected just before it. The order
    // between the two consoles depends on timing and is not checked.
    for (int i = 1; i < kSaves; ++i)
        for (const char* prefix : {"A", "B"})
            EXPECT_GT(file.Item(QLatin1String(prefix) + QString::number(i))->ConnectionId(),
                      file.Item(QLatin1String(prefix) + QString::number(i - 1))->ConnectionId());
}

TEST_F(PhonebookTest, WhatWasTypedComesBackThroughEverySaveOfTwoConsoles) {
    // Console A makes a profile and saves; console B starts. A changes the server and connects,
    // B changes the user name, A renames the profile, each saving in turn. A console started
    // afterwards finds the profile once, with every change and every field as typed.
    using namespace Qt::Literals::StringLiterals;
    const QString encoded = u"=?UTF-8?B?QQ==?="_s; // typed so; it would read as "A"
    struct Case {
        const char* what;
        QString name, renamed, host, user, password;
        // Given for the one case the code page can hold, where the exact bytes matter; the others
        // are checked by reading the file back.
        QByteArray file; // when given: the file's bytes at the end
    };
    // The _s literals carry their length, so a text starting with \0 keeps that character and what
    // follows it; a conversion from a plain C string would stop there.
    const Case cases[] = {
        {"the code page holds it: written as ever", u"Büro €"_s, u"Büro € 2"_s, u"mail.example.com"_s,
         u"admin ä"_s, u"pä§€"_s,
         line({"\"B\xfcro \x80 2\"", "\"mail.example.com\"", "\"6017\"", "\"admin \xe4\"", "\"2abefdda\"",
               "\"True\"", "\"True\"", "\"1\"", "\"False\""})},
        {"Polish", u"Łódź"_s, u"Łódź – nowy"_s, u"poczta.łódź.pl"_s, u"żaneta"_s, u"hasło"_s, {}},
        {"Greek", u"Ελλάδα"_s, u"Αθήνα"_s, u"mail.ελ"_s, u"διαχειριστής"_s, u"κωδικός"_s, {}},
        {"Japanese", u"東京"_s, u"大阪"_s, u"メール.例え.jp"_s, u"管理者"_s, u"パスワード"_s, {}},
        {"beyond the first plane", u"Server 🚀"_s, u"🚀"_s, u"сервер.рф"_s, u"👤"_s, u"pw🔑"_s, {}},
        {"TAB, CR and LF", u"a\tb"_s, u"a\r\nb"_s, u"host\n"_s, u"ad\tmin"_s, u"tab\tpw"_s, {}},
        {"typed in the encoded form", encoded, u"=?UTF-8?B?Qg==?="_s, encoded, encoded, encoded, {}},
        {"a byte order mark and U+0000", u"\uFEFFMark"_s, u"Mark"_s, u"\uFEFF"_s, u"\0u"_s, u"\0pw"_s, {}},
        {"lone double quotes", u"\""_s, u"\"\""_s, u"\""_s, u"\""_s, u"\""_s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(filePath());
        Phonebook a;
        a.Load();
        // The address is a placeholder that A replaces after B has loaded, so B still holds this
        // one when it saves.
        auto entry = a.Add(c.name, "127.0.0.1", 6017, true, true);
        entry->Username("admin");
        entry->Password(c.password);
        a.Save();
        Phonebook b;
        b.Load();
        ASSERT_EQ(b.Count(), 1);
        EXPECT_EQ(b.NewEnum()[0]->Profile(), c.name);

        entry->HostAddress(c.host);
        Connected(a, c.name);
        a.Save();
        // B saves its user name while holding the old address and no stamp. Neither may undo what
        // A has just written.
        b.Item(c.name)->Username(c.user);
        b.Save();
        // A has not yet seen B's user name. The save must find the renamed profile in the file
        // under its earlier name, or it would end up there twice or lose that change.
        entry->Profile(c.renamed);
        a.Save();
        const QByteArray written = readFile();
        // One line end for one profile, even where the name itself contains a CR and LF.
        EXPECT_EQ(written.count("\r\n"), 1) << written.toStdString();
        if (!c.file.isEmpty()) {
            EXPECT_EQ(written, c.file);
        }
        b.Save(); // B changed nothing since: nothing changes
        EXPECT_EQ(readFile(), written);

        // The stamp is 1: an empty phonebook counts from 0, and the profile was connected once.
        const std::string expected =
            QStringList{c.renamed, c.host, "6017", c.user, c.password, "1"}.join(u'|').toStdString();
        const auto fields = [](const PhonebookEntry& e) {
            return QStringList{e.Profile(),  e.HostAddress(), QString::number(e.Port()),
                               e.Username(), e.Password(),    QString::number(e.ConnectionId())}
                .join(u'|')
                .toStdString();
        };
        ASSERT_EQ(a.Count(), 1);
        // The entry A got from Add is still the one in its list after three saves and a rename.
        EXPECT_EQ(a.NewEnum()[0], entry);
        EXPECT_EQ(fields(*entry), expected);
        Phonebook restarted;
        restarted.Load();
        ASSERT_EQ(restarted.Count(), 1);
        EXPECT_EQ(fields(*restarted.NewEnum()[0]), expected);
        EXPECT_EQ(restarted.GetRecentPlace(0), c.renamed);
    }
}

TEST_F(PhonebookTest, AnOlderConsoleWritesTheEncodedFieldsBackAsTheyAre) {
    {
        Phonebook book;
        auto e = book.Add(QString::fromUtf8("Łódź"), QString::fromUtf8("poczta.łódź.pl"), 6017, true, true);
        e->Username(QString::fromUtf8("żaneta"));
        e->Password(QString::fromUtf8("hasło"));
        book.Save();
    }
    // The older console reads every field as code page text and writes the texts back, its own
    // change (the port) made; its password scrambling keeps the bytes.
    const QByteArray before = readFile();
    ASSERT_TRUE(before.endsWith("\r\n"));
    // Splitting at tabs is enough, because a tab inside a value is never written raw. The two
    // characters cut off are the CR and LF.
    QStringList fields = platform::codepage::fromAnsi(before.chopped(2)).split(u'\t');
    ASSERT_EQ(fields.size(), 9);
    for (QString& f : fields)
        f = modGeneral::Unquote(f);
    fields[2] = QStringLiteral("6018");
    QString password;
    // Turns each byte into a character and back, as a console does that reads the password as code
    // page text. The bytes of the UTF-8 form, its leading zero included, have to come through
    // unchanged.
    for (const char scrambled : QByteArray::fromHex(fields[4].toLatin1())) {
        const QChar c = platform::codepage::charOf(quint8(scrambled) ^ Phonebook::ScrambleKey);
        // Padded to two digits, since a byte below 10 hex would otherwise give one digit and shift
        // the pairs after it.
        password += QStringLiteral("%1").arg(
            quint8(platform::codepage::byteOf(c.unicode())) ^ Phonebook::ScrambleKey, 2, 16, QChar(u'0'));
    }
    fields[4] = password;
    for (QString& f : fields)
        f = QLatin1Char('"') + f + QLatin1Char('"');
    const QByteArray after = platform::codepage::toAnsi(fields.join(u'\t') + QStringLiteral("\r\n"));
    // With the port put back, the line must equal the first one byte for byte. Latin-1 makes one
    // character of each byte, so comparing the texts compares the bytes.
    EXPECT_EQ(QString::fromLatin1(after).replace("\"6018\"", "\"6017\""), QString::fromLatin1(before));
    writeFile(after);

    Phonebook book;
    book.Load();
    ASSERT_EQ(book.Count(), 1);
    const auto e = book.NewEnum()[0];
    // Fields that were mere code page text to the older console decode here to the names first
    // typed, with its port change beside them.
    EXPECT_EQ(e->Profile(), QString::fromUtf8("Łódź"));
    EXPECT_EQ(e->HostAddress(), QString::fromUtf8("poczta.łódź.pl"));
    EXPECT_EQ(e->Port(), 6018);
    EXPECT_EQ(e->Username(), QString::fromUtf8("żaneta"));
    EXPECT_EQ(e->Password(), QString::fromUtf8("hasło"));
}
