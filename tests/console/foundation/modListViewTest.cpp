/*
 * Tests writing a list view to a delimited text file, translating cell values on the way, and
 * moving rows up and down. The export tests fill a small list, queue the answers to the coming
 * dialogs in the script, run the export into a temporary folder and compare the bytes of the file.
 * Answers have to be queued before the call that shows the dialogs, in the order they appear. The
 * move tests give every row distinct data, then check by key that all of it travelled together.
 */
#include "console/foundation/modListView.h"

#include "Script.h"
#include "platform/ui/WidgetPrompter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace platform::comctl;
using ::testing::EndsWith;

namespace {

// Entries are separated by "|", and "::" divides a cell's text from the code written in its place.
// An entry without a code is written as nothing, so "-" and the masked password leave empty
// fields.
const QString MailboxMap = "-|Mailing List::M|Standard Mailbox::U|************";

// A file that cannot be opened reads as "<missing>", which no expected export matches, so a failed
// comparison shows the cause at once. An existing empty file reads as empty.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The mailbox view as it exports: name, type, password (masked while locked), size.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        lv.setListStyle(ListStyle::Details);
        for (const char* c : {"Mailbox Name", "Type", "Password", "Size"})
            lv.addColumn(c);
        // Between them the rows hold a masked password, "-" placeholders, quotes inside a name and
        // characters outside ASCII.
        row("k1", {"bob", "Standard Mailbox", "************", "10"});
        row("k2", {"staff", "Mailing List", "-", "-"});
        row("k3", {QString::fromUtf8("jos\xc3\xa9 \"pepe\""), "Standard Mailbox", "s3cr\u20act", "0"});
    }
    void row(const QString& key, const QStringList& cells) {
        // The first cell is the item's own text; the others are set by column number, starting at
        // 1.
        ListItem* it = lv.addItem(key, cells[0]);
        for (int c = 1; c < cells.size(); ++c)
            it->setText(c, cells[c]);
    }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    // Removes its folder and the exported files when the fixture goes.
    QTemporaryDir dir;
    ListView lv;
    uiseam::Script ui;
};

} // namespace

TEST_F(ExportTest, WritesCsvAndTxtByteExactWithTheValueMap) {
    // Each export takes one answer, so the first call writes the .csv file and the second the .txt
    // file.
    ui.saveFile("Export List...", path("mailboxes.csv"));
    ui.saveFile("Export List...", path("mailboxes.txt"));
    modListView::ExportList(lv, MailboxMap);
    modListView::ExportList(lv, MailboxMap);

    // A quote inside a field is doubled; the text goes out in the ANSI code page (é = E9, € = 80).
    EXPECT_EQ(readAll(path("mailboxes.csv")),
              QByteArray("\"Mailbox Name\",\"Type\",\"Password\",\"Size\"\r\n"
                         "\"bob\",\"U\",\"\",\"10\"\r\n"
                         "\"staff\",\"M\",\"\",\"\"\r\n"
                         "\"jos\xe9 \"\"pepe\"\"\",\"U\",\"s3cr\x80t\",\"0\"\r\n"));
    // The same content as above, with tabs between the fields; the quoting does not depend on the
    // separator.
    EXPECT_EQ(readAll(path("mailboxes.txt")),
              QByteArray("\"Mailbox Name\"\t\"Type\"\t\"Password\"\t\"Size\"\r\n"
                         "\"bob\"\t\"U\"\t\"\"\t\"10\"\r\n"
                         "\"staff\"\t\"M\"\t\"\"\t\"\"\r\n"
                         "\"jos\xe9 \"\"pepe\"\"\"\t\"U\"\t\"s3cr\x80t\"\t\"0\"\r\n"));
    // The dialog the user saw.
    EXPECT_EQ(ui.shown()[0].file.filter,
              "Text (Tab Delimited) (*.txt)|*.txt|Text (Comma Delimited) (*.csv)|*.csv");
    // No file name is proposed when the dialog opens.
    EXPECT_EQ(ui.shown()[0].file.fileName, "");
}

TEST_F(ExportTest, TheNameDecidesTheSeparator) {
    // A name that ends in "csv", in upper or lower case and with or without a dot, gives commas.
    // The other names here give tabs, "list" among them.
    struct Case {
        QString name;
        const char* firstLine;
    } cases[] = {
        {"LIST.CSV", "\"Mailbox Name\",\"Type\",\"Password\",\"Size\"\r\n"},
        {"list.txt", "\"Mailbox Name\"\t\"Type\"\t\"Password\"\t\"Size\"\r\n"},
        {"list", "\"Mailbox Name\"\t\"Type\"\t\"Password\"\t\"Size\"\r\n"},
        {"listcsv", "\"Mailbox Name\",\"Type\",\"Password\",\"Size\"\r\n"},
    };
    for (const Case& c : cases) {
        // Writes directly, without a dialog, and an empty map leaves the cells untranslated.
        ASSERT_TRUE(modListView::WriteList(lv, path(c.name), QString()));
        EXPECT_TRUE(readAll(path(c.name)).startsWith(c.firstLine)) << c.name.toStdString();
    }
    // Without a map the cells go as they stand.
    EXPECT_TRUE(readAll(path("list")).contains("\"staff\"\t\"Mailing List\"\t\"-\"\t\"-\"\r\n"));
    // Takes the rows away and leaves the columns, so the export of an empty list is its heading
    // line.
    lv.clear();
    ASSERT_TRUE(modListView::WriteList(lv, path("empty.csv"), MailboxMap));
    EXPECT_EQ(readAll(path("empty.csv")), QByteArray("\"Mailbox Name\",\"Type\",\"Password\",\"Size\"\r\n"));
}

// A name typed without an extension in the desktop's save dialog gets the one of the type chosen
// there, and the list is written as that type.
TEST_F(ExportTest, ANameWithoutExtensionIsSavedAsTheChosenType) {
    const struct {
        // Position in the dialog's list of file types: 0 is tab delimited, 1 is comma delimited.
        int type;
        const char* written;
        const char* firstLine;
    } cases[] = {
        {0, "typed.txt", "\"Mailbox Name\"\t\"Type\"\t\"Password\"\t\"Size\"\r\n"},
        {1, "typed.csv", "\"Mailbox Name\",\"Type\",\"Password\",\"Size\"\r\n"},
    };
    platform::ui::WidgetPrompter desktop;
    // Setting a prompter returns the one it replaces, here the script, which has to be put back at
    // the end of the test.
    platform::ui::Prompter* script = platform::ui::setPrompter(&desktop);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        bool seen = false;
        // Has to be set up before the export, which blocks in the modal dialog. The timer then
        // fires in the dialog's own event loop and works it as a user would.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // Without a file dialog seen stays false, and the expectation after the export fails.
            if (!dialog) return;
            seen =
                dialog->windowTitle() == QLatin1String("Export List...") && dialog->nameFilters().size() == 2;
            // Picks a type only once both are known to be there, as the index would otherwise run
            // past the list.
            if (seen) dialog->selectNameFilter(dialog->nameFilters().at(c.type));
            dialog->selectFile(path("typed"));
            static_cast<QDialog*>(dialog)->accept(); // the protected override, as its button runs it
        });
        // Returns once the timer's code has accepted the dialog, so seen and the file can be
        // checked right after it.
        modListView::ExportList(lv, MailboxMap);
        EXPECT_TRUE(seen);
        EXPECT_TRUE(readAll(path(c.written)).startsWith(c.firstLine))
            << readAll(path(c.written)).toStdString();
        // The export must not also leave a file under the bare name.
        EXPECT_FALSE(QFile::exists(path("typed")));
    }
    platform::ui::setPrompter(script);
}

TEST_F(ExportTest, ReplacesAFileOnlyWhenTheUserSaysSo) {
    QFile old(path("old.csv"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("a much longer text than the export will be, so a stale tail would show up");
    // Closing flushes the text to disk before the export looks at the file.
    old.close();
    ui.saveFile("Export List...", path("old.csv"));
    ui.message("old.csv already exists.\nDo you want to replace it?", uiseam::Answer::No);
    // Answering No leads back to the save dialog, so this single export shows three dialogs; the
    // empty answer cancels the last one.
    ui.saveFile("Export List...", std::nullopt);
    modListView::ExportList(lv, MailboxMap);
    EXPECT_TRUE(readAll(path("old.csv")).startsWith("a much longer"));

    ui.saveFile("Export List...", path("old.csv"));
    ui.message("old.csv already exists.\nDo you want to replace it?", uiseam::Answer::Yes);
    modListView::ExportList(lv, MailboxMap);
    EXPECT_TRUE(readAll(path("old.csv")).startsWith("\"Mailbox Name\""));
    EXPECT_TRUE(readAll(path("old.csv")).endsWith("\"0\"\r\n"));
}

TEST_F(ExportTest, FailuresAreToldOnceAndCancelSaysNothing) {
    // A folder where the file should go cannot be replaced; nothing is written.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.csv"));
    // Only the end of the message is compared, because the text before it comes from the system.
    ui.message(EndsWith("\r\nCould not replace file.")).icon(uiseam::Icon::Exclamation).title("Tarnwick");
    EXPECT_FALSE(modListView::WriteList(lv, path("taken.csv"), QString()));

    // A file that cannot be created: one warning at the end, after all the rows were tried.
    ui.message(EndsWith("\r\nCould not save file.")).icon(uiseam::Icon::Exclamation);
    // The folders do not exist, so the file cannot be opened for writing.
    EXPECT_FALSE(modListView::WriteList(lv, path("no/such/folder/list.csv"), QString()));
    EXPECT_FALSE(ui.lastMessage().text.startsWith("\r\n")); // the system's description comes first

    ui.saveFile("Export List...", std::nullopt);
    modListView::ExportList(lv, QString());
    // Lists files and not folders, so "taken.csv" is left out and an empty result means that none
    // of the attempts left a file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST(ValueMap, ParsesAndTranslatesInOrder) {
    modListView::ValueMap map;
    // Both "Mailing List" entries stay in the map, which makes six. The translation below takes
    // the first, so the cell becomes "M" and not "X".
    modListView::ParseValueMap("-|Mailing List::M|Standard Mailbox::U|************|a::b::c|Mailing List::X",
                               map);
    ASSERT_EQ(map.size(), 6);
    EXPECT_EQ(map[0], (QPair<QString, QString>{"-", ""}));
    EXPECT_EQ(map[4], (QPair<QString, QString>{"a", ""})); // "::" twice: no code
    struct Case {
        QString cell, out;
    } cases[] = {{"Mailing List", "M"}, // the first of two entries
                 {"Standard Mailbox", "U"},
                 {"************", ""},
                 {"-", ""},
                 {"mailing list", "mailing list"}, // exact and case-sensitive
                 {"Standard Mailbox ", "Standard Mailbox "}};
    for (const Case& c : cases) {
        QString t = c.cell;
        // The text is changed in place, hence the copy, and a cell without an entry stays as it
        // was.
        modListView::TranslateValue(t, map);
        EXPECT_EQ(t, c.out) << c.cell.toStdString();
    }
}

namespace {

class MoveTest : public ::testing::Test {
protected:
    void SetUp() override {
        lv.setListStyle(ListStyle::Details);
        lv.addColumn("Action");
        lv.addColumn("Details");
        for (int i = 0; i < 3; ++i) {
            // The two icon numbers differ within a row, 1 and 11 for K1, so mixing them up would
            // show.
            ListItem* it = lv.addItem(QString("K%1").arg(i), QString("row %1").arg(i), i, i + 10);
            it->setText(1, QString("details %1").arg(i));
            it->setTag(QString("tag %1").arg(i));
        }
        // Only the middle row is marked, so the test can tell a mark that travels with its row
        // from one that stays at its position.
        lv.item(1)->setForeColor(Qt::red);
        lv.item(1)->setToolTip("Contains invalid entries.");
        lv.show();
        // A widget has keyboard focus only in the active window, and the move test asks for the
        // focus.
        QApplication::setActiveWindow(&lv);
    }
    QStringList keys() const {
        QStringList out;
        for (int i = 0; i < lv.count(); ++i)
            out << lv.item(i)->key();
        return out;
    }
    ListView lv;
};

} // namespace

TEST_F(MoveTest, MovingARowKeepsItsKeyTagAndCells) {
    lv.item("K1")->setSelected(true);
    modListView::MoveItemUp(lv, lv.selectedItem());
    EXPECT_EQ(keys(), (QStringList{"K1", "K0", "K2"}));
    // Looked up again by key, so the checks hold whether the move keeps the item or builds a new
    // one.
    ListItem* moved = lv.item("K1");
    EXPECT_EQ(moved->index(), 0);
    EXPECT_EQ(moved->tag(), "tag 1");
    EXPECT_EQ(moved->text(), "row 1");
    EXPECT_EQ(moved->text(1), "details 1");
    EXPECT_EQ(moved->icon(), 1);
    EXPECT_EQ(moved->smallIcon(), 11);
    // A row marked as faulty keeps its marking where it goes; the row it passed keeps none.
    EXPECT_EQ(moved->foreColor(), QColor(Qt::red));
    EXPECT_EQ(moved->toolTip(), "Contains invalid entries.");
    EXPECT_FALSE(lv.item("K0")->foreColor().isValid());
    EXPECT_TRUE(lv.item("K0")->toolTip().isEmpty());
    EXPECT_EQ(lv.selectedItem(), moved);
    EXPECT_TRUE(lv.itemView()->hasFocus());

    // Each call asks for the selected item anew. K1 goes from the top to the middle and then to
    // the end, which works only if the selection follows the row.
    modListView::MoveItemDown(lv, lv.selectedItem());
    modListView::MoveItemDown(lv, lv.selectedItem());
    EXPECT_EQ(keys(), (QStringList{"K0", "K2", "K1"}));
    EXPECT_EQ(lv.selectedItem(), lv.item("K1"));
    // Keys are found without regard to case.
    EXPECT_EQ(lv.item("k1")->tag(), "tag 1");
    EXPECT_EQ(lv.item("K1")->foreColor(), QColor(Qt::red));

    // The last row down and the first row up stay where they are.
    modListView::MoveItemDown(lv, lv.selectedItem());
    lv.item("K0")->setSelected(true);
    modListView::MoveItemUp(lv, lv.selectedItem());
    EXPECT_EQ(keys(), (QStringList{"K0", "K2", "K1"}));
}

TEST_F(MoveTest, NothingMovesWithoutASelectionAndSeveralAreCounted) {
    // The row is handed over but not selected, and that is enough to keep it where it is.
    modListView::MoveItemDown(lv, lv.item(0));
    EXPECT_EQ(keys(), (QStringList{"K0", "K1", "K2"}));
    EXPECT_FALSE(modListView::HasMultipleSelected(lv));
    // Two rows can be selected together only in this mode. One selected row does not count as
    // several; two do.
    lv.setMultiSelect(true);
    lv.item(0)->setSelected(true);
    EXPECT_FALSE(modListView::HasMultipleSelected(lv));
    lv.item(2)->setSelected(true);
    EXPECT_TRUE(modListView::HasMultipleSelected(lv));
}
