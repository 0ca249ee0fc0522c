#include "ListEditorTab.h"

#include "DialogKit.h"
#include "RowMenu.h"
#include "modGeneral.h"
#include "platform/comctl/ColumnHeader.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/Keys.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using platform::comctl::ListView;

ListEditorTab::ListEditorTab(IListEditorHost& host, QWidget* parent) : QWidget(parent), host_(host) {}

ListEditorTab::~ListEditorTab() = default;

ListView* ListEditorTab::MakeList(QWidget* parent, const QString& name, const QList<Column>& columns) {
    auto* list = new ListView(parent);
    list->setObjectName(name);
    list->setListStyle(platform::comctl::ListStyle::Details);
    list->setMultiSelect(true);
    list->setFullRowSelect(true);
    for (const Column& column : columns)
        list->addColumn(column.caption, column.width);
    if (!columns.isEmpty()) list->column(0)->setSortOrder(platform::comctl::SortOrder::Ascending);
    if (modStartup::Preferences) list->setGridLines(modStartup::Preferences->ShowGridLines());
    if (modStartup::CommonControls6) {
        list->setSortMark(true);
        list->setHighlightedColumn(0);
    }
    QObject::connect(list, &ListView::columnClick, list, &ListView::toggleSort);
    return list;
}

platform::comctl::PopupMenu* ListEditorTab::Menu() const {
    return menu_ ? menu_->menu() : nullptr;
}

void ListEditorTab::BuildPanel(const Parts& parts) {
    list_ = MakeList(this, parts.list, parts.columns);
    newButton_ = DialogKit::Button(parts.newCaption, parts.newName, this);
    editButton_ = DialogKit::Button(parts.editCaption, parts.editName, this);
    removeButton_ = DialogKit::Button(parts.removeCaption, parts.removeName, this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(newButton_);
    buttons->addWidget(editButton_);
    buttons->addWidget(removeButton_);
    layout->addLayout(buttons);

    menu_ = std::make_unique<RowMenu>(list_, this, parts.menu, parts.menuNewCaption, parts.menuNewIcon,
                                      parts.menuRefreshCaption);

    connect(newButton_, &QPushButton::clicked, this, [this] { NewEntry(); });
    connect(editButton_, &QPushButton::clicked, this, [this] { EditEntry(); });
    connect(removeButton_, &QPushButton::clicked, this, [this] { RemoveEntries(); });
    connect(list_, &ListView::dblClick, this, [this] { EditEntry(); });
    connect(list_, &ListView::keyDown, this, &ListEditorTab::KeyDown);
    connect(list_, &ListView::mouseUp, this, [this](int button, int, QPoint pos) {
        if (button == platform::ui::button::Right) menu_->PopupAtCursor(pos);
    });
    connect(menu_->menu(), &platform::comctl::PopupMenu::itemClick, this, &ListEditorTab::MenuClick);
}

void ListEditorTab::KeyDown(int& keyCode, int shift) {
    namespace vk = platform::ui::vk;
    if (keyCode == vk::Return) {
        EditEntry();
    } else if (keyCode == vk::Delete) {
        RemoveEntries();
    } else if (keyCode == 'A' && shift == platform::ui::shift::Ctrl) {
        list_->selectAll();
    } else if (keyCode == vk::Apps) {
        menu_->PopupAtSelectedRow(true);
    }
}

void ListEditorTab::MenuClick(int index) {
    const QString chosen = menu_->Chosen(index);
    if (chosen == QLatin1String("New"))
        NewEntry();
    else if (chosen == QLatin1String("Delete"))
        RemoveEntries();
    else if (chosen == QLatin1String("Refresh"))
        RefreshEntries();
    else if (chosen == QLatin1String("Properties"))
        EditEntry();
}

bool ListEditorTab::MayCall() {
    return StillConnected() && !modGeneral::IsBusy();
}

bool ListEditorTab::StillConnected() {
    if (lost_) return false;
    // The console disconnected while a dialog of this panel was open (a dropped socket that no
    // one has noticed yet is the facade's to find: its call reports the loss and disconnects).
    if (modStartup::ServerOperations) return true;
    Settle(3);
    return false;
}

int ListEditorTab::Settle(int result) {
    if (result == 3 && !lost_) {
        lost_ = true;
        host_.ConnectionLost();
    }
    return result;
}
