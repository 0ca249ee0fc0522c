// The two lists of the mailing-list window: its members and its raw variables, each changed on
// the server at once through its own dialog or confirmation.
#include "fUser_InfoML.h"

#include "MailboxVariablesTab.h"

#include "console/foundation/AskNewForm.h"
#include "console/foundation/Configuration.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/IMailingListMemberEditor.h"
#include "console/foundation/IMemberImport.h"
#include "console/foundation/RowMenu.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modListView.h"
#include "console/foundation/modStartup.h"
#include "cvcomm121/IMLUser.h"
#include "cvcomm121/IMlUsers.h"
#include "cvcomm121/IUser.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MousePointer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using platform::comctl::ListItem;
using platform::comctl::ListView;

namespace {

// Multiple selection is on because removal works on all selected rows, and Ctrl+A selects the
// whole list.
ListView* detailList(const char* name, QWidget* parent) {
    auto* list = new ListView(parent);
    list->setObjectName(QLatin1String(name));
    list->setListStyle(platform::comctl::ListStyle::Details);
    list->setMultiSelect(true);
    list->setFullRowSelect(true);
    return list;
}

// Needs the first column to exist already. Preferences may be null, in which case the grid lines
// stay as the control has them.
void sortedByFirstColumn(ListView* list) {
    list->column(0)->setSortOrder(platform::comctl::SortOrder::Ascending);
    if (modStartup::Preferences) list->setGridLines(modStartup::Preferences->ShowGridLines());
    if (modStartup::CommonControls6) {
        list->setSortMark(true);
        list->setHighlightedColumn(0);
    }
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    // The leading stretch pushes the buttons to the right edge, in the order given.
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

// Case is ignored, so "rw" gives "Read + Write". An unknown code gives an empty string and leaves
// the cell blank.
QString PermissionText(const QString& code) {
    if (code.compare(QLatin1String("R"), Qt::CaseInsensitive) == 0) return QStringLiteral("Read");
    if (code.compare(QLatin1String("RW"), Qt::CaseInsensitive) == 0) return QStringLiteral("Read + Write");
    if (code.compare(QLatin1String("RA"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Read + Write (Authorize)");
    return QString();
}

// "Total Members:  " and the count with the locale's digit grouping.
QString CountText(int count) {
    QLocale locale;
    // Clearing the omit flag turns grouping on, so 12345 reads "12,345" in a US English locale.
    // Only this local copy of the locale changes.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return QStringLiteral("Total Members:  ") + locale.toString(count);
}

bool confirmed(const QString& question) {
    return platform::ui::msgBox(question, platform::ui::Buttons::YesNo) == platform::ui::Answer::Yes;
}

} // namespace

// Creates the member list, its count label, buttons and row menu. The buttons, double click, keys
// and menu entries lead to the same handlers, so a rule added to one of those handlers holds for
// each way in.
void fUser_InfoML::BuildMembersTab() {
    pbTabMembers_ = new QWidget(this);
    pbTabMembers_->setObjectName(QStringLiteral("pbTabMembers"));
    lvMLUsers_ = detailList("lvMLUsers", pbTabMembers_);
    lvMLUsers_->addColumn(QStringLiteral("Email Addresses"), 3600);
    lvMLUsers_->addColumn(QStringLiteral("Permissions"), 2100);
    sortedByFirstColumn(lvMLUsers_);
    // The bracketed text is a placeholder that FillMembers replaces with the real count.
    lblMLUserCount_ = new QLabel(QStringLiteral("Total Members:  [count]"), pbTabMembers_);
    lblMLUserCount_->setObjectName(QStringLiteral("lblMLUserCount"));
    cmdMLUserAdd_ = DialogKit::Button(QStringLiteral("&New"), QStringLiteral("cmdMLUserAdd"), pbTabMembers_);
    cmdMLUserDel_ =
        DialogKit::Button(QStringLiteral("&Remove"), QStringLiteral("cmdMLUserDel"), pbTabMembers_);
    cmdMLUserEdit_ =
        DialogKit::Button(QStringLiteral("&Edit"), QStringLiteral("cmdMLUserEdit"), pbTabMembers_);
    cmdImport_ = DialogKit::Button(QStringLiteral("&Import..."), QStringLiteral("cmdImport"), pbTabMembers_);

    auto* layout = new QVBoxLayout(pbTabMembers_);
    layout->addWidget(new QLabel(QStringLiteral("Members:"), pbTabMembers_));
    layout->addWidget(lvMLUsers_, 1);
    layout->addWidget(lblMLUserCount_);
    layout->addLayout(buttonRow({cmdMLUserAdd_, cmdMLUserEdit_, cmdMLUserDel_, cmdImport_}));

    // The menu is built on the list, so the list must exist first. The last string of the extra
    // entry, "Export", is the word MemberMenuClick tests for.
    mnuMLUser_ = std::make_unique<RowMenu>(
        lvMLUsers_, this, QStringLiteral("mnuMLUser"), QStringLiteral("&New Mailing List User..."),
        QStringLiteral("MAILINGLISTUSER"), QStringLiteral("&Refresh"),
        QList<RowMenu::Extra>{
            {QStringLiteral("&Export List"), QStringLiteral("EXPORTLIST"), QStringLiteral("Export")}});

    connect(cmdMLUserAdd_, &QPushButton::clicked, this, &fUser_InfoML::NewMember);
    connect(cmdMLUserEdit_, &QPushButton::clicked, this, &fUser_InfoML::EditMember);
    connect(cmdMLUserDel_, &QPushButton::clicked, this, &fUser_InfoML::RemoveMembers);
    connect(cmdImport_, &QPushButton::clicked, this, &fUser_InfoML::ImportMembers);
    connect(lvMLUsers_, &ListView::columnClick, this, [this](int column) {
        // Sorting a long member list takes a moment.
        platform::ui::setMousePointer(platform::ui::MousePointer::Hourglass);
        lvMLUsers_->toggleSort(column);
        platform::ui::setMousePointer(platform::ui::MousePointer::Default);
    });
    connect(lvMLUsers_, &ListView::dblClick, this, &fUser_InfoML::EditMember);
    connect(lvMLUsers_, &ListView::keyDown, this,
            [this](int& keyCode, int shift) { ListKeyDown(lvMLUsers_, *mnuMLUser_, keyCode, shift); });
    connect(lvMLUsers_, &ListView::mouseUp, this, [this](int button, int, QPoint pos) {
        if (button == platform::ui::button::Right) mnuMLUser_->PopupAtCursor(pos);
    });
    connect(mnuMLUser_->menu(), &platform::comctl::PopupMenu::itemClick, this,
            &fUser_InfoML::MemberMenuClick);
}

void fUser_InfoML::BuildPropertiesTab() {
    // The list's raw variables: the mailbox window's Properties tab, on the list. Every change
    // there reloads the variables, and with them the settings fields.
    variables_ = new MailboxVariablesTab(*this, this);
    pbTabProperties_ = variables_;
    connect(variables_, &MailboxVariablesTab::reloadRequested, this, [this] { pLoadVariables(); });
}

// This accessor and the other variables accessors go through variables_, so BuildPropertiesTab
// must have run before they are called.
platform::comctl::ListView* fUser_InfoML::lvUserVars() const {
    return variables_->lvUserVars();
}

QPushButton* fUser_InfoML::cmdUserVarAdd() const {
    return variables_->cmdUserVarAdd();
}

QPushButton* fUser_InfoML::cmdUserVarDel() const {
    return variables_->cmdUserVarDel();
}

QPushButton* fUser_InfoML::cmdUserVarEdit() const {
    return variables_->cmdUserVarEdit();
}

// Valid only after BuildMembersTab has created the row menu.
platform::comctl::PopupMenu* fUser_InfoML::mnuMLUser() const {
    return mnuMLUser_->menu();
}

platform::comctl::PopupMenu* fUser_InfoML::mnuVars() const {
    return variables_->mnuVars();
}

// Enter and Delete go to the member handlers, which work on lvMLUsers_ itself, while Ctrl+A and
// the Apps key act on the list and menu passed in.
void fUser_InfoML::ListKeyDown(ListView* list, RowMenu& menu, int& keyCode, int shift) {
    namespace vk = platform::ui::vk;
    if (modListView::TakeEnter(*list, keyCode)) {
        EditMember();
    } else if (keyCode == 'A' && shift == platform::ui::shift::Ctrl) {
        // The shift state must equal Ctrl exactly, so Ctrl+Shift+A does not select the rows.
        list->selectAll();
    } else if (keyCode == vk::Delete) {
        RemoveMembers();
    } else if (keyCode == vk::Apps) {
        menu.PopupAtSelectedRow(true);
    }
}

// --- Members ------------------------------------------------------------------------------------

bool fUser_InfoML::pLoadMembers(MissingEntry* gone) {
    // On this early return *gone is not written, so a caller that passes it must start with an
    // empty entry.
    if (ServerConnection::Current().IsBusy() || lost_) return false;
    const platform::ui::FormGuard guard(this);
    const CallAnswer answer = Call([this](ICommands& c) { return c.MLUserList(domain_, list_); });
    // Written before the guard test because it belongs to the caller and stays valid even if the
    // window was destroyed during the call.
    if (gone) *gone = answer.missing;
    // A failed call leaves the rows already on screen untouched.
    if (!guard || !answer.Done()) return false;
    FillMembers();
    return true;
}

// Rebuilds the rows from the list object without a server call of its own. With no list object the
// rows are still cleared and the label shows a total of 0.
void fUser_InfoML::FillMembers() {
    // Redrawing stays off until the rows are added and sorted, which avoids repainting for each
    // one.
    lvMLUsers_->setRedraw(false);
    lvMLUsers_->clear();
    if (const auto list = List()) {
        // Without preferences the addresses are shown in lower case, the same as when the
        // preference is on.
        const bool lower = !modStartup::Preferences || modStartup::Preferences->ForceLowerCase();
        for (const auto& member : list->MlUsers()->NewEnum()) {
            const QString key = member->MailAddress();
            const QString shown = modGeneral::FromListKey(key);
            // The row key is the address as the member object gives it, and only the visible text
            // is converted. Editing and deleting use the key, so changing the letter case on
            // screen does not affect them.
            lvMLUsers_->addItem(key, lower ? shown.toLower() : shown)
                ->setText(1, PermissionText(member->Permissions()));
        }
    }
    lblMLUserCount_->setText(CountText(lvMLUsers_->count()));
    // Sorting comes before the selection below, so that item 0 is the top row of the sorted list
    // and not merely the first one added.
    lvMLUsers_->sort();
    lvMLUsers_->setRedraw(true);
    if (lvMLUsers_->count() > 0) {
        lvMLUsers_->item(0)->setSelected(true);
        lvMLUsers_->item(0)->ensureVisible();
    }
}

void fUser_InfoML::NewMember() {
    if (lost_) return;
    const platform::ui::FormGuard guard(this);
    // The member dialog unloads itself when the connection goes.
    QString permission;
    // Copied out inside the lambda, because the dialog is available only there and the answer is
    // needed after AskNewForm returns.
    MissingEntry listGone;
    const bool added =
        AskNewForm<IMailingListMemberEditor>(IMailingListMemberEditor::WindowName, [&](auto& dialog) {
            // The empty first argument asks for a new member; EditMember passes the row's key in
            // the same place.
            const bool done = dialog.UpdateMLUser(QString(), list_, domain_, false, permission);
            listGone = dialog.AccountGone();
            return done;
        });
    // The guard is tested first, since StillConnected cannot be called on a destroyed window.
    if (!guard || !StillConnected()) return;
    // When the list itself was removed there is nothing to reload, so the host's AccountGone takes
    // over.
    if (listGone) {
        AccountGone(listGone);
        return;
    }
    // The whole list is fetched again, which also puts the new row in its sorted place and resets
    // the selection to the top.
    if (added) pLoadMembers();
}

void fUser_InfoML::EditMember() {
    if (lost_ || lvMLUsers_->count() == 0) return;
    ListItem* row = lvMLUsers_->selectedItem();
    if (!row) return;
    // The key is copied because the row may not outlive the dialog, during which the list can be
    // refilled.
    const QString key = row->key();
    const platform::ui::FormGuard guard(this);
    QString permission;
    MissingEntry listGone;
    const bool changed =
        AskNewForm<IMailingListMemberEditor>(IMailingListMemberEditor::WindowName, [&](auto& dialog) {
            const bool done = dialog.UpdateMLUser(key, list_, domain_, false, permission);
            listGone = dialog.AccountGone();
            return done;
        });
    if (!guard || !StillConnected()) return;
    if (listGone) {
        AccountGone(listGone);
        return;
    }
    // A change is a removal and a new add: one that did not complete may have left the member
    // off the list, or put it back as it was.
    QString held = key;
    // Fetched after the dialog, so it reflects the list as the change left it.
    const auto list = List();
    // The quick path needs a completed change, a list object and the member still under its old
    // key. Otherwise the rows are read again from the server: an address changed from a@x to b@x
    // fails the Exists test and ends here.
    if (!changed || !list || !list->MlUsers()->Exists(held)) {
        pLoadMembers();
        return;
    }
    // Only the permission cell is rewritten, so the selection and scroll position stay as they
    // were.
    if (ListItem* same = lvMLUsers_->item(key))
        same->setText(1, PermissionText(list->MlUsers()->Item(held)->Permissions()));
}

void fUser_InfoML::RemoveMembers() {
    if (lost_) return;
    if (!lvMLUsers_->selectedItem()) {
        platform::ui::information(QStringLiteral("There are no mailing list members selected."));
        return;
    }
    if (!confirmed(QStringLiteral("Are you sure you want to deleted the selected mailing list member(s)?")))
        return;
    // The keys are collected before the first deletion, because pDeleteMember removes rows from
    // the list and the row pointers would not stay valid.
    QStringList keys;
    for (ListItem* row : lvMLUsers_->selectedItems())
        keys << row->key();
    const platform::ui::FormGuard guard(this);
    // The first member that is not deleted ends the batch. With three selected and the second
    // failing, the first is gone and the third is never tried. The guard also ends the loop when
    // the window was destroyed.
    for (const QString& key : keys)
        if (!pDeleteMember(key) || !guard) return;
}

// Deletes one member on the server and then takes its row out, so no reload is needed. Returns
// true only when the server carried out the deletion.
bool fUser_InfoML::pDeleteMember(const QString& key) {
    if (ServerConnection::Current().IsBusy() || lost_) return false;
    const platform::ui::FormGuard guard(this);
    const CallAnswer answer = Call([&](ICommands& c) {
        // A modifiable copy goes to the call, so the original key is still right for finding the
        // row afterwards.
        QString member = key;
        return c.MLUserDelete(domain_, list_, member);
    });
    if (!guard) return false;
    // One removed on the server meanwhile has been told as not found: its row goes too. The
    // count follows the rows at once.
    if (answer.Gone() || answer.Done()) {
        lvMLUsers_->removeItem(key);
        lblMLUserCount_->setText(CountText(lvMLUsers_->count()));
    }
    // A member already gone loses its row but still gives false, which stops RemoveMembers before
    // the next key.
    return answer.Done();
}

void fUser_InfoML::ImportMembers() {
    if (lost_) return;
    const platform::ui::FormGuard guard(this);
    // The wizard can be destroyed while it runs. The QPointer then turns null and the unload below
    // is skipped.
    QPointer<QWidget> wizard = platform::ui::createForm(IMemberImport::WindowName);
    if (!wizard) return;
    bool imported = false;
    // A form that does not implement the import interface leaves imported false and is simply
    // unloaded.
    if (auto* import = dynamic_cast<IMemberImport*>(wizard.data()))
        imported = import->ImportUsers(list_, domain_);
    if (wizard) platform::ui::unload(wizard);
    // Tested after the wizard is unloaded, so the wizard is released even when this window is gone
    // or the connection was lost.
    if (!guard || !StillConnected()) return;
    if (imported) pLoadMembers();
}

void fUser_InfoML::ExportMembers() {
    modListView::ExportList(*lvMLUsers_, QString());
}

void fUser_InfoML::MemberMenuClick(int index) {
    // The position is turned into a word first, so the branches do not depend on the order of the
    // menu entries. A word that matches none of them does nothing.
    const QString chosen = mnuMLUser_->Chosen(index);
    if (chosen == QLatin1String("New"))
        NewMember();
    else if (chosen == QLatin1String("Export"))
        ExportMembers();
    else if (chosen == QLatin1String("Delete"))
        RemoveMembers();
    else if (chosen == QLatin1String("Refresh"))
        pLoadMembers();
    else if (chosen == QLatin1String("Properties"))
        EditMember();
}

// --- Properties ---------------------------------------------------------------------------------
