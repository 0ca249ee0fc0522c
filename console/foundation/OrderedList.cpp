/*
 * Builds a list with its buttons and row popup, and turns clicks, keys and menu choices into
 * either a move of a row or one of three request signals. The rows themselves are the owner's: it
 * answers the signals, and can use NextKey for a new row and RemoveSelected for a removal. The
 * constructor makes the list first, because the layout, the popup and the connections all use it.
 */
#include "OrderedList.h"

#include "DialogKit.h"
#include "RowMenu.h"

#include "console/foundation/Configuration.h"
#include "console/foundation/modListView.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/Keys.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using platform::comctl::ListView;

OrderedList::OrderedList(const Parts& parts, QWidget* parent)
    : QWidget(parent), keyPrefix_(parts.keyPrefix), menuRemoveName_(parts.menuRemoveName),
      menuEditName_(parts.menuEditName), moveOneOnly_(parts.moveOneOnly) {
    list_ = new ListView(this);
    list_->setObjectName(parts.list);
    list_->setListStyle(platform::comctl::ListStyle::Details);
    list_->setMultiSelect(true);
    list_->setFullRowSelect(true);
    list_->setHeaderClicks(false);
    list_->setSelectionShownWithoutFocus(true);
    for (const Column& column : parts.columns)
        list_->addColumn(column.caption, column.width);
    // Without loaded preferences the list keeps its own grid line setting.
    if (modStartup::Preferences) list_->setGridLines(modStartup::Preferences->ShowGridLines());

    cmdAdd_ = DialogKit::Button(parts.addCaption, parts.addName, this);
    cmdEdit_ = DialogKit::Button(parts.editCaption, parts.editName, this);
    cmdRemove_ = DialogKit::Button(parts.removeCaption, parts.removeName, this);
    cmdUp_ = ArrowButton(true, parts.upName, this);
    cmdDown_ = ArrowButton(false, parts.downName, this);

    LayOut(this, list_, cmdUp_, cmdDown_, {cmdAdd_, cmdEdit_, cmdRemove_});

    if (parts.menuRoot.isEmpty()) {
        // MenuClick compares the chosen name with these two members, so without a root they take
        // the standard names, whatever the parts carried.
        menuRemoveName_ = QStringLiteral("Delete");
        menuEditName_ = QStringLiteral("Properties");
        menu_ = std::make_unique<RowMenu>(list_, this, parts.menu, parts.menuNewCaption, parts.menuNewIcon,
                                          QString());
    } else {
        RowMenu::Named named;
        named.root = parts.menuRoot;
        named.newCaption = parts.menuNewCaption;
        named.newIcon = parts.menuNewIcon;
        named.removeName = parts.menuRemoveName;
        named.editName = parts.menuEditName;
        menu_ = std::make_unique<RowMenu>(list_, this, parts.menu, named);
    }

    connect(cmdAdd_, &QPushButton::clicked, this, &OrderedList::newRequested);
    connect(cmdEdit_, &QPushButton::clicked, this, &OrderedList::editRequested);
    connect(cmdRemove_, &QPushButton::clicked, this, &OrderedList::removeRequested);
    connect(cmdUp_, &QPushButton::clicked, this, &OrderedList::MoveUp);
    connect(cmdDown_, &QPushButton::clicked, this, &OrderedList::MoveDown);
    // The Edit button emits without this test, so the owner's handler can also run with no row
    // selected.
    connect(list_, &ListView::dblClick, this, [this] {
        if (list_->selectedItem()) emit editRequested();
    });
    connect(list_, &ListView::keyDown, this, &OrderedList::KeyDown);
    connect(list_, &ListView::keyUp, this, &OrderedList::KeyUp);
    connect(list_, &ListView::mouseUp, this, [this](int button, int, QPoint pos) {
        if (button == platform::ui::button::Right) menu_->PopupAtCursor(pos);
    });
    connect(menu_->menu(), &platform::comctl::PopupMenu::itemClick, this, &OrderedList::MenuClick);
}

// Defined here, where RowMenu is a complete type, because the unique_ptr member has to delete it.
OrderedList::~OrderedList() = default;

QPushButton* OrderedList::ArrowButton(bool up, const QString& name, QWidget* parent) {
    // Upward and downward triangles.
    QPushButton* arrow = DialogKit::Button(QString(QChar(up ? 0x25B2 : 0x25BC)), name, parent);
    // The width follows the height hint to keep the button nearly square: a hint 23 pixels high
    // gives a width of 27.
    arrow->setFixedWidth(arrow->sizeHint().height() + 4);
    return arrow;
}

void OrderedList::LayOut(QWidget* owner, QWidget* list, QPushButton* up, QPushButton* down,
                         std::initializer_list<QPushButton*> buttons) {
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(list, 1);
    // The side column needs both arrows; if either is null, neither is placed.
    if (up && down) {
        auto* side = new QVBoxLayout;
        side->addWidget(up);
        side->addWidget(down);
        side->addStretch();
        listRow->addLayout(side);
    }
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    for (QPushButton* button : buttons)
        buttonRow->addWidget(button);
    // A widget takes only one layout, so the owner must not have one yet.
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(listRow, 1);
    layout->addLayout(buttonRow);
}

platform::comctl::PopupMenu* OrderedList::menu() const {
    return menu_->menu();
}

// The counter never goes back, so a removed row's key is not given out again: after KEY-3 is
// removed, the next is still KEY-4.
QString OrderedList::NextKey() {
    ++keyCounter_;
    return keyPrefix_ + QString::number(keyCounter_);
}

void OrderedList::RemoveSelected() {
    // The keys are gathered before the first removal, so no item pointer is used once rows start
    // to go.
    QStringList keys;
    for (platform::comctl::ListItem* item : list_->selectedItems())
        keys << item->key();
    for (const QString& key : keys)
        list_->removeItem(key);
}

void OrderedList::MoveUp() {
    // Without moveOneOnly_ a multiple selection does not stop the move, but only the row from
    // selectedItem() is passed on.
    if (moveOneOnly_ && modListView::HasMultipleSelected(*list_)) return;
    if (list_->count() > 0) modListView::MoveItemUp(*list_, list_->selectedItem());
}

void OrderedList::MoveDown() {
    if (moveOneOnly_ && modListView::HasMultipleSelected(*list_)) return;
    if (list_->count() > 0) modListView::MoveItemDown(*list_, list_->selectedItem());
}

void OrderedList::KeyDown(int& keyCode, int shift) {
    if (modListView::TakeEnter(*list_, keyCode))
        emit editRequested();
    else if (keyCode == 'A' && shift == platform::ui::shift::Ctrl)
        list_->selectAll();
}

void OrderedList::KeyUp(int& keyCode, int) {
    namespace vk = platform::ui::vk;
    // Delete is reported on release and without a look at the selection; RemoveSelected does
    // nothing when it is empty.
    if (keyCode == vk::Delete)
        emit removeRequested();
    else if (keyCode == vk::Apps)
        menu_->PopupAtSelectedRow(true);
}

void OrderedList::MenuClick(int index) {
    // A name that matches none of the three is ignored.
    const QString chosen = menu_->Chosen(index);
    if (chosen == QLatin1String("New"))
        emit newRequested();
    else if (chosen == menuRemoveName_)
        emit removeRequested();
    else if (chosen == menuEditName_)
        emit editRequested();
}
