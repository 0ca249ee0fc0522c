/*
 * Keeps the marks in the rows themselves: the text colour is the record that counting, marking and
 * removing read back. Marking and removing first copy what they need from the rows, and clear and
 * refill the list only after the last point where the caller can stop them. The copies hold
 * strings rather than row pointers, since clearing takes the rows away.
 */
#include "MemberImportRows.h"

#include "console/foundation/modGeneral.h"
#include "platform/com/ComError.h"
#include "platform/comctl/ListItem.h"
#include "platform/comctl/ListView.h"

#include <QList>

using platform::comctl::ListItem;
using platform::comctl::ListView;

namespace MemberImport {

bool IsMarked(const ListItem* row) {
    return row->foreColor() == kExistingColor;
}

int UnmarkedCount(const ListView& list) {
    int unmarked = 0;
    for (int r = 0; r < list.count(); ++r)
        if (!IsMarked(list.item(r))) ++unmarked;
    return unmarked;
}

void AddCandidate(ListView& list, const QString& address, const QString& permission) {
    try {
        // The key, not the shown text, decides what is a duplicate; when the list raises its error
        // for one, the new permission word is dropped with it.
        list.addItem(modGeneral::ToListKey(address), address)->setText(1, permission);
    } catch (const platform::com::ComError&) {
    }
}

bool MarkMembers(ListView& list, const std::function<bool(const QString& key)>& isMember,
                 const std::function<bool()>& going) {
    struct Row {
        QString key, text, permission;
        bool marked;
    };
    QList<Row> copies;
    bool newMarks = false;
    const int n = list.count();
    copies.reserve(n);
    for (int i = 0; i < n; ++i) {
        // With 250 rows this asks twice, at rows 100 and 200; with 99 it never asks.
        if ((i + 1) % 100 == 0 && !going()) return false;
        const ListItem* row = list.item(i);
        if (!row) break;
        const bool member = isMember(row->key());
        // A row already marked is no reason to rebuild, so a repeat with the same members leaves
        // the list untouched. Its old mark is still copied below, or a rebuild for another row
        // would lose it.
        newMarks = newMarks || (member && !IsMarked(row));
        copies.append({row->key(), row->text(0), row->text(1), member || IsMarked(row)});
    }
    if (newMarks) {
        list.setRedraw(false);
        list.clear();
        for (const Row& copy : copies) {
            ListItem* row = list.addItem(copy.key, copy.text);
            row->setText(1, copy.permission);
            if (copy.marked) {
                row->setForeColor(kExistingColor);
                row->setToolTip(kExistingTip);
            }
        }
        list.setRedraw(true);
    }
    return true;
}

int RemoveMarked(ListView& list, const std::function<bool()>& going) {
    struct Row {
        QString text, key, permission;
    };
    const int before = list.count();
    QList<Row> kept;
    kept.reserve(before);
    for (int i = 0; i < before; ++i) {
        if ((i + 1) % 100 == 0 && !going()) return -1;
        const ListItem* row = list.item(i);
        if (!row) break;
        if (!IsMarked(row)) kept.append({row->text(0), row->key(), row->text(1)});
    }
    list.setRedraw(false);
    list.clear();
    for (const Row& row : kept)
        list.addItem(row.key, row.text)->setText(1, row.permission);
    list.setRedraw(true);
    // Five rows with two marked keep three, so 2 is returned.
    return before - int(kept.size());
}

} // namespace MemberImport
