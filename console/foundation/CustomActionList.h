#pragma once

#include "CustomActionCodec.h"

#include <QHash>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

class QPushButton;
class RowMenu;

namespace platform::comctl {
class ListItem;
class ListView;
class PopupMenu;
} // namespace platform::comctl

// A list of custom actions: one row per line, in the order of the lines, added through the
// custom-action wizard, edited in place or through the line editors, removed, and moved up and
// down. Which keywords it knows comes from the kind table it is given. It never talks to the
// server: its owner's CustomActionStore gives it the lines the server holds (setStoredLines) and,
// when they have Changed, writes its lines back.
class CustomActionList : public QWidget {
    Q_OBJECT
public:
    explicit CustomActionList(CustomActionKinds kinds, QWidget* parent = nullptr);
    ~CustomActionList() override;

    // The wizard's last choice: save to the mailbox (true) or continue delivery (false).
    void setMailboxSave(bool on) { mailboxSave_ = on; }
    // Key prefixes by keyword for the rows the wizard adds; others take their kind's prefix.
    void setNewRowPrefixes(QHash<QString, QString> prefixes) { newRowPrefixes_ = std::move(prefixes); }
    // The older wizard and relay list editor whatever the server's version.
    void setOlderEditors(bool on) { olderEditors_ = on; }
    // What stands between a row key's prefix and the row counter ("KEY-" unless set).
    void setKeyInfix(QString infix) { keyInfix_ = std::move(infix); }
    // Remove asks for a selected row rather than for any row.
    void setRemoveNeedsSelection(bool on) { removeNeedsSelection_ = on; }
    // The popup offers "&Reload" only when `on` (and the first separator off the rows with it);
    // Properties shows at the selected row only while not more than one row is selected.
    void setReloadOffered(bool on);

    // Replaces the rows by one per line (empty lines make none), with the target check.
    void setLines(const QStringList& lines);
    // setLines with the lines the server holds: Changed() is measured against them.
    void setStoredLines(const QStringList& lines);
    // True when the rows' lines differ from those the server holds as far as the list knows:
    // only then is there anything to write. Writing an unchanged list would only put the lines
    // read at opening back over a change made on the server since.
    bool Changed() const { return Lines() != storedLines_; }
    // After a write of `lines` (taken from Lines() for it) that worked: the server holds them.
    void MarkStored(const QStringList& lines) { storedLines_ = lines; }
    // The rows' lines in list order, and the file's text of them.
    QStringList Lines() const;
    QString Text() const { return CustomActionCodec::Text(Lines()); }
    int count() const;

    // The operations of the buttons, keys and menu.
    void New();
    void Edit();
    void Delete();
    void MoveUp();
    void MoveDown();

    platform::comctl::ListView* lvActions() const { return lvActions_; }
    QPushButton* cmdActionAdd() const { return cmdActionAdd_; }
    QPushButton* cmdActionEdit() const { return cmdActionEdit_; }
    QPushButton* cmdActionDelete() const { return cmdActionDelete_; }
    QPushButton* cmdActionUp() const { return cmdActionUp_; }
    QPushButton* cmdActionDown() const { return cmdActionDown_; }
    platform::comctl::PopupMenu* mnuActions() const;

signals:
    // The menu entry "&Reload": the owner loads the lines again.
    void reloadRequested();

private:
    static qint32 ServerVersion();
    QString NextRowKey(const QString& prefix);
    void AddRow(const QString& line, bool checkTargets, bool fromWizard = false);
    void ShowRow(platform::comctl::ListItem* item, const CustomActionRow& row);
    void EditTargets(platform::comctl::ListItem* item, const CustomActionKind& kind);
    void EditThroughEditor(platform::comctl::ListItem* item, const CustomActionKind& kind);
    void KeyDown(int& keyCode, int shift);
    void MouseUp(int button, QPoint pos);
    void MenuClick(int index);

    CustomActionCodec codec_;
    QStringList storedLines_; // the lines the server holds, as last read or written
    bool mailboxSave_ = false;
    bool olderEditors_ = false;
    QHash<QString, QString> newRowPrefixes_;
    bool removeNeedsSelection_ = false;
    std::optional<bool> reloadOffered_; // unset: the menu's entries as they stand
    qint32 rowCounter_ = 0;
    QString keyInfix_ = QStringLiteral("KEY-");
    platform::comctl::ListView* lvActions_;
    QPushButton* cmdActionAdd_;
    QPushButton* cmdActionEdit_;
    QPushButton* cmdActionDelete_;
    QPushButton* cmdActionUp_;
    QPushButton* cmdActionDown_;
    std::unique_ptr<RowMenu> mnuActions_;
};
