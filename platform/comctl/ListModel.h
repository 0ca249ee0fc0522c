#pragma once

#include "platform/comctl/ColumnHeader.h"
#include "platform/comctl/KeyedList.h"
#include "platform/comctl/ListItem.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QPointer>
#include <memory>
#include <vector>

namespace platform::comctl {

class ImageList;

// The rows and columns behind a ListView; an implementation part of ListView.
//
// Rows added while the view holds its redrawing are kept but announced to the Qt views only
// when the redrawing is released (or before any other change of the row set), so a fill of
// many thousand rows costs one notification.
class ListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ListModel(ListView* view);
    ~ListModel() override;

    // Qt's side.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Rows.
    int count() const { return int(items_.size()); }
    ListItem* item(int row) const { return row >= 0 && row < count() ? items_[row].get() : nullptr; }
    ListItem* find(const QString& key) const;
    ListItem* insert(int row, const QString& key, const QString& text, int icon, int smallIcon);
    // Appends a row whose key no row holds, as the caller has made sure: indexed unchecked.
    ListItem* appendNew(const QString& key, QStringList texts);
    void remove(int row);
    void clear();
    void reserve(int rows);
    void rekey(ListItem* item, const QString& key);
    void itemChanged(const ListItem* item);
    QModelIndex indexOf(const ListItem* item, int column = 0);

    // Columns.
    int columnTotal() const { return int(columns_.size()); }
    ColumnHeader* column(int i) const { return i >= 0 && i < columnTotal() ? columns_[i].get() : nullptr; }
    ColumnHeader* column(const QString& key) const;
    ColumnHeader* addColumn(const QString& key, const QString& text);
    void clearColumns();
    void columnChanged(const ColumnHeader* c);

    void sort(int column, SortOrder order, SortType type);

    void setHeld(bool held);
    void flush();

    void setLargeIcons(bool large);
    // In the icon styles, the widest a name shows whole in `font`; a longer one has its whole
    // text as its tip. 0 (the details style) leaves the tips to the columns.
    void setNameRoom(int pixels, const QFont& font);
    void setImageLists(ImageList* large, ImageList* small);
    void setCheckboxes(bool on);
    bool checkboxes() const { return checkboxes_; }

signals:
    void itemChecked(ListItem* item);

private:
    // Puts the row at `row` (the end while the redrawing is held: announced on release).
    void place(int row, std::unique_ptr<ListItem> owned);
    void renumber(int from);
    void imagesChanged();

    ListView* view_;
    std::vector<std::unique_ptr<ListItem>> items_;
    std::vector<std::unique_ptr<ColumnHeader>> columns_;
    KeyedList<ListItem*> keys_;
    int committed_ = 0;
    quint64 serials_ = 0; // the serial of the last row added
    bool held_ = false;
    bool largeIcons_ = false;
    bool checkboxes_ = false;
    int nameRoom_ = 0;
    QFont nameFont_;
    QPointer<ImageList> large_;
    QPointer<ImageList> small_;
};

} // namespace platform::comctl
