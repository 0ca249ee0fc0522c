/*
 * Shows custom action lines as rows and lets the user add, edit, remove and reorder them. The full
 * line is kept in each row's tag; the codec derives the visible text from it, and Lines reads the
 * tags back in row order, so that order is the order of the actions. Buttons, keys, double-click
 * and the context menu all lead to the same few methods. New and Edit pass a line to a wizard or
 * editor and store what comes back in the rows. Nothing is written to the server here: the owner
 * fetches the lines, and answers the reload signal.
 */
#include "CustomActionList.h"

#include "DialogKit.h"
#include "OrderedList.h"
#include "RowMenu.h"

#include "ServerConnection.h"
#include "console/foundation/AskNewForm.h"
#include "console/foundation/IMailProcCommandEditor.h"
#include "console/foundation/IMailProcFilterEditor.h"
#include "console/foundation/IMailProcRelayEditor.h"
#include "console/foundation/IMailProcWizard.h"
#include "console/foundation/fApp_Icons.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modListView.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

#include <QPushButton>

using platform::comctl::ListItem;

namespace {

const QColor kMarked = QColor(255, 0, 0); // 255 as the console stores colours

} // namespace

CustomActionList::CustomActionList(CustomActionKinds kinds, QWidget* parent)
    : QWidget(parent), codec_(std::move(kinds)) {
    lvActions_ = new platform::comctl::ListView(this);
    lvActions_->setObjectName(QStringLiteral("lvActions"));
    lvActions_->setListStyle(platform::comctl::ListStyle::Details);
    lvActions_->setMultiSelect(true);
    lvActions_->setFullRowSelect(true);
    lvActions_->addColumn(QStringLiteral("Action"), 1675.27);
    lvActions_->addColumn(QStringLiteral("Details"), 2805.16);
    lvActions_->setSmallIcons(fApp_Icons::instance().list(16, modStartup::AlphaIcons));
    lvActions_->setIcons(fApp_Icons::instance().list(32, modStartup::AlphaIcons));
    // Preferences may be null, in which case the view keeps its own grid line setting.
    if (modStartup::Preferences) lvActions_->setGridLines(modStartup::Preferences->ShowGridLines());

    cmdActionAdd_ = DialogKit::Button(QStringLiteral("&New"), QStringLiteral("cmdActionAdd"), this);
    cmdActionEdit_ = DialogKit::Button(QStringLiteral("&Edit"), QStringLiteral("cmdActionEdit"), this);
    cmdActionDelete_ = DialogKit::Button(QStringLiteral("&Remove"), QStringLiteral("cmdActionDelete"), this);
    // Upward and downward triangles.
    cmdActionUp_ = DialogKit::Button(QString(QChar(0x25B2)), QStringLiteral("cmdActionUp"), this);
    cmdActionDown_ = DialogKit::Button(QString(QChar(0x25BC)), QStringLiteral("cmdActionDown"), this);

    OrderedList::LayOut(this, lvActions_, cmdActionUp_, cmdActionDown_,
                        {cmdActionAdd_, cmdActionEdit_, cmdActionDelete_});

    // Built after lvActions_, which it is given. The last text is the caption of the entry that
    // MenuClick knows as "Refresh".
    mnuActions_ = std::make_unique<RowMenu>(lvActions_, this, QStringLiteral("mnuActions"),
                                            QStringLiteral("&New Action..."), QStringLiteral("CUSTOMACTION"),
                                            QStringLiteral("&Reload"));

    connect(cmdActionAdd_, &QPushButton::clicked, this, &CustomActionList::New);
    connect(cmdActionEdit_, &QPushButton::clicked, this, &CustomActionList::Edit);
    connect(cmdActionDelete_, &QPushButton::clicked, this, &CustomActionList::Delete);
    connect(cmdActionUp_, &QPushButton::clicked, this, &CustomActionList::MoveUp);
    connect(cmdActionDown_, &QPushButton::clicked, this, &CustomActionList::MoveDown);
    connect(lvActions_, &platform::comctl::ListView::dblClick, this, &CustomActionList::Edit);
    connect(lvActions_, &platform::comctl::ListView::keyDown, this, &CustomActionList::KeyDown);
    connect(lvActions_, &platform::comctl::ListView::mouseUp, this,
            [this](int button, int, QPoint pos) { MouseUp(button, pos); });
    connect(mnuActions_->menu(), &platform::comctl::PopupMenu::itemClick, this, &CustomActionList::MenuClick);
}

// Defined here, where RowMenu is a complete type, because destroying the unique_ptr needs its
// destructor.
CustomActionList::~CustomActionList() = default;

platform::comctl::PopupMenu* CustomActionList::mnuActions() const {
    return mnuActions_->menu();
}

// With no server the answer is 0, so every version test in this class takes the branch for older
// servers.
qint32 CustomActionList::ServerVersion() {
    return ServerConnection::Current().Server() ? ServerConnection::Current().Server()->ServerVersionNumeric()
                                                : 0;
}

// The counter goes up before use and is not reset when the rows are cleared, so a number is not
// given out twice. With prefix "RE-" and a counter at 2, the key is "RE-", the infix, then "3".
QString CustomActionList::NextRowKey(const QString& prefix) {
    ++rowCounter_;
    return prefix + keyInfix_ + QString::number(rowCounter_);
}

void CustomActionList::ShowRow(ListItem* item, const CustomActionRow& row) {
    item->setText(row.caption);
    item->setText(1, row.detail);
    // An unknown action has no icon key; -1 stands for no icon.
    const int icon = row.iconKey.isEmpty() ? -1 : modGeneral::IconIndex(row.iconKey);
    item->setIcon(icon);
    item->setSmallIcon(icon);
    // An unmarked row gets the default-constructed, invalid QColor, which clears an earlier red.
    item->setForeColor(row.marked ? kMarked : QColor());
    item->setToolTip(row.marked ? row.toolTip : QString());
}

// An empty line adds no row. An invalid line still gets one, with the line as its tag, so Lines
// returns it unchanged.
void CustomActionList::AddRow(const QString& line, bool checkTargets, bool fromWizard) {
    const std::optional<CustomActionRow> row = codec_.Row(line, checkTargets, ServerVersion());
    if (!row) return;
    // Row sets the kind before it checks the fields, so a known action with too few fields keeps
    // its kind's prefix; "UN-" is for unknown keywords.
    QString prefix = row->kind >= 0 ? row->keyPrefix : QStringLiteral("UN-");
    if (fromWizard && row->kind >= 0)
        prefix = newRowPrefixes_.value(codec_.Kinds()[row->kind].keyword, prefix);
    ListItem* item = lvActions_->addItem(NextRowKey(prefix), row->caption);
    ShowRow(item, *row);
    item->setTag(line);
}

// Replaces all rows. Redrawing is off while they are rebuilt and must be turned on again at the
// end, or the view would stay frozen.
void CustomActionList::setLines(const QStringList& lines) {
    lvActions_->setRedraw(false);
    lvActions_->clear();
    for (const QString& line : lines)
        AddRow(line, true);
    lvActions_->setRedraw(true);
}

// Also takes a snapshot of the lines as stored, which later edits leave alone; setLines by itself
// does not touch it.
void CustomActionList::setStoredLines(const QStringList& lines) {
    setLines(lines);
    // The rows' own lines: an empty line made no row and is nothing to write.
    storedLines_ = Lines();
}

QStringList CustomActionList::Lines() const {
    QStringList lines;
    for (int i = 0; i < lvActions_->count(); ++i)
        lines << lvActions_->item(i)->tag();
    return lines;
}

int CustomActionList::count() const {
    return lvActions_->count();
}

void CustomActionList::New() {
    // olderEditors_ overrides the version: a server at 124 gets the newer wizard only when the
    // flag is off, one at 123 gets the older in either case.
    const QString wizard = !olderEditors_ && ServerVersion() > 123 ? IMailProcWizard::WindowName124
                                                                   : IMailProcWizard::WindowName;
    QString sAction;
    const bool finished = AskNewForm<IMailProcWizard>(
        wizard, [&](IMailProcWizard& w) { return w.GetAction(sAction, mailboxSave_); });
    // Cancelling and finishing with no action both leave the rows as they were.
    if (!finished || sAction.isEmpty()) return;
    // The wizard checks what it writes, one target per line: no target check. A line it could
    // not have meant is still shown as invalid, so no editor reads fields it lacks.
    for (const QString& part : sAction.split(QStringLiteral("\r\n")))
        if (!part.isEmpty()) AddRow(part, false, true);
}

void CustomActionList::Edit() {
    ListItem* item = lvActions_->selectedItem();
    if (!item) return;
    // The line, not the row's look, decides: a moved or re-coloured row is read afresh.
    const std::optional<CustomActionRow> row = codec_.Row(item->tag(), false, ServerVersion());
    if (!row) return;
    // Null for an unknown keyword. Otherwise it points into the codec's own table, so it stays
    // good while an editor is open.
    const CustomActionKind* kind = row->kind >= 0 ? &codec_.Kinds()[row->kind] : nullptr;
    // Comes before the invalid check, so a kind with nothing to edit is passed over without a
    // message.
    if (kind && kind->editor == CustomActionKind::Editor::None) return;
    if (row->invalid) {
        platform::ui::msgBox(QStringLiteral("Can not edit invalid entry."), platform::ui::Buttons::OK,
                             platform::ui::Icon::Exclamation);
        return;
    }
    // The kind cannot be null here: a row without one is invalid and has already returned.
    if (kind->editor == CustomActionKind::Editor::Targets)
        EditTargets(item, *kind);
    else
        EditThroughEditor(item, *kind);
}

// Works on the displayed details, not the tag, and rebuilds the whole line from the keyword and
// the edited list.
void CustomActionList::EditTargets(ListItem* item, const CustomActionKind& kind) {
    QString list = item->text(1);
    if (!modGeneral::EditEmailList(list, kind.prompt, ServerVersion() >= 119 ? 1 : 0)) return;
    const CustomActionCodec::TargetEdit edit = CustomActionCodec::EditTargets(kind.keyword, list);
    // Emptying the list removes the action, since a redirect without targets would be an invalid
    // line.
    if (edit.remove) {
        lvActions_->removeItem(item);
        return;
    }
    if (edit.unchanged) return;
    item->setTag(edit.tag);
    item->setText(1, edit.detail);
    // The new line is split again so that the check sees the same layout as on loading, with the
    // keyword in field 1. Colour and tool tip are set in both cases, so correcting a bad target
    // clears the red.
    const bool valid = CustomActionCodec::TargetsValid(edit.tag.split(QLatin1Char('\t')), ServerVersion());
    item->setForeColor(valid ? QColor() : kMarked);
    item->setToolTip(valid ? QString() : QStringLiteral("Contains invalid entries."));
}

// The editor gets the line in sAction and changes it in place, filling sDisplay with the text for
// the details column. Both are local copies, so cancelling leaves the row untouched.
void CustomActionList::EditThroughEditor(ListItem* item, const CustomActionKind& kind) {
    QString sAction = item->tag();
    QString sDisplay;
    bool confirmed = false;
    switch (kind.editor) {
    case CustomActionKind::Editor::Command:
        confirmed = AskNewForm<IMailProcCommandEditor>(
            IMailProcCommandEditor::WindowName,
            [&](IMailProcCommandEditor& e) { return e.GetCommand(sAction, sDisplay); });
        break;
    case CustomActionKind::Editor::Filter:
        confirmed = AskNewForm<IMailProcFilterEditor>(
            IMailProcFilterEditor::WindowName,
            [&](IMailProcFilterEditor& e) { return e.GetFilter(sAction, sDisplay); });
        break;
    case CustomActionKind::Editor::Relay: {
        const QString editor = !olderEditors_ && ServerVersion() > 123 ? IMailProcRelayEditor::WindowName124
                                                                       : IMailProcRelayEditor::WindowName;
        confirmed = AskNewForm<IMailProcRelayEditor>(
            editor, [&](IMailProcRelayEditor& e) { return e.GetRelay(sAction, sDisplay); });
        break;
    }
    default:
        return;
    }
    if (!confirmed) return;
    // A confirmed but empty line means the action is to go, as with an emptied target list.
    if (sAction.isEmpty()) {
        lvActions_->removeItem(item);
        return;
    }
    item->setTag(sAction);
    item->setText(1, sDisplay);
}

void CustomActionList::Delete() {
    // An empty list is refused in either mode; a missing selection is refused only when
    // removeNeedsSelection_ is set.
    if (lvActions_->count() == 0 || (removeNeedsSelection_ && !lvActions_->selectedItem())) {
        platform::ui::msgBox(QStringLiteral("There are no actions selected."), platform::ui::Buttons::OK,
                             platform::ui::Icon::Information);
        return;
    }
    if (platform::ui::msgBox(QStringLiteral("Are you sure you want to delete the selected action(s)?"),
                             platform::ui::Buttons::YesNo,
                             platform::ui::Icon::None) != platform::ui::Answer::Yes)
        return;
    // Keys are gathered first, so the removals do not disturb the selection being walked and no
    // pointer to a removed item is used.
    QStringList keys;
    for (ListItem* item : lvActions_->selectedItems())
        keys << item->key();
    for (const QString& key : keys)
        lvActions_->removeItem(key);
}

// With several rows selected, only the one selectedItem returns is moved.
void CustomActionList::MoveUp() {
    if (lvActions_->count() == 0 || !lvActions_->selectedItem()) return;
    modListView::MoveItemUp(*lvActions_, lvActions_->selectedItem());
}

void CustomActionList::MoveDown() {
    if (lvActions_->count() == 0 || !lvActions_->selectedItem()) return;
    modListView::MoveItemDown(*lvActions_, lvActions_->selectedItem());
}

void CustomActionList::KeyDown(int& keyCode, int shift) {
    namespace vk = platform::ui::vk;
    if (modListView::TakeEnter(*lvActions_, keyCode)) {
        Edit();
    } else if (keyCode == vk::Delete) {
        Delete();
    } else if (keyCode == 'A' && shift == platform::ui::shift::Ctrl) {
        // The shift state must be exactly Ctrl; Ctrl+Shift+A does nothing.
        lvActions_->selectAll();
    } else if (keyCode == vk::Apps) {
        // reloadOffered_ has three states: unset leaves the menu entries as they are, false hides
        // Reload, true shows it. The popup call is told only whether it was set.
        if (reloadOffered_) {
            mnuActions()->item(QStringLiteral("mnuActionsRefresh"))->setVisible(*reloadOffered_);
            // A click beside the rows may have hidden it; at a row it belongs to Delete.
            mnuActions()->item(QStringLiteral("mnuActionsSep1"))->setVisible(true);
        }
        mnuActions_->PopupAtSelectedRow(reloadOffered_.has_value());
    }
}

void CustomActionList::setReloadOffered(bool on) {
    reloadOffered_ = on;
}

// The button is released at pos, and the row under it, not the selection, decides about the
// separator. With Reload off, a click beside the rows hides it and a click on a row shows it.
void CustomActionList::MouseUp(int button, QPoint pos) {
    if (button != platform::ui::button::Right) return;
    if (reloadOffered_) {
        mnuActions()->item(QStringLiteral("mnuActionsRefresh"))->setVisible(*reloadOffered_);
        // Beside the rows it separates New from Reload only; at a row, from Delete.
        mnuActions()
            ->item(QStringLiteral("mnuActionsSep1"))
            ->setVisible(lvActions_->hitTest(pos) != nullptr || *reloadOffered_);
    }
    mnuActions_->PopupAtCursor(pos);
}

// Matches on the name Chosen returns, not on position or caption, so renaming an entry's caption
// is harmless. Other names are ignored.
void CustomActionList::MenuClick(int index) {
    const QString chosen = mnuActions_->Chosen(index);
    if (chosen == QLatin1String("New"))
        New();
    else if (chosen == QLatin1String("Delete"))
        Delete();
    else if (chosen == QLatin1String("Refresh"))
        emit reloadRequested();
    else if (chosen == QLatin1String("Properties"))
        Edit();
}
