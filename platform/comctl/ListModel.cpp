/*
 * Holds the rows and columns of a ListView and presents them to Qt's views as a flat table. items_
 * owns the rows in order, keys_ finds them by key, and each row carries its own position in row_,
 * so the three must change together. The first committed_ rows are the ones the views know of;
 * rows behind them were appended while held and wait for flush(). Methods that insert in place,
 * remove or sort flush first, so the row numbers they announce agree with what the views have
 * counted. Changes to a row's contents arrive through itemChanged().
 */
#include "ListModel.h"
#include "ListView.h"

#include "ImageList.h"

#include "platform/com/ComError.h"

#include <QFont>
#include <QFontMetrics>
#include <algorithm>
#include <numeric>

namespace platform::comctl {

namespace {

// Shared by insert() and rekey(), so a refused key change names the same source as a refused add.
[[noreturn]] void duplicateKey() {
    platform::com::RaiseRuntimeError(platform::com::err::KeyAlreadyAssociated,
                                     QStringLiteral("ListItems.Add"));
}

} // namespace

// Owned by its view: it goes with the view, after the view has let go of its item views.
ListModel::ListModel(ListView* view) : QAbstractTableModel(view), view_(view) {}

ListModel::~ListModel() = default;

// Counts announced rows only; while the redrawing is held, count() can be higher.
int ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : committed_;
}

// At least one column is reported, so rows show their text in a list without column headers.
int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(1, columnTotal());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= committed_) return QVariant();
    const ListItem* it = items_[index.row()].get();
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return it->text(col);
    case Qt::DecorationRole:
        if (col == 0) {
            // The image lists belong to others; the QPointer reads null once a list is destroyed,
            // and the row is then drawn without an icon.
            ImageList* list = largeIcons_ ? large_.data() : small_.data();
            const int i = largeIcons_ ? it->icon_ : it->smallIcon_;
            if (list && i >= 0) return list->icon(i);
        }
        return QVariant();
    case Qt::ForegroundRole:
        return it->fore_.isValid() ? QVariant(it->fore_) : QVariant();
    case Qt::FontRole:
        if (it->bold_) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return QVariant();
    case Qt::ToolTipRole:
        // A row's own tip; else, in a column kept narrower than its cells, the cell's whole text.
        if (!it->tip_.isEmpty()) return it->tip_;
        if (const ColumnHeader* c = column(col); c && c->shortened_) return it->text(col);
        if (col == 0 && nameRoom_ > 0 && QFontMetrics(nameFont_).horizontalAdvance(it->text(0)) > nameRoom_)
            return it->text(0);
        return QVariant();
    case Qt::CheckStateRole:
        if (checkboxes_ && col == 0) return it->checked_ ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::TextAlignmentRole:
        if (const ColumnHeader* c = column(col)) return QVariant::fromValue(c->align_ | Qt::AlignVCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !checkboxes_ || !index.isValid() || index.column() != 0 ||
        index.row() >= committed_)
        return false;
    ListItem* it = items_[index.row()].get();
    // The field is written directly, not through setChecked(), because only this path emits
    // itemChecked: a check mark set from code refreshes the views but does not raise the signal.
    it->checked_ = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit itemChecked(it);
    return true;
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return QVariant();
    const ColumnHeader* c = column(section);
    if (!c) return QVariant();
    if (role == Qt::DisplayRole) return c->text_;
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(c->align_ | Qt::AlignVCenter);
    return QVariant();
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (checkboxes_ && index.column() == 0) f |= Qt::ItemIsUserCheckable;
    return f;
}

ListItem* ListModel::find(const QString& key) const {
    return keys_.find(key, nullptr);
}

ListItem* ListModel::insert(int row, const QString& key, const QString& text, int icon, int smallIcon) {
    // An out-of-range row is moved to the nearest end: with 10 rows, -5 becomes 0 and 99 becomes
    // 10.
    row = std::clamp(row, 0, count());
    auto owned = std::unique_ptr<ListItem>(new ListItem(view_, key, text, icon, smallIcon, columnCount()));
    ListItem* it = owned.get();
    // One look-up refuses a key that is held and takes the new one.
    if (!keys_.add(key, it)) duplicateKey();
    // The key is indexed before the row is in the list. If placing fails the row is destroyed, and
    // an entry left behind would point at freed memory and block the key.
    try {
        place(row, std::move(owned));
    } catch (...) {
        keys_.remove(key, it);
        throw;
    }
    return it;
}

ListItem* ListModel::appendNew(const QString& key, QStringList texts) {
    auto owned = std::unique_ptr<ListItem>(new ListItem(view_, key, std::move(texts)));
    ListItem* it = owned.get();
    // insert() overwrites an entry without asking: if another row did hold the key, that row could
    // no longer be found by it.
    keys_.insert(key, it);
    try {
        place(count(), std::move(owned));
    } catch (...) {
        keys_.remove(key, it);
        throw;
    }
    return it;
}

void ListModel::place(int row, std::unique_ptr<ListItem> owned) {
    ListItem* it = owned.get();
    // Serials start at 1 and are not reset by clear(), so a later row never repeats the number of
    // an earlier one.
    it->serial_ = ++serials_;
    if (held_ && row == count()) {
        // Appended while the redrawing is held: announced in one go on release.
        items_.push_back(std::move(owned));
        it->row_ = row;
    } else {
        // Waiting rows must be announced before this one. With 10 rows known to the views and 5
        // waiting, an insert at 3 first announces rows 10 to 14, then row 3.
        flush();
        beginInsertRows(QModelIndex(), row, row);
        items_.insert(items_.begin() + row, std::move(owned));
        // The count and the row numbers must be right before endInsertRows(), since its listeners
        // read the model at once.
        ++committed_;
        renumber(row);
        endInsertRows();
    }
}

void ListModel::remove(int row) {
    if (row < 0 || row >= count()) return;
    flush();
    beginRemoveRows(QModelIndex(), row, row);
    // The key entry goes first: erasing the row destroys the item that this line reads.
    keys_.remove(items_[row]->key_, items_[row].get());
    items_.erase(items_.begin() + row);
    --committed_;
    renumber(row);
    endRemoveRows();
}

// Rows still waiting are dropped without ever being announced; the reset makes the views read
// everything anew. All ListItem pointers handed out are invalid afterwards.
void ListModel::clear() {
    beginResetModel();
    items_.clear();
    keys_.clear();
    committed_ = 0;
    endResetModel();
}

void ListModel::reserve(int rows) {
    items_.reserve(std::size_t(std::max(rows, 0)));
    keys_.reserve(rows);
}

void ListModel::rekey(ListItem* item, const QString& key) {
    // The index ignores case, so turning "inbox" into "Inbox" only changes the spelling shown.
    // Without this branch the row's own entry would be taken for a duplicate.
    if (sameKey(key, item->key_)) {
        item->key_ = key;
        return;
    }
    if (keys_.contains(key)) duplicateKey();
    keys_.remove(item->key_, item);
    item->key_ = key;
    keys_.insert(key, item);
}

void ListModel::itemChanged(const ListItem* item) {
    // A waiting row needs no signal: the views have not read it yet and will find its current
    // contents when it is announced.
    if (item->row_ < committed_) emit dataChanged(index(item->row_, 0), index(item->row_, columnCount() - 1));
}

QModelIndex ListModel::indexOf(const ListItem* item, int column) {
    if (!item || item->row_ < 0) return QModelIndex();
    // The views cannot address a waiting row, so asking for its index announces all waiting rows,
    // even while the redrawing is held.
    if (item->row_ >= committed_) flush();
    return index(item->row_, column);
}

ColumnHeader* ListModel::column(const QString& key) const {
    if (key.isEmpty()) return nullptr;
    for (const auto& c : columns_)
        if (sameKey(c->key_, key)) return c.get();
    return nullptr;
}

ColumnHeader* ListModel::addColumn(const QString& key, const QString& text) {
    if (!key.isEmpty() && column(key))
        platform::com::RaiseRuntimeError(platform::com::err::KeyAlreadyAssociated,
                                         QStringLiteral("ColumnHeaders.Add"));
    const int at = columnTotal();
    // The first column exists for the views even before it is added.
    const bool grows = at > 0;
    if (grows) beginInsertColumns(QModelIndex(), at, at);
    columns_.push_back(std::unique_ptr<ColumnHeader>(new ColumnHeader(view_, at, key, text)));
    if (grows)
        endInsertColumns();
    else
        emit headerDataChanged(Qt::Horizontal, 0, 0);
    return columns_.back().get();
}

// The rows keep their cell texts, which show again under columns added later. Pointers to the old
// headers are invalid.
void ListModel::clearColumns() {
    beginResetModel();
    columns_.clear();
    endResetModel();
}

void ListModel::columnChanged(const ColumnHeader* c) {
    emit headerDataChanged(Qt::Horizontal, c->index_, c->index_);
    if (committed_ > 0)
        emit dataChanged(index(0, c->index_), index(committed_ - 1, c->index_), {Qt::TextAlignmentRole});
}

void ListModel::sort(int column, SortOrder order, SortType type) {
    flush();
    const int n = count();
    if (order == SortOrder::None || n < 2) return;
    std::vector<int> perm(n);
    // perm[i] will be the old number of the row that ends up at i; the rows themselves stay put
    // until the order is known.
    std::iota(perm.begin(), perm.end(), 0);
    const bool descending = order == SortOrder::Descending;
    if (type == SortType::Number) {
        // Cells that are no number ("-", empty) sort before every number, by their text.
        struct Key {
            bool number;
            double value;
        };
        std::vector<Key> keys(n);
        for (int i = 0; i < n; ++i) {
            bool ok = false;
            const double v = items_[i]->text(column).trimmed().toDouble(&ok);
            keys[i] = {ok, ok ? v : 0.0};
        }
        // In ascending order "10", "-", "9" becomes "-", "9", "10": the flag decides first, then
        // the value, where a plain text comparison would put "10" before "9".
        auto less = [&](int a, int b) {
            const Key& x = keys[a];
            const Key& y = keys[b];
            if (x.number != y.number) return !x.number;
            if (x.number) return x.value < y.value;
            return QString::compare(items_[a]->text(column), items_[b]->text(column), Qt::CaseInsensitive) <
                   0;
        };
        // Descending swaps the arguments instead of negating the result, so equal rows count as
        // equal both ways and keep their present order.
        std::stable_sort(perm.begin(), perm.end(),
                         [&](int a, int b) { return descending ? less(b, a) : less(a, b); });
    } else {
        // Each text is folded once; comparing the folded texts orders them as comparing the
        // texts without regard to case does, at a fraction of the cost on long lists.
        std::vector<QString> keys(n);
        // A row with no cell in this column keeps an empty key and sorts as empty text, first when
        // ascending.
        for (int i = 0; i < n; ++i) {
            const QStringList& t = items_[i]->texts_;
            if (column < t.size()) keys[i] = t[column].toCaseFolded();
        }
        std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
            const int c = QString::compare(keys[a], keys[b], Qt::CaseSensitive);
            return descending ? c > 0 : c < 0;
        });
    }

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<std::unique_ptr<ListItem>> sorted(n);
    std::vector<int> newRow(n);
    for (int i = 0; i < n; ++i) {
        // newRow is the inverse of perm: if perm is {2, 0, 1}, old row 2 goes to 0, old row 0 to 1
        // and old row 1 to 2. Only the owning pointers move, so ListItem pointers held elsewhere
        // stay valid.
        newRow[perm[i]] = i;
        sorted[i] = std::move(items_[perm[i]]);
    }
    items_ = std::move(sorted);
    renumber(0);
    // The views' selection and current row rest on persistent indexes. Mapping each from its old
    // row to its new one makes them follow the item instead of staying at the position.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& i : from)
        to << index(newRow[i.row()], i.column());
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Holds are not counted: one release ends the hold however often it was set.
void ListModel::setHeld(bool held) {
    held_ = held;
    if (!held) flush();
}

void ListModel::flush() {
    // With nothing waiting, the range below would end before it starts.
    if (committed_ == count()) return;
    beginInsertRows(QModelIndex(), committed_, count() - 1);
    committed_ = count();
    endInsertRows();
}

void ListModel::setLargeIcons(bool large) {
    if (large == largeIcons_) return;
    largeIcons_ = large;
    imagesChanged();
}

void ListModel::setNameRoom(int pixels, const QFont& font) {
    // This check also ends a loop: dataChanged makes ListView schedule a fit, and the fit calls
    // this method again. Signalling unchanged values would keep the two running for ever.
    if (pixels == nameRoom_ && font == nameFont_) return;
    nameRoom_ = pixels;
    nameFont_ = font;
    if (committed_ > 0) emit dataChanged(index(0, 0), index(committed_ - 1, 0), {Qt::ToolTipRole});
}

void ListModel::setImageLists(ImageList* large, ImageList* small) {
    // The old lists are disconnected first, or a list no longer shown here would go on refreshing
    // the rows.
    for (ImageList* old : {large_.data(), small_.data()})
        if (old) disconnect(old, nullptr, this, nullptr);
    large_ = large;
    small_ = small;
    for (ImageList* l : {large, small})
        if (l) connect(l, &ImageList::changed, this, &ListModel::imagesChanged);
    imagesChanged();
}

void ListModel::setCheckboxes(bool on) {
    if (on == checkboxes_) return;
    checkboxes_ = on;
    if (committed_ > 0) emit dataChanged(index(0, 0), index(committed_ - 1, 0));
}

// Rows before `from` have not moved. An insert or removal near the top therefore touches nearly
// every row, one at the end almost none.
void ListModel::renumber(int from) {
    for (int i = from; i < count(); ++i)
        items_[i]->row_ = i;
}

void ListModel::imagesChanged() {
    if (committed_ > 0) emit dataChanged(index(0, 0), index(committed_ - 1, 0), {Qt::DecorationRole});
}

} // namespace platform::comctl
