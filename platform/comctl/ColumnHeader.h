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
};

} // namespace platform::comctl
