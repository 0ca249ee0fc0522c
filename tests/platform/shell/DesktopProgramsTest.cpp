#include "platform/shell/DesktopPrograms.h"
#include "platform/shell/ShellOpen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::shell;

namespace {

// A desktop of its own in a temporary folder: the user's folders and one system folder, with
// a few programs and the user's choices.
class DesktopProgramsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        folders.config = {dir.filePath("config")};
        folders.data = {dir.filePath("home"), dir.filePath("system")};
        write("system/applications/editor.desktop", "[Desktop Entry]\nType=Application\nExec=editor\n"
                                                    "MimeType=text/plain;\n");
        write("system/applications/viewer.desktop", "[Desktop Entry]\nType=Application\nExec=viewer\n"
                                                    "MimeType=application/pdf;image/gif;\n");
        // The user took the viewer away with a hidden copy of its entry.
        write("home/applications/viewer.desktop", "[Desktop Entry]\nHidden=true\n");
        write("system/applications/player.desktop",
              "[Desktop Entry]\nExec=player\nMimeType=audio/mpeg;audio/x-wav;\n");
        write("system/applications/kde/paint.desktop", "[Desktop Entry]\nType=Application\nExec=paint\n");
        // A browser that shows secure pages only.
        write("system/applications/browser.desktop", "[Desktop Entry]\nType=Application\nExec=browser %u\n"
                                                     "MimeType=text/html;x-scheme-handler/https;\n");
        write("system/applications/link.desktop", "[Desktop Entry]\nType=Link\nURL=x\nMimeType=video/mp4;\n");
        write("config/mimeapps.list", "# the user's choices\n"
                                      "[Added Associations]\nimage/png=kde-paint.desktop;\n"
                                      "[Default Applications]\nimage/jpeg=gone.desktop\n"
                                      "[Removed Associations]\naudio/x-wav=player.desktop;\n");
    }
    void write(const QString& path, const QByteArray& bytes) {
        const QString full = dir.filePath(path);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(full).absolutePath()));
        QFile f(full);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir;
    DesktopFolders folders;
};

} // namespace

TEST_F(DesktopProgramsTest, ATypeHasAProgramWhenAnEntryOrAChoiceGivesOne) {
    const std::pair<const char*, bool> cases[] = {
        {"text/plain", true},                // declared by the editor
        {"text/x-csrc", true},               // a kind of plain text
        {"application/pdf", false},          // its only program is hidden by the user
        {"image/gif", false},                // likewise
        {"image/png", true},                 // added by the user's choice, entry in a sub-folder
        {"image/jpeg", false},               // chosen, but the entry is not there
        {"audio/mpeg", true},                // declared; an entry without a type is an application
        {"audio/x-wav", false},              // declared, but removed by the user's choice
        {"video/mp4", false},                // a link is no program
        {"application/octet-stream", false}, // nobody
    };
    for (const auto& [type, expected] : cases)
        EXPECT_EQ(hasProgramFor(QString::fromLatin1(type), folders), expected) << type;
}

TEST_F(DesktopProgramsTest, AFileIsTypedByItsNameOrElseItsContents) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* type;
    };
    const Case cases[] = {
        {"Report.PDF", "%PDF-1.4 data", "application/pdf"},
        {"blob", "%PDF-1.4 data", "application/pdf"},
        {"notes.txt", "plain words", "text/plain"},
        {"data.zzqx", QByteArray("\x01\x02\x00\xff", 4), "application/octet-stream"},
    };
    for (const Case& c : cases) {
        write(c.name, c.bytes);
        const FileType type = fileTypeOf(dir.filePath(c.name));
        EXPECT_EQ(type.name, QLatin1String(c.type)) << c.name;
        EXPECT_FALSE(type.description.isEmpty()) << c.name;
    }
}

TEST_F(DesktopProgramsTest, AFileIsTakenByItsTypeAndAnAddressByItsScheme) {
    const QByteArray savedBrowser = qgetenv("BROWSER");
    qunsetenv("BROWSER");
    write("notes.txt", "plain words");
    write("data.zzqx", QByteArray("\x01\x02\x00\xff", 4));
    const std::pair<QString, bool> cases[] = {
        {dir.filePath("notes.txt"), true},
        {dir.filePath("data.zzqx"), false},
        {"https://www.varnholt.example/notes/1.4", true}, // the browser shows secure pages
        {"HTTPS://WWW.VARNHOLT.EXAMPLE/", true},
        {"http://www.varnholt.example/trnw/1/redirect/go.asp?product=1&link=102", false},
        {"ftp://www.varnholt.example/setup", false},
    };
    for (const auto& [target, taken] : cases)
        EXPECT_EQ(hasProgramForTarget(target, folders), taken) << target.toStdString();
    // A browser the session names takes every address, and still no file.
    qputenv("BROWSER", "browser");
    EXPECT_TRUE(hasProgramForTarget("http://www.varnholt.example/", folders));
    EXPECT_FALSE(hasProgramForTarget(dir.filePath("data.zzqx"), folders));
    if (savedBrowser.isNull())
        qunsetenv("BROWSER");
    else
        qputenv("BROWSER", savedBrowser);
}

TEST_F(DesktopProgramsTest, OpeningWhatNoProgramTakesFailsAndStartsNothing) {
    // The session's desktop is this one: nothing in it opens a file of unknown bytes or shows a
    // plain web page, and the session names no browser of its own.
    const char* names[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS", "BROWSER"};
    QList<QByteArray> saved;
    for (const char* name : names)
        saved << qgetenv(name);
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS", dir.filePath("config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", dir.filePath("home").toLocal8Bit());
    qputenv("XDG_DATA_DIRS", dir.filePath("system").toLocal8Bit());
    qunsetenv("BROWSER");
    write("data.zzqx", QByteArray("\x01\x02\x00\xff", 4));
    EXPECT_EQ(desktopFolders().data, (QStringList{dir.filePath("home"), dir.filePath("system")}));
    EXPECT_FALSE(shellOpen(dir.filePath("data.zzqx")));
    EXPECT_FALSE(
        shellOpen(QStringLiteral("http://www.varnholt.example/trnw/1/redirect/go.asp?product=1&link=102")));
    EXPECT_FALSE(shellOpen(QStringLiteral("HTTP://WWW.VARNHOLT.EXAMPLE/")));
    for (int i = 0; i < 5; ++i)
        if (saved[i].isNull())
            qunsetenv(names[i]);
        else
            qputenv(names[i], saved[i]);
}
