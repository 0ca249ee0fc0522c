#pragma once

#include "SettingsListTraits.h"
#include "console/foundation/ListEditorTab.h"

#include <QHash>
#include <QList>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class RowMenu;
class fConfig_Main125;

namespace platform::comctl {
class ListItem;
} // namespace platform::comctl

// One list page of the settings editor, made from its traits: the label, the list, "&New",
// "&Edit" and "&Remove" below it (the delivery attempts: "A&dd" and "&Remove"), Up and Down beside
// the ordered lists, and its popup menu. It answers the mouse and the keyboard alike for every
// list: a column click sorts a sortable list, a double click and Enter on a selected row edit
// (with none selected Enter is the window's), Ctrl alone with A
// selects every row, Delete (on its release) removes, the context-menu key opens the menu at the
// selected row and the right button at the pointer. Menu items run New, Remove and Edit by their
// exact keys. New and Edit are the list's own (setCommands); Remove, Up and Down are common and
// mark the list's file changed.
class SettingsListPage : public ListEditorTab {
    Q_OBJECT
public:
    // What the list's own area does for New and Edit, and for a Remove of its own (empty: the
    // common one).
    struct Commands {
        std::function<void()> newEntry, editEntry, removeEntries;
    };

    SettingsListPage(fConfig_Main125& window, IListEditorHost& host, const SettingsListTraits& traits,
                     QWidget* parent);
    ~SettingsListPage() override;

    // Reads the list's file through the window when it is still to be read.
    bool Load() override;

    // The opening steps: the popup menu, then the columns and starting settings. The menu goes
    // when the window unloads.
    void CreateMenu();
    void SetUpList();
    void ReleaseMenu();

    void setCommands(const Commands& commands) { commands_ = commands; }

    const SettingsListTraits& Traits() const { return traits_; }
    fConfig_Main125& Window() const { return window_; }
    platform::comctl::ListView* list() const { return list_; }
    QLabel* label() const { return label_; }
    // New (the delivery attempts' Add), Edit (none there), Remove (Del); Up and Down of an
    // ordered list, else nullptr.
    QPushButton* cmdNew() const { return cmdNew_; }
    QPushButton* cmdEdit() const { return cmdEdit_; }
    QPushButton* cmdRemove() const { return cmdRemove_; }
    QPushButton* cmdUp() const { return cmdUp_; }
    QPushButton* cmdDown() const { return cmdDown_; }
    platform::comctl::PopupMenu* menu() const;

    // The commands as the buttons and the menu run them.
    void RunNew();
    void RunEdit();
    void RunRemove();
    // Moves the selected row one place; marks the file changed whenever the list has rows.
    void MoveUp();
    void MoveDown();
    // The common Remove: every selected row goes, without a question, and the file is marked.
    void RemoveSelected();
    // Marks the list's file changed.
    void MarkModified();
    // Enables or disables the list and its buttons (the lists a check box of their page governs).
    void setListEnabled(bool on);

    // The duplicate test of every reader and command: true when a row other than `except` has
    // the key. Row keys ignore letter case and may not repeat, so a key is looked up before a
    // row is added or re-keyed; the edited row itself never counts, so an Edit that changes only
    // the letter case of its key is no duplicate.
    bool KeyTaken(const QString& key, const platform::comctl::ListItem* except = nullptr) const;

    // The reader of the list's file made `row` of the record it took under the row's present key
    // (ServerTable::Take). Rows are noted in the order of the file's lines.
    void NoteRead(const platform::comctl::ListItem& row);
    // A row as the list's file is written: the row, and the key its record was read under, which
    // the row keeps whatever its key has become since (empty for a row the file did not have).
    struct FileRow {
        const platform::comctl::ListItem* row = nullptr;
        QString readKey;
    };
    // The rows in the order the list's file is written in. A sortable list is sorted for the eye
    // only: the server reads the file from the top and takes the first line that matches, so
    // the rows read keep the order of their lines (an edited row keeps its place), the rows added
    // since follow in the order they were added, and removed rows are left out. An ordered list
    // is written as the administrator put it with Up and Down (a moved row is a new row there,
    // read under no key).
    QList<FileRow> RowsToWrite() const;

private:
    void ColumnClick(int column);
    void KeyDown(int& keyCode, int shift);
    void KeyUp(int& keyCode, int shift);
    void RightButton(int button, QPoint pos);
    void MenuClick(int index);
    QString Key(const char* item) const;

    fConfig_Main125& window_;
    const SettingsListTraits traits_;
    Commands commands_;
    QLabel* label_ = nullptr;
    platform::comctl::ListView* list_ = nullptr;
    QPushButton* cmdNew_ = nullptr;
    QPushButton* cmdEdit_ = nullptr;
    QPushButton* cmdRemove_ = nullptr;
    QPushButton* cmdUp_ = nullptr;
    QPushButton* cmdDown_ = nullptr;
    std::unique_ptr<RowMenu> menu_;
    // The rows read, by their serial: the key each was read under and its place among the rows
    // read. Serials never repeat, so a removed row's note is never taken for another row.
    struct ReadNote {
        QString key;
        qsizetype line = 0;
    };
    QHash<quint64, ReadNote> read_;
    qsizetype readCount_ = 0;
};
