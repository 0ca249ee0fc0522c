#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <initializer_list>
#include <memory>

class QPushButton;
class RowMenu;

namespace platform::comctl {
class ListView;
class PopupMenu;
} // namespace platform::comctl

// The list of a small dialog whose rows the administrator puts in order: details, several rows
// selectable, no sorting by the headers and no editing in place, the selection shown also
// while the buttons have the focus. Rows have no natural key: NextKey gives "KEY-1", "KEY-2", ….
// Up and Down move the selected row; New, Edit and Remove are the owner's (the buttons, the
// popup's New, "&Delete" and "&Properties", Enter and a double click for Edit, Delete for
// Remove). Ctrl+A selects every row. Enter with a row selected edits it and is kept from the
// dialog; with no row selected it is the dialog's and presses the default button, as from
// every other field (modListView::TakeEnter). The context-menu key opens the popup at the
// selected row, 8 pixels in; the right button at the cursor, with Delete only over a row and
// Properties only over a row while not more than one is selected.
class OrderedList : public QWidget {
    Q_OBJECT
public:
    struct Column {
        QString caption;
        double width; // twips
    };
    // Control names and captions; the menu is named by `menu` ("mnuServer": "mnuServerNew", …).
    struct Parts {
        QString list;
        QList<Column> columns;
        QString addName, addCaption;
        QString editName, editCaption;
        QString removeName, removeCaption;
        QString upName, downName;
        QString menu, menuNewCaption, menuNewIcon;
        // A dialog that names its menu itself: the top entry's caption and the names of the
        // Delete and Properties entries (keys `menu` + name). Without a root: "_" and the menu's
        // name capitalised, "Delete" and "Properties".
        QString menuRoot;
        QString menuRemoveName = QStringLiteral("Delete");
        QString menuEditName = QStringLiteral("Properties");
        QString keyPrefix = QStringLiteral("KEY-");
        // Up and Down do nothing while several rows are selected.
        bool moveOneOnly = false;
    };

    explicit OrderedList(const Parts& parts, QWidget* parent = nullptr);
    ~OrderedList() override;

    // The shape of an ordered list: the list with Up and Down on its right, the other buttons
    // in a row below, on the right. Without Up and Down it is the shape of any list page.
    static void LayOut(QWidget* owner, QWidget* list, QPushButton* up, QPushButton* down,
                       std::initializer_list<QPushButton*> buttons);

    // The Up (an upward triangle) or Down button of an ordered list, named `name`.
    static QPushButton* ArrowButton(bool up, const QString& name, QWidget* parent);

    // The key for a new row (the prefix of the parts, "KEY-" unless named): the counter goes up
    // by one first.
    QString NextKey();
    // Removes every selected row; nothing without one.
    void RemoveSelected();
    void MoveUp();
    void MoveDown();

    platform::comctl::ListView* list() const { return list_; }
    QPushButton* cmdAdd() const { return cmdAdd_; }
    QPushButton* cmdEdit() const { return cmdEdit_; }
    QPushButton* cmdRemove() const { return cmdRemove_; }
    QPushButton* cmdUp() const { return cmdUp_; }
    QPushButton* cmdDown() const { return cmdDown_; }
    platform::comctl::PopupMenu* menu() const;

signals:
    void newRequested();
    void editRequested();
    void removeRequested();

private:
    void KeyDown(int& keyCode, int shift);
    void KeyUp(int& keyCode, int shift);
    void MenuClick(int index);

    platform::comctl::ListView* list_;
    QPushButton* cmdAdd_;
    QPushButton* cmdEdit_;
    QPushButton* cmdRemove_;
    QPushButton* cmdUp_;
    QPushButton* cmdDown_;
    std::unique_ptr<RowMenu> menu_;
    QString keyPrefix_;
    QString menuRemoveName_;
    QString menuEditName_;
    bool moveOneOnly_;
    qint32 keyCounter_ = 0;
};
