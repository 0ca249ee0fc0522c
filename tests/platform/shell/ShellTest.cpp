/*
 * Runs the shell helpers against real files, environment variables and process limits, and
 * compares each result with a literal or with what Qt reports. The folder and expansion tests feed
 * tables of inputs through one call, while the version and replacement tests first put bytes on
 * disk in a temporary folder through a shared writer. Special-folder overrides, the file-size
 * limit and the signal handler belong to the whole process, so the tests that change them set them
 * back after the calls under test.
 */
#include "platform/shell/Shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace platform::shell;

namespace {

// A failed write is recorded without ending the test, and the path is returned either way. The
// bytes are flushed when the QFile goes out of scope, so the caller can read the file at once.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

} // namespace

// A trailing "bin" is dropped to get the prefix, and so is a "lib" or "lib64" with all below it:
// "/usr/lib/x86_64-linux-gnu/tarnwick" gives "/usr". Whole folder names count, so
// "/opt/library/tarnwick" stays as it is. Only the prefix "/usr" maps to "/etc" and "/var/lib";
// the others get "etc" and "var/lib" beneath themselves.
TEST(InstallationFolders, SystemInstallUsesTheSystemFoldersAndAnyOtherPrefixItsOwn) {
    struct Case {
        const char* programFolder;
        const char* prefix;
        const char* config;
        const char* state;
    };
    const Case cases[] = {
        {"/usr/bin", "/usr", "/etc", "/var/lib"},
        {"/usr/local/bin", "/usr/local", "/usr/local/etc", "/usr/local/var/lib"},
        {"/opt/tarnwick/bin/", "/opt/tarnwick", "/opt/tarnwick/etc", "/opt/tarnwick/var/lib"},
        {"/home/ann/.local/bin", "/home/ann/.local", "/home/ann/.local/etc", "/home/ann/.local/var/lib"},
        {"/home/ann/src/tarnwick/build/bin", "/home/ann/src/tarnwick/build",
         "/home/ann/src/tarnwick/build/etc", "/home/ann/src/tarnwick/build/var/lib"},
        // Programs in a folder of their own under the prefix's library folder (cmake --install).
        {"/usr/lib/x86_64-linux-gnu/tarnwick", "/usr", "/etc", "/var/lib"},
        {"/usr/local/lib/tarnwick", "/usr/local", "/usr/local/etc", "/usr/local/var/lib"},
        {"/tmp/p/lib64/tarnwick/", "/tmp/p", "/tmp/p/etc", "/tmp/p/var/lib"},
        // Programs not in a "bin" folder: the folder itself is the installation.
        {"/opt/tarnwick", "/opt/tarnwick", "/opt/tarnwick/etc", "/opt/tarnwick/var/lib"},
        {"/opt/library/tarnwick", "/opt/library/tarnwick", "/opt/library/tarnwick/etc",
         "/opt/library/tarnwick/var/lib"},
    };
    for (const Case& c : cases) {
        const InstallationFolders f = installationFoldersOf(QString::fromUtf8(c.programFolder));
        EXPECT_EQ(f.prefix, QString::fromUtf8(c.prefix)) << c.programFolder;
        EXPECT_EQ(f.configFolder, QString::fromUtf8(c.config)) << c.programFolder;
        EXPECT_EQ(f.stateFolder, QString::fromUtf8(c.state)) << c.programFolder;
    }
    // This test runs from the build tree's bin folder, so the build tree is its installation.
    EXPECT_EQ(installationFolders().prefix, QDir::cleanPath(QCoreApplication::applicationDirPath() + "/.."));
}

TEST(SpecialFolders, UserAndCommonApplicationDataAndOverrides) {
    EXPECT_EQ(specialFolder(folder::AppData),
              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    EXPECT_EQ(specialFolder(folder::CommonAppData), installationFolders().stateFolder);
    // A number that names no known folder gives an empty string.
    EXPECT_EQ(specialFolder(5), QString());

    // The override loses its trailing slash and applies to this one folder; the common folder
    // keeps its own value.
    setSpecialFolder(folder::AppData, QStringLiteral("/tmp/somewhere/"));
    EXPECT_EQ(specialFolder(folder::AppData), QStringLiteral("/tmp/somewhere"));
    EXPECT_EQ(specialFolder(folder::CommonAppData), installationFolders().stateFolder);
    // An empty path takes the override away and brings the default back. Without this step the
    // override would outlast the test.
    setSpecialFolder(folder::AppData, QString());
    EXPECT_EQ(specialFolder(folder::AppData),
              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

TEST(EnvironmentStrings, KnownNamesAreReplacedAndEverythingElseStays) {
    qputenv("TW_TEST_HOME", "/srv/tw");
    // The surrounding environment might define this name, and the cases that expect it to stay
    // unreplaced would then fail.
    qunsetenv("TW_TEST_UNSET");
    const std::pair<const char*, const char*> cases[] = {
        {"%TW_TEST_HOME%/bin", "/srv/tw/bin"},
        {"a%TW_TEST_HOME%b%TW_TEST_HOME%", "a/srv/twb/srv/tw"},
        {"100%", "100%"},
        {"%%", "%%"},
        {"%TW_TEST_UNSET%", "%TW_TEST_UNSET%"},
        // An unknown name's closing "%" may open the next name.
        {"%TW_TEST_UNSET%TW_TEST_HOME%", "%TW_TEST_UNSET/srv/tw"},
        {"%tw_test_home%", "%tw_test_home%"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(expandEnvironmentStrings(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(FileVersion, ReadsTheStampOfTheBuildsFiles) {
    // The two macros must expand to string literals, since the expected text is made by joining
    // adjacent literals.
    EXPECT_EQ(fileVersion(QStringLiteral(TW_PROBE_PROGRAM)),
              QStringLiteral(TW_PROJECT_VERSION "." TW_BUILD_NUMBER));
    // Stamped as 1.03.0.0180: numbers without their leading zeros.
    EXPECT_EQ(fileVersion(QStringLiteral(TW_PROBE_LIBRARY)), QStringLiteral("1.3.0.180"));
    // This test program holds the reader, but no stamp of its own.
    EXPECT_EQ(fileVersion(QCoreApplication::applicationFilePath()), QStringLiteral("0.0.0.0"));
}

TEST(FileVersion, FilesWithoutAUsableStampGiveZeros) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Joined at run time so that this program, which the test above expects to read as unstamped,
    // does not hold the whole marker as one literal.
    const QByteArray marker = QByteArray("TARNWICK_FILE_") + "VERSION=";
    const std::pair<QByteArray, const char*> cases[] = {
        {"just some bytes", "0.0.0.0"},
        {"", "0.0.0.0"},
        {marker + "1.2.3" + '\0', "0.0.0.0"},       // three parts
        {marker + "1.2.3.4", "0.0.0.0"},            // not terminated
        {marker + "1.2.3.65536" + '\0', "0.0.0.0"}, // a part beyond 16 bits
        {marker + "1.2.x.4" + '\0', "0.0.0.0"},
        {marker + "1.2.3.4.5" + '\0', "0.0.0.0"},
        // A broken stamp does not hide a good one further on.
        {marker + "9" + '\0' + "junk" + marker + "2.10.0.7" + '\0', "2.10.0.7"},
        {"head" + marker + "0.0.0.1" + '\0' + "tail", "0.0.0.1"},
    };
    int n = 0;
    for (const auto& [bytes, expected] : cases) {
        const QString path = writeFile(dir, QStringLiteral("f%1").arg(n++), bytes);
        EXPECT_EQ(fileVersion(path), QString::fromLatin1(expected)) << bytes.toStdString();
    }
    // A missing file and a folder give zeros too, so callers get four parts even when there is
    // nothing to read.
    EXPECT_EQ(fileVersion(dir.filePath(QStringLiteral("missing"))), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(fileVersion(dir.path()), QStringLiteral("0.0.0.0"));
}

TEST(ReplaceFile, WritesTheNewBytesOwnerOnlyWhenAsked) {
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("store"), "old\n");
    // Others may read the old file, so the check below fails if its permissions are carried over
    // to the new one.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOther);

    ASSERT_TRUE(replaceFile(path, "new\n", true));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "new\n");
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("store")});
}

TEST(ReplaceFile, AShortWriteKeepsTheOldFile) {
    // A file-size limit cuts every write past 64 bytes, as a full disk would: neither a small
    // file (one buffered write) nor a large one may replace the old file with a cut one.
    QTemporaryDir dir;
    const QByteArray old = "the old store\n";
    const QString path = writeFile(dir, QStringLiteral("store"), old);
    // SIGXFSZ ends the process by default. Ignored, it lets the write past the limit return an
    // error instead, so this must come before the limit is set.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Only the soft limit drops to 64 bytes. The hard limit stays, because an unprivileged process
    // could not raise it again afterwards.
    const rlimit limit{64, previous.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    // Results are kept and checked after the limit is lifted, as the limit would also cut test
    // output sent to a file.
    bool replaced[2];
    QString reason;
    replaced[0] = replaceFile(path, QByteArray(1000, 'x'), false, &reason);
    replaced[1] = replaceFile(path, QByteArray(100000, 'y'));
    // The limit goes back before the handler; in the other order a long write in between could end
    // the process.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(replaced[0]);
    EXPECT_FALSE(replaced[1]);
    EXPECT_FALSE(reason.isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    // A partly written temporary file left beside the store under a visible name would show here
    // as a second entry.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("store")});
}
