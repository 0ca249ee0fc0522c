#include "ListView.h"

#include "ImageList.h"
#include "ListModel.h"

#include "platform/ui/FormGuard.h"
#include "platform/ui/Keys.h"
#include "platform/ui/LongWords.h"
#include "platform/ui/Twips.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QStackedLayout>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <algorithm>
#include <vector>

namespace platform::comctl {

// Draws the details view's grid lines, its shaded column, and the selection in the first
// column only unless full-row selection is on; shows the tips of both views.
class ListDelegate : public QStyledItemDelegate {
public:
    explicit ListDelegate(ListView* view) : QStyledItemDelegate(view), view_(view) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The icon views draw their names as they are.
        if (!qobject_cast<const QTreeView*>(option.widget)) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        QStyleOptionViewItem opt(option);
        if (index.column() == view_->highlightedColumn() && !(opt.state & QStyle::State_Selected)) {
            QColor shade = opt.palette.color(QPalette::Base).darker(104);
            p->fillRect(opt.rect, shade);
        }
        if (!view_->fullRowSelect() && index.column() > 0) opt.state &= ~QStyle::State_Selected;
        QStyledItemDelegate::paint(p, opt, index);
        if (view_->gridLines()) {
            p->save();
            p->setPen(opt.palette.color(QPalette::Midlight));
            p->drawLine(opt.rect.topRight(), opt.rect.bottomRight());
            p->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
            p->restore();
        }
    }

    // A name in an icon view takes no more room than its cell: a longer one shows shortened.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (const auto* icons = qobject_cast<const QListView*>(option.widget);
            icons && icons->gridSize().isValid())
            size = size.boundedTo(icons->gridSize());
        return size;
    }

    // The tip of a cell in a column kept narrower than its cells is its whole text, shown only
    // when the cell itself is shortened; a row's own tip always shows. A tip wraps within the
    // screen as every tip of a long name does.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (!event || event->type() != QEvent::ToolTip || !view)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const ColumnHeader* c = qobject_cast<QTreeView*>(view) ? view_->column(index.column()) : nullptr;
        if (c && c->shortened() && index.data(Qt::ToolTipRole) == index.data(Qt::DisplayRole) &&
            sizeHint(option, index).width() <= option.rect.width()) {
            QToolTip::hideText();
            return true;
        }
        const QString tip = index.data(Qt::ToolTipRole).toString();
        platform::ui::showTip(event->globalPos(), tip, view->viewport(), option.rect);
        return !tip.isEmpty();
    }

private:
    ListView* view_;
};

ListView::ListView(QWidget* parent)
    : QWidget(parent), model_(new ListModel(this)), details_(new QTreeView(this)),
      icons_(new QListView(this)), stack_(new QStackedLayout(this)), delegate_(new ListDelegate(this)),
      fit_(new QTimer(this)) {
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(details_);
    stack_->addWidget(icons_);

    details_->setRootIsDecorated(false);
    details_->setItemsExpandable(false);
    details_->setUniformRowHeights(true); // keeps tens of thousands of rows cheap to lay out
    details_->setAllColumnsShowFocus(true);
    details_->setItemDelegate(delegate_);
    icons_->setItemDelegate(delegate_);
    details_->header()->setStretchLastSection(false);
    details_->header()->setSectionsClickable(true);
    details_->header()->setSectionsMovable(false);
    details_->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Each name is as wide as it needs: a list of one size would take the first row's.
    icons_->setUniformItemSizes(false);
    icons_->setMovement(QListView::Static);
    icons_->setResizeMode(QListView::Adjust);
    icons_->setLayoutMode(QListView::Batched);
    // A name longer than its cell keeps its start and its end (a domain's last labels) in view.
    icons_->setTextElideMode(Qt::ElideMiddle);
    for (QAbstractItemView* v :
         {static_cast<QAbstractItemView*>(details_), static_cast<QAbstractItemView*>(icons_)}) {
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        v->setSelectionMode(QAbstractItemView::SingleSelection);
        v->installEventFilter(this);
        v->viewport()->installEventFilter(this);
        connect(v, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
            if (ListItem* it = item(i.row())) emit itemClick(it);
        });
    }
    details_->setModel(model_);
    selection_ = details_->selectionModel();
    connect(details_->header(), &QHeaderView::sectionClicked, this, &ListView::columnClick);
    connect(model_, &ListModel::itemChecked, this, &ListView::itemCheck);
    setFocusProxy(details_);
    fit_->setSingleShot(true);
    fit_->setInterval(0);
    connect(fit_, &QTimer::timeout, this, &ListView::fitToContents);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &ListView::scheduleFit);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &ListView::scheduleFit);
    connect(model_, &QAbstractItemModel::modelReset, this, &ListView::scheduleFit);
    connect(model_, &QAbstractItemModel::dataChanged, this, &ListView::scheduleFit);
    connect(model_, &QAbstractItemModel::headerDataChanged, this, &ListView::scheduleFit);
    connect(model_, &QAbstractItemModel::layoutChanged, this, &ListView::scheduleFit);
    connect(model_, &QAbstractItemModel::columnsInserted, this, &ListView::scheduleFit);
    setListStyle(ListStyle::LargeIcons);
}

ListView::~ListView() {
    // The views go first: they must not reach the model while it is torn down. Their events stop
    // reaching this list before: taking one view down shows the other, and the filter would then
    // look at a view half destroyed.
    for (QAbstractItemView* v :
         {static_cast<QAbstractItemView*>(details_), static_cast<QAbstractItemView*>(icons_)}) {
        v->removeEventFilter(this);
        v->viewport()->removeEventFilter(this);
    }
    delete details_;
    delete icons_;
}

// ---- columns ---------------------------------------------------------------------------------

ColumnHeader* ListView::addColumn(const QString& text, double widthTwips, const QString& key) {
    ColumnHeader* c = model_->addColumn(key, text);
    c->width_ = widthTwips;
    applyColumnWidth(c);
    return c;
}

int ListView::columnCount() const {
    return model_->columnTotal();
}

ColumnHeader* ListView::column(int index) const {
    return model_->column(index);
}

ColumnHeader* ListView::column(const QString& key) const {
    return model_->column(key);
}

void ListView::clearColumns() {
    model_->clearColumns();
    sortColumn_ = -1;
    highlight_ = -1;
}

void ListView::applyColumnWidth(ColumnHeader* c) {
    c->fitted_ = 0;
    details_->header()->resizeSection(c->index_, platform::ui::toPixels(c->width_));
    scheduleFit();
}

void ListView::scheduleFit() {
    if (!fit_->isActive()) fit_->start();
}

void ListView::fitToContents() {
    if (style_ == ListStyle::Details) {
        model_->setNameRoom(0, QFont());
        if (details_->model() == model_) fitColumns();
        return;
    }
    // Every cell of the icon views is as wide as the widest name needs; a large icon's name
    // may wrap between words onto a second line, but no word is shortened. A name longer than a
    // cell may be (a quarter of the screen under a large icon, where it has two lines, half of it
    // beside a small one) is shortened in its cell, its whole text its tip, so the cells keep to
    // the list and the other names stay in view.
    const QFontMetrics fm(icons_->font());
    const int margin = 2 * (icons_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, icons_) + 1);
    const bool large = style_ == ListStyle::LargeIcons;
    const int room = large ? platform::ui::widestWholeName(this) / 2 : platform::ui::widestWholeName(this);
    int widest = 0;
    for (int row = 0; row < model_->rowCount(); ++row) {
        const QString text = model_->index(row, 0).data(Qt::DisplayRole).toString();
        if (!large) {
            widest = std::max(widest, fm.horizontalAdvance(text));
            continue;
        }
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = std::max(widest, fm.horizontalAdvance(word));
    }
    model_->setNameRoom(room, icons_->font());
    widest = std::min(widest, room);
    const QSize icon = icons_->iconSize();
    if (large) {
        icons_->setGridSize(
            QSize(std::max(icon.width() + 44, widest + margin + 8), icon.height() + 2 * fm.height() + 12));
    } else {
        icons_->setGridSize(
            QSize(icon.width() + widest + margin + 12, std::max(icon.height(), fm.height()) + 4));
    }
}

void ListView::fitColumns() {
    // A column set to nothing stays hidden. Any other is at least as wide as it was set (or
    // dragged) and as its header; a width the list gave it for its cells is worked out again.
    QHeaderView* header = details_->header();
    const int n = std::min(columnCount(), header->count());
    std::vector<int> least(n, 0), width(n, 0), shown;
    int leastTotal = 0, wantTotal = 0;
    for (int i = 0; i < n; ++i) {
        const ColumnHeader* c = column(i);
        const int size = header->sectionSize(i);
        if (size <= 0) continue;
        const int own = c->fitted_ > 0 && size == c->fitted_ ? platform::ui::toPixels(c->width_) : size;
        least[i] = std::max(own, header->sectionSizeHint(i));
        width[i] = std::max(least[i], cellsWidth(i));
        leastTotal += least[i];
        wantTotal += width[i];
        shown.push_back(i);
    }
    const int visible = details_->isVisible() ? details_->viewport()->width() : -1;
    // The yielding column gives up what the others would push past the list, down to its header.
    if (visible >= 0 && yielding_ >= 0 && yielding_ < n && least[yielding_] > 0 && leastTotal > visible) {
        const int i = yielding_;
        const int yielded = std::max(header->sectionSizeHint(i), least[i] - (leastTotal - visible));
        leastTotal -= least[i] - yielded;
        wantTotal -= width[i];
        least[i] = yielded;
        width[i] = std::max(least[i], cellsWidth(i));
        wantTotal += width[i];
    }
    // Then it widens for its cells on show, as far as the other columns stay in view: when the
    // columns fit the list at their least but not with every cell whole, the room left over goes
    // to the narrowest needs first and is shared evenly among the rest, so the list is filled
    // and a long cell is shortened rather than push the others out. When the columns do not fit
    // at their least anyway, a column grows no wider than the list. A list not on show has no
    // width to keep to.
    const std::vector<int> wanted = width;
    if (visible >= 0 && wantTotal > visible) {
        if (leastTotal <= visible) {
            std::vector<int> byNeed = shown;
            std::stable_sort(byNeed.begin(), byNeed.end(),
                             [&](int a, int b) { return wanted[a] - least[a] < wanted[b] - least[b]; });
            int room = visible - leastTotal;
            int left = int(byNeed.size());
            for (const int i : byNeed) {
                const int more = std::min(wanted[i] - least[i], room / left--);
                width[i] = least[i] + more;
                room -= more;
            }
        } else {
            for (const int i : shown)
                width[i] = std::max(least[i], std::min(wanted[i], visible));
        }
    }
    for (const int i : shown) {
        if (header->sectionSize(i) != width[i]) header->resizeSection(i, width[i]);
        ColumnHeader* c = column(i);
        c->fitted_ = width[i];
        c->shortened_ = wanted[i] > width[i];
    }
}

int ListView::cellsWidth(int col) const {
    // The view measures the rows in view and at most a thousand around them, so on a long list
    // the rows it measures follow the order: a long name sorted far from the top would go
    // unmeasured and its column narrow. The row with the longest text is measured as well, so
    // the column is as wide sorted either way.
    int width = static_cast<QAbstractItemView*>(details_)->sizeHintForColumn(col);
    int longest = -1;
    qsizetype chars = -1;
    for (int row = 0; row < model_->rowCount(); ++row) {
        const qsizetype n = model_->item(row)->text(col).size();
        if (n > chars) {
            chars = n;
            longest = row;
        }
    }
    if (longest < 0) return width;
    const QModelIndex index = model_->index(longest, col);
    QStyleOptionViewItem option;
    option.initFrom(details_);
    option.widget = details_;
    option.font = details_->font();
    const int small = details_->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, details_);
    option.decorationSize = details_->iconSize().isValid() ? details_->iconSize() : QSize(small, small);
    option.showDecorationSelected = true;
    return std::max(width, details_->itemDelegateForIndex(index)->sizeHint(option, index).width());
}

void ListView::setYieldingColumn(int column) {
    yielding_ = column;
    scheduleFit();
}

void ListView::autoFitColumns(double minWidthTwips) {
    // Each column's own width becomes its header's or the least given; the cells then widen it
    // as far as the other columns let them.
    const int least = platform::ui::toPixels(minWidthTwips);
    for (int i = 0; i < columnCount(); ++i) {
        const int own = std::max(details_->header()->sectionSizeHint(i), least);
        details_->header()->resizeSection(i, own);
        model_->column(i)->width_ = platform::ui::toTwips(own);
        model_->column(i)->fitted_ = 0;
    }
    if (details_->model() == model_) fitColumns();
}

void ColumnHeader::setText(const QString& text) {
    text_ = text;
    view_->model()->columnChanged(this);
}

double ColumnHeader::width() const {
    // The user may have dragged the column; the header knows its width now.
    if (index_ < view_->details_->header()->count())
        return platform::ui::toTwips(view_->details_->header()->sectionSize(index_));
    return width_;
}

void ColumnHeader::setWidth(double twips) {
    width_ = twips;
    view_->applyColumnWidth(this);
}

void ColumnHeader::setAlignment(Qt::Alignment a) {
    align_ = a & Qt::AlignHorizontal_Mask;
    view_->model()->columnChanged(this);
}

// ---- rows ------------------------------------------------------------------------------------

ListItem* ListView::addItem(const QString& key, const QString& text, int icon, int smallIcon) {
    return model_->insert(model_->count(), key, text, icon, smallIcon);
}

ListItem* ListView::addNewItem(const QString& key, QStringList texts) {
    return model_->appendNew(key, std::move(texts));
}

ListItem* ListView::insertItem(int row, const QString& key, const QString& text, int icon, int smallIcon) {
    return model_->insert(row, key, text, icon, smallIcon);
}

int ListView::count() const {
    return model_->count();
}

ListItem* ListView::item(int row) const {
    return model_->item(row);
}

ListItem* ListView::item(const QString& key) const {
    return model_->find(key);
}

void ListView::removeItem(ListItem* it) {
    if (it && it->view_ == this) model_->remove(it->row_);
}

bool ListView::removeItem(const QString& key) {
    ListItem* it = item(key);
    if (!it) return false;
    removeItem(it);
    return true;
}

void ListView::clear() {
    model_->clear();
}

void ListView::reserve(int rows) {
    model_->reserve(rows);
}

// ---- selection -------------------------------------------------------------------------------

ListItem* ListView::selectedItem() const {
    const QModelIndex cur = selection_->currentIndex();
    if (cur.isValid() && selection_->isRowSelected(cur.row())) return item(cur.row());
    const QModelIndexList rows = selection_->selectedRows();
    int first = -1;
    for (const QModelIndex& i : rows)
        if (first < 0 || i.row() < first) first = i.row();
    return item(first);
}

QList<ListItem*> ListView::selectedItems() const {
    QList<int> rows;
    for (const QModelIndex& i : selection_->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    QList<ListItem*> out;
    for (int r : rows)
        out << item(r);
    return out;
}

void ListView::selectAll() {
    model_->flush();
    if (!multi_ || model_->rowCount() == 0) {
        if (model_->rowCount() > 0 && !multi_) item(0)->setSelected(true);
        return;
    }
    selection_->select(QItemSelection(model_->index(0, 0), model_->index(model_->rowCount() - 1, 0)),
                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void ListView::setMultiSelect(bool on) {
    multi_ = on;
    const auto mode = on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    details_->setSelectionMode(mode);
    icons_->setSelectionMode(mode);
}

bool ListItem::isSelected() const {
    if (row_ < 0) return false;
    ListModel* m = view_->model();
    return row_ < m->rowCount() && view_->selection_->isRowSelected(row_);
}

void ListItem::setSelected(bool selected) {
    const QModelIndex i = view_->model()->indexOf(this);
    if (!i.isValid()) return;
    QItemSelectionModel* sel = view_->selection_;
    if (selected) {
        // One row at a time unless several may be selected; the row becomes the current one.
        const auto how = view_->multi_ ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect;
        sel->setCurrentIndex(i, how | QItemSelectionModel::Rows);
    } else {
        sel->select(i, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
}

ListItem* ListView::hitTest(QPoint pos) const {
    QAbstractItemView* v = itemView();
    const QModelIndex i = v->indexAt(v->viewport()->mapFrom(this, pos));
    return i.isValid() ? item(i.row()) : nullptr;
}

// ---- row details -----------------------------------------------------------------------------

void ListItem::setKey(const QString& key) {
    view_->model()->rekey(this, key);
}

QString ListItem::text(int column) const {
    return column >= 0 && column < texts_.size() ? texts_[column] : QString();
}

void ListItem::setText(int column, const QString& text) {
    if (column < 0) return;
    if (column >= texts_.size()) {
        if (text.isEmpty()) return;
        texts_.resize(column + 1);
    }
    texts_[column] = text;
    changed();
}

void ListItem::setIcon(int index) {
    icon_ = index;
    changed();
}

void ListItem::setSmallIcon(int index) {
    smallIcon_ = index;
    changed();
}

void ListItem::setForeColor(const QColor& c) {
    fore_ = c;
    changed();
}

void ListItem::setBold(bool bold) {
    bold_ = bold;
    changed();
}

void ListItem::setToolTip(const QString& tip) {
    tip_ = tip;
    changed();
}

void ListItem::setChecked(bool checked) {
    checked_ = checked;
    changed();
}

void ListItem::changed() {
    view_->model()->itemChanged(this);
}

void ListItem::ensureVisible() {
    const QModelIndex i = view_->model()->indexOf(this);
    if (i.isValid()) view_->itemView()->scrollTo(i);
}

double ListItem::left() const {
    const QModelIndex i = view_->model()->indexOf(this);
    QAbstractItemView* v = view_->itemView();
    return platform::ui::toTwips(v->viewport()->mapTo(view_, v->visualRect(i).topLeft()).x());
}

double ListItem::top() const {
    const QModelIndex i = view_->model()->indexOf(this);
    QAbstractItemView* v = view_->itemView();
    return platform::ui::toTwips(v->viewport()->mapTo(view_, v->visualRect(i).topLeft()).y());
}

// ---- appearance ------------------------------------------------------------------------------

void ListView::setListStyle(ListStyle style) {
    style_ = style;
    model_->setLargeIcons(style == ListStyle::LargeIcons);
    switch (style) {
    case ListStyle::Details:
        break;
    case ListStyle::LargeIcons:
        icons_->setViewMode(QListView::IconMode);
        icons_->setWordWrap(true);
        icons_->setFlow(QListView::LeftToRight);
        icons_->setWrapping(true);
        icons_->setIconSize(QSize(large_ ? large_->iconSize() : 32, large_ ? large_->iconSize() : 32));
        break;
    case ListStyle::SmallIcons:
    case ListStyle::List:
        icons_->setViewMode(QListView::ListMode);
        // One line beside a small icon: a longer name is shortened, never wrapped.
        icons_->setWordWrap(false);
        icons_->setFlow(style == ListStyle::List ? QListView::TopToBottom : QListView::LeftToRight);
        icons_->setWrapping(true);
        icons_->setIconSize(QSize(small_ ? small_->iconSize() : 16, small_ ? small_->iconSize() : 16));
        break;
    }
    attachView();
    if (style != ListStyle::Details) fitToContents();
}

void ListView::attachView() {
    // Only the view on show holds the model, so the hidden one never lays out the rows.
    QAbstractItemView* on = style_ == ListStyle::Details ? static_cast<QAbstractItemView*>(details_) : icons_;
    QAbstractItemView* off = on == details_ ? static_cast<QAbstractItemView*>(icons_) : details_;
    if (on->model() != model_) {
        QItemSelectionModel* own = nullptr;
        on->setModel(model_);
        own = on->selectionModel();
        on->setSelectionModel(selection_);
        if (own != selection_) delete own;
    }
    if (off == details_ && details_->model() == model_) {
        // The header forgets its widths with the model; the columns keep what the user set.
        for (int i = 0; i < columnCount() && i < details_->header()->count(); ++i)
            column(i)->width_ = platform::ui::toTwips(details_->header()->sectionSize(i));
    }
    if (off->model() == model_) {
        // Keep the shared selection alive while the view lets go of the model.
        selection_->setParent(this);
        off->setModel(nullptr);
    }
    if (on == details_) {
        for (int i = 0; i < columnCount(); ++i)
            applyColumnWidth(column(i));
        updateSortMark();
    }
    stack_->setCurrentWidget(on);
    setFocusProxy(on);
    if (selection_->currentIndex().isValid()) on->scrollTo(selection_->currentIndex());
}

void ListView::setGridLines(bool on) {
    grid_ = on;
    details_->viewport()->update();
}

void ListView::setFullRowSelect(bool on) {
    fullRow_ = on;
    details_->viewport()->update();
}

void ListView::setCheckboxes(bool on) {
    model_->setCheckboxes(on);
}

bool ListView::checkboxes() const {
    return model_->checkboxes();
}

void ListView::setIcons(ImageList* large) {
    large_ = large;
    model_->setImageLists(large_, small_);
    setListStyle(style_);
}

void ListView::setSmallIcons(ImageList* small) {
    small_ = small;
    model_->setImageLists(large_, small_);
    setListStyle(style_);
}

// ---- sorting ---------------------------------------------------------------------------------

void ListView::sort() {
    if (sortColumn_ < 0) {
        for (int i = 0; i < columnCount(); ++i)
            if (column(i)->sortOrder() != SortOrder::None) {
                sort(i);
                return;
            }
        return;
    }
    sort(sortColumn_);
}

void ListView::sort(int col) {
    const ColumnHeader* c = column(col);
    if (!c && !(col == 0 && columnCount() == 0)) return;
    sortColumn_ = col;
    model_->sort(col, c ? c->sortOrder() : SortOrder::Ascending, c ? c->sortType() : SortType::Text);
    updateSortMark();
}

void ListView::toggleSort(int col) {
    ColumnHeader* c = column(col);
    if (!c) return;
    c->setSortOrder(c->sortOrder() == SortOrder::Ascending ? SortOrder::Descending : SortOrder::Ascending);
    sort(col);
    if (highlight_ >= 0) setHighlightedColumn(col);
}

void ListView::setSortMark(bool on) {
    sortMark_ = on;
    updateSortMark();
}

void ListView::updateSortMark() {
    QHeaderView* h = details_->header();
    const ColumnHeader* c = column(sortColumn_);
    const bool show = sortMark_ && c && c->sortOrder() != SortOrder::None;
    h->setSortIndicatorShown(show);
    if (show)
        h->setSortIndicator(sortColumn_, c->sortOrder() == SortOrder::Descending ? Qt::DescendingOrder
                                                                                 : Qt::AscendingOrder);
}

void ListView::setHighlightedColumn(int col) {
    highlight_ = col;
    details_->viewport()->update();
}

void ListView::setRedraw(bool on) {
    redraw_ = on;
    model_->setHeld(!on);
    details_->setUpdatesEnabled(on);
    icons_->setUpdatesEnabled(on);
}

void ListView::setHeaderClicks(bool on) {
    details_->header()->setSectionsClickable(on);
}

void ListView::setSelectionShownWithoutFocus(bool on) {
    for (QAbstractItemView* v :
         {static_cast<QAbstractItemView*>(details_), static_cast<QAbstractItemView*>(icons_)}) {
        QPalette p = v->palette();
        const QPalette base = v->style()->standardPalette();
        for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
            p.setColor(QPalette::Inactive, role,
                       on ? p.color(QPalette::Active, role) : base.color(QPalette::Inactive, role));
        v->setPalette(p);
    }
}

QAbstractItemView* ListView::itemView() const {
    return style_ == ListStyle::Details ? static_cast<QAbstractItemView*>(details_) : icons_;
}

// ---- events ----------------------------------------------------------------------------------

bool ListView::eventFilter(QObject* watched, QEvent* event) {
    using namespace platform::ui;
    QAbstractItemView* v = itemView();
    // What the signals run may wait (a dialog, a server call), and a lost connection met there
    // unloads the window this list is on: Qt must then not go on delivering to a view gone.
    const FilterGuard guard(this, watched);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        if (watched != v) break;
        auto* k = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::KeyRelease && k->isAutoRepeat()) break;
        int code = keyCode(k);
        if (code == 0) break;
        if (event->type() == QEvent::KeyPress)
            emit keyDown(code, shiftState(k->modifiers()));
        else
            emit keyUp(code, shiftState(k->modifiers()));
        if (!guard) return guard.stopDelivery(event);
        if (code == 0) return true;
        break;
    }
    case QEvent::Resize:
    case QEvent::Show:
        // A column's room follows the view's width; a list that was hidden had none.
        if (watched == details_->viewport()) scheduleFit();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        if (watched != v->viewport()) break;
        auto* m = static_cast<QMouseEvent*>(event);
        const QPoint at = v->viewport()->mapTo(this, m->position().toPoint());
        const int b = mouseButton(m->button());
        const int s = shiftState(m->modifiers());
        if (event->type() == QEvent::MouseButtonRelease) {
            emit mouseUp(b, s, at);
        } else {
            emit mouseDown(b, s, at);
            if (guard && event->type() == QEvent::MouseButtonDblClick && m->button() == Qt::LeftButton)
                emit dblClick();
        }
        if (!guard) return guard.stopDelivery(event);
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace platform::comctl
