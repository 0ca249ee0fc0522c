#pragma once

#include "platform/comctl/ListTypes.h"

#include <QString>
#include <Qt>

namespace platform::comctl {

class ListView;

// One column of a ListView, owned by the view. Widths are in twips.
class ColumnHeader {
public:
    ColumnHeader(const ColumnHeader&) = delete;
    ColumnHeader& operator=(const ColumnHeader&) = delete;

    int index() const { return index_; }
    QString key() const { return key_; }

    QString text() const { return text_; }
    void setText(const QString& text);

    double width() const;
    void setWidth(double twips);

    Qt::Alignment alignment() const { return align_; }
    void setAlignment(Qt::Alignment a);

    SortOrder sortOrder() const { return order_; }
    void setSortOrder(SortOrder order) { order_ = order; }
    SortType sortType() const { return type_; }
    void setSortType(SortType type) { type_ = type; }

    QString tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }

    // True while a shown cell is wider than the column: the list keeps the other columns in
    // view rather than widen it further, and such a cell shows its whole text as its tip.
    bool shortened() const { return shortened_; }

private:
    friend class ListView;
    friend class ListModel;
    ColumnHeader(ListView* view, int index, const QString& key, const QString& text)
        : view_(view), index_(index), key_(key), text_(text) {}

    ListView* view_;
    int index_;
    QString key_;
    QString text_;
    double width_ = 1440;
    Qt::Alignment align_ = Qt::AlignLeft;
    SortOrder order_ = SortOrder::None;
    SortType type_ = SortType::Text;
    QString tag_;
    int fitted_ = 0; // pixels the list gave the column for its contents; 0 while it has its own
    bool shortened_ = false;
};

} // namespace platform::comctl
