#pragma once

#include "CustomActionCodec.h"

#include <QStringList>
#include <QWidget>
#include <memory>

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
// server: its owner loads the lines (SetLines) and stores Text() when it decides to.
class CustomActionList : public QWidget {
    Q_OBJECT
public:
    explicit CustomActionList(CustomActionKinds kinds, QWidget* parent = nullptr);
    ~CustomActionList() override;

    // The wizard's last choice: save to the mailbox (true) or continue delivery (false).
    void setMailboxSave(bool on) { mailboxSave_ = on; }

    // Replaces the rows by one per line (empty lines make none), with the target check.
    void SetLines(const QStringList& lines);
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
    void AddRow(const QString& line, bool checkTargets);
    void ShowRow(platform::comctl::ListItem* item, const CustomActionRow& row);
    void EditTargets(platform::comctl::ListItem* item, const CustomActionKind& kind);
    void EditThroughEditor(platform::comctl::ListItem* item, const CustomActionKind& kind);
    void KeyDown(int& keyCode, int shift);
    void MouseUp(int button, QPoint pos);
    void MenuClick(int index);

    CustomActionCodec codec_;
    bool mailboxSave_ = false;
    qint32 rowCounter_ = 0;
    platform::comctl::ListView* lvActions_;
    QPushButton* cmdActionAdd_;
    QPushButton* cmdActionEdit_;
    QPushButton* cmdActionDelete_;
    QPushButton* cmdActionUp_;
    QPushButton* cmdActionDown_;
    std::unique_ptr<RowMenu> mnuActions_;
};
