#pragma once

#include "platform/comctl/ColumnHeader.h"
#include "platform/comctl/ImageList.h"
#include "platform/comctl/ListItem.h"
#include "platform/comctl/ListTypes.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QAbstractItemView;
class QItemSelectionModel;
class QListView;
class QStackedLayout;
class QTimer;
class QTreeView;

namespace platform::comctl {

class ListModel;
class ListDelegate;

// The console's list view: rows with a text, sub-items, icons, a key and a tag, shown as large
// icons, small icons, a list or details with column headers.
//
// Rows and columns are numbered from 0 (column 0 is the row's text). Row keys ignore letter
// case and are unique: adding or setting a key that another row holds raises error 457. A
// row may have no key. Rows keep the order they were added in until sort() or toggleSort().
//
// Filling many rows: hold the redrawing, add the rows, sort once, release the redrawing:
//
//     lv->setRedraw(false); lv->clear();
//     for (...) lv->addItem(key, text, icon, icon)->setText(1, size);
//     lv->sort(); lv->setRedraw(true);
//
// Events are signals with the console's key codes, shift states and buttons
// (platform/ui/Keys.h); positions are in pixels from the list view's top left corner.
class ListView : public QWidget {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);
    ~ListView() override;

    // Columns.
    ColumnHeader* addColumn(const QString& text, double widthTwips = 1440, const QString& key = QString());
    int columnCount() const;
    ColumnHeader* column(int index) const;
    ColumnHeader* column(const QString& key) const;
    void clearColumns();
    // Widens or narrows every column to its contents, but not below `minWidthTwips`, and, on
    // show, not so far that the other columns leave the view (see fitToContents).
    void autoFitColumns(double minWidthTwips);
    // The column that gives way when the columns at their widths would run past the list: on
    // show it narrows, down to what its header needs, so the columns after it stay in view
    // (its cells then show shortened, whole in their tips); it never grows past its own width.
    // -1 (the default): none gives way, and such a list scrolls sideways.
    void setYieldingColumn(int column);

    // Rows.
    ListItem* addItem(const QString& key, const QString& text, int icon = -1, int smallIcon = -1);
    ListItem* insertItem(int row, const QString& key, const QString& text, int icon = -1, int smallIcon = -1);
    // Appends a row whose key the caller has already found new to the list, without regard to
    // letter case, so that a bulk fill that checks its keys itself looks each one up once: the
    // row is indexed under it without a second look, and a held key is not refused (it would
    // leave the earlier row unfound by key). `texts` are its cells from column 0, taken over.
    ListItem* addNewItem(const QString& key, QStringList texts);
    int count() const;
    ListItem* item(int row) const;
    ListItem* item(const QString& key) const; // nullptr when no row has the key
    bool contains(const QString& key) const { return item(key) != nullptr; }
    void removeItem(ListItem* item);
    bool removeItem(const QString& key); // false when no row has the key
    void clear();
    // Room for that many rows in all, so a bulk fill does not keep regrowing the list's indexes.
    void reserve(int rows);

    // Selection.
    // The current row when it is selected, else the first selected row, else nullptr.
    ListItem* selectedItem() const;
    QList<ListItem*> selectedItems() const; // in row order
    void selectAll();
    void setMultiSelect(bool on);
    bool multiSelect() const { return multi_; }

    // The row under a point of the list view, or nullptr.
    ListItem* hitTest(QPoint pos) const;

    // Appearance.
    void setListStyle(ListStyle style);
    ListStyle listStyle() const { return style_; }
    void setGridLines(bool on);
    bool gridLines() const { return grid_; }
    void setFullRowSelect(bool on);
    bool fullRowSelect() const { return fullRow_; }
    void setCheckboxes(bool on);
    bool checkboxes() const;
    void setIcons(ImageList* large);
    void setSmallIcons(ImageList* small);
    ImageList* icons() const { return large_; }
    ImageList* smallIcons() const { return small_; }

    // Sorting. sort() sorts by the sort column, or, before any, by the first column whose sort
    // order is set; sort(column) makes `column` the sort column and sorts by its order and
    // type. An unsorted column leaves the rows in their order.
    void sort();
    void sort(int column);
    // A column-header click as every sortable list answers it: an unsorted column becomes
    // ascending, each further click reverses it; then the rows are sorted by it and it carries
    // the sort mark and the highlight (when those are on).
    void toggleSort(int column);
    int sortColumn() const { return sortColumn_; }
    // The header's mark on the sorted column.
    void setSortMark(bool on);
    bool sortMark() const { return sortMark_; }
    // A shaded column in details view; -1 for none.
    void setHighlightedColumn(int column);
    int highlightedColumn() const { return highlight_; }

    // Column headers that take no clicks: no columnClick, no pressed look (lists kept in the
    // order the user gives them).
    void setHeaderClicks(bool on);
    // The selection in the colours it has with the focus, also while the list has none (an
    // ordered list whose buttons take the focus).
    void setSelectionShownWithoutFocus(bool on);

    // Holding the redrawing: rows added meanwhile are shown, all at once, when it is released.
    void setRedraw(bool on);
    bool redraw() const { return redraw_; }

    // The Qt view showing the rows in the current style (for tests and focus).
    QAbstractItemView* itemView() const;

signals:
    void columnClick(int column);
    void itemClick(platform::comctl::ListItem* item);
    void itemCheck(platform::comctl::ListItem* item);
    void dblClick();
    // Setting keyCode to 0 keeps the key from the list.
    void keyDown(int& keyCode, int shift);
    void keyUp(int& keyCode, int shift);
    void mouseDown(int button, int shift, QPoint pos);
    void mouseUp(int button, int shift, QPoint pos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ListItem;
    friend class ColumnHeader;
    ListModel* model() const { return model_; }
    void applyColumnWidth(ColumnHeader* c);
    // Widens what would cut a text, once the rows have settled: a details column narrower
    // than its header or a shown cell (as far as the other columns stay in view), and the
    // icon grid narrower than a name.
    void scheduleFit();
    void fitToContents();
    void fitColumns();
    // What the cells of details column `col` need, whatever order the rows are in.
    int cellsWidth(int col) const;
    void updateSortMark();
    void attachView();

    ListModel* model_;
    QTreeView* details_;
    QListView* icons_;
    QStackedLayout* stack_;
    QItemSelectionModel* selection_;
    ListDelegate* delegate_;
    QTimer* fit_;
    QPointer<ImageList> large_;
    QPointer<ImageList> small_;
    ListStyle style_ = ListStyle::LargeIcons;
    bool multi_ = false;
    bool grid_ = false;
    bool fullRow_ = false;
    bool sortMark_ = false;
    bool redraw_ = true;
    int sortColumn_ = -1;
    int highlight_ = -1;
    int yielding_ = -1;
};

} // namespace platform::comctl
