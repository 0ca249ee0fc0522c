/*
 * Builds the list panel of a server-side editor and decides when its server calls may go out.
 * Buttons, mouse, keys and row menu all end in the same four actions, so an edit behaves alike
 * however it is started. MayCall is asked before a call and Settle gets the answer after it.
 * Settle sets lost_ and accountGone_, which nothing here clears again, so a panel that met either
 * stays silent towards the server. MakeList and Wire are static and touch no panel state, so a
 * window with its own layout can use them too.
 */
#include "ListEditorTab.h"

#include "DialogKit.h"
#include "RowMenu.h"
#include "ServerConnection.h"
#include "modGeneral.h"
#include "modListView.h"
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
    // Column 0 exists only if the caller passed columns, hence the test before it is fetched.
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

// The list and buttons must exist before the menu and Wire, which take them as arguments. The
// accessors for these parts answer null until this has run.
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

    Wire(this, list_, *menu_, {newButton_, editButton_, removeButton_},
         {[this] { NewEntry(); }, [this] { EditEntry(); }, [this] { RemoveEntries(); },
          [this] { RefreshEntries(); }});
}

// The handlers copy the actions but keep only a reference to the menu, so the RowMenu must live as
// long as the list and owner can still deliver signals. The connections end with the owner.
void ListEditorTab::Wire(QObject* owner, ListView* list, RowMenu& menu,
                         const QList<QPushButton*>& newEditRemove, const Actions& actions) {
    // Buttons are matched by position: New, Edit, Remove. A shorter list wires just the first
    // ones, and entries after the third are ignored.
    const std::function<void()> byButton[] = {actions.newEntry, actions.editEntry, actions.removeEntries};
    for (int i = 0; i < newEditRemove.size() && i < 3; ++i)
        connect(newEditRemove[i], &QPushButton::clicked, owner, byButton[i]);
    connect(list, &ListView::dblClick, owner, actions.editEntry);
    connect(list, &ListView::keyDown, owner, [list, &menu, actions](int& keyCode, int shift) {
        namespace vk = platform::ui::vk;
        if (modListView::TakeEnter(*list, keyCode)) {
            actions.editEntry();
        } else if (keyCode == vk::Delete) {
            // Runs whether or not a row is selected, so the remove action itself must cope with an
            // empty selection.
            actions.removeEntries();
        } else if (keyCode == 'A' && shift == platform::ui::shift::Ctrl) {
            // The modifier must be exactly Ctrl: with Shift or Alt held as well, the key is left
            // alone.
            list->selectAll();
        } else if (keyCode == vk::Apps) {
            menu.PopupAtSelectedRow(true);
        }
    });
    connect(list, &ListView::mouseUp, owner, [&menu](int button, int, QPoint pos) {
        if (button == platform::ui::button::Right) menu.PopupAtCursor(pos);
    });
    connect(menu.menu(), &platform::comctl::PopupMenu::itemClick, owner, [&menu, actions](int index) {
        const QString chosen = menu.Chosen(index);
        if (chosen == QLatin1String("New"))
            actions.newEntry();
        else if (chosen == QLatin1String("Delete"))
            actions.removeEntries();
        else if (chosen == QLatin1String("Refresh"))
            actions.refresh();
        else if (chosen == QLatin1String("Properties"))
            actions.editEntry();
    });
}

// StillConnected comes first because it also tells the window of a loss. A busy connection leaves
// lost_ false, so Call then answers Failed and a later try can succeed.
bool ListEditorTab::MayCall() {
    return StillConnected() && !ServerConnection::Current().IsBusy();
}

bool ListEditorTab::StillConnected() {
    if (lost_ || accountGone_) return false;
    // The console disconnected, or its end is under way, while a dialog of this panel was open (a
    // dropped socket that no one has noticed yet is the facade's to find: its call reports the
    // loss and disconnects).
    if (ServerConnection::Current().IsConnected()) return true;
    // No call was made here, so a Lost answer is built by hand to send this loss through the same
    // once-only notice as one met during a call.
    Settle(CallAnswer(ServerResult::Lost));
    return false;
}

void ListEditorTab::Settle(const CallAnswer& answer) {
    // Replaced at each answer, so a later call that found nothing missing clears what an earlier
    // one found.
    foundGone_ = answer.Gone() ? answer.missing : MissingEntry();
    if (answer.Lost() && !lost_) {
        // The flag is set before the host is told, so anything the host calls back into this panel
        // already sees the loss and sends nothing.
        lost_ = true;
        host_.ConnectionLost();
    }
    // A missing row alone does not end the panel: just the loss of the account or its domain does,
    // and the host hears of it once.
    if (answer.Gone() && !accountGone_ && answer.missing.AccountOrItsDomain()) {
        accountGone_ = true;
        host_.AccountGone(answer.missing);
    }
}
