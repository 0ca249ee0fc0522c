/*
 * Checks the Registry class from both sides: values are put straight into the private store and
 * read back through the class, or written through the class and inspected in the store byte by
 * byte. The fixture's r_ carries its target as state (root, section, value key, type, default), so
 * a test sets those first and then reads, writes, lists or deletes. Failures arrive as ComError
 * exceptions whose number, text and source are compared exactly. Some tests redirect the store to
 * a path that cannot be created in order to force a write failure.
 */
#include "TempRegistry.h"

#include "console/foundation/Registry.h"
#include "platform/com/ComError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

using platform::com::ComError;
namespace reg = platform::registry;

namespace {

// The expected error texts below spell this section out again, so a change here has to be made in
// those literals too.
const QString kSection = QStringLiteral("SOFTWARE\\Varnholt\\Tarnwick");

// Keeps two routes to the same section apart: r_ is the object under test, while store and stored
// go to the registry store directly, so a mistake in Registry cannot hide itself by being made in
// both directions.
class RegistryTest : public TempRegistry {
protected:
    // Each test starts with r_ aimed at the current user's kSection, with no value key, type or
    // default chosen by the fixture.
    void SetUp() override {
        TempRegistry::SetUp();
        r_.setClassKey(Registry::HKEY_CURRENT_USER);
        r_.setSectionKey(kSection);
    }

    // The data goes in raw, so the caller supplies the terminating NUL of a text itself. A failed
    // ASSERT leaves this helper alone and not the calling test, which runs on.
    void store(const QString& name, quint32 type, const QByteArray& data) {
        ASSERT_TRUE(reg::writeValue(reg::Root::CurrentUser, kSection, name, {type, data}).ok());
    }
    // Uses EXPECT because ASSERT needs a function that returns void. After a failed read the
    // caller still gets a Value, and its own comparison goes on from there.
    reg::Value stored(const QString& name) {
        reg::Value v;
        EXPECT_TRUE(reg::readValue(reg::Root::CurrentUser, kSection, name, &v).ok()) << name.toStdString();
        return v;
    }
    // Writes and returns the error raised, or number 0 when none was.
    ComError write(const QString& name, qint32 type, const QVariant& value) {
        // Key and type must be in place before setValue, which takes nothing but the value. Both
        // stay set on r_ after the call.
        r_.setValueKey(name);
        r_.setValueType(type);
        try {
            r_.setValue(value);
        } catch (const ComError& e) {
            return e;
        }
        // Number 0 stands for success here, so callers can compare one number whether or not an
        // exception came.
        return ComError(0, QString(), QString());
    }

    // The expected error source is the running program's file name without its last extension,
    // followed by ".Registry". Taking it at run time keeps the tests independent of what the test
    // program is called.
    static QString source() {
        return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
               QStringLiteral(".Registry");
    }

    Registry r_;
};

} // namespace

// Covers two ways of finding nothing: the section itself is absent at first, then it exists
// without the value asked for. Both give the default, and the type set beforehand stays REG_DWORD
// because no value was found to replace it.
TEST_F(RegistryTest, AMissingValueOrKeyGivesDefaultAndKeepsTheType) {
    r_.setDefault(QStringLiteral("fallback"));
    r_.setValueType(Registry::REG_DWORD);
    r_.setValueKey(QStringLiteral("Nothing"));
    EXPECT_FALSE(r_.KeyExists());
    EXPECT_EQ(r_.Value(), QVariant(QStringLiteral("fallback")));
    // Writing a neighbouring value brings the section into being, which turns KeyExists to true
    // while "Nothing" is still missing.
    store(QStringLiteral("Other"), reg::type::Text, QByteArray("x\0", 2));
    EXPECT_TRUE(r_.KeyExists());
    EXPECT_EQ(r_.Value(), QVariant(QStringLiteral("fallback")));
    EXPECT_EQ(r_.ValueType(), Registry::REG_DWORD);

    // Without a Default the read is empty, which converts to 0 and to empty text.
    Registry plain;
    plain.setClassKey(Registry::HKEY_CURRENT_USER);
    plain.setSectionKey(kSection);
    plain.setValueKey(QStringLiteral("Nothing"));
    EXPECT_FALSE(plain.Value().isValid());
    EXPECT_EQ(plain.Value().toInt(), 0);
    EXPECT_EQ(plain.Value().toString(), QString());
}

// A read converts by the type found in the store and leaves that type in ValueType, so a caller
// need not know it beforehand.
TEST_F(RegistryTest, ReadsEachTypeAndReportsTheTypeFound) {
    // Set before the reads, since the "Expand" case has its variable replaced at the moment of
    // reading.
    qputenv("TW_REGISTRY_TEST", "/opt/tw");
    struct Case {
        const char* name;
        quint32 type;
        QByteArray data;
        QVariant expected;
    };
    // Lengths are given because the data holds NULs that would end a plain C string. Text loses
    // its one terminator: the 5 bytes of "caf\xe9" with its NUL read as 4 characters. The
    // multi-string loses just the last NUL, so "a\0b\0\0" (5 bytes) reads as 4 characters. Four
    // 0xff bytes read as the signed -1, and the big-endian 00 00 01 00 as 256.
    const Case cases[] = {
        {"Text", 1, QByteArray("caf\xe9\0", 5), QStringLiteral("caf\u00e9")},
        {"Expand", 2, QByteArray("%TW_REGISTRY_TEST%\\bin\0", 23), QStringLiteral("/opt/tw\\bin")},
        {"Dword", 4, QByteArray("\xff\xff\xff\xff", 4), QVariant(qint32(-1))},
        {"BigEndian", 5, QByteArray("\x00\x00\x01\x00", 4), QVariant(qint32(256))},
        {"Multi", 7, QByteArray("a\0b\0\0", 5), QString::fromLatin1("a\0b\0", 4)},
        {"Bytes", 3, QByteArray("\x01\x02", 2), QVariant(QByteArray("\x01\x02", 2))},
    };
    for (const Case& c : cases) {
        store(QString::fromLatin1(c.name), c.type, c.data);
        // Clears the type left by the previous case, so that the one checked after the read must
        // come from the stored value.
        r_.setValueType(0);
        r_.setValueKey(QString::fromLatin1(c.name));
        EXPECT_EQ(r_.Value(), c.expected) << c.name;
        EXPECT_EQ(r_.ValueType(), qint32(c.type)) << c.name;
    }
}

// Even an empty text is written with its NUL, as the next test shows with "", so a text value of
// zero bytes is a malformed one. Reading it raises instead of giving the default.
TEST_F(RegistryTest, ATextValueWithoutAnyBytesRaisesOnRead) {
    store(QStringLiteral("Hollow"), reg::type::Text, QByteArray());
    r_.setValueKey(QStringLiteral("Hollow"));
    try {
        r_.Value();
        // Reached when the read raised nothing; FAIL then ends the test.
        FAIL() << "no error";
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), platform::com::err::InvalidCall);
        EXPECT_EQ(e.source(), source());
    }
}

// The stored type follows from the text, not from the type asked for. It takes two percent signs
// with something between them: "100%" has one sign and "%%" nothing between, so both stay type 1,
// while "50% or 60%" becomes type 2 because " or 60" stands between its signs.
TEST_F(RegistryTest, TextIsStoredExpandableOnlyWhenItNamesAVariable) {
    const std::pair<const char*, quint32> cases[] = {
        {"%PATH%\\bin", 2}, {"100%", 1}, {"%%", 1}, {"%a%", 2}, {"50% or 60%", 2}, {"plain", 1}, {"", 1},
    };
    for (const auto& [text, type] : cases) {
        for (const qint32 asked : {Registry::REG_SZ, Registry::REG_EXPAND_SZ}) {
            EXPECT_EQ(write(QStringLiteral("T"), asked, QString::fromLatin1(text)).number(), 0);
            const reg::Value v = stored(QStringLiteral("T"));
            EXPECT_EQ(v.type, type) << text << " asked " << asked;
            // The text itself is stored unexpanded, with one NUL behind it.
            EXPECT_EQ(v.data, QByteArray(text) + '\0') << text;
        }
    }
    // Text goes through the ANSI code page: what it lacks becomes "?".
    EXPECT_EQ(write(QStringLiteral("T"), Registry::REG_SZ, QStringLiteral("\u20ac\u0133")).number(), 0);
    // In Windows code page 1252 the euro sign is the byte 0x80, while U+0133 has no byte there.
    // With the terminator that makes three bytes.
    EXPECT_EQ(stored(QStringLiteral("T")).data, QByteArray("\x80?\0", 3));
}

// Integers are stored in four bytes whatever their width: -2 becomes fe ff ff ff, and the 16-bit
// 300 (0x012c) is widened to 2c 01 00 00. The big-endian type reverses the order, so 256 becomes
// 00 00 01 00.
TEST_F(RegistryTest, DwordsTakeSixteenAndThirtyTwoBitIntegersOnly) {
    EXPECT_EQ(write(QStringLiteral("N"), Registry::REG_DWORD, QVariant(qint32(-2))).number(), 0);
    EXPECT_EQ(stored(QStringLiteral("N")).data, QByteArray("\xfe\xff\xff\xff", 4));
    EXPECT_EQ(write(QStringLiteral("S"), Registry::REG_DWORD, QVariant::fromValue<short>(300)).number(), 0);
    EXPECT_EQ(stored(QStringLiteral("S")).data, QByteArray("\x2c\x01\x00\x00", 4));
    EXPECT_EQ(write(QStringLiteral("B"), Registry::REG_DWORD_BIG_ENDIAN, QVariant(256)).number(), 0);
    EXPECT_EQ(stored(QStringLiteral("B")).data, QByteArray("\x00\x00\x01\x00", 4));

    // A Boolean (or any other kind of value) writes nothing, and that is no failure.
    for (const QVariant& other :
         {QVariant(true), QVariant(1.0), QVariant(QStringLiteral("1")), QVariant(qint64(1))}) {
        // "Flag" is a name no successful write uses, so anything found under it would come from
        // this loop. The three writes above have already created the section, which leaves the
        // value alone as what is missing.
        EXPECT_EQ(write(QStringLiteral("Flag"), Registry::REG_DWORD, other).number(), 0);
        reg::Value v;
        EXPECT_EQ(reg::readValue(reg::Root::CurrentUser, kSection, QStringLiteral("Flag"), &v).status,
                  reg::Status::ValueNotFound)
            << other.typeName();
    }
}

// Unlike the DWORD type, which passes over a value it cannot take, the binary type raises for one.
TEST_F(RegistryTest, BinaryTakesBytesOnly) {
    EXPECT_EQ(write(QStringLiteral("Raw"), Registry::REG_BINARY, QByteArray("\0\1\2", 3)).number(), 0);
    EXPECT_EQ(stored(QStringLiteral("Raw")).type, reg::type::Binary);
    EXPECT_EQ(write(QStringLiteral("Raw2"), Registry::REG_BINARY, QVariant(5)).number(),
              Registry::ErrRegistry);
}

// An unknown type and an unwritable store give the same description and source but different
// numbers, so a caller has to look at the number to tell them apart.
TEST_F(RegistryTest, WriteFailuresRaiseWithTheirExactTexts) {
    // The root appears as a signed 32-bit number: HKEY_CURRENT_USER is 0x80000001, which reads as
    // -2147483647.
    const QString description = QStringLiteral(
        "Failed to set registry value Key: '-2147483647',Section: 'SOFTWARE\\Varnholt\\Tarnwick',Key: "
        "'NavbarWidth' to value: '2235'");

    // An unknown type: nothing written, the write failed.
    ComError e = write(QStringLiteral("NavbarWidth"), 0, QVariant(2235));
    EXPECT_EQ(e.number(), int(0x800469A9u));
    EXPECT_EQ(e.description(), description);
    EXPECT_EQ(e.source(), source());
    reg::Value v;
    EXPECT_EQ(reg::readValue(reg::Root::CurrentUser, kSection, QStringLiteral("NavbarWidth"), &v).status,
              reg::Status::ValueNotFound);

    // A key that cannot be created: a file stands where the store's folder would be.
    QFile blocker(dir_.filePath(QStringLiteral("blocked")));
    // Opening for writing is what creates the file; it may stay empty, as its presence alone
    // blocks the folder.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // From here on current-user access in this test goes to the unreachable path, which is why
    // this part comes after the check that nothing was written.
    reg::setStoreFile(reg::Root::CurrentUser, dir_.filePath(QStringLiteral("blocked/user.registry")));
    // Type and value fit each other this time, so the failure can come from the store alone.
    e = write(QStringLiteral("NavbarWidth"), Registry::REG_DWORD, QVariant(2235));
    EXPECT_EQ(e.number(), 26001);
    EXPECT_EQ(e.description(), description);
    EXPECT_EQ(e.source(), source());
    try {
        r_.CreateKey();
        FAIL() << "no error";
    } catch (const ComError& c) {
        EXPECT_EQ(c.number(), 26001);
        EXPECT_EQ(c.description(),
                  QStringLiteral("Failed to create registry Key: 'SOFTWARE\\Varnholt\\Tarnwick"));
    }

    // A root the class does not know.
    Registry unknown;
    // With a root of 0 the reading side stays quiet (no key, an invalid value), and the write is
    // what raises.
    unknown.setClassKey(0);
    unknown.setSectionKey(QStringLiteral("X"));
    unknown.setValueKey(QStringLiteral("Y"));
    unknown.setValueType(Registry::REG_SZ);
    EXPECT_FALSE(unknown.KeyExists());
    EXPECT_FALSE(unknown.Value().isValid());
    try {
        unknown.setValue(QStringLiteral("z"));
        FAIL() << "no error";
    } catch (const ComError& c) {
        EXPECT_EQ(c.description(),
                  QStringLiteral("Failed to set registry value Key: '0',Section: 'X',Key: 'Y' to "
                                 "value: 'z'"));
    }
}

// Three batches run in turn: one that succeeds with an item left out, one refused for a value of
// the wrong kind, and one whose store cannot be written. The last two must leave the file of the
// first unchanged to the byte.
TEST_F(RegistryTest, SeveralValuesAreWrittenTogetherOrNotAtAll) {
    // As setValue would write each: a Boolean is no DWORD and is left out, without a failure.
    r_.setValueType(Registry::REG_DWORD);
    // All items of a batch share the type set on r_; a batch carries names and values but no
    // types.
    r_.setValues({{QStringLiteral("Width"), QVariant(qint32(-2))},
                  {QStringLiteral("Flag"), QVariant(true)},
                  {QStringLiteral("Height"), QVariant::fromValue<short>(300)}});
    EXPECT_EQ(stored(QStringLiteral("Width")).data, QByteArray("\xfe\xff\xff\xff", 4));
    EXPECT_EQ(stored(QStringLiteral("Height")).data, QByteArray("\x2c\x01\x00\x00", 4));
    reg::Value v;
    EXPECT_EQ(reg::readValue(reg::Root::CurrentUser, kSection, QStringLiteral("Flag"), &v).status,
              reg::Status::ValueNotFound);

    // Taken after the successful batch, so it holds Width and Height as the state the failing
    // batches must preserve.
    const QByteArray before = [&] {
        QFile f(userFile_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Does for setValues what write does for setValue: it turns the exception into a returned
    // error, with number 0 for none. The type has to be set on r_ by the caller.
    const auto failure = [&](const QList<std::pair<QString, QVariant>>& values) {
        try {
            r_.setValues(values);
        } catch (const ComError& e) {
            return e;
        }
        return ComError(0, QString(), QString());
    };
    // Both failing batches share this beginning; the tail then tells which item was blamed.
    const QString prefix = QStringLiteral(
        "Failed to set registry value Key: '-2147483647',Section: 'SOFTWARE\\Varnholt\\Tarnwick',Key: ");
    // A value the type cannot take fails the batch with its own text, before anything is written.
    r_.setValueType(Registry::REG_BINARY);
    // The acceptable "Raw" stands first on purpose. If items were written as they were reached, it
    // would be in the file by the time "Bad" failed, and the comparison at the end would show it.
    ComError e = failure({{QStringLiteral("Raw"), QByteArray("ok")}, {QStringLiteral("Bad"), QVariant(5)}});
    EXPECT_EQ(e.number(), Registry::ErrRegistry);
    EXPECT_EQ(e.description(), prefix + QStringLiteral("'Bad' to value: '5'"));
    // A store that cannot be written: the first value's text.
    QFile blocker(dir_.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    reg::setStoreFile(reg::Root::CurrentUser, dir_.filePath(QStringLiteral("blocked/user.registry")));
    r_.setValueType(Registry::REG_DWORD);
    // Either value alone would be acceptable, so no single item is at fault and the first one,
    // Width with 1, is named.
    e = failure({{QStringLiteral("Width"), QVariant(1)}, {QStringLiteral("Height"), QVariant(2)}});
    EXPECT_EQ(e.number(), Registry::ErrRegistry);
    EXPECT_EQ(e.description(), prefix + QStringLiteral("'Width' to value: '1'"));
    reg::setStoreFile(reg::Root::CurrentUser, userFile_);
    QFile after(userFile_);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // Comparing whole files catches a stray "Raw" as well as a Width changed from -2 to 1.
    EXPECT_EQ(after.readAll(), before) << "nothing of either batch was written";
}

// Runs as one sequence on a shared section: list it while absent, fill it, list again, then
// delete. Later steps rely on what earlier ones left, such as "Sub" keeping the key from being
// deleted.
TEST_F(RegistryTest, EnumeratesAndDeletes) {
    QStringList names;
    // Starts at -1 so that the 0 expected below proves the call set it.
    qint32 count = -1;
    EXPECT_TRUE(r_.EnumerateValues(names, count)) << "a key that does not open lists nothing";
    EXPECT_EQ(count, 0);

    store(QStringLiteral("One"), reg::type::Dword, QByteArray(4, '\0'));
    store(QStringLiteral("Two"), reg::type::Dword, QByteArray(4, '\0'));
    ASSERT_TRUE(reg::createKey(reg::Root::CurrentUser, kSection + QStringLiteral("\\Sub")).ok());
    EXPECT_TRUE(r_.EnumerateValues(names, count));
    EXPECT_EQ(count, 2);
    // Names begin at index 1, behind an empty element 0, so the list holds one element more than
    // count says. "Sub" is a section and is not counted among the values.
    EXPECT_EQ(names, (QStringList{QString(), QStringLiteral("One"), QStringLiteral("Two")}));
    EXPECT_TRUE(r_.EnumerateSections(names, count));
    EXPECT_EQ(count, 1);
    // value(1) gives an empty string if the list is too short, so a wrong result fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(names.value(1), QStringLiteral("Sub"));

    r_.setValueKey(QStringLiteral("Two"));
    EXPECT_TRUE(r_.DeleteValue());
    // The value went with the first call, so deleting it a second time raises instead of passing
    // as done.
    try {
        r_.DeleteValue();
        FAIL() << "no error";
    } catch (const ComError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("Failed to delete registry Key: '-2147483647',Section: "
                                                  "'SOFTWARE\\Varnholt\\Tarnwick',Key: 'Two"));
    }
    try {
        r_.DeleteKey(); // it still has "Sub"
        FAIL() << "no error";
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), 26001);
        EXPECT_EQ(e.description(),
                  QStringLiteral(
                      "Failed to delete registry Key: '-2147483647',Section: 'SOFTWARE\\Varnholt\\Tarnwick"));
    }
    // With the section itself missing the failure comes at opening, before the value is looked
    // for, and has a text of its own.
    r_.setSectionKey(kSection + QStringLiteral("\\Gone"));
    try {
        r_.DeleteValue();
        FAIL() << "no error";
    } catch (const ComError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("Failed to open key '-2147483647',Section: "
                                                  "'SOFTWARE\\Varnholt\\Tarnwick\\Gone' for delete access"));
    }
}

// Follows one association through the class tree: the extension's key names the class, the class
// holds the description, and the keys below shell hold each action's caption with its command line
// one level deeper.
TEST_F(RegistryTest, FileAssociationsAreWrittenUnderTheClasses) {
    Registry r;
    r.CreateEXEAssociation(QStringLiteral("/opt/tw/bin/tarnwick"), QStringLiteral("Tarnwick.List"),
                           QStringLiteral("Tarnwick list"), QStringLiteral("twl"), QString(), true, QString(),
                           false, QString(), true, QString(), 0);
    // Reads a key's default value, the one with the empty name, and drops the terminating NUL.
    // Empty data is cut by 0, since chopped must not be asked to remove more than there is.
    const auto text = [](const QString& path) {
        reg::Value v;
        reg::readValue(reg::Root::ClassesRoot, path, QString(), &v);
        return QString::fromLatin1(v.data.chopped(v.data.isEmpty() ? 0 : 1));
    };
    EXPECT_EQ(text(QStringLiteral(".twl")), QStringLiteral("Tarnwick.List"));
    EXPECT_EQ(text(QStringLiteral("Tarnwick.List")), QStringLiteral("Tarnwick list"));
    EXPECT_EQ(text(QStringLiteral("Tarnwick.List\\shell\\open")), QStringLiteral("&Open"));
    // Program and file argument are quoted separately, so a path with blanks in it stays one
    // argument.
    EXPECT_EQ(text(QStringLiteral("Tarnwick.List\\shell\\open\\command")),
              QStringLiteral("\"/opt/tw/bin/tarnwick\" \"%1\""));
    EXPECT_EQ(text(QStringLiteral("Tarnwick.List\\shell\\print\\command")),
              QStringLiteral("\"/opt/tw/bin/tarnwick\" /p \"%1\""));
    EXPECT_EQ(text(QStringLiteral("Tarnwick.List\\shell\\add")), QStringLiteral("&Install twl"));
    EXPECT_FALSE(reg::keyExists(reg::Root::ClassesRoot, QStringLiteral("Tarnwick.List\\shell\\new")));
    EXPECT_EQ(text(QStringLiteral("Tarnwick.List\\DefaultIcon")),
              QStringLiteral("\"/opt/tw/bin/tarnwick\",0"));

    // An item triple starts with the name of the key below shell and ends with its command, so
    // "check" gets the command "x". The class must exist already, which the call above has seen
    // to.
    r.CreateAdditionalEXEAssociations(
        QStringLiteral("Tarnwick.List"),
        {QStringLiteral("check"), QStringLiteral("&Check"), QStringLiteral("x")});
    EXPECT_EQ(text(QStringLiteral("Tarnwick.List\\shell\\check\\command")), QStringLiteral("x"));
    // Gives the number of the error raised, or 0 for none, so both refusals below fit in one
    // comparison each.
    const auto errorOf = [&](const QString& cls, const QStringList& items) {
        try {
            r.CreateAdditionalEXEAssociations(cls, items);
        } catch (const ComError& e) {
            return e.number();
        }
        return 0;
    };
    // Two items do not make up a triple, and the list is refused.
    EXPECT_EQ(errorOf(QStringLiteral("Tarnwick.List"), {QStringLiteral("a"), QStringLiteral("b")}),
              Registry::ErrAssociationList);
    // An empty list does not get round the check of the class: with no key for "No.Class", the
    // class is what is reported.
    EXPECT_EQ(errorOf(QStringLiteral("No.Class"), {}), Registry::ErrAssociationClass);
}
