#include "AliasesTab.h"

#include "console/foundation/Configuration.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/ListViewWindow.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/StaleEntry.h"
#include "console/foundation/fApp_Icons.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modListView.h"
#include "console/foundation/modStartup.h"
#include "platform/com/ComError.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Keys.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using platform::comctl::ListItem;

namespace {

const QString kDelete = QStringLiteral("mnuAliasesDelete");
const QString kSep1 = QStringLiteral("mnuAliasesSep1");
const QString kRefresh = QStringLiteral("mnuAliasesRefresh");
const QString kNotRemoved = QStringLiteral("It was not removed.");

bool forceLowerCase() {
    return modStartup::Preferences && modStartup::Preferences->ForceLowerCase();
}

} // namespace

AliasesTab::AliasesTab(IAccountTabHost& host, QString loadFailedText, QWidget* parent)
    : AccountTab(host, parent), loadFailedText_(std::move(loadFailedText)) {
    setObjectName(QStringLiteral("pbTabAliases"));
    lblAlias_ = new QLabel(QStringLiteral("Mailbox Alias"), this);
    lblAlias_->setObjectName(QStringLiteral("lblAlias"));
    txtAlias_ = new QLineEdit(this);
    txtAlias_->setObjectName(QStringLiteral("txtAlias"));
    lblAlias_->setBuddy(txtAlias_);
    lblCatchAll_ = new QLabel(QStringLiteral("Use a * to create a catch-all mailbox."), this);
    lblCatchAll_->setObjectName(QStringLiteral("lblCatchAll"));
    cmdAliasAdd_ = DialogKit::Button(QStringLiteral("&Add Alias"), QStringLiteral("cmdAliasAdd"), this);
    cmdAliasDel_ = DialogKit::Button(QStringLiteral("&Remove"), QStringLiteral("cmdAliasDel"), this);

    lvAliases_ = MakeList(this, QStringLiteral("lvAliases"),
                          {{QStringLiteral("Alias"), 1560.18}, {QStringLiteral("Domain"), 1484.78}});

    mnuAliases_ = new platform::comctl::PopupMenu(this);
    mnuAliases_->setThemed(modStartup::ThemesActive);
    mnuAliases_->setImageList(fApp_Icons::instance().list(16, modStartup::AlphaIcons));
    const int root = mnuAliases_->add(QStringLiteral("_mnuAliases"), -1, -1, QStringLiteral("mnuAliases"));
    mnuAliases_->add(QStringLiteral("&Delete"), root, modGeneral::IconIndex(QStringLiteral("DELETE")),
                     kDelete);
    mnuAliases_->add(QStringLiteral("-"), root, -1, kSep1);
    mnuAliases_->add(QStringLiteral("&Refresh"), root, modGeneral::IconIndex(QStringLiteral("REFRESH")),
                     kRefresh);

    auto* layout = new QGridLayout(this);
    layout->addWidget(lblAlias_, 0, 0);
    layout->addWidget(txtAlias_, 1, 0);
    layout->addWidget(cmdAliasAdd_, 1, 1);
    layout->addWidget(lblCatchAll_, 2, 0);
    layout->addWidget(lvAliases_, 3, 0);
    auto* side = new QVBoxLayout;
    side->addWidget(cmdAliasDel_);
    side->addStretch();
    layout->addLayout(side, 3, 1);
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(0, 1);

    connect(cmdAliasAdd_, &QPushButton::clicked, this, &AliasesTab::AddAlias);
    connect(cmdAliasDel_, &QPushButton::clicked, this, &AliasesTab::RemoveAliases);
    connect(lvAliases_, &platform::comctl::ListView::keyDown, this, &AliasesTab::KeyDown);
    connect(lvAliases_, &platform::comctl::ListView::mouseUp, this,
            [this](int button, int, QPoint pos) { MouseUp(button, pos); });
    connect(mnuAliases_, &platform::comctl::PopupMenu::itemClick, this, &AliasesTab::MenuClick);
}

bool AliasesTab::Load() {
    if (ServerConnection::Current().IsBusy()) return false;
    const platform::ui::FormGuard guard(this);
    const CallAnswer answer = Call(Server().WarnOnFailure(loadFailedText_), [this](ICommands& commands) {
        return commands.AliasList(Host().Domain(), Host().Account());
    });
    if (!guard || !answer.Done()) return false;
    ShowAliases();
    return true;
}

void AliasesTab::ShowAliases() {
    const QString selected = lvAliases_->selectedItem() ? lvAliases_->selectedItem()->key() : QString();
    lvAliases_->setRedraw(false);
    lvAliases_->clear();
    if (const auto server = ServerConnection::Current().Server()) {
        try {
            const auto aliases =
                server->Domains()->Item(Host().Domain())->Users()->Item(Host().Account())->UserAliases();
            for (const auto& alias : aliases->NewEnum()) {
                ListItem* row = lvAliases_->addItem(alias->Alias() + QLatin1Char('@') + alias->Domain(),
                                                    modGeneral::FromListKey(alias->Alias()).toLower());
                row->setText(1, modGeneral::FromListKey(alias->Domain()).toLower());
            }
        } catch (const platform::com::ComError&) {
            // The account went from the collection meanwhile: no aliases to show.
        }
    }
    lvAliases_->sort();
    lvAliases_->setRedraw(true);
    modListView::SelectRow(*lvAliases_, selected);
}

bool AliasesTab::IsValidAlias(const QString& alias) {
    QString text = alias;
    if (modGeneral::IsValidUserName(text, true)) return true;
    const qsizetype at = alias.indexOf(QLatin1Char('@'));
    if (at <= 0 || at == alias.size() - 1) return false;
    QString local = alias.left(at);
    QString domain = alias.mid(at + 1);
    return modGeneral::IsValidUserName(local, true) && modGeneral::IsValidUserName(domain, true);
}

void AliasesTab::AddAlias() {
    if (ServerConnection::Current().IsBusy()) return;
    QString alias = txtAlias_->text().trimmed();
    if (!IsValidAlias(alias)) {
        platform::ui::information(QStringLiteral("Invalid alias name."));
        return;
    }
    if (forceLowerCase()) alias = alias.toLower();
    const platform::ui::FormGuard guard(this);
    const CallAnswer answer = Call(
        [&](ICommands& commands) { return commands.AliasAdd(Host().Domain(), Host().Account(), alias); });
    if (!guard || !answer.Done()) return;
    AddRow(alias);
    txtAlias_->clear();
    txtAlias_->setFocus();
}

void AliasesTab::AddRow(const QString& alias) {
    const qsizetype at = alias.indexOf(QLatin1Char('@'));
    QString key, text, domain;
    if (at < 0) {
        key = modGeneral::ToListKey(alias) + QLatin1Char('@') + Host().Domain();
        text = alias;
        domain = modGeneral::FromListKey(Host().Domain());
    } else {
        text = alias.left(at);
        domain = alias.mid(at + 1);
        key = modGeneral::ToListKey(text) + QLatin1Char('@') + modGeneral::ToListKey(domain);
    }
    // The server took an alias the list already shows: that row stands for it.
    ListItem* row = lvAliases_->item(key);
    if (!row) row = lvAliases_->addItem(key, text);
    row->setText(0, text);
    row->setText(1, domain);
    lvAliases_->sort();
}

void AliasesTab::RemoveAliases() {
    if (!lvAliases_->selectedItem()) {
        platform::ui::information(QStringLiteral("There are no aliases selected."));
        return;
    }
    if (platform::ui::msgBox(QStringLiteral("Are you sure you want to delete the selected alias(es)?"),
                             platform::ui::Buttons::YesNo) != platform::ui::Answer::Yes)
        return;
    QStringList keys;
    for (ListItem* item : lvAliases_->selectedItems())
        keys << item->key();
    const platform::ui::FormGuard guard(this);
    // Each removal reads the mailbox's aliases first; once all are done the rows show them as
    // the last read that worked left them (another administrator may have added one meanwhile).
    bool read = false;
    for (const QString& key : keys) {
        // The server removes an alias by its name, whichever mailbox it delivers to: one that
        // another administrator gave to another mailbox meanwhile is not this one's to remove.
        const StaleEntry::Verdict verdict = StaleEntry::BeforeRemoval(AliasEntry(key), kNotRemoved);
        if (!guard || verdict == StaleEntry::Verdict::Lost) return;
        // A read that failed leaves the console no aliases to show: the rows stay as they are.
        read = verdict != StaleEntry::Verdict::Failed;
        if (verdict == StaleEntry::Verdict::Failed) continue;
        if (verdict == StaleEntry::Verdict::Changed) {
            // No longer an alias of this mailbox: its row goes, as a read of the list shows it.
            lvAliases_->removeItem(key);
            continue;
        }
        // The key goes as the library's collection made it: it puts it into key form itself,
        // and a second pair of braces would name no alias.
        const CallAnswer answer = Call(Server().OnRow(*lvAliases_, key), [&](ICommands& commands) {
            QString indexKey = key;
            return commands.AliasDelete(Host().Domain(), Host().Account(), indexKey);
        });
        if (!guard) return;
        // A refused alias keeps its row (one removed on the server meanwhile loses it) and the
        // others still go; once the connection is gone nothing more is tried.
        if (answer.Lost()) return;
        if (answer.Done()) lvAliases_->removeItem(key);
    }
    if (read) ShowAliases();
}

StaleEntry::Entry AliasesTab::AliasEntry(const QString& key) {
    // The row's key: the alias's name and its domain, each in key form, joined by "@".
    const qsizetype at = key.indexOf(QLatin1Char('@'));
    const QString alias = key.left(at), domain = key.mid(at + 1);
    const QString account = modGeneral::FromListKey(Host().Account()) + QLatin1Char('@') +
                            modGeneral::FromListKey(Host().Domain());
    StaleEntry::Entry entry;
    entry.name = QStringLiteral("The alias ") + modGeneral::FromListKey(alias) + QLatin1Char('@') +
                 modGeneral::FromListKey(domain);
    entry.shown = account;
    entry.letterCase = Qt::CaseInsensitive;
    entry.reread = [this, key, alias, domain, account](StaleEntry::Held& now) {
        // The mailbox's aliases read again: while they hold the alias, it is still this mailbox's.
        ServerResult result = Call([this](ICommands& commands) {
                                  return commands.AliasList(Host().Domain(), Host().Account());
                              }).result;
        if (result != ServerResult::Done) return result;
        if (AliasHeld(key)) {
            now = account;
            return result;
        }
        // Else it went, or it now delivers to another mailbox.
        QString owner;
        result = Call([&](ICommands& commands) { return commands.AliasOwner(domain, alias, owner); }).result;
        if (result == ServerResult::Done && !owner.isEmpty()) now = owner;
        return result;
    };
    entry.told = [](const QString& now) { return QStringLiteral("it now delivers to ") + now; };
    return entry;
}

bool AliasesTab::AliasHeld(const QString& key) const {
    const auto server = ServerConnection::Current().Server();
    if (!server) return false;
    try {
        QString probe = key;
        return server->Domains()
            ->Item(Host().Domain())
            ->Users()
            ->Item(Host().Account())
            ->UserAliases()
            ->Exists(probe);
    } catch (const platform::com::ComError&) {
        return false; // the account went from the collection meanwhile
    }
}

void AliasesTab::KeyDown(int& keyCode, int shift) {
    namespace vk = platform::ui::vk;
    if (keyCode == vk::Delete) {
        RemoveAliases();
    } else if (keyCode == 'A' && shift == platform::ui::shift::Ctrl) {
        lvAliases_->selectAll();
    } else if (keyCode == vk::Apps) {
        QPoint at;
        // Style 1, the details view: 8 pixels into the row.
        if (!ListViewWindow::SelectedRowPoint(lvAliases_, 1, at)) return;
        ShowRowEntries(true);
        mnuAliases_->popup(kDelete, at);
    }
}

void AliasesTab::MouseUp(int button, QPoint pos) {
    if (button != platform::ui::button::Right) return;
    qint32 x = 0, y = 0;
    modGeneral::GetCursorPosition(x, y);
    const bool onRow = lvAliases_->hitTest(pos) != nullptr;
    ShowRowEntries(onRow);
    mnuAliases_->popup(onRow ? kDelete : kRefresh, QPoint(x, y));
}

void AliasesTab::ShowRowEntries(bool on) {
    mnuAliases_->item(kDelete)->setVisible(on);
    mnuAliases_->item(kSep1)->setVisible(on);
}

void AliasesTab::MenuClick(int index) {
    const QString key = mnuAliases_->keyOf(index);
    if (key.compare(kDelete, Qt::CaseInsensitive) == 0)
        RemoveAliases();
    else if (key.compare(kRefresh, Qt::CaseInsensitive) == 0)
        Load();
}
