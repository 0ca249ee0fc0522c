/*
 * Runs the registry store against real files in a temporary folder, one for the user root and one
 * for the machine root. The fixture points both roots at files that do not exist yet, so the first
 * change in a test has to create them. Tests then make changes through the store's functions and
 * read them back through the same functions. Some also read or replace the raw bytes, to play
 * another program or a hand editor, and so depend on the file's form: a header line, a bracketed
 * line per key, then name=type:data lines.
 */
#include "platform/registry/RegistryStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::registry;

namespace {

// GoogleTest builds a new fixture for each test, so no test sees keys left by another, and the
// temporary folder goes with the fixture.
class RegistryStoreTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body but still run TearDown. The folders
    // home and install are deliberately not created: the last test checks that home is missing
    // until a key is created.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        userFile_ = dir_.filePath(QStringLiteral("home/config/user.registry"));
        machineFile_ = dir_.filePath(QStringLiteral("install/etc/machine.registry"));
        setStoreFile(Root::CurrentUser, userFile_);
        setStoreFile(Root::LocalMachine, machineFile_);
    }
    // The store paths are held outside the fixture and would outlive it, still naming files in a
    // folder that is about to be deleted, so both are replaced here.
    void TearDown() override {
        setStoreFile(Root::CurrentUser, QString());
        setStoreFile(Root::LocalMachine, QString());
    }

    // A file that cannot be opened gives the same empty result as an empty one, so comparing with
    // bytes that are not empty also proves that the file is there.
    static QByteArray contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Replaces the whole file, since WriteOnly alone truncates. It does not create folders, so the
    // parent must exist already. A failed ASSERT leaves this helper only, and the calling test
    // runs on.
    static void put(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir dir_;
    QString userFile_, machineFile_;
};

// Three levels deep, so creating it has to create two parents as well.
const QString kKey = QStringLiteral("SOFTWARE\\Varnholt\\Tarnwick");

} // namespace

TEST_F(RegistryStoreTest, MissingKeyAndMissingValueAreDifferentAnswers) {
    Value v;
    EXPECT_FALSE(keyExists(Root::CurrentUser, kKey));
    EXPECT_EQ(readValue(Root::CurrentUser, kKey, QStringLiteral("A"), &v).status, Status::KeyNotFound);
    EXPECT_FALSE(QFile::exists(userFile_)) << "reading creates nothing";

    // With the key in place, the same read must change its answer from KeyNotFound to
    // ValueNotFound.
    ASSERT_TRUE(createKey(Root::CurrentUser, kKey).ok());
    EXPECT_TRUE(keyExists(Root::CurrentUser, kKey));
    EXPECT_TRUE(keyExists(Root::CurrentUser, QStringLiteral("SOFTWARE\\Varnholt")))
        << "keys above are created";
    EXPECT_TRUE(keyExists(Root::CurrentUser, QString())) << "the root always exists";
    EXPECT_EQ(readValue(Root::CurrentUser, kKey, QStringLiteral("A"), &v).status, Status::ValueNotFound);
    EXPECT_FALSE(keyExists(Root::LocalMachine, kKey)) << "the roots are separate stores";
}

TEST_F(RegistryStoreTest, ValuesOfEveryTypeComeBackByteForByte) {
    QByteArray everyByte;
    // The counter is an int because an eight-bit one could not reach 256 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b)
        everyByte += char(b);
    // Lengths are given because a QByteArray made from a literal alone stops at the first zero
    // byte: "hello world" is 11 characters, and 12 keeps its closing zero. The awkward names hold
    // characters the file uses itself, such as = and [, type 99 is a bare number without a named
    // constant, and the last value has an empty name.
    const std::pair<QString, Value> values[] = {
        {QStringLiteral("Text"), {type::Text, QByteArray("hello world\0", 12)}},
        {QStringLiteral("Expand"), {type::ExpandText, QByteArray("%PATH%\\bin\0", 11)}},
        {QStringLiteral("Bytes"), {type::Binary, everyByte}},
        {QStringLiteral("Empty"), {type::Binary, QByteArray()}},
        {QStringLiteral("Number"), {type::Dword, QByteArray("\x01\x00\x00\x00", 4)}},
        {QStringLiteral("Big"), {type::DwordBigEndian, QByteArray("\x00\x00\x01\x00", 4)}},
        {QStringLiteral("Multi"), {type::MultiText, QByteArray("a\0b\0\0", 5)}},
        {QStringLiteral("odd = [name] 100% \u00e9"), {99, QByteArray("=%[]\n\r ", 7)}},
        {QStringLiteral(";not a comment"), {type::Text, QByteArray("x\0", 2)}},
        {QString(), {type::Text, QByteArray("default\0", 8)}},
    };
    // All values are written before the first is read, so one that spoiled its neighbours' lines
    // would show up below.
    for (const auto& [name, value] : values)
        ASSERT_TRUE(writeValue(Root::CurrentUser, kKey, name, value).ok()) << name.toStdString();
    // Every line of the store stands on its own: nothing a value holds breaks the file apart.
    for (const auto& [name, value] : values) {
        Value back;
        ASSERT_TRUE(readValue(Root::CurrentUser, kKey, name, &back).ok()) << name.toStdString();
        EXPECT_EQ(back.type, value.type) << name.toStdString();
        EXPECT_EQ(back.data, value.data) << name.toStdString();
    }
    QStringList names;
    ASSERT_TRUE(valueNames(Root::CurrentUser, kKey, &names).ok());
    // Ten values went in, and the one with the empty name counts as a name too.
    EXPECT_EQ(names.size(), qsizetype(std::size(values)));
}

TEST_F(RegistryStoreTest, NamesIgnoreLetterCaseAndKeepTheirOwn) {
    // The four characters serve as the four raw bytes of a Dword, not as the number 1234.
    ASSERT_TRUE(
        writeValue(Root::CurrentUser, kKey, QStringLiteral("NavbarWidth"), {type::Dword, "1234"}).ok());
    // Key and name both differ from the first write in case only, so this must replace 1234, not
    // add a second value.
    ASSERT_TRUE(
        writeValue(Root::CurrentUser, kKey.toLower(), QStringLiteral("NAVBARWIDTH"), {type::Dword, "5678"})
            .ok());
    Value v;
    ASSERT_TRUE(readValue(Root::CurrentUser, kKey.toUpper(), QStringLiteral("navbarwidth"), &v).ok());
    EXPECT_EQ(v.data, QByteArray("5678"));
    QStringList names;
    ASSERT_TRUE(valueNames(Root::CurrentUser, kKey, &names).ok());
    EXPECT_EQ(names, QStringList{QStringLiteral("NavbarWidth")});
    // The list still holds NavbarWidth from the call before; the check below passes only if the
    // call replaces its contents.
    ASSERT_TRUE(subKeyNames(Root::CurrentUser, QStringLiteral("software"), &names).ok());
    EXPECT_EQ(names, QStringList{QStringLiteral("Varnholt")});
}

TEST_F(RegistryStoreTest, DeletingKeysAndValues) {
    ASSERT_TRUE(createKey(Root::CurrentUser, kKey + QStringLiteral("\\Sub")).ok());
    ASSERT_TRUE(writeValue(Root::CurrentUser, kKey, QStringLiteral("A"), {type::Dword, "0000"}).ok());

    // A key with keys below it is refused, so they have to be deleted from the bottom up, as done
    // further down.
    EXPECT_EQ(deleteKey(Root::CurrentUser, kKey).status, Status::HasSubKeys);
    EXPECT_EQ(deleteValue(Root::CurrentUser, kKey, QStringLiteral("B")).status, Status::ValueNotFound);
    // A missing key is reported ahead of the missing value.
    EXPECT_EQ(deleteValue(Root::CurrentUser, kKey + QStringLiteral("\\Nope"), QStringLiteral("A")).status,
              Status::KeyNotFound);
    EXPECT_TRUE(deleteValue(Root::CurrentUser, kKey, QStringLiteral("a")).ok());
    Value v;
    EXPECT_EQ(readValue(Root::CurrentUser, kKey, QStringLiteral("A"), &v).status, Status::ValueNotFound);

    EXPECT_TRUE(deleteKey(Root::CurrentUser, kKey + QStringLiteral("\\Sub")).ok());
    EXPECT_TRUE(deleteKey(Root::CurrentUser, kKey).ok());
    EXPECT_FALSE(keyExists(Root::CurrentUser, kKey));
    // Deleting a key leaves its parent, even when nothing else is below it.
    EXPECT_TRUE(keyExists(Root::CurrentUser, QStringLiteral("SOFTWARE\\Varnholt")));
}

TEST_F(RegistryStoreTest, ClassesRootLivesInTheMachineStore) {
    // The path is relative to the classes root: .tab here is SOFTWARE\Classes\.tab when seen from
    // the machine root.
    ASSERT_TRUE(writeValue(Root::ClassesRoot, QStringLiteral(".tab"), QString(), {type::Text, "x"}).ok());
    EXPECT_TRUE(keyExists(Root::LocalMachine, QStringLiteral("SOFTWARE\\Classes\\.tab")));
    EXPECT_FALSE(keyExists(Root::CurrentUser, QStringLiteral("SOFTWARE\\Classes\\.tab")));
    EXPECT_EQ(storeFile(Root::ClassesRoot), storeFile(Root::LocalMachine));
}

TEST_F(RegistryStoreTest, EveryChangeStartsFromTheFileAsItIsNow) {
    ASSERT_TRUE(writeValue(Root::CurrentUser, kKey, QStringLiteral("Mine"), {type::Dword, "1111"}).ok());
    // Another program adds a value of its own in between.
    QByteArray text = contents(userFile_);
    // Without a line end here, the text appended next would run into the last value instead of
    // forming a line of its own.
    ASSERT_TRUE(text.endsWith('\n'));
    put(userFile_, text + "Theirs=4:2222\n");
    // Had the store kept its own copy from the first write, this change would wipe out Theirs.
    ASSERT_TRUE(writeValue(Root::CurrentUser, kKey, QStringLiteral("Later"), {type::Dword, "3333"}).ok());
    for (const char* name : {"Mine", "Theirs", "Later"}) {
        Value v;
        EXPECT_TRUE(readValue(Root::CurrentUser, kKey, QString::fromLatin1(name), &v).ok()) << name;
    }
    EXPECT_FALSE(QFile::exists(userFile_ + QStringLiteral(".lock"))) << "the lock goes with the change";
}

TEST_F(RegistryStoreTest, ABatchOfValuesIsOneChangeOnTheFileAsItIsNow) {
    ASSERT_TRUE(writeValue(Root::CurrentUser, kKey, QStringLiteral("Width"), {type::Dword, "1111"}).ok());
    QByteArray text = contents(userFile_);
    put(userFile_, text + "Theirs=4:2222\n"); // another program's value, added in between

    // WIDTH matches the stored Width, so the batch mixes one replacement with two additions.
    ASSERT_TRUE(writeValues(Root::CurrentUser, kKey,
                            {{QStringLiteral("WIDTH"), {type::Dword, "3333"}},
                             {QStringLiteral("Height"), {type::Text, QByteArray("tall\0", 5)}},
                             {QStringLiteral("Left"), {type::Dword, "4444"}}})
                    .ok());
    QStringList names;
    ASSERT_TRUE(valueNames(Root::CurrentUser, kKey, &names).ok());
    EXPECT_EQ(names, (QStringList{"Width", "Theirs", "Height", "Left"}))
        << "an existing name keeps its place and its case; new ones follow in order";
    const struct {
        const char* name;
        QByteArray data;
    } expected[] = {
        {"Width", "3333"}, {"Theirs", "2222"}, {"Height", QByteArray("tall\0", 5)}, {"Left", "4444"}};
    for (const auto& e : expected) {
        Value v;
        ASSERT_TRUE(readValue(Root::CurrentUser, kKey, QString::fromLatin1(e.name), &v).ok()) << e.name;
        EXPECT_EQ(v.data, e.data) << e.name;
    }
    EXPECT_FALSE(QFile::exists(userFile_ + QStringLiteral(".lock")));
}

TEST_F(RegistryStoreTest, ADamagedStoreIsNeverOverwritten) {
    // In turn: no header, a key line without its closing bracket, a % followed by a single digit,
    // and a letter where the type number belongs.
    for (const QByteArray& damaged :
         {QByteArray("not a store at all\n"), QByteArray("TARNWICK-REGISTRY 1\n[SOFTWARE\nA=4:1\n"),
          QByteArray("TARNWICK-REGISTRY 1\n[SOFTWARE]\nA=4:%0\n"),
          QByteArray("TARNWICK-REGISTRY 1\nA=x:1\n")}) {
        // Creates the folders that put needs; the file itself is replaced at once.
        ASSERT_TRUE(createKey(Root::CurrentUser, QStringLiteral("SOFTWARE")).ok());
        put(userFile_, damaged);
        // A yes-or-no answer cannot report damage, so it is no here even for the third text, whose
        // key line is well formed: one bad line spoils the whole store.
        EXPECT_FALSE(keyExists(Root::CurrentUser, QStringLiteral("SOFTWARE"))) << damaged.toStdString();
        const Result r = writeValue(Root::CurrentUser, QStringLiteral("SOFTWARE"), QStringLiteral("B"),
                                    {type::Dword, "0000"});
        EXPECT_EQ(r.status, Status::Damaged) << damaged.toStdString();
        EXPECT_TRUE(r.detail.contains(userFile_)) << r.detail.toStdString();
        EXPECT_EQ(contents(userFile_), damaged);
        // Lets the next round's createKey start without a store instead of meeting this damaged
        // one.
        QFile::remove(userFile_);
    }
}

// A store edited by hand in an editor that puts a byte order mark first, with its own line ends:
// read as it would be without the mark, and written back without it, every other line as it was.
TEST_F(RegistryStoreTest, AByteOrderMarkBeforeTheHeaderIsNoPartOfTheStore) {
    ASSERT_TRUE(writeValue(Root::CurrentUser, kKey, QStringLiteral("Width"), {type::Dword, "1111"}).ok());
    ASSERT_TRUE(writeValue(Root::CurrentUser, kKey, QStringLiteral("Name"), {type::Text, "B\xfcro"}).ok());
    const QByteArray written = contents(userFile_);
    ASSERT_TRUE(written.startsWith("TARNWICK-REGISTRY 1\n"));
    for (const bool crlf : {false, true}) {
        SCOPED_TRACE(crlf ? "CR LF" : "LF");
        // Both rounds start from the bytes first written, not from the other round's result.
        QByteArray edited = written;
        if (crlf) edited.replace("\n", "\r\n");
        put(userFile_, "\xEF\xBB\xBF" + edited);
        Value v;
        ASSERT_TRUE(readValue(Root::CurrentUser, kKey, QStringLiteral("Name"), &v).ok());
        // A carriage return left on the line would show up here as an extra byte.
        EXPECT_EQ(v.data, "B\xfcro");
        ASSERT_TRUE(writeValue(Root::CurrentUser, kKey, QStringLiteral("Width"), {type::Dword, "2222"}).ok());
        // Built from the copy with plain LF, so in the CR LF round the carriage returns must be
        // gone after the write, along with the mark.
        QByteArray expected = written;
        expected.replace("Width=4:1111", "Width=4:2222");
        EXPECT_EQ(contents(userFile_), expected);
    }
}

TEST_F(RegistryStoreTest, AStoreThatCannotBeWrittenIsLeftAlone) {
    // A file standing where the store's folder should be: no user, not even root, gets past it.
    put(dir_.filePath(QStringLiteral("blocked")), "a file");
    // Moves only the machine root; the user root keeps its usable path for the second half.
    setStoreFile(Root::LocalMachine, dir_.filePath(QStringLiteral("blocked/etc/machine.registry")));
    EXPECT_FALSE(canWrite(Root::LocalMachine));
    EXPECT_EQ(createKey(Root::LocalMachine, kKey).status, Status::AccessDenied);
    EXPECT_EQ(writeValue(Root::LocalMachine, kKey, QStringLiteral("A"), {type::Dword, "0000"}).status,
              Status::AccessDenied);
    EXPECT_FALSE(keyExists(Root::LocalMachine, kKey));

    // A missing folder is no obstacle: it is created with the store.
    EXPECT_TRUE(canWrite(Root::CurrentUser));
    // Asking whether the store can be written must not itself create the folder.
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("home"))));
    EXPECT_TRUE(createKey(Root::CurrentUser, kKey).ok());
    EXPECT_TRUE(QFile::exists(userFile_));
}
