// The window catalogue (docs/windows.md) against the tree: every window the form factory can
// open, every window class of the console and the navigation bar designer's windows have a row;
// each row names a class file and a test file that exist, and pictures the GUI tests of this
// run saved in build/screenshots. ctest runs this after every GUI test program (a fixture), and
// a picture older than the start of the run counts as missing, so a test that stopped saving
// one is caught even when the old file is still there.
#include "Screenshot.h"
#include "console/foundation/LongTasks.h"
#include "console/shell/ConsoleForms.h"
#include "platform/ui/FormFactory.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>
#include <gtest/gtest.h>

#include <map>

namespace {

struct Row {
    QString caption;
    QString key;
    QString classFile;
    QString testFile;
    QStringList pictures;
};

// The cells of a table row, backticks and blanks around them removed.
QStringList cells(const QString& line) {
    QStringList out = line.trimmed().split(QLatin1Char('|'));
    if (out.size() < 2) return {};
    out = out.mid(1, out.size() - 2);
    for (QString& cell : out)
        cell = cell.trimmed().remove(QLatin1Char('`'));
    return out;
}

// The rows of the catalogue's table, by form key.
std::map<QString, Row> readCatalogue(const QString& path, QString* error) {
    std::map<QString, Row> rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = path + QStringLiteral(" cannot be read");
        return rows;
    }
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList c = cells(in.readLine());
        if (c.size() != 5 || c[1] == QLatin1String("Form key") || c[1].startsWith(QLatin1Char('-'))) continue;
        QStringList pictures = c[4].split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (QString& p : pictures)
            p = p.trimmed();
        if (rows.count(c[1])) *error += QStringLiteral("%1 has two rows; ").arg(c[1]);
        rows[c[1]] = Row{c[0], c[1], c[2], c[3], pictures};
    }
    return rows;
}

// The form keys a row must exist for: what the areas register with the form factory, the
// classes named like windows (fArea_Name.h) under console/ and navbar/, and the designer's own
// window, which its program creates directly.
QStringList requiredKeys(const QString& root) {
    ConsoleForms::Register();
    QStringList keys = platform::ui::registeredFormNames();
    static const QRegularExpression windowFile(QStringLiteral("^f[A-Z][A-Za-z0-9]*_[A-Za-z0-9]+\\.h$"));
    for (const char* folder : {"console", "navbar"}) {
        QDirIterator it(QDir(root).filePath(QLatin1String(folder)), {QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo file(it.next());
            if (windowFile.match(file.fileName()).hasMatch()) keys << file.completeBaseName();
        }
    }
    keys << QStringLiteral("OBDesignerWindow");
    keys.removeDuplicates();
    keys.sort();
    return keys;
}

class WindowCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        rows = readCatalogue(QDir(root).filePath(QStringLiteral("docs/windows.md")), &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_FALSE(rows.empty());
    }
    // The class files that are not windows of their own but hold shared parts are named
    // otherwise, so every window-named header is a window: fApp_Icons is the one exception,
    // the console's icon store.
    static bool isWindow(const QString& key) { return key != QLatin1String("fApp_Icons"); }

    const QString root = QStringLiteral(TW_SOURCE_DIR);
    std::map<QString, Row> rows;
};

} // namespace

TEST_F(WindowCatalogue, ListsEveryWindow) {
    QStringList missing;
    for (const QString& key : requiredKeys(root))
        if (isWindow(key) && !rows.count(key)) missing << key;
    EXPECT_TRUE(missing.isEmpty()) << "windows without a row in docs/windows.md: "
                                   << missing.join(QStringLiteral(", ")).toStdString();
}

// The long-task window runs bodies the areas register with their windows: each task name a
// window runs has one once the console's forms are registered.
TEST_F(WindowCatalogue, EveryLongTaskHasItsAreasBody) {
    ConsoleForms::Register();
    for (const char* name : {"FrozList.GetFrozList", "FrozList.FrozGetMsg", "Import.Tab", "Import.Text",
                             "Import.MLUser", "Import.ValidML", "Mailbox.MsgDelete"})
        EXPECT_TRUE(LongTasks::Find(QLatin1String(name))) << name;
}

TEST_F(WindowCatalogue, EachRowNamesItsClassAndTestFiles) {
    for (const auto& [key, row] : rows) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_FALSE(row.caption.isEmpty());
        EXPECT_TRUE(QFileInfo(QDir(root).filePath(row.classFile)).isFile())
            << "class file " << row.classFile.toStdString();
        QFile test(QDir(root).filePath(row.testFile));
        ASSERT_TRUE(test.open(QIODevice::ReadOnly)) << "test file " << row.testFile.toStdString();
        // The test drives the window: it names the class the row names.
        const QString className = QFileInfo(row.classFile).completeBaseName();
        EXPECT_TRUE(test.readAll().contains(className.toLatin1()))
            << row.testFile.toStdString() << " does not mention " << className.toStdString();
    }
}

TEST_F(WindowCatalogue, EachWindowLeftItsPicturesInThisRun) {
    const QDir folder(twtest::screenshotFolder());
    const QFileInfo started(folder.filePath(QStringLiteral(".started")));
    ASSERT_TRUE(started.exists()) << "the run's start mark is missing from " << folder.path().toStdString();
    for (const auto& [key, row] : rows) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_FALSE(row.pictures.isEmpty()) << "no picture named";
        for (const QString& picture : row.pictures) {
            // "<key>.<state>.png", or "<key>-<page>.png" for a page of a window with pages.
            EXPECT_TRUE(picture.startsWith(key + QLatin1Char('.')) ||
                        picture.startsWith(key + QLatin1Char('-')))
                << picture.toStdString() << " is not the window's";
            const QFileInfo file(folder.filePath(picture));
            EXPECT_TRUE(file.exists() && file.lastModified() >= started.lastModified())
                << "no picture " << picture.toStdString() << " saved in this run in "
                << folder.path().toStdString();
        }
    }
}
