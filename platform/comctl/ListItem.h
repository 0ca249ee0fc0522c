#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

namespace platform::comctl {

class ListView;

// One row of a ListView. The view owns it; a pointer stays valid until the row is removed or
// the list cleared. Column 0 is the row's text, column k its sub-item k.
class ListItem {
public:
    ListItem(const ListItem&) = delete;
    ListItem& operator=(const ListItem&) = delete;

    ListView* listView() const { return view_; }
    // The row's position, 0 for the first.
    int index() const { return row_; }
    // When the row was added: each row added to the view gets a higher number than every row
    // added before it, and keeps it while it is sorted, re-keyed or changed. A row moved by
    // putting a new one in its place is a new row.
    quint64 serial() const { return serial_; }

    QString key() const { return key_; }
    // A key another row holds raises error 457 and changes nothing.
    void setKey(const QString& key);

    QString text(int column = 0) const;
    void setText(const QString& text) { setText(0, text); }
    void setText(int column, const QString& text);

    // Indexes into the view's large and small image lists; -1 for none.
    int icon() const { return icon_; }
    void setIcon(int index);
    int smallIcon() const { return smallIcon_; }
    void setSmallIcon(int index);

    QString tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }

    // The row's text colour (invalid: the view's) and weight.
    QColor foreColor() const { return fore_; }
    void setForeColor(const QColor& c);
    bool bold() const { return bold_; }
    void setBold(bool bold);

    QString toolTip() const { return tip_; }
    void setToolTip(const QString& tip);

    bool checked() const { return checked_; }
    void setChecked(bool checked);

    bool isSelected() const;
    void setSelected(bool selected);

    // Scrolls the row into view.
    void ensureVisible();

    // The row's left and top edge in twips, from the top left corner of the list view.
    double left() const;
    double top() const;

private:
    friend class ListModel;
    friend class ListView;
    // Room for `cells` texts is made at once: rows are mostly filled across their columns, and a
    // list grown cell by cell would be made again for each.
    ListItem(ListView* view, const QString& key, const QString& text, int icon, int smallIcon, int cells)
        : view_(view), key_(key), icon_(icon), smallIcon_(smallIcon) {
        texts_.reserve(cells);
        texts_.append(text);
    }
    // A row whose cells come made: the list is taken over as it stands.
    ListItem(ListView* view, const QString& key, QStringList texts)
        : view_(view), key_(key), texts_(std::move(texts)), icon_(-1), smallIcon_(-1) {}
    void changed();

    ListView* view_;
    int row_ = -1;
    quint64 serial_ = 0;
    QString key_;
    QStringList texts_;
    int icon_;
    int smallIcon_;
    QString tag_;
    QColor fore_;
    bool bold_ = false;
    QString tip_;
    bool checked_ = false;
};

} // namespace platform::comctl
