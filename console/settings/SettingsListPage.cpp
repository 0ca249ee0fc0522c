/*
 * Builds and runs one list page from a traits record, which decides its buttons, columns, sorting
 * and menu. Buttons, keys, mouse and menu all lead to the same Run methods, which call the
 * commands set for the page or, for removal, a common fallback. Changes made here mark the traits'
 * file as modified in the window. While the file is read, NoteRead remembers each row's key and
 * place; RowsToWrite later uses these notes to rebuild the file's order, however the list is
 * sorted on screen.
 */
#include "SettingsListPage.h"

#include "fConfig_Main125.h"

#include "console/foundation/Configuration.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/OrderedList.h"
#include "console/foundation/RowMenu.h"
#include "console/foundation/modListView.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/ColumnHeader.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/Keys.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using platform::comctl::ListView;

// Creates the widgets and connections only; columns come with SetUpList and the menu with
// CreateMenu. Until CreateMenu has run menu_ is null, which is why the handlers test it. Object
// names are built from the traits' name, so a list named X gets the buttons cmdXNew, cmdXEdit and
// cmdXRemove.
SettingsListPage::SettingsListPage(fConfig_Main125& window, IListEditorHost& host,
                                   const SettingsListTraits& traits, QWidget* parent)
    : ListEditorTab(host, parent), window_(window), traits_(traits) {
    setObjectName(QStringLiteral("page") + traits_.name);
    label_ = new QLabel(traits_.label, this);
    label_->setObjectName(QStringLiteral("lbl") + traits_.name);
    label_->setVisible(!traits_.label.isEmpty());

    list_ = new ListView(this);
    list_->setObjectName(traits_.ListName());
    list_->setListStyle(platform::comctl::ListStyle::Details);
    list_->setMultiSelect(true);
    list_->setFullRowSelect(true);
    list_->setSelectionShownWithoutFocus(true);
    list_->setHeaderClicks(traits_.Sortable());
    // The preferences may not exist yet; the list then keeps its default grid setting.
    if (modStartup::Preferences) list_->setGridLines(modStartup::Preferences->ShowGridLines());
    label_->setBuddy(list_);
    // The menus are the list's own: Qt's context-menu events never reach it.
    for (QWidget* w : {static_cast<QWidget*>(list_), static_cast<QWidget*>(list_->itemView()),
                       list_->itemView()->viewport()})
        w->setContextMenuPolicy(Qt::PreventContextMenu);

    const QString cmd = QStringLiteral("cmd") + traits_.name;
    // This kind of list gets no Edit button, so cmdEdit_ stays null and later code has to test it.
    if (traits_.deliveryAttempts) {
        cmdNew_ = DialogKit::Button(QStringLiteral("A&dd"), cmd + QStringLiteral("Add"), this);
        cmdRemove_ = DialogKit::Button(QStringLiteral("&Remove"), cmd + QStringLiteral("Del"), this);
    } else {
        cmdNew_ = DialogKit::Button(QStringLiteral("&New"), cmd + QStringLiteral("New"), this);
        cmdEdit_ = DialogKit::Button(QStringLiteral("&Edit"), cmd + QStringLiteral("Edit"), this);
        cmdRemove_ = DialogKit::Button(QStringLiteral("&Remove"), cmd + QStringLiteral("Remove"), this);
    }
    if (traits_.ordered) {
        cmdUp_ = OrderedList::ArrowButton(true, cmd + QStringLiteral("Up"), this);
        cmdDown_ = OrderedList::ArrowButton(false, cmd + QStringLiteral("Down"), this);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);
    auto* shape = new QWidget(this);
    if (cmdEdit_)
        OrderedList::LayOut(shape, list_, cmdUp_, cmdDown_, {cmdNew_, cmdEdit_, cmdRemove_});
    else
        OrderedList::LayOut(shape, list_, cmdUp_, cmdDown_, {cmdNew_, cmdRemove_});
    layout->addWidget(shape, 1);

    connect(cmdNew_, &QPushButton::clicked, this, &SettingsListPage::RunNew);
    if (cmdEdit_) connect(cmdEdit_, &QPushButton::clicked, this, &SettingsListPage::RunEdit);
    connect(cmdRemove_, &QPushButton::clicked, this, &SettingsListPage::RunRemove);
    // Both arrows are created together, so testing one is enough.
    if (cmdUp_) {
        connect(cmdUp_, &QPushButton::clicked, this, &SettingsListPage::MoveUp);
        connect(cmdDown_, &QPushButton::clicked, this, &SettingsListPage::MoveDown);
    }
    // Has to follow the creation of the buttons, since setListEnabled skips those that are still
    // null.
    if (traits_.startsDisabled) setListEnabled(false);
    connect(list_, &ListView::columnClick, this, &SettingsListPage::ColumnClick);
    connect(list_, &ListView::dblClick, this, [this] {
        if (!traits_.deliveryAttempts) RunEdit();
    });
    connect(list_, &ListView::keyDown, this, &SettingsListPage::KeyDown);
    connect(list_, &ListView::keyUp, this, &SettingsListPage::KeyUp);
    // The traits choose whether the menu opens when the button goes down or when it is released;
    // RightButton handles both alike.
    connect(list_, traits_.menuOnPress ? &ListView::mouseDown : &ListView::mouseUp, this,
            [this](int button, int, QPoint pos) { RightButton(button, pos); });
}

SettingsListPage::~SettingsListPage() = default;

// Asks the window again after loading instead of assuming success, so a read that failed returns
// false. A file already loaded is not read a second time.
bool SettingsListPage::Load() {
    if (!window_.pConfigIsLoaded(traits_.file)) window_.pConfigLoad(traits_.file);
    return window_.pConfigIsLoaded(traits_.file);
}

// Menu keys are the menu's name followed by the item's name; MenuClick compares with the same
// composition, so the names given in CreateMenu must match the ones tested there.
QString SettingsListPage::Key(const char* item) const {
    return traits_.MenuName() + QLatin1String(item);
}

void SettingsListPage::CreateMenu() {
    RowMenu::Named named;
    named.root = traits_.menuTop;
    named.newCaption = traits_.newCaption;
    named.newIcon = traits_.newIcon;
    if (traits_.deliveryAttempts) {
        named.newName = QStringLiteral("Add");
        named.removeName = QStringLiteral("Del");
        named.editName.clear();
    } else {
        named.removeName = QStringLiteral("Remove");
        named.editName = QStringLiteral("Edit");
    }
    // The window, not the page, is passed as the menu's owner argument, and the click is connected
    // anew for each menu created.
    menu_ = std::make_unique<RowMenu>(list_, &window_, traits_.MenuName(), named);
    connect(menu_->menu(), &platform::comctl::PopupMenu::itemClick, this, &SettingsListPage::MenuClick);
}

// The popup menu is deleted through the RowMenu first, because after the reset this page has no
// way to reach it. A second call does nothing.
void SettingsListPage::ReleaseMenu() {
    if (menu_) delete menu_->menu();
    menu_.reset();
}

platform::comctl::PopupMenu* SettingsListPage::menu() const {
    return menu_ ? menu_->menu() : nullptr;
}

// Meant to run once, since each call adds the columns again. Sort order and type are set on the
// columns before sort() runs, because the opening sort depends on them. A sortState other than 1
// or 2 leaves the column's order as it was created.
void SettingsListPage::SetUpList() {
    using platform::comctl::SortOrder;
    using platform::comctl::SortType;
    for (const SettingsListColumn& c : traits_.columns) {
        platform::comctl::ColumnHeader* column = list_->addColumn(c.caption, c.width);
        if (c.sortState == 1) column->setSortOrder(SortOrder::Ascending);
        if (c.sortState == 2) column->setSortOrder(SortOrder::Descending);
        if (c.type == SettingsListColumn::Type::Text) column->setSortType(SortType::Text);
        if (c.type == SettingsListColumn::Type::Numeric) column->setSortType(SortType::Number);
    }
    if (traits_.Sortable()) list_->setSortMark(modStartup::CommonControls6);
    if (traits_.highlight && modStartup::CommonControls6) list_->setHighlightedColumn(0);
    if (traits_.sortAtOpening) list_->sort();
    // value(0) yields a default column when the traits have none, where indexing would be out of
    // range.
    if (traits_.fit) list_->autoFitColumns(traits_.columns.value(0).width);
}

// --- Events --------------------------------------------------------------------------------------

void SettingsListPage::ColumnClick(int column) {
    if (!traits_.Sortable()) return;
    // Unsorted and descending become ascending, ascending descending.
    list_->toggleSort(column);
    if (modStartup::CommonControls6) list_->setHighlightedColumn(column);
    list_->update();
}

// The modifier must equal Ctrl exactly, so Ctrl+Shift+A selects nothing. For the delivery attempts
// TakeEnter is not even called, which leaves Enter to the window.
void SettingsListPage::KeyDown(int& keyCode, int shift) {
    if (keyCode == 'A' && shift == platform::ui::shift::Ctrl)
        list_->selectAll();
    else if (!traits_.deliveryAttempts && modListView::TakeEnter(*list_, keyCode))
        RunEdit();
}

void SettingsListPage::KeyUp(int& keyCode, int) {
    // Removal goes through RunRemove, so a list with its own remove command gets that one here
    // too.
    if (keyCode == platform::ui::vk::Delete)
        RunRemove();
    else if (keyCode == platform::ui::vk::Apps && menu_)
        menu_->PopupAtSelectedRow(!traits_.deliveryAttempts);
}

void SettingsListPage::RightButton(int button, QPoint pos) {
    if (button == platform::ui::button::Right && menu_) menu_->PopupAtCursor(pos);
}

void SettingsListPage::MenuClick(int index) {
    // Without a menu the key is empty and matches no item.
    const QString key = menu_ ? menu_->menu()->keyOf(index) : QString();
    if (traits_.deliveryAttempts) {
        if (key == Key("Add"))
            RunNew();
        else if (key == Key("Del"))
            RunRemove();
        // Returns here so that the New, Remove and Edit keys below are never considered for the
        // delivery attempts.
        return;
    }
    if (key == Key("New"))
        RunNew();
    else if (key == Key("Remove"))
        RunRemove();
    else if (key == Key("Edit"))
        RunEdit();
}

// --- Commands ------------------------------------------------------------------------------------

void SettingsListPage::RunNew() {
    // A page without this command ignores the request, as RunEdit does.
    if (commands_.newEntry) commands_.newEntry();
}

void SettingsListPage::RunEdit() {
    if (commands_.editEntry) commands_.editEntry();
}

void SettingsListPage::RunRemove() {
    if (commands_.removeEntries)
        commands_.removeEntries();
    else
        RemoveSelected();
}

void SettingsListPage::RemoveSelected() {
    // The keys are collected before anything is removed, because removing a row would leave its
    // pointer in the selection invalid. With nothing selected the file stays unmarked.
    QStringList keys;
    for (platform::comctl::ListItem* item : list_->selectedItems())
        keys << item->key();
    if (keys.isEmpty()) return;
    for (const QString& key : keys)
        list_->removeItem(key);
    MarkModified();
    list_->update();
}

void SettingsListPage::MoveUp() {
    // An empty list returns before marking, so pressing an arrow there does not make the file
    // count as changed.
    if (list_->count() == 0) return;
    modListView::MoveItemUp(*list_, list_->selectedItem());
    MarkModified();
}

void SettingsListPage::MoveDown() {
    if (list_->count() == 0) return;
    modListView::MoveItemDown(*list_, list_->selectedItem());
    MarkModified();
}

void SettingsListPage::MarkModified() {
    window_.MarkModified(traits_.file);
}

// One lookup suffices because a key can belong to one row at most. The row found is compared by
// address with `except`, so leaving that out makes every match a duplicate.
bool SettingsListPage::KeyTaken(const QString& key, const platform::comctl::ListItem* except) const {
    const platform::comctl::ListItem* row = list_->item(key);
    return row && row != except;
}

void SettingsListPage::NoteRead(const platform::comctl::ListItem& row) {
    read_.insert(row.serial(), ReadNote{row.key(), readCount_++});
}

QList<SettingsListPage::FileRow> SettingsListPage::RowsToWrite() const {
    using platform::comctl::ListItem;
    const int count = list_->count();
    QList<FileRow> out;
    out.reserve(count);
    if (!traits_.Sortable()) {
        for (int i = 0; i < count; ++i) {
            const ListItem* row = list_->item(i);
            // A row without a note gets a default ReadNote, hence an empty read key.
            out << FileRow{row, read_.value(row->serial()).key};
        }
        return out;
    }
    // The rows read in their places among the lines read (a removed row leaves its place
    // empty), then the rows added, by when they were added.
    QList<FileRow> byLine(readCount_);
    QList<const ListItem*> added;
    for (int i = 0; i < count; ++i) {
        const ListItem* row = list_->item(i);
        const auto note = read_.constFind(row->serial());
        if (note == read_.constEnd())
            added << row;
        else
            byLine[note->line] = FileRow{row, note->key};
    }
    // Serials stand for the order of adding here, as the loop above collected the rows in screen
    // order.
    std::sort(added.begin(), added.end(),
              [](const ListItem* a, const ListItem* b) { return a->serial() < b->serial(); });
    // Slots still null belong to rows removed since the reading.
    for (const FileRow& row : std::as_const(byLine))
        if (row.row) out << row;
    for (const ListItem* row : std::as_const(added))
        out << FileRow{row, QString()};
    return out;
}

// Edit, Up and Down are null on pages whose traits leave them out, so each widget is tested first.
void SettingsListPage::setListEnabled(bool on) {
    for (QWidget* w :
         {static_cast<QWidget*>(list_), static_cast<QWidget*>(label_), static_cast<QWidget*>(cmdNew_),
          static_cast<QWidget*>(cmdEdit_), static_cast<QWidget*>(cmdRemove_), static_cast<QWidget*>(cmdUp_),
          static_cast<QWidget*>(cmdDown_)})
        if (w) w->setEnabled(on);
}
