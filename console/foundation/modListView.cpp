/*
 * Works on list views: finds and sets the selected row, shifts a row by one place, and writes a
 * list out as delimited text. A move inserts a copy of the row and then removes the original, so
 * the row object changes. An export goes from the file dialog in ExportList to WriteList, which
 * parses the value map once and passes each data cell through it before quoting.
 */
#include "modListView.h"

#include "platform/codepage/CodePage.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

#include <QFile>
#include <QFileInfo>

using platform::comctl::ListItem;
using platform::comctl::ListView;

namespace modListView {

namespace {

// A quote inside a field is doubled, so a field cannot end early and split its row.
QString quoted(QString field) {
    field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + field + QLatin1Char('"');
}

// The new row takes the moving row's place; the old one goes, and the new one inherits its
// key and tag (after the old one is gone, so the key is free). Its colour and tooltip come
// along too: a row marked as faulty stays marked wherever it is moved.
void moveTo(ListView& list, ListItem* item, int newRow, int oldRowAfterInsert) {
    // Everything needed after the removal is read now, because `item` may not be used once its row
    // is gone.
    const QString key = item->key();
    const QString tag = item->tag();
    const QColor fore = item->foreColor();
    const QString tip = item->toolTip();
    // The copy goes in without a key, since the old row still holds it. Column 0 comes from the
    // item's text here, so the loop below starts at 1.
    ListItem* moved = list.insertItem(newRow, QString(), item->text(), item->icon(), item->smallIcon());
    for (int c = 1; c < list.columnCount(); ++c)
        moved->setText(c, item->text(c));
    list.removeItem(list.item(oldRowAfterInsert));
    moved->setKey(key);
    moved->setTag(tag);
    moved->setForeColor(fore);
    moved->setToolTip(tip);
    moved->setSelected(true);
    moved->ensureVisible();
}

} // namespace

bool HasMultipleSelected(const ListView& list) {
    int selected = 0;
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->isSelected() && ++selected == 2) return true;
    return false;
}

bool SelectRow(ListView& list, const QString& key) {
    // An empty key counts as no row, and `found` is taken before the fallback so that landing on
    // the first row still answers false.
    ListItem* row = key.isEmpty() ? nullptr : list.item(key);
    const bool found = row;
    if (!row) row = list.count() > 0 ? list.item(0) : nullptr;
    // The old selection is cleared even when the list turns out to have no row to select.
    for (ListItem* selected : list.selectedItems())
        selected->setSelected(false);
    if (!row) return false;
    row->setSelected(true);
    row->ensureVisible();
    return found;
}

bool TakeEnter(const ListView& list, int& keyCode) {
    if (keyCode != platform::ui::vk::Return || !list.selectedItem()) return false;
    keyCode = 0;
    return true;
}

void MoveItemDown(ListView& list, ListItem* item) {
    if (!list.selectedItem() || !item) return;
    const int p = item->index();
    list.setFocus();
    if (p == list.count() - 1) return;
    // With rows A, B, C and A moving (p = 0), the copy goes in at 2, giving A, B, A, C; the old A
    // is still at 0, and removing it leaves B, A, C.
    moveTo(list, item, p + 2, p);
}

void MoveItemUp(ListView& list, ListItem* item) {
    if (!list.selectedItem() || !item) return;
    const int p = item->index();
    list.setFocus();
    if (p == 0) return;
    // Here the copy lands above the old row and pushes it down by one, hence p + 1: with C moving
    // (p = 2), the copy goes in at 1 and the old C is removed at 3.
    moveTo(list, item, p - 1, p + 1);
}

void ParseValueMap(const QString& text, ValueMap& map) {
    map.clear();
    for (const QString& entry : text.split(QLatin1Char('|'))) {
        const QStringList parts = entry.split(QStringLiteral("::"));
        // "Yes::1|No" gives (Yes, 1) and (No, empty). An entry with more than one "::" also gets
        // an empty code.
        map.append({parts[0], parts.size() == 2 ? parts[1] : QString()});
    }
}

void TranslateValue(QString& text, const ValueMap& map) {
    for (const auto& [display, code] : map)
        if (display == text) {
            text = code;
            // Stopping at the first match also keeps a fresh code from being translated again by a
            // later entry.
            return;
        }
}

bool WriteList(const ListView& list, const QString& fileName, const QString& valueMap) {
    QFile file(fileName);
    if (file.exists() && !file.remove()) {
        platform::ui::warning(file.errorString() + QStringLiteral("\r\nCould not replace file."));
        return false;
    }
    ValueMap map;
    const bool mapped = !valueMap.isEmpty();
    if (mapped) ParseValueMap(valueMap, map);
    const QString sep = fileName.right(3).compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0
                            ? QStringLiteral(",")
                            : QStringLiteral("\t");
    const int columns = list.columnCount();

    // Every step is tried even after a failure; the last failure is told once at the end.
    QString lastError;
    auto note = [&] { lastError = file.errorString(); };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) note();
    auto writeRow = [&](const QStringList& fields) {
        QStringList out;
        for (const QString& f : fields)
            out << quoted(f);
        const QByteArray bytes = platform::codepage::toAnsi(out.join(sep) + QStringLiteral("\r\n"));
        // After a failed open the rows are still built but not written, so the error noted for the
        // open is kept.
        if (file.isOpen() && file.write(bytes) != bytes.size()) note();
    };
    QStringList header;
    for (int c = 0; c < columns; ++c)
        header << list.column(c)->text();
    writeRow(header);
    for (int r = 0; r < list.count(); ++r) {
        const ListItem* it = list.item(r);
        QStringList row;
        // A list without columns still gives one field per row, its item text, under a blank
        // header line.
        for (int c = 0; c < std::max(columns, 1); ++c) {
            QString cell = it->text(c);
            if (mapped) TranslateValue(cell, map);
            row << cell;
        }
        writeRow(row);
    }
    if (file.isOpen()) {
        if (!file.flush()) note();
        file.close();
        // Asked after the close, so a failure that only shows while closing is reported too.
        if (file.error() != QFileDevice::NoError) note();
    }
    if (!lastError.isEmpty()) {
        platform::ui::warning(lastError + QStringLiteral("\r\nCould not save file."));
        return false;
    }
    return true;
}

void ExportList(ListView& list, const QString& valueMap) {
    const std::optional<QString> chosen =
        platform::ui::saveFileDialog(QStringLiteral("Export List..."),
                                     QStringLiteral("Text (Tab Delimited) (*.txt)|*.txt|") +
                                         QStringLiteral("Text (Comma Delimited) (*.csv)|*.csv"),
                                     QString(), true);
    if (!chosen) return;
    // The result can be dropped because WriteList has already shown its warning.
    WriteList(list, *chosen, valueMap);
}

} // namespace modListView
