/*
 * Carries the steps that list commands and file readers have in common: looking up a page,
 * checking a key, asking through a dialog and recording a row. Row keys link the two sides, since
 * the table takes a record under the key its row has in the page's list. RowEdit joins selection
 * and asking so that no row pointer is held while a dialog waits.
 */
#include "SettingsPageKit.h"

#include "SettingsListPage.h"
#include "SettingsListPages.h"
#include "fConfig_Main125.h"

#include "console/foundation/modListView.h"
#include "platform/comctl/ListView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"

namespace SettingsPageKit {

SettingsListPage* PageOf(const fConfig_Main125& window, const QString& name) {
    const SettingsListPages* pages = window.Part<SettingsListPages>();
    return pages ? pages->Page(name) : nullptr;
}

void Warn(const QString& message) {
    platform::ui::msgBox(message, platform::ui::Buttons::OK, platform::ui::Icon::Exclamation);
}

void Warn(const char* message) {
    Warn(QLatin1String(message));
}

platform::comctl::ListItem* SoleSelected(const SettingsListPage& page) {
    platform::comctl::ListView* list = page.list();
    platform::comctl::ListItem* row = list->selectedItem();
    return row && !modListView::HasMultipleSelected(*list) ? row : nullptr;
}

bool Asked(QWidget* guarded, const std::function<bool()>& ask) {
    // Made before the dialog opens and tested after it closes, so it covers a widget that goes
    // away in between.
    const platform::ui::FormGuard guard(guarded);
    const bool confirmed = ask();
    return confirmed && guard;
}

bool KeyFree(const SettingsListPage& page, const QString& key, const char* taken,
             const platform::comctl::ListItem* row) {
    if (!page.KeyTaken(key, row)) return true;
    Warn(taken);
    return false;
}

bool ReadKeyed(SettingsListPage& page, ServerTable& table, const ServerTable::Record& record,
               const QString& key, const std::function<void(platform::comctl::ListView&)>& add) {
    // Of two records with one key, the first one read keeps the row.
    if (page.KeyTaken(key)) {
        table.Drop(record);
        return false;
    }
    add(*page.list());
    // Without a row under the key the record is still taken, but no place in the file is noted.
    if (const platform::comctl::ListItem* row = page.list()->item(key))
        TakeRow(page, table, record, *row);
    else
        table.Take(record, key);
    return true;
}

void TakeRow(SettingsListPage& page, ServerTable& table, const ServerTable::Record& record,
             const platform::comctl::ListItem& row) {
    table.Take(record, row.key());
    page.NoteRead(row);
}

void ShowWritten(SettingsListPage& page, platform::comctl::ListItem& row) {
    platform::comctl::ListView* list = page.list();
    // Sorting can move the row, so scrolling to it comes after.
    list->sort();
    row.ensureVisible();
    list->update();
    page.MarkModified();
}

RowEdit::RowEdit(SettingsListPage* page) : page_(page), selected_(page ? SoleSelected(*page) : nullptr) {
    if (selected_) key_ = selected_->key();
}

platform::comctl::ListItem* RowEdit::Ask(QWidget* guarded, const std::function<bool()>& ask) {
    // The pointer is cleared below, so one RowEdit serves one dialog and a second call returns
    // nullptr without asking.
    if (!selected_) return nullptr;
    // The selected row may be gone once the dialog has waited: only its key is used from here.
    selected_ = nullptr;
    if (!Asked(guarded, ask)) return nullptr;
    return page_->list()->item(key_);
}

} // namespace SettingsPageKit
