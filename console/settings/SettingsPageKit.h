#pragma once

#include "ServerTable.h"

#include <QString>
#include <functional>

class QWidget;
class SettingsListPage;
class fConfig_Main125;

namespace platform::comctl {
class ListItem;
class ListView;
} // namespace platform::comctl

// The small helpers the list page parts of the settings editor share.
namespace SettingsPageKit {

// The window's list page `name`; nullptr while the window has no list pages or none by that name.
SettingsListPage* PageOf(const fConfig_Main125& window, const QString& name);

// The warning of a list command (a key already taken, a bad answer): an exclamation box with OK.
void Warn(const QString& message);
void Warn(const char* message);

// The page's one selected row, or nullptr with none or several.
platform::comctl::ListItem* SoleSelected(const SettingsListPage& page);

// Runs `ask` (a dialog that can wait) and tells whether its answer may be used: it was confirmed
// and `guarded` still stands. A list page only has to exist; a window must still be loaded.
bool Asked(QWidget* guarded, const std::function<bool()>& ask);

// Whether `key` is free in the page's list (the row `row` never counts against its own key); when
// it is not, warns with `taken`.
bool KeyFree(const SettingsListPage& page, const QString& key, const char* taken,
             const platform::comctl::ListItem* row = nullptr);

// The record made `row` of the page's list: the table takes it under the row's key, and the
// page notes the row's place in the file, which a save keeps (SettingsListPage::RowsToWrite).
void TakeRow(SettingsListPage& page, ServerTable& table, const ServerTable::Record& record,
             const platform::comctl::ListItem& row);

// A record of a list file read into the page's list under `key`: a record whose key the list has
// already is dropped from the file; any other is made a row by `add` (under `key`) and taken
// (TakeRow). Tells whether it made a row.
bool ReadKeyed(SettingsListPage& page, ServerTable& table, const ServerTable::Record& record,
               const QString& key, const std::function<void(platform::comctl::ListView&)>& add);

// A row a command has added or written: the list sorted anew with the row in view, and the page's
// file marked changed.
void ShowWritten(SettingsListPage& page, platform::comctl::ListItem& row);

// Edit of the page's one selected row. The row is known by its key across the dialog, since the
// dialog can wait and the list can change meanwhile:
//
//     RowEdit edit(page);
//     if (!edit.selected()) return;
//     ... the dialog's starting values from edit.selected() ...
//     ListItem* row = edit.Ask(guarded, [&] { return AskSomething(...); });
//     if (!row) return;
//     ... write the row, then edit.page().MarkModified() ...
class RowEdit {
public:
    // A page the window lacks (nullptr) has nothing to edit.
    explicit RowEdit(SettingsListPage* page);
    explicit RowEdit(SettingsListPage& page) : RowEdit(&page) {}

    // The page; only while selected() or Ask() gave a row.
    SettingsListPage& page() const { return *page_; }

    // The row to edit before the dialog; nullptr with none or several selected.
    const platform::comctl::ListItem* selected() const { return selected_; }
    // The row's key as it stood when the command began.
    const QString& key() const { return key_; }
    // Asks through `ask` (see Asked), then finds the row again by its key: nullptr when nothing was
    // selected, the dialog was cancelled, `guarded` went or the row is gone.
    platform::comctl::ListItem* Ask(QWidget* guarded, const std::function<bool()>& ask);

private:
    SettingsListPage* page_;
    platform::comctl::ListItem* selected_;
    QString key_;
};

} // namespace SettingsPageKit
