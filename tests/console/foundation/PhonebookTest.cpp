#include "console/foundation/Phonebook.h"
#include "platform/codepage/CodePage.h"
#include "platform/com/ComError.h"
#include "platform/shell/Shell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

const QString kFolder = QStringLiteral("/Varnholt/Tarnwick/");

class PhonebookTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        platform::shell::setSpecialFolder(platform::shell::folder::AppData, dir.path());
    }
    void TearDown() override {
        platform::shell::setSpecialFolder(platform::shell::folder::AppData, QString());
    }

    QString filePath() const { return dir.path() + kFolder + QStringLiteral("phonebook.tab"); }
    void writeFile(const QByteArray& bytes) const {
        QFile f(filePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readFile() const {
        QFile f(filePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }

    QTemporaryDir dir;
};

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
    EXPECT_FALSE(QFile::exists(filePath()));
    book.Load(); // no file: an empty list, not an error
    EXPECT_EQ(book.Count(), 0);
    EXPECT_EQ(book.CurrentConnectId(), 0);
}

TEST_F(PhonebookTest, SaveThenLoadKeepsEveryValueAndTheOrder) {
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
    EXPECT_TRUE(bytes.startsWith("\"B\xfcro \x80\"\t\"mail.example.com\"\t\"6017\"\t\"admin\"\t\""))
        << bytes.toStdString();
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
    EXPECT_EQ(book.CurrentConnectId(), 7);
    EXPECT_EQ(book.Item(QString::fromUtf8("BÜRO €")), office);
    EXPECT_EQ(book.Item(QStringLiteral("lab"))->Port(), 16017);
}

TEST_F(PhonebookTest, LoadReadsEachLineByTheFileRules) {
    const QString scrambled = Phonebook::ScramblePassword(QStringLiteral("pw"));
    const QByteArray pw = scrambled.toLatin1();
    struct Case {
        const char* what;
        QByteArray text;
        std::function<void(const Phonebook&)> check;
    };
    const Case cases[] = {
        {"seven fields: no stamp, no start-up flag",
         line({"\"A\"", "\"h\"", "\"6017\"", "\"u\"", "\"\"", "\"True\"", "\"False\""}),
         [](const Phonebook& b) {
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
             EXPECT_TRUE(b.Item("B")->UseMD5());
             EXPECT_TRUE(b.Item("B")->SavePassword());
             EXPECT_TRUE(b.Item("B")->ConnectOnStartup());
         }},
        {"quotes and blanks", line({"  \" Lab \"  ", "\"\"", "\"", " 25 ", "\"\"\"", "False", "False"}),
         [](const Phonebook& b) {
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
             EXPECT_EQ(b.Item("A")->Password(), "");
             EXPECT_EQ(b.Item("B")->Password(), "pw");
         }},
        {"the first of two names equal without regard to case stays",
         line({"Office", "first", "1", "u", "", "False", "False", "2"}) +
             line({"OFFICE", "second", "1", "u", "", "False", "False", "9"}),
         [](const Phonebook& b) {
             ASSERT_EQ(b.Count(), 1);
             EXPECT_EQ(b.Item("office")->HostAddress(), "first");
             EXPECT_EQ(b.CurrentConnectId(), 2);
         }},
        {"numbers are rounded; none or out of range is 0",
         line({"A", "h", "6017.5", "u", "", "False", "False", "2.5"}) +
             line({"B", "h", "99999999999", "u", "", "False", "False", "x"}) +
             line({"C", "h", "-12abc", "u", "", "False", "False", "4.51", "True", "extra"}),
         [](const Phonebook& b) {
             EXPECT_EQ(b.Item("A")->Port(), 6018);
             EXPECT_EQ(b.Item("A")->ConnectionId(), 2);
             EXPECT_EQ(b.Item("B")->Port(), 0);
             EXPECT_EQ(b.Item("B")->ConnectionId(), 0);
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

TEST_F(PhonebookTest, RecentPlacesFollowTheStampsAndKeepListOrderOnTies) {
    Phonebook book;
    EXPECT_EQ(book.GetRecentPlace(0), "");
    const std::pair<const char*, qint32> stamps[] = {{"Office", 3}, {"Home", 0}, {"Lab", 5}, {"Test", 0}};
    for (const auto& [name, stamp] : stamps)
        book.Add(name, "h", 1, false, false)->ConnectionId(stamp);
    const char* expected[] = {"Lab", "Office", "Home", "Test", ""};
    for (int place = 0; place < 5; ++place)
        EXPECT_EQ(book.GetRecentPlace(place), expected[place]) << place;
    EXPECT_EQ(book.GetRecentPlace(-1), "");
}

TEST_F(PhonebookTest, CollectionErrorsAndClear) {
    Phonebook book;
    book.Add("Office", "h", 1, false, false);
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
    EXPECT_EQ(book.CurrentConnectId(), 4);
}

TEST_F(PhonebookTest, ScramblingRoundTripsEveryAnsiCharacter) {
    QString all;
    for (int b = 1; b < 256; ++b)
        all += QChar(platform::codepage::charOf(quint8(b)));
    const QString scrambled = Phonebook::ScramblePassword(all);
    EXPECT_EQ(scrambled.size(), 2 * all.size());
    EXPECT_EQ(scrambled, scrambled.toLower());
    EXPECT_NE(scrambled.left(2), QStringLiteral("01")); // the key changes the bytes
    EXPECT_EQ(Phonebook::UnscramblePassword(scrambled), all);
    EXPECT_EQ(Phonebook::ScramblePassword(QString()), "");
    // A broken pair repeats the character before it; at the start that is the zero character.
    const QString ab = Phonebook::ScramblePassword(QStringLiteral("ab"));
    EXPECT_EQ(Phonebook::UnscramblePassword(ab.left(2) + "zz" + ab.right(2)), "aab");
    EXPECT_EQ(Phonebook::UnscramblePassword("zz" + ab), QString(QChar(0)) + "ab");
}

TEST_F(PhonebookTest, SaveKeepsForgottenPasswordsAndLineBreaksOutOfTheFile) {
    {
        Phonebook book;
        auto e = book.Add("Home\tserver\r\nx", "host\n", 1, false, false);
        e->Password(QStringLiteral("secret"));
        book.Save();
    }
    const QByteArray bytes = readFile();
    EXPECT_EQ(bytes, line({"\"Home server  x\"", "\"host \"", "\"1\"", "\"\"", "\"\"", "\"False\"",
                           "\"False\"", "\"0\"", "\"False\""}));
    EXPECT_FALSE(bytes.contains(Phonebook::ScramblePassword("secret").toLatin1()));
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(filePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    Phonebook book;
    book.Load();
    EXPECT_EQ(book.Item("Home server  x")->Password(), "");
}

TEST_F(PhonebookTest, AFailedWriteKeepsTheOldFile) {
    const QByteArray old =
        line({"\"Old\"", "\"h\"", "\"1\"", "\"\"", "\"\"", "\"False\"", "\"False\"", "\"0\"", "\"False\""});
    Phonebook book;
    writeFile(old);
    for (int i = 0; i < 200; ++i)
        book.Add(QStringLiteral("Profile %1").arg(i), "host.example.com", 6017, false, false);
    // Writing past a small file size limit fails with EFBIG instead of ending the process.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(book.Save(), platform::com::ComError);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(readFile(), old);
    EXPECT_EQ(QDir(dir.path() + kFolder).entryList(QDir::Files), QStringList{"phonebook.tab"});
}

TEST_F(PhonebookTest, AnUnreadableFileRaisesAndIsNeverWrittenOver) {
    Phonebook book;
    book.Add("Kept", "h", 1, false, false);
    // A plain file whose every read fails.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), filePath()));
    EXPECT_THROW(book.Load(), platform::com::ComError);
    ASSERT_EQ(book.Count(), 1);
    EXPECT_EQ(book.NewEnum()[0]->Profile(), "Kept");
    EXPECT_THROW(book.Save(), platform::com::ComError);
    EXPECT_TRUE(QFileInfo(filePath()).isSymLink());
}
