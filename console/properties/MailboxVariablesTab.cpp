#include "MailboxVariablesTab.h"

#include "console/foundation/AskNewForm.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/IMailboxVariableEditor.h"
#include "console/foundation/MailboxObjects.h"
#include "console/foundation/RowMenu.h"
#include "console/foundation/modGeneral.h"
#include "cvcomm121/IUserVar.h"
#include "cvcomm121/IUserVars.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keys.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using platform::comctl::ListItem;

MailboxVariablesTab::~MailboxVariablesTab() = default;

MailboxVariablesTab::MailboxVariablesTab(IAccountTabHost& host, QWidget* parent) : AccountTab(host, parent) {
    setObjectName(QStringLiteral("pbTabProperties"));
    lvUserVars_ = new platform::comctl::ListView(this);
    lvUserVars_->setObjectName(QStringLiteral("lvUserVars"));
    lvUserVars_->setListStyle(platform::comctl::ListStyle::Details);
    lvUserVars_->setMultiSelect(true);
    lvUserVars_->setFullRowSelect(true);
    lvUserVars_->addColumn(QStringLiteral("Variable"), 1814.74)
        ->setSortOrder(platform::comctl::SortOrder::Ascending);
    lvUserVars_->addColumn(QStringLiteral("Value"), 3974.74);
    if (modStartup::Preferences) lvUserVars_->setGridLines(modStartup::Preferences->ShowGridLines());
    if (modStartup::CommonControls6) {
        lvUserVars_->setSortMark(true);
        lvUserVars_->setHighlightedColumn(0);
    }
    cmdUserVarAdd_ = DialogKit::Button(QStringLiteral("&New"), QStringLiteral("cmdUserVarAdd"), this);
    cmdUserVarEdit_ = DialogKit::Button(QStringLiteral("&Edit"), QStringLiteral("cmdUserVarEdit"), this);
    cmdUserVarDel_ = DialogKit::Button(QStringLiteral("&Remove"), QStringLiteral("cmdUserVarDel"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvUserVars_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdUserVarAdd_);
    buttons->addWidget(cmdUserVarEdit_);
    buttons->addWidget(cmdUserVarDel_);
    layout->addLayout(buttons);

    mnuVars_ = std::make_unique<RowMenu>(lvUserVars_, this, QStringLiteral("mnuVars"),
                                         QStringLiteral("&New Property..."), QStringLiteral("USERVARIABLE"),
                                         QStringLiteral("&Refresh"));

    connect(cmdUserVarAdd_, &QPushButton::clicked, this, &MailboxVariablesTab::AddVariable);
    connect(cmdUserVarEdit_, &QPushButton::clicked, this, &MailboxVariablesTab::EditVariable);
    connect(cmdUserVarDel_, &QPushButton::clicked, this, &MailboxVariablesTab::RemoveVariables);
    connect(lvUserVars_, &platform::comctl::ListView::columnClick, lvUserVars_,
            &platform::comctl::ListView::toggleSort);
    connect(lvUserVars_, &platform::comctl::ListView::dblClick, this, &MailboxVariablesTab::EditVariable);
    connect(lvUserVars_, &platform::comctl::ListView::keyDown, this, &MailboxVariablesTab::KeyDown);
    connect(lvUserVars_, &platform::comctl::ListView::mouseUp, this,
            [this](int button, int, QPoint pos) { MouseUp(button, pos); });
    connect(mnuVars_->menu(), &platform::comctl::PopupMenu::itemClick, this, &MailboxVariablesTab::MenuClick);
}

platform::comctl::PopupMenu* MailboxVariablesTab::mnuVars() const {
    return mnuVars_->menu();
}

bool MailboxVariablesTab::Load() {
    if (modGeneral::IsBusy()) return false;
    const QPointer<MailboxVariablesTab> self(this);
    const int result =
        ServerCall([&](ICommands& c) { return c.UserVarsRefresh(Host().Domain(), Host().Account()); });
    if (!self) return false;
    if (result == 1) platform::ui::warning(QStringLiteral("Could not retrieve user variables."));
    if (result != 0) return false;
    lvUserVars_->setRedraw(false);
    lvUserVars_->clear();
    if (const auto mailbox = MailboxObjects::User(Host().Domain(), Host().Account())) {
        for (const auto& variable : mailbox->UserVars()->NewEnum())
            lvUserVars_->addItem(variable->VarName(), modGeneral::FromListKey(variable->VarName()))
                ->setText(1, variable->VarValue());
    }
    lvUserVars_->sort();
    lvUserVars_->setRedraw(true);
    if (lvUserVars_->count() > 0) lvUserVars_->item(0)->setSelected(true);
    return true;
}

bool MailboxVariablesTab::UpdateVariable(const QString& name) {
    const QPointer<MailboxVariablesTab> self(this);
    const bool changed =
        AskNewForm<IMailboxVariableEditor>(QStringLiteral("fUser_Variable"), [&](auto& dialog) {
            return dialog.UpdateVariable(Host().Account(), Host().Domain(), name);
        });
    return self && StillConnected() && changed;
}

void MailboxVariablesTab::AddVariable() {
    if (!StillConnected()) return;
    if (UpdateVariable(QString())) emit reloadRequested(true);
}

void MailboxVariablesTab::EditVariable() {
    if (!StillConnected()) return;
    // With rows but none selected there is nothing to edit.
    const ListItem* item = lvUserVars_->selectedItem();
    if (!item) return;
    if (UpdateVariable(item->key())) emit reloadRequested(false);
}

void MailboxVariablesTab::RemoveVariables() {
    if (!StillConnected()) return;
    if (!lvUserVars_->selectedItem()) {
        platform::ui::information(QStringLiteral("There are no Mailbox Properties selected."));
        return;
    }
    if (platform::ui::msgBox(QStringLiteral("Are you sure you want to deleted the selected ") +
                                 QStringLiteral("Mailbox Properties?"),
                             platform::ui::Buttons::YesNo) != platform::ui::Answer::Yes)
        return;
    QStringList keys;
    for (const ListItem* item : lvUserVars_->selectedItems())
        keys << item->key();
    const QPointer<MailboxVariablesTab> self(this);
    for (const QString& key : keys) {
        const int result = ServerCall([&](ICommands& c) {
            QString name = key;
            return c.UserVarsDelete(Host().Domain(), Host().Account(), name);
        });
        if (!self) return;
        if (result != 0) break;
    }
    if (!Lost()) emit reloadRequested(true);
}

void MailboxVariablesTab::KeyDown(int& keyCode, int shift) {
    namespace vk = platform::ui::vk;
    if (keyCode == vk::Return) {
        EditVariable();
    } else if (keyCode == vk::Delete) {
        RemoveVariables();
    } else if (keyCode == 'A' && shift == platform::ui::shift::Ctrl) {
        lvUserVars_->selectAll();
    } else if (keyCode == vk::Apps) {
        mnuVars_->PopupAtSelectedRow(true);
    }
}

void MailboxVariablesTab::MouseUp(int button, QPoint pos) {
    if (button == platform::ui::button::Right) mnuVars_->PopupAtCursor(pos);
}

void MailboxVariablesTab::MenuClick(int index) {
    const QString chosen = mnuVars_->Chosen(index);
    if (chosen == QLatin1String("New"))
        AddVariable();
    else if (chosen == QLatin1String("Delete"))
        RemoveVariables();
    else if (chosen == QLatin1String("Refresh"))
        emit reloadRequested(true);
    else if (chosen == QLatin1String("Properties"))
        EditVariable();
}
