#include "platform/comctl/ListView.h"
#include "platform/comctl/ImageList.h"

#include "platform/com/ComError.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Twips.h"

#include "TextFit.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QHeaderView>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace platform::comctl;
using platform::com::ComError;

namespace {

int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ComError& e) {
        return e.number();
    }
    return 0;
}

QStringList column(const ListView& lv, int col) {
    QStringList out;
    for (int i = 0; i < lv.count(); ++i)
        out << lv.item(i)->text(col);
    return out;
}

// A details list of mailboxes: name, type, size (numeric).
class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        lv.setListStyle(ListStyle::Details);
        lv.addColumn("Mailbox", 2000, "name");
        lv.addColumn("Type", 1440, "type");
        lv.addColumn("Size", 1440, "size")->setSortType(SortType::Number);
        lv.resize(400, 300);
        add("k1", "bob", "Standard Mailbox", "10");
        add("k2", "Alice", "Mailing List", "2");
        add("k3", "carol", "Standard Mailbox", "-");
        add("k4", "alice", "Standard Mailbox", "100");
    }
    ListItem* add(const QString& key, const QString& name, const QString& type, const QString& size) {
        ListItem* it = lv.addItem(key, name);
        it->setText(1, type);
        it->setText(2, size);
        it->setTag("tag-" + key);
        return it;
    }
    // The list lays itself out and fits its columns.
    static void Settle() {
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    }
    ListView lv;
};

} // namespace

TEST_F(ListViewTest, KeysIgnoreLetterCaseAndAreUnique) {
    EXPECT_EQ(lv.item("K2")->text(), "Alice");
    EXPECT_EQ(errorOf([&] { lv.addItem("k2", "again"); }), 457);
    EXPECT_EQ(errorOf([&] { lv.addItem("K2", "again"); }), 457);
    EXPECT_EQ(lv.count(), 4); // nothing was added
    EXPECT_EQ(errorOf([&] { lv.item("k1")->setKey("k3"); }), 457);
    EXPECT_EQ(lv.item("k1")->key(), "k1");
    lv.item("k1")->setKey("K1"); // its own key in another case
    EXPECT_EQ(lv.item("k1")->key(), "K1");

    // Rows without a key are fine, any number of them; a removed row frees its key.
    lv.addItem("", "x");
    lv.addItem("", "y");
    EXPECT_TRUE(lv.removeItem("k2"));
    EXPECT_FALSE(lv.removeItem("k2"));
    EXPECT_EQ(errorOf([&] { lv.addItem("k2", "back"); }), 0);
    EXPECT_EQ(lv.item("k2")->index(), 5);
}

TEST_F(ListViewTest, AColumnClickSortsAndASecondClickReverses) {
    lv.setSortMark(true);
    lv.setHighlightedColumn(0);
    lv.toggleSort(0);
    EXPECT_EQ(column(lv, 0), (QStringList{"Alice", "alice", "bob", "carol"})); // case ignored, stable
    EXPECT_EQ(lv.column(0)->sortOrder(), SortOrder::Ascending);
    lv.toggleSort(0);
    EXPECT_EQ(column(lv, 0), (QStringList{"carol", "bob", "Alice", "alice"}));
    lv.toggleSort(0);
    EXPECT_EQ(column(lv, 0), (QStringList{"Alice", "alice", "bob", "carol"}));

    // Numbers sort as numbers; a cell that is no number comes first.
    lv.toggleSort(2);
    EXPECT_EQ(column(lv, 2), (QStringList{"-", "2", "10", "100"}));
    lv.toggleSort(2);
    EXPECT_EQ(column(lv, 2), (QStringList{"100", "10", "2", "-"}));
    // The sorted column carries the mark and the shading.
    auto* header = static_cast<QTreeView*>(lv.itemView())->header();
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 2);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(lv.highlightedColumn(), 2);

    // Each column keeps its own state: column 0 resumes descending... after its ascending.
    lv.toggleSort(0);
    EXPECT_EQ(lv.column(0)->sortOrder(), SortOrder::Descending);
}

TEST(ListViewTextSort, TextsSortWithoutRegardToCaseAndEqualTextsKeepTheirOrder) {
    ListView list;
    list.addColumn(QStringLiteral("Name"));
    for (const char* name : {"beta", "Alpha", "\xc3\x89mile", "alpha", "zed", "\xc3\xa9mile", "ALPHA", ""})
        list.addItem(QString(), QString::fromUtf8(name));
    list.column(0)->setSortOrder(SortOrder::Ascending);
    list.sort(0);
    EXPECT_EQ(column(list, 0),
              (QStringList{"", "Alpha", "alpha", "ALPHA", "beta", "zed", QString::fromUtf8("\xc3\x89mile"),
                           QString::fromUtf8("\xc3\xa9mile")}));
    list.column(0)->setSortOrder(SortOrder::Descending);
    list.sort(0);
    EXPECT_EQ(column(list, 0),
              (QStringList{QString::fromUtf8("\xc3\x89mile"), QString::fromUtf8("\xc3\xa9mile"), "zed",
                           "beta", "Alpha", "alpha", "ALPHA", ""}));
}

TEST_F(ListViewTest, SortStartsFromTheFirstColumnWithAnOrderAndKeepsRowsWhole) {
    lv.column(1)->setSortOrder(SortOrder::Descending);
    lv.item("k4")->setSelected(true);
    lv.sort();
    EXPECT_EQ(lv.sortColumn(), 1);
    EXPECT_EQ(column(lv, 1).first(), "Standard Mailbox");
    EXPECT_EQ(column(lv, 1).last(), "Mailing List");
    // Keys, tags, sub-items and the selection travel with their rows.
    ListItem* alice = lv.item("k4");
    EXPECT_EQ(alice->text(), "alice");
    EXPECT_EQ(alice->text(2), "100");
    EXPECT_EQ(alice->tag(), "tag-k4");
    EXPECT_EQ(lv.item(alice->index()), alice);
    EXPECT_EQ(lv.selectedItem(), alice);
    EXPECT_TRUE(alice->isSelected());
    EXPECT_EQ(lv.selectedItems(), QList<ListItem*>{alice});
}

TEST_F(ListViewTest, RowsAddedWhileRedrawIsHeldReachTheViewOnRelease) {
    QAbstractItemModel* shown = lv.itemView()->model();
    lv.setRedraw(false);
    lv.clear();
    for (int i = 0; i < 3; ++i)
        lv.addItem(QString("r%1").arg(i), QString("row %1").arg(i));
    EXPECT_EQ(lv.count(), 3);
    EXPECT_EQ(lv.item("r2")->text(), "row 2");
    EXPECT_EQ(shown->rowCount(), 0); // not announced yet
    lv.setRedraw(true);
    EXPECT_EQ(shown->rowCount(), 3);
    EXPECT_EQ(shown->index(2, 0).data().toString(), "row 2");

    // Anything but an append while held brings the view up to date first.
    lv.setRedraw(false);
    lv.addItem("r3", "row 3");
    lv.insertItem(0, "r-1", "first");
    EXPECT_EQ(shown->rowCount(), 5);
    EXPECT_EQ(shown->index(0, 0).data().toString(), "first");
    lv.addItem("r4", "row 4");
    lv.item("r4")->setSelected(true);
    EXPECT_EQ(shown->rowCount(), 6);
    EXPECT_EQ(lv.selectedItem()->key(), "r4");
    lv.setRedraw(true);
}

TEST_F(ListViewTest, RowsWhoseKeysTheCallerCheckedAreIndexedAndShownAsAnyOther) {
    QAbstractItemModel* shown = lv.itemView()->model();
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "redraw held" : "redraw on");
        lv.clear();
        lv.setRedraw(!held);
        const QString prefix = held ? "h" : "n";
        lv.addNewItem(prefix + "Ann", {"ann", "Standard Mailbox", "5"});
        lv.addNewItem(prefix + "Bob", {"bob", "Mailing List"});
        lv.addItem(prefix + "Cy", "cy");
        lv.setRedraw(true);
        ASSERT_EQ(shown->rowCount(), 3);
        EXPECT_EQ(shown->index(0, 2).data().toString(), "5");
        EXPECT_EQ(shown->index(1, 1).data().toString(), "Mailing List");
        EXPECT_EQ(lv.item(1)->text(2), "");
        // Found by key in any letter case, refused to another row, freed by removal.
        EXPECT_EQ(lv.item(prefix + "ANN")->index(), 0);
        EXPECT_EQ(lv.item(prefix + "bob")->index(), 1);
        EXPECT_EQ(errorOf([&] { lv.addItem(prefix + "ann", "again"); }), 457);
        EXPECT_EQ(errorOf([&] { lv.item(prefix + "Cy")->setKey(prefix + "BOB"); }), 457);
        EXPECT_TRUE(lv.removeItem(prefix + "Ann"));
        EXPECT_FALSE(lv.item(prefix + "ann"));
        EXPECT_EQ(lv.item(prefix + "bob")->index(), 0);
        EXPECT_EQ(errorOf([&] { lv.addItem(prefix + "ann", "back"); }), 0);
    }
}

TEST(ListView, FiftyThousandRowsFillAndSort) {
    ListView lv;
    lv.setListStyle(ListStyle::Details);
    lv.addColumn("Name")->setSortOrder(SortOrder::Ascending);
    lv.addColumn("Number")->setSortType(SortType::Number);
    lv.resize(600, 400);
    lv.show();
    constexpr int N = 50000;
    lv.setRedraw(false);
    for (int i = 0; i < N; ++i) {
        const unsigned v = unsigned(i) * 2654435761u % 1000003u;
        lv.addItem(QString("k%1").arg(i), QString("name%1").arg(v))->setText(1, QString::number(v));
    }
    lv.sort();
    lv.setRedraw(true);
    ASSERT_EQ(lv.count(), N);
    EXPECT_EQ(lv.itemView()->model()->rowCount(), N);
    for (int i = 1; i < N; ++i)
        ASSERT_LE(QString::compare(lv.item(i - 1)->text(), lv.item(i)->text(), Qt::CaseInsensitive), 0) << i;
    lv.toggleSort(1);
    for (int i = 1; i < N; ++i)
        ASSERT_LE(lv.item(i - 1)->text(1).toInt(), lv.item(i)->text(1).toInt()) << i;
    // Every key still finds its own row.
    for (int i = 0; i < N; i += 997) {
        ListItem* it = lv.item(QString("K%1").arg(i));
        ASSERT_NE(it, nullptr);
        EXPECT_EQ(lv.item(it->index()), it);
    }
}

TEST_F(ListViewTest, StylesShareRowsSelectionAndColumnWidths) {
    auto* header = static_cast<QTreeView*>(lv.itemView())->header();
    EXPECT_EQ(header->sectionSize(0), platform::ui::toPixels(2000));
    EXPECT_DOUBLE_EQ(lv.column(1)->width(), 1440);
    header->resizeSection(1, 50); // the user drags a column
    lv.item("k3")->setSelected(true);
    for (ListStyle s : {ListStyle::LargeIcons, ListStyle::SmallIcons, ListStyle::List}) {
        lv.setListStyle(s);
        EXPECT_EQ(lv.listStyle(), s);
        EXPECT_EQ(lv.itemView()->model()->rowCount(), 4);
        EXPECT_EQ(lv.selectedItem(), lv.item("k3"));
    }
    lv.setListStyle(ListStyle::Details);
    header = static_cast<QTreeView*>(lv.itemView())->header();
    EXPECT_EQ(header->sectionSize(1), 50);
    EXPECT_DOUBLE_EQ(lv.column(1)->width(), platform::ui::toTwips(50));
    EXPECT_EQ(lv.selectedItem(), lv.item("k3"));
}

TEST_F(ListViewTest, CellsIconsAndRowAttributesReachTheView) {
    ImageList large(32), small(16);
    QPixmap red(32, 32), blue(16, 16);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    large.add("DOMAIN", red);
    small.add("DOMAIN", blue);
    lv.setIcons(&large);
    lv.setSmallIcons(&small);
    ListItem* it = lv.item("k1");
    it->setIcon(0);
    it->setSmallIcon(0);
    it->setForeColor(Qt::darkGreen);
    it->setBold(true);
    it->setToolTip("tip");
    const QModelIndex cell = lv.itemView()->model()->index(it->index(), 0);
    EXPECT_EQ(lv.itemView()->model()->index(it->index(), 2).data().toString(), "10");
    EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkGreen));
    EXPECT_TRUE(cell.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), "tip");
    // Details show the small icon, large icons the large one.
    auto colourOf = [&](const QModelIndex& i) {
        return i.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage().pixelColor(4, 4);
    };
    EXPECT_EQ(colourOf(cell), QColor(Qt::blue));
    lv.setListStyle(ListStyle::LargeIcons);
    EXPECT_EQ(colourOf(lv.itemView()->model()->index(it->index(), 0)), QColor(Qt::red));

    // Check boxes: ticking one by the view reports it.
    lv.setCheckboxes(true);
    ListItem* checked = nullptr;
    QObject::connect(&lv, &ListView::itemCheck, [&](ListItem* i) { checked = i; });
    lv.itemView()->model()->setData(lv.itemView()->model()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(checked, lv.item(1));
    EXPECT_TRUE(lv.item(1)->checked());
}

TEST_F(ListViewTest, EventsCarryTheConsoleKeyCodesAndPositions) {
    lv.show();
    lv.setMultiSelect(true);
    QList<std::pair<int, int>> downs, ups;
    QObject::connect(&lv, &ListView::keyDown, [&](int& code, int shift) {
        downs.append({code, shift});
        if (code == platform::ui::vk::Down) code = 0; // swallowed
    });
    QObject::connect(&lv, &ListView::keyUp, [&](int& code, int shift) { ups.append({code, shift}); });
    lv.item(0)->setSelected(true);
    QTest::keyClick(lv.itemView(), Qt::Key_Delete);
    QTest::keyClick(lv.itemView(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(lv.itemView(), Qt::Key_Menu);
    // Ctrl comes down by itself first (17), as the keyboard sends it.
    EXPECT_EQ(downs, (QList<std::pair<int, int>>{{46, 0}, {17, 2}, {65, 2}, {93, 0}}));
    EXPECT_EQ(ups.size(), 4);
    lv.selectAll();
    EXPECT_EQ(lv.selectedItems().size(), 4);
    lv.item(0)->setSelected(true);
    QTest::keyClick(lv.itemView(), Qt::Key_Down);
    EXPECT_EQ(lv.itemView()->currentIndex().row(), 0); // the handler kept the key

    // Mouse: positions are the list view's own; a hit test at a row's corner finds it.
    ListItem* third = lv.item(2);
    const QPoint corner(platform::ui::toPixels(third->left()) + 4, platform::ui::toPixels(third->top()) + 4);
    EXPECT_EQ(lv.hitTest(corner), third);
    EXPECT_EQ(lv.hitTest(QPoint(5, 290)), nullptr); // below the last row
    EXPECT_GT(third->top(), lv.item(1)->top());

    QList<std::tuple<int, int, QPoint>> mouseUps;
    int dbl = 0;
    QObject::connect(&lv, &ListView::mouseUp, [&](int b, int s, QPoint p) { mouseUps.append({b, s, p}); });
    QObject::connect(&lv, &ListView::dblClick, [&] { ++dbl; });
    QWidget* vp = lv.itemView()->viewport();
    QTest::mouseClick(vp, Qt::RightButton, Qt::ShiftModifier, vp->mapFrom(&lv, corner));
    ASSERT_EQ(mouseUps.size(), 1);
    EXPECT_EQ(mouseUps[0], std::make_tuple(2, 1, corner));
    QTest::mouseDClick(vp, Qt::LeftButton, {}, QPoint(5, 250)); // on no row at all
    EXPECT_EQ(dbl, 1);

    int clicked = -1;
    QObject::connect(&lv, &ListView::columnClick, [&](int c) { clicked = c; });
    auto* header = static_cast<QTreeView*>(lv.itemView())->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionPosition(1) + 5, 5));
    EXPECT_EQ(clicked, 1);
}

TEST_F(ListViewTest, RemovingAndInsertingRenumbersRows) {
    ListItem* carol = lv.item("k3");
    lv.removeItem(lv.item("k1"));
    EXPECT_EQ(carol->index(), 1);
    lv.insertItem(0, "k0", "zero");
    EXPECT_EQ(carol->index(), 2);
    EXPECT_EQ(lv.item(0)->key(), "k0");
    lv.clear();
    EXPECT_EQ(lv.count(), 0);
    EXPECT_EQ(lv.item("k3"), nullptr);
    EXPECT_EQ(lv.selectedItem(), nullptr);
}

TEST_F(ListViewTest, SerialsTellTheOrderRowsWereAddedInWhateverTheListShows) {
    const auto serialsByKey = [&](const QStringList& keys) {
        QList<quint64> out;
        for (const QString& key : keys)
            out << lv.item(key)->serial();
        return out;
    };
    const QList<quint64> added = serialsByKey({"k1", "k2", "k3", "k4"});
    EXPECT_TRUE(std::is_sorted(added.begin(), added.end()) &&
                std::adjacent_find(added.begin(), added.end()) == added.end());
    // Sorting, re-keying and changing a row keep its serial.
    lv.sort(0);
    lv.item("k1")->setKey("b1");
    lv.item("b1")->setText(1, "changed");
    EXPECT_EQ(serialsByKey({"b1", "k2", "k3", "k4"}), added);
    // A row added after a removal or a clear, inserted before the others or appended while the
    // redrawing is held, is newer than every row before it: no serial comes back.
    lv.removeItem("k4");
    const quint64 inserted = lv.insertItem(0, "k4", "again")->serial();
    EXPECT_GT(inserted, added.last());
    lv.clear();
    lv.setRedraw(false);
    EXPECT_GT(lv.addItem("k1", "bob")->serial(), inserted);
    lv.setRedraw(true);
}

TEST_F(ListViewTest, FittingColumnsKeepsTheLeastWidth) {
    lv.item(0)->setText(1, QString(60, 'W'));
    lv.autoFitColumns(1440);
    EXPECT_DOUBLE_EQ(lv.column(2)->width(), 1440); // short cells: the least width
    EXPECT_GT(lv.column(1)->width(), 1440);        // a long cell widens its column
}

// Once the rows have settled, nothing the list shows is cut in any style: a column narrower
// than its header or a cell widens, and so do the icon views' cells for the longest name. A
// column set to nothing stays hidden, and a column wider than its contents keeps its width.
TEST_F(ListViewTest, NoHeaderCellOrNameIsShownCut) {
    lv.addColumn("A header much wider than its column", 300, "long");
    lv.addColumn("Hidden", 0, "hidden");
    lv.item("k1")->setText(1, "Standard Mailbox of a rather long type");
    lv.item("k2")->setText(0, "4seasons-with-a-long-name.example");
    lv.item("k3")->setText(0, "carol with words that wrap between them");
    lv.show();
    const std::pair<ListStyle, const char*> styles[] = {{ListStyle::Details, "details"},
                                                        {ListStyle::LargeIcons, "large icons"},
                                                        {ListStyle::SmallIcons, "small icons"},
                                                        {ListStyle::List, "list"}};
    for (const auto& [style, name] : styles) {
        lv.setListStyle(style);
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
        const QStringList cut = twtest::describe(QString::fromLatin1(name), twtest::cutTexts(&lv));
        EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
    }
    lv.setListStyle(ListStyle::Details);
    QCoreApplication::processEvents();
    auto* header = static_cast<QTreeView*>(lv.itemView())->header();
    EXPECT_EQ(header->sectionSize(4), 0);
    EXPECT_EQ(header->sectionSize(2), platform::ui::toPixels(1440));
    EXPECT_GT(header->sectionSize(3), platform::ui::toPixels(300));
}

// A list longer than the rows the view measures (a domain of thousands of mailboxes): a long
// name sorted to the end of the list, as sorting by the name descending or by another column puts
// it, widens its column as it does at the top, so a click on a header never narrows the columns.
TEST_F(ListViewTest, SortingALongListKeepsTheWidthsTheLongNameNeeds) {
    auto* tree = static_cast<QTreeView*>(lv.itemView());
    QHeaderView* header = tree->header();
    lv.clear();
    for (int row = 0; row < 3000; ++row)
        add(QStringLiteral("k%1").arg(row), QStringLiteral("box%1").arg(row, 4, 10, QLatin1Char('0')),
            "Standard Mailbox", QString::number(row));
    // First by name, last by size.
    add("long", QString(60, u'a'), "Standard Mailbox", "99999");
    lv.resize(900, 300);
    lv.show();
    lv.column(0)->setSortOrder(SortOrder::Ascending);
    lv.sort(0);
    Settle();
    const int fitted = header->sectionSize(0);
    ASSERT_GT(fitted, tree->fontMetrics().horizontalAdvance(QString(60, u'a')));
    for (int col : {0, 2, 2}) {
        lv.toggleSort(col);
        Settle();
        EXPECT_EQ(header->sectionSize(0), fitted)
            << "sorted by column " << col << ", " << lv.item(0)->text(0).toStdString() << " first";
    }
}

// A cell far wider than the list widens its column only as far as the other columns stay in
// view: the column takes the room they leave, follows the list's width, shows the cell
// shortened with its whole text as the tip, and goes back to its own width when the long row
// goes, whether or not the list changes its width then. When the columns do not fit the list
// at their own widths anyway, it grows no wider than the list.
TEST_F(ListViewTest, ALongCellLeavesTheOtherColumnsInView) {
    auto* tree = static_cast<QTreeView*>(lv.itemView());
    QHeaderView* header = tree->header();
    auto settle = [] {
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    };
    lv.resize(600, 300);
    lv.show();
    settle();
    const int own = header->sectionSize(0);
    const int others = header->sectionSize(1) + header->sectionSize(2);
    ASSERT_LT(own + others, tree->viewport()->width());
    const QString name = QString(300, u'a') + "@example.com";
    struct Step {
        const char* what;
        std::function<void()> act;
        int width;       // the list's width
        bool longRow;    // the long row is listed
        bool fitsWithin; // the columns fit the list at their own widths
    };
    const Step steps[] = {
        {"listed", [&] { lv.item("k1")->setText(0, name); }, 600, true, true},
        {"wider", [&] { lv.resize(900, 300); }, 900, true, true},
        {"narrower than the columns", [&] { lv.resize(300, 300); }, 300, true, false},
        {"gone",
         [&] {
             lv.resize(600, 300);
             lv.removeItem("k1");
         },
         600, false, true},
        {"listed again", [&] { lv.item(0)->setText(0, name); }, 600, true, true},
        // The list keeps its width: the removal alone gives the column back its own.
        {"gone again, the list as wide", [&] { lv.removeItem(lv.item(0)->key()); }, 600, false, true},
    };
    for (const Step& step : steps) {
        step.act();
        settle();
        ASSERT_EQ(lv.width(), step.width) << step.what;
        const int visible = tree->viewport()->width();
        // The other columns keep their widths.
        EXPECT_EQ(header->sectionSize(1) + header->sectionSize(2), others) << step.what;
        EXPECT_EQ(lv.column(0)->shortened(), step.longRow) << step.what;
        const QVariant tip = tree->model()->index(0, 0).data(Qt::ToolTipRole);
        if (step.longRow && step.fitsWithin) {
            EXPECT_EQ(header->length(), visible) << step.what; // every column in view, the list filled
            EXPECT_GT(header->sectionSize(0), own) << step.what;
        } else if (step.longRow) {
            EXPECT_EQ(header->sectionSize(0), visible) << step.what;
        } else {
            EXPECT_EQ(header->sectionSize(0), own) << step.what;
            EXPECT_FALSE(tip.isValid()) << step.what;
        }
        if (step.longRow) {
            // The long row is the first: its tip is its whole text.
            EXPECT_EQ(lv.item(0)->text(), name) << step.what;
            EXPECT_EQ(tip.toString(), name) << step.what;
        }
        const QStringList cut = twtest::describe(QString::fromLatin1(step.what), twtest::cutTexts(&lv));
        EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
    }
}

// In the icon styles a name far longer than a cell may be keeps the cells within the list: it
// shows shortened with its whole text as its tip, the other names stay whole without one, and no
// name is shown cut or drawn over another.
TEST_F(ListViewTest, ALongNameKeepsTheIconCellsWithinTheList) {
    const QString name = QString(250, u'a') + ".example.com";
    lv.item("k1")->setText(0, name);
    lv.resize(600, 300);
    lv.show();
    for (const auto& [style, label] :
         {std::pair{ListStyle::LargeIcons, "large icons"}, std::pair{ListStyle::SmallIcons, "small icons"},
          std::pair{ListStyle::List, "list"}}) {
        lv.setListStyle(style);
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
        const QAbstractItemView* view = lv.itemView();
        for (int row = 0; row < lv.count(); ++row) {
            const QModelIndex cell = view->model()->index(row, 0);
            const QString text = cell.data(Qt::DisplayRole).toString();
            EXPECT_LE(view->visualRect(cell).width(), view->viewport()->width()) << label << " " << row;
            EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), text == name ? name : QString())
                << label << " " << row;
        }
        const QStringList cut = twtest::describe(QString::fromLatin1(label), twtest::cutTexts(&lv));
        EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
    }
}

// A yielding column narrows, down to what its header needs, when the columns at their own widths
// would run past the list, so the columns after it stay in view (a cell it can no longer show
// whole is shortened, its tip the whole text); it takes its own width back when the list widens.
// Narrower still, the list scrolls as any other.
TEST_F(ListViewTest, AYieldingColumnKeepsTheColumnsAfterItInView) {
    auto* tree = static_cast<QTreeView*>(lv.itemView());
    QHeaderView* header = tree->header();
    auto settle = [] {
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    };
    lv.item("k1")->setText(0, "a-rather-long-mailbox-name");
    lv.setYieldingColumn(0);
    lv.resize(600, 300);
    lv.show();
    settle();
    // Room enough: its own width, widened for its long cell.
    const int own = platform::ui::toPixels(2000);
    const int wide = header->sectionSize(0);
    const int others = header->sectionSize(1) + header->sectionSize(2);
    ASSERT_GT(wide, own);
    ASSERT_LE(wide + others, tree->viewport()->width());

    const int width = others + own / 2 + 2 * tree->frameWidth();
    lv.resize(width, 300);
    settle();
    const int visible = tree->viewport()->width();
    EXPECT_EQ(header->length(), visible);
    EXPECT_EQ(header->sectionSize(1) + header->sectionSize(2), others);
    EXPECT_LT(header->sectionSize(0), own);
    EXPECT_TRUE(lv.column(0)->shortened());
    EXPECT_EQ(tree->model()->index(0, 0).data(Qt::ToolTipRole).toString(), "a-rather-long-mailbox-name");
    const QStringList cut = twtest::describe(QStringLiteral("yielded"), twtest::cutTexts(&lv));
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();

    // Narrower than the others alone: it yields all it may and, as in any list whose columns do
    // not fit, grows for its cell no wider than the list; the list scrolls.
    lv.resize(others / 2, 300);
    settle();
    EXPECT_LE(header->sectionSize(0), std::max(header->sectionSizeHint(0), tree->viewport()->width()));
    EXPECT_GT(header->length(), tree->viewport()->width());

    lv.resize(600, 300);
    settle();
    EXPECT_EQ(header->sectionSize(0), wide);
}

TEST(ListView, ItsRowsGoWithIt) {
    auto* lv = new ListView;
    lv->addColumn("Name");
    lv->addItem("k1", "one");
    QPointer<QAbstractItemModel> model = lv->itemView()->model();
    ASSERT_FALSE(model.isNull());
    delete lv;
    EXPECT_TRUE(model.isNull());
}
