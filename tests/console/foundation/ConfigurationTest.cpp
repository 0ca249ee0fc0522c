/*
 * Checks how the console's settings are loaded from the registry, held, brought into range and
 * saved. Tests put raw values under the user or machine root, build a Configuration with load(),
 * use its getters and setters, and read the store again directly. A save happens through Save()
 * and also when the object is destroyed, so the scope of each Configuration is part of the test:
 * many inner blocks exist to trigger that save before the store is checked. Machine-wide values
 * are written only if the callback given to the object reports an administrator.
 */
#include "TempRegistry.h"

#include "console/foundation/Configuration.h"
#include "platform/com/ComError.h"

#include <QFile>
#include <QtEndian>

#include <memory>
#include <optional>

using platform::com::ComError;
namespace reg = platform::registry;

namespace {

// The same path is used under both roots; the root alone tells a user's value from a machine-wide
// one.
const QString kSection = QStringLiteral("SOFTWARE\\Varnholt\\Tarnwick");

// The value names of the user's Boolean settings, used to check that a save leaves out none of
// them.
const char* const kUserBooleans[] = {"AlwaysRefresh",      "AppFirstRunUser",     "DisplayDomains",
                                     "DisplayExtraDomain", "DisplayExtraMailbox", "DisplaySearchCount",
                                     "NavbarVisible",      "ShowDescriptionBar",  "ShowGridLines",
                                     "ShowStatusBar"};

// The helpers read and write the store without going through Configuration, so a mistake in its
// loading cannot be hidden by a matching one in its saving.
class ConfigurationTest : public TempRegistry {
protected:
    // Writes four bytes in little-endian order whatever the host's own order; a negative number
    // goes in as its two's complement bytes.
    void putDword(reg::Root root, const char* name, qint32 value) {
        QByteArray data(4, '\0');
        qToLittleEndian(value, data.data());
        ASSERT_TRUE(
            reg::writeValue(root, kSection, QString::fromLatin1(name), {reg::type::Dword, data}).ok());
    }
    void putUser(const char* name, qint32 value) { putDword(reg::Root::CurrentUser, name, value); }
    // Appends the closing NUL as part of the stored data.
    void putUserText(const char* name, const QByteArray& text) {
        ASSERT_TRUE(reg::writeValue(reg::Root::CurrentUser, kSection, QString::fromLatin1(name),
                                    {reg::type::Text, text + '\0'})
                        .ok());
    }
    // What a save left in the store: a DWORD's number, or nothing.
    static std::optional<qint32> saved(reg::Root root, const char* name) {
        // A missing value gives nullopt, which keeps "not written" apart from a written 0. The
        // type is checked too, so a number saved as text fails.
        reg::Value v;
        if (!reg::readValue(root, kSection, QString::fromLatin1(name), &v).ok()) return std::nullopt;
        EXPECT_EQ(v.type, reg::type::Dword) << name;
        return qFromLittleEndian<qint32>(v.data.constData());
    }
    static std::optional<qint32> savedUser(const char* name) { return saved(reg::Root::CurrentUser, name); }

    // The callback captures the fixture and reads admin_ when it is called, not when the object is
    // built. The pointer lets a test end the object's life, and so cause its save, at a chosen
    // point.
    std::unique_ptr<Configuration> load() {
        return std::make_unique<Configuration>([this] { return admin_; });
    }

    // A file that cannot be opened gives an empty array, the same as an empty file.
    static QByteArray contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    bool admin_ = false;
};

} // namespace

// With no key at all the object keeps its built-in defaults. Compare the next test, where the key
// exists but is empty and most of these values turn to false or 0.
TEST_F(ConfigurationTest, NoKeyOnEitherRootIsAFirstRunWithEveryDefault) {
    auto c = load();
    EXPECT_TRUE(c->AppFirstRun());
    EXPECT_TRUE(c->AppFirstRunUser());
    EXPECT_TRUE(c->ForceLowerCase());
    EXPECT_TRUE(c->UpdateContent());
    EXPECT_TRUE(c->UpdateProduct());
    EXPECT_FALSE(c->AlwaysRefresh());
    EXPECT_FALSE(c->DisplayDomains());
    EXPECT_TRUE(c->DisplayExtraDomain());
    EXPECT_FALSE(c->DisplayExtraMailbox());
    EXPECT_TRUE(c->DisplaySearchCount());
    EXPECT_TRUE(c->ImportBetaSettings());
    EXPECT_EQ(c->NavbarIconSize(), 32);
    EXPECT_EQ(c->NavbarWidth(), 2235);
    EXPECT_TRUE(c->NavbarVisible());
    EXPECT_TRUE(c->ShowDescriptionBar());
    EXPECT_FALSE(c->ShowGridLines());
    EXPECT_TRUE(c->ShowStatusBar());
    EXPECT_EQ(c->ToolbarIconSize(), 24);
    EXPECT_EQ(c->WindowAppHeight(), 0);
    EXPECT_EQ(c->WindowAppLeft(), 0);
    EXPECT_EQ(c->WindowAppState(), 1);
    EXPECT_EQ(c->WindowAppTop(), 0);
    EXPECT_EQ(c->WindowAppWidth(), 0);
    for (qint32 style : {c->WindowCDomainStyle(), c->WindowDomainStyle(), c->WindowMailboxStyle(),
                         c->WindowSearchStyle(), c->WindowPop3ConnStyle(), c->WindowUndeliverableStyle()})
        EXPECT_EQ(style, 1);
    // This has to be checked while c is still alive, since its release at the end of the test
    // saves and creates the file.
    EXPECT_FALSE(QFile::exists(userFile_)) << "loading writes nothing";
}

// Once the key exists, a missing value counts as 0 rather than as the default. The window state
// and list styles therefore read 0 here and 1 without a key.
TEST_F(ConfigurationTest, AUserKeyWithoutValuesReadsZeros) {
    ASSERT_TRUE(reg::createKey(reg::Root::CurrentUser, kSection).ok());
    ASSERT_TRUE(reg::createKey(reg::Root::LocalMachine, kSection).ok());
    auto c = load();
    EXPECT_FALSE(c->AppFirstRun());
    EXPECT_FALSE(c->AppFirstRunUser());
    EXPECT_FALSE(c->ForceLowerCase());
    EXPECT_FALSE(c->UpdateProduct());
    EXPECT_FALSE(c->DisplayExtraDomain()) << "a missing Boolean is false, not its default";
    EXPECT_FALSE(c->DisplaySearchCount());
    EXPECT_FALSE(c->NavbarVisible());
    EXPECT_FALSE(c->ShowStatusBar());
    // The exceptions are settings for which 0 is no usable value: it reads as true for this one,
    // as 2235 for the bar's width, and as the standard size for the icons.
    EXPECT_TRUE(c->ImportBetaSettings());
    EXPECT_EQ(c->NavbarWidth(), 2235);
    EXPECT_EQ(c->NavbarIconSize(), 32);
    EXPECT_EQ(c->ToolbarIconSize(), 24);
    EXPECT_EQ(c->WindowAppState(), 0);
    for (qint32 style : {c->WindowCDomainStyle(), c->WindowDomainStyle(), c->WindowMailboxStyle(),
                         c->WindowSearchStyle(), c->WindowPop3ConnStyle(), c->WindowUndeliverableStyle()})
        EXPECT_EQ(style, 0);
}

// A stored value is turned into a whole number and compared with 1, so 5 and -1 are false. Text is
// converted as well: " 1 " gives 1, and "0.6" is rounded up to 1.
TEST_F(ConfigurationTest, BooleansAreTrueOnlyWhenStoredAsOne) {
    const auto dword = [](qint32 n) {
        QByteArray data(4, '\0');
        qToLittleEndian(n, data.data());
        return reg::Value{reg::type::Dword, data};
    };
    const auto text = [](const char* t) { return reg::Value{reg::type::Text, QByteArray(t) + '\0'}; };
    // The big-endian bytes need their length given, because the literal starts with NULs and would
    // otherwise be taken as empty.
    const std::tuple<const char*, reg::Value, bool> cases[] = {
        {"1", dword(1), true},
        {"5", dword(5), false},
        {"-1", dword(-1), false},
        {"0", dword(0), false},
        {"text 1", text("1"), true},
        {"text ' 1 '", text(" 1 "), true},
        {"text 0.6", text("0.6"), true},
        {"text 2", text("2"), false},
        {"big-endian 1", {reg::type::DwordBigEndian, QByteArray("\0\0\0\1", 4)}, true},
    };
    for (const auto& [what, value, expected] : cases) {
        // The value is written anew in each round, also because the temporary Configuration below
        // saves when it is destroyed and replaces the odd value with a plain DWORD of 0 or 1.
        ASSERT_TRUE(
            reg::writeValue(reg::Root::CurrentUser, kSection, QStringLiteral("ShowGridLines"), value).ok());
        EXPECT_EQ(load()->ShowGridLines(), expected) << what;
    }
}

// Both starting values differ from what a missing value would give (false and 2235), so a fallback
// would be noticed.
TEST_F(ConfigurationTest, AValueWithoutANumberKeepsWhatIsHeld) {
    putUser("ShowStatusBar", 1);
    putUser("NavbarWidth", 3000);
    auto c = load();
    ASSERT_TRUE(c->ShowStatusBar());
    // Four ways to hold no number: a word, a binary value even though its bytes would spell 1,
    // text without any data, and digits too large for 32 bits.
    for (const reg::Value& unreadable :
         {reg::Value{reg::type::Text, QByteArray("yes\0", 4)},
          reg::Value{reg::type::Binary, QByteArray("\1\0\0\0", 4)}, reg::Value{reg::type::Text, QByteArray()},
          reg::Value{reg::type::Text, QByteArray("99999999999\0", 12)}}) {
        for (const char* name : {"ShowStatusBar", "NavbarWidth"})
            ASSERT_TRUE(
                reg::writeValue(reg::Root::CurrentUser, kSection, QString::fromLatin1(name), unreadable)
                    .ok());
        // Reload works on the same object, because a new one would have no earlier values to keep.
        c->Reload();
        EXPECT_TRUE(c->ShowStatusBar()) << unreadable.data.toStdString();
        EXPECT_EQ(c->NavbarWidth(), 3000) << unreadable.data.toStdString();
    }
}

// Zero and 1 read as true and the other numbers as false, while a save writes only 1 or 2. A
// stored 3, for example, reads as false and comes back as 2.
TEST_F(ConfigurationTest, ImportBetaSettingsReadsOneOrTwoAndWritesThemBack) {
    const std::pair<qint32, bool> cases[] = {{0, true}, {1, true}, {2, false}, {3, false}, {-1, false}};
    for (const auto& [stored, expected] : cases) {
        putUser("ImportBetaSettings", stored);
        {
            // The block ends the object's life, and the save this causes is what the check after
            // it reads.
            auto c = load();
            EXPECT_EQ(c->ImportBetaSettings(), expected) << stored;
        }
        EXPECT_EQ(savedUser("ImportBetaSettings"), expected ? 1 : 2) << stored;
    }
    // Missing, or not a number: true.
    ASSERT_TRUE(
        reg::deleteValue(reg::Root::CurrentUser, kSection, QStringLiteral("ImportBetaSettings")).ok());
    EXPECT_TRUE(load()->ImportBetaSettings());
    putUserText("ImportBetaSettings", "no");
    EXPECT_TRUE(load()->ImportBetaSettings());
}

// A getter limits the value and also stores the limited one, so a later save writes it: a width of
// 9000 reads as 6000 and is saved as 6000. Styles stay within 0 to 3 and the window state within 0
// to 2; an icon size of 40 falls back to 32.
TEST_F(ConfigurationTest, GettersBringValuesIntoRangeAndKeepThem) {
    putUser("NavbarWidth", 9000);
    putUser("WindowPop3ConnStyle", 2);
    putUser("WindowDomainStyle", 7);
    putUser("WindowMailboxStyle", -1);
    putUser("WindowAppState", 5);
    putUser("NavbarIconSize", 40);
    putUser("ToolbarIconSize", 16);
    {
        auto c = load();
        EXPECT_EQ(c->NavbarWidth(), 6000);
        EXPECT_EQ(c->WindowPop3ConnStyle(), 2);
        EXPECT_EQ(c->WindowDomainStyle(), 3);
        EXPECT_EQ(c->WindowMailboxStyle(), 0);
        EXPECT_EQ(c->WindowAppState(), 2);
        EXPECT_EQ(c->NavbarIconSize(), 32);
        EXPECT_EQ(c->ToolbarIconSize(), 16);
        c->Save();
        EXPECT_EQ(savedUser("NavbarWidth"), 6000);
        EXPECT_EQ(savedUser("WindowDomainStyle"), 3);
        EXPECT_EQ(savedUser("WindowMailboxStyle"), 0);
        EXPECT_EQ(savedUser("NavbarIconSize"), 32);

        // No getter runs between these setters and the save, so the limiting must happen in the
        // setters: 1500 becomes 2000, 9 becomes 3, -3 becomes 0, and a toolbar size of 32 becomes
        // 24.
        c->setNavbarWidth(1500);
        c->setWindowCDomainStyle(9);
        c->setWindowAppState(-3);
        c->setNavbarIconSize(48);
        c->setToolbarIconSize(32);
        c->Save();
    }
    EXPECT_EQ(savedUser("NavbarWidth"), 2000);
    EXPECT_EQ(savedUser("WindowCDomainStyle"), 3);
    EXPECT_EQ(savedUser("WindowAppState"), 0);
    EXPECT_EQ(savedUser("NavbarIconSize"), 48);
    EXPECT_EQ(savedUser("ToolbarIconSize"), 24);

    // A value the getter never saw is saved as it was held.
    putUser("WindowSearchStyle", 8);
    // The object is created and released at once without a getter call. The 8 is therefore written
    // back unchanged, though WindowDomainStyle above turned a 7 into 3.
    load().reset();
    EXPECT_EQ(savedUser("WindowSearchStyle"), 8);
    // A stored width of 0 is the default width.
    putUser("NavbarWidth", 0);
    // Zero is treated as "not set" before the limits apply; otherwise the result would be the
    // lower limit of 2000.
    EXPECT_EQ(load()->NavbarWidth(), 2235);
}

// The flags stand for the user's settings, the machine's settings and the window layout, in that
// order. The third has an effect only together with the first.
TEST_F(ConfigurationTest, RestoreDefaultsTouchesOnlyWhatItIsAskedTo) {
    // Empty keys make missing Booleans read false, so a restored default of true can be told from
    // a value left alone.
    ASSERT_TRUE(reg::createKey(reg::Root::CurrentUser, kSection).ok());
    ASSERT_TRUE(reg::createKey(reg::Root::LocalMachine, kSection).ok());
    putUser("NavbarIconSize", 48);
    putUser("ShowGridLines", 1);
    putUser("WindowAppLeft", 700);
    putUser("WindowDomainStyle", 3);
    auto c = load();
    c->setAppFirstRun(true);

    // A probe for the user's side, run after each step that must not reach it; the step's name
    // goes into the failure message.
    const auto untouched = [&](const char* step) {
        EXPECT_FALSE(c->DisplayExtraDomain()) << step;
        EXPECT_EQ(c->NavbarIconSize(), 48) << step;
        EXPECT_TRUE(c->ShowGridLines()) << step;
        EXPECT_EQ(c->WindowAppLeft(), 700) << step;
        EXPECT_EQ(c->WindowDomainStyle(), 3) << step;
    };

    c->RestoreDefaults(false, false, true);
    untouched("UI alone");
    EXPECT_FALSE(c->ForceLowerCase());

    c->RestoreDefaults(false, true, false);
    untouched("machine");
    EXPECT_TRUE(c->ForceLowerCase());
    EXPECT_TRUE(c->UpdateContent());
    EXPECT_TRUE(c->UpdateProduct());

    // Without the third flag the general user settings return to their defaults, but icon size,
    // grid lines, window position and list style keep what was stored.
    c->RestoreDefaults(true, false, false);
    EXPECT_TRUE(c->DisplayExtraDomain());
    EXPECT_TRUE(c->DisplaySearchCount());
    EXPECT_TRUE(c->ImportBetaSettings());
    EXPECT_EQ(c->NavbarIconSize(), 48);
    EXPECT_TRUE(c->ShowGridLines());
    EXPECT_EQ(c->WindowAppLeft(), 700);
    EXPECT_EQ(c->WindowDomainStyle(), 3);

    c->RestoreDefaults(true, false, true);
    EXPECT_EQ(c->NavbarIconSize(), 32);
    EXPECT_FALSE(c->ShowGridLines());
    EXPECT_EQ(c->WindowAppLeft(), 0);
    EXPECT_EQ(c->WindowAppState(), 1);
    EXPECT_EQ(c->WindowDomainStyle(), 1);

    EXPECT_TRUE(c->AppFirstRun()) << "never changed here";
    // The default of this flag is true, so false shows that restoring the user's settings left it
    // alone.
    EXPECT_FALSE(c->AppFirstRunUser());
    // Checked before c is released, since the release would save and write the value.
    EXPECT_FALSE(savedUser("WindowAppState").has_value()) << "nothing is written";
}

// No key exists at the start, so values not set here are saved as their defaults. The end of the
// block does the saving, to both roots because admin_ is true.
TEST_F(ConfigurationTest, SavingWritesEveryValueAsADword) {
    admin_ = true;
    {
        auto c = load();
        c->setAppFirstRun(false);
        c->setForceLowerCase(false);
        c->setShowGridLines(true);
        c->setWindowAppTop(-120);
        c->setImportBetaSettings(false);
    }
    EXPECT_EQ(saved(reg::Root::LocalMachine, "AppFirstRun"), 0);
    // The stored name is ForceLower, shorter than the name of the setter.
    EXPECT_EQ(saved(reg::Root::LocalMachine, "ForceLower"), 0);
    EXPECT_EQ(saved(reg::Root::LocalMachine, "UpdateContent"), 1);
    EXPECT_EQ(saved(reg::Root::LocalMachine, "UpdateProduct"), 1);
    for (const char* name : kUserBooleans)
        EXPECT_TRUE(savedUser(name).has_value()) << name;
    EXPECT_EQ(savedUser("ShowGridLines"), 1);
    EXPECT_EQ(savedUser("AppFirstRunUser"), 1);
    EXPECT_EQ(savedUser("DisplayDomains"), 0);
    EXPECT_EQ(savedUser("WindowAppTop"), -120);
    EXPECT_EQ(savedUser("ImportBetaSettings"), 2);
    EXPECT_EQ(savedUser("NavbarWidth"), 2235);

    // The key exists now, so a value left out of the save would read false; the flags that are
    // true here prove they were written.
    auto again = load();
    EXPECT_FALSE(again->AppFirstRun());
    EXPECT_TRUE(again->AppFirstRunUser());
    EXPECT_TRUE(again->ShowGridLines());
    EXPECT_FALSE(again->ImportBetaSettings());
}

TEST_F(ConfigurationTest, ANonAdministratorNeverWritesTheMachineStore) {
    admin_ = false;
    // The second round starts with a user key already saved but still no machine key, and
    // AppFirstRun is true again although it was set to false before.
    for (int start = 0; start < 2; ++start) {
        auto c = load();
        EXPECT_TRUE(c->AppFirstRun()) << "at every start, since the machine key is never written";
        c->setAppFirstRun(false);
        c->setUpdateProduct(false);
        c->Save();
    }
    // Neither the explicit saves nor the releases at the end of each round created the file.
    EXPECT_FALSE(QFile::exists(machineFile_));
    EXPECT_TRUE(savedUser("ShowStatusBar").has_value());

    // An existing machine store is left byte for byte as it was.
    putDword(reg::Root::LocalMachine, "UpdateProduct", 1);
    const QByteArray before = contents(machineFile_);
    {
        auto c = load();
        // False differs from the stored 1, so a write to the machine store would change the file's
        // bytes.
        c->setUpdateProduct(false);
        c->Save();
    }
    EXPECT_EQ(contents(machineFile_), before);
}

// The store is moved only after loading, so the load succeeds and just the save fails. At the end
// of the test c is released with the machine store still out of reach, and that second failure
// must stay inside the destructor.
TEST_F(ConfigurationTest, AFailedMachineWriteStillSavesTheUsersValuesAndIsReported) {
    admin_ = true;
    auto c = load();
    c->setShowGridLines(true);
    // A plain file takes the name that the new store path uses as a folder, so nothing can be
    // created below it, whatever rights the test runs with.
    QFile blocker(dir_.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    reg::setStoreFile(reg::Root::LocalMachine, dir_.filePath(QStringLiteral("blocked/machine.registry")));
    try {
        c->Save();
        FAIL() << "the machine-wide failure was not passed on";
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), 26001);
        EXPECT_EQ(e.description(),
                  QStringLiteral("Failed to create registry Key: 'SOFTWARE\\Varnholt\\Tarnwick"));
    }
    // The exception must come after the user's values are stored; if it left Save at once, an
    // administrator with a broken machine store would lose the personal settings too.
    EXPECT_EQ(savedUser("ShowGridLines"), 1);
    EXPECT_EQ(savedUser("ImportBetaSettings"), 1) << "the user's values were written to the last";
}

// Here admin_ keeps its default of false, so the failure comes from the user store. Save passes it
// to the caller, while the release has no caller to tell.
TEST_F(ConfigurationTest, AFailedUserWriteIsRaisedAndTheReleaseOnlyLogsIt) {
    auto c = load();
    QFile blocker(dir_.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    reg::setStoreFile(reg::Root::CurrentUser, dir_.filePath(QStringLiteral("blocked/user.registry")));
    try {
        c->Save();
        FAIL() << "no error";
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), 26001);
    }
    // An exception leaving a destructor normally ends the program, so getting past this line is
    // the check itself.
    c.reset(); // the release logs the failure; it must not throw out of the destructor
}
