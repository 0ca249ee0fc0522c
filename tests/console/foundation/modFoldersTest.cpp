/*
 * Checks the file and folder lookups against a small tree on disk, and the special folder lookup
 * by number. The fixture builds the tree anew for each of its tests, and the tables then pair a
 * path below its root with the expected answer.
 */
#include "console/foundation/modFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace modFolders;

namespace {

class FolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        root_ = dir_.path();
        ASSERT_TRUE(QDir(root_).mkpath(QStringLiteral("empty")));
        ASSERT_TRUE(QDir(root_).mkpath(QStringLiteral(".hiddenfolder")));
        // The name with brackets would be a character set in a glob; the cases expect it to be
        // taken literally. The hidden folder must exist before a file can be written into it.
        for (const char* name : {"phonebook.tab", ".hidden.tab", "[x].tab", ".hiddenfolder/inside.tab"}) {
            QFile f(root_ + u'/' + QString::fromLatin1(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // The link's target is never created, so the name is present in the folder but leads to no
        // file.
        ASSERT_TRUE(QFile::link(root_ + QStringLiteral("/nowhere"), root_ + QStringLiteral("/dangling.tab")));
    }
    // Joins without tidying the path, so a trailing slash or a wildcard reaches the tested
    // function as written.
    QString at(const char* name) const { return root_ + u'/' + QString::fromLatin1(name); }

    QTemporaryDir dir_;
    QString root_;
};

} // namespace

TEST_F(FolderTest, FileExistsAnswersForPlainFilesOnly) {
    const std::pair<const char*, bool> cases[] = {
        {"phonebook.tab", true},
        {"[x].tab", true},
        {".hiddenfolder/inside.tab", true}, // only the file's own name counts
        {"missing.tab", false},
        {"empty", false},       // a folder is not a file
        {".hidden.tab", false}, // nor is a hidden file
        {"dangling.tab", false},
        {"phonebook.tab/", false},
        {"*.tab", true}, // wildcards: does any plain file match?
        {"phone????.tab", true},
        {"*.tabs", false},
        {".hidden*", false},
        {"[x]*", true},
        {"*/inside.tab", false},
    };
    for (const auto& [name, exists] : cases)
        EXPECT_EQ(FileExists(at(name)), exists) << name;
    EXPECT_FALSE(FileExists(QString()));
    EXPECT_FALSE(FileExists(at("no/such/folder/file")));
}

TEST_F(FolderTest, FolderExistsAppendsTheSeparatorToTheCallersPath) {
    const std::pair<const char*, bool> cases[] = {
        {"empty", true},    {"empty/", true},         {".hiddenfolder", true},
        {"missing", false}, {"phonebook.tab", false},
    };
    for (const auto& [name, exists] : cases) {
        // A named copy is needed because the call changes its argument. The slash is added even
        // when the answer is false, and "empty/" does not get a second one.
        QString path = at(name);
        EXPECT_EQ(FolderExists(path), exists) << name;
        EXPECT_TRUE(path.endsWith(u'/')) << name;
        EXPECT_FALSE(path.endsWith(QStringLiteral("//"))) << name;
    }
}

TEST(SpecialFolder, UserAndCommonApplicationDataAreTwoFolders) {
    EXPECT_FALSE(GetSpecialFolder(26).isEmpty());
    EXPECT_FALSE(GetSpecialFolder(35).isEmpty());
    EXPECT_NE(GetSpecialFolder(26), GetSpecialFolder(35));
    // A number with no folder behind it gives an empty string.
    EXPECT_EQ(GetSpecialFolder(0), QString());
}
