#include "Pop3LinksTab.h"

#include "console/foundation/AskNewForm.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/IPop3LinkEditor.h"
#include "console/foundation/MailboxObjects.h"
#include "console/foundation/RowMenu.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modListView.h"
#include "platform/com/ComError.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keys.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using platform::comctl::ListItem;
using Edition = Pop3Options::Edition;

namespace {

// The method as the oldest servers name it: only the two strings their dialog writes mean one.
QString OldestAuthentication(const QString& options) {
    const Pop3Options read = Pop3Options::Read(Edition::Oldest, options);
    if (read.Write(Edition::Oldest) != options) return {};
    return read.authentication == 0 ? QStringLiteral("Use APOP") : QStringLiteral("Clear text");
}

QString Authentication(const Pop3Options& read) {
    switch (read.authentication) {
    case 0:
        return QStringLiteral("Autodetect");
    case 1:
        return QStringLiteral("Require APOP");
    default:
        return QStringLiteral("Clear text");
    }
}

QString Connection(const Pop3Options& read) {
    switch (read.security) {
    case 0:
        return QStringLiteral("Autodetect");
    case 1:
        return QStringLiteral("Require TLS");
    case 2:
        return QStringLiteral("Full TLS");
    default:
        return QStringLiteral("Unencrypted");
    }
}

QString YesNo(bool yes) {
    return yes ? QStringLiteral("Yes") : QStringLiteral("No");
}

bool PasswordsShown() {
    return modStartup::AccessSecurity && modStartup::AccessSecurity->CurrentMode() == Security::Unlocked;
}

} // namespace

Pop3LinksTab::~Pop3LinksTab() = default;

Pop3LinksTab::Pop3LinksTab(IAccountTabHost& host, QString loadFailedText, QWidget* parent)
    : AccountTab(host, parent), loadFailedText_(std::move(loadFailedText)) {
    setObjectName(QStringLiteral("pbTabPop3Links"));
    if (modStartup::ServerObject) version_ = modStartup::ServerObject->ServerVersionNumeric();

    lvPopLnk_ = new platform::comctl::ListView(this);
    lvPopLnk_->setObjectName(QStringLiteral("lvPopLnk"));
    lvPopLnk_->setListStyle(platform::comctl::ListStyle::Details);
    lvPopLnk_->setMultiSelect(true);
    lvPopLnk_->setFullRowSelect(true);
    lvPopLnk_->addColumn(QStringLiteral("Server"), 1299.96)
        ->setSortOrder(platform::comctl::SortOrder::Ascending);
    lvPopLnk_->addColumn(QStringLiteral("Username"), 1299.96);
    lvPopLnk_->addColumn(QStringLiteral("Password"), 1289.76);
    lvPopLnk_->addColumn(QStringLiteral("Authentication"), 1299.96);
    if (version_ > 123) {
        lvPopLnk_->addColumn(QStringLiteral("Connection"), 1299.96);
        lvPopLnk_->addColumn(QStringLiteral("Leave Messages"), 1484.78);
        lvPopLnk_->addColumn(QStringLiteral("Outbound IP"), 1484.78);
    }
    lvPopLnk_->addColumn(QStringLiteral("Enabled"), 840.18);
    if (modStartup::Preferences) lvPopLnk_->setGridLines(modStartup::Preferences->ShowGridLines());
    if (modStartup::CommonControls6) {
        lvPopLnk_->setSortMark(true);
        lvPopLnk_->setHighlightedColumn(0);
    }

    cmdPopLnkAdd_ = DialogKit::Button(QStringLiteral("&New"), QStringLiteral("cmdPopLnkAdd"), this);
    cmdPopLnkEdit_ = DialogKit::Button(QStringLiteral("&Edit"), QStringLiteral("cmdPopLnkEdit"), this);
    cmdPopLnkDel_ = DialogKit::Button(QStringLiteral("&Remove"), QStringLiteral("cmdPopLnkDel"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvPopLnk_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdPopLnkAdd_);
    buttons->addWidget(cmdPopLnkEdit_);
    buttons->addWidget(cmdPopLnkDel_);
    layout->addLayout(buttons);

    mnuPop3_ = std::make_unique<RowMenu>(lvPopLnk_, this, QStringLiteral("mnuPop3"),
                                         QStringLiteral("&New POP3 Link..."), QStringLiteral("POP3LINK"),
                                         QStringLiteral("&Refresh"));

    connect(cmdPopLnkAdd_, &QPushButton::clicked, this, &Pop3LinksTab::AddLink);
    connect(cmdPopLnkEdit_, &QPushButton::clicked, this, &Pop3LinksTab::EditLink);
    connect(cmdPopLnkDel_, &QPushButton::clicked, this, &Pop3LinksTab::RemoveLinks);
    connect(lvPopLnk_, &platform::comctl::ListView::columnClick, lvPopLnk_,
            &platform::comctl::ListView::toggleSort);
    connect(lvPopLnk_, &platform::comctl::ListView::dblClick, this, &Pop3LinksTab::EditLink);
    connect(lvPopLnk_, &platform::comctl::ListView::keyDown, this, &Pop3LinksTab::KeyDown);
    connect(lvPopLnk_, &platform::comctl::ListView::mouseUp, this, [this](int button, int, QPoint pos) {
        if (button == platform::ui::button::Right) mnuPop3_->PopupAtCursor(pos);
    });
    connect(mnuPop3_->menu(), &platform::comctl::PopupMenu::itemClick, this, &Pop3LinksTab::MenuClick);
}

platform::comctl::PopupMenu* Pop3LinksTab::mnuPop3() const {
    return mnuPop3_->menu();
}

bool Pop3LinksTab::Load() {
    if (modGeneral::IsBusy()) return false;
    const QPointer<Pop3LinksTab> self(this);
    const QString domain = Host().Domain(), account = Host().Account();
    const int result = ServerCall([&](ICommands& c) { return c.PopLinkList(domain, account); });
    if (!self) return false;
    if (result == 1) platform::ui::warning(loadFailedText_);
    if (result != 0) return false;
    FillRows();
    return true;
}

void Pop3LinksTab::FillRows() {
    lvPopLnk_->clear();
    lvPopLnk_->setRedraw(false);
    QList<std::shared_ptr<cvcomm121::IPopLnk>> links;
    if (const auto account = MailboxObjects::User(Host().Domain(), Host().Account())) {
        try {
            links = account->POP3Links()->NewEnum();
        } catch (const platform::com::ComError&) {
            links.clear();
        }
    }
    const bool oldest = version_ <= 123;
    const bool passwords = PasswordsShown();
    for (const auto& link : links) {
        const QString server = modGeneral::FromListKey(link->ExternalDomain());
        const QString user = modGeneral::FromListKey(link->ExternalUserName());
        const QString key = modGeneral::ToListKey(user + u'@' + server);
        const QString options = link->AuthType().toUpper();
        QStringList cells{user, passwords ? link->ExternalPassword() : QStringLiteral("************")};
        if (oldest) {
            cells << OldestAuthentication(options);
        } else {
            const Pop3Options read = Pop3Options::Read(Edition::Edition125, options);
            cells << Authentication(read) << Connection(read) << YesNo(read.leave)
                  << Pop3Options::Lookup(options, u"OUTBIND").value_or(QStringLiteral("(default)"));
        }
        cells << YesNo(link->Enabled());
        ListItem* row = lvPopLnk_->addItem(key, server);
        for (int i = 0; i < cells.size(); ++i)
            row->setText(i + 1, cells[i]);
    }
    lvPopLnk_->sort();
    lvPopLnk_->setRedraw(true);
    if (lvPopLnk_->count() > 0) {
        lvPopLnk_->item(0)->setSelected(true);
        lvPopLnk_->item(0)->ensureVisible();
    }
}

void Pop3LinksTab::OpenLinkDialog(const QString& key) {
    if (!StillConnected()) return;
    const QPointer<Pop3LinksTab> self(this);
    const bool changed = AskNewForm<IPop3LinkEditor>(
        IPop3LinkEditor::FormName(Pop3Options::EditionFor(version_)),
        [&](auto& dialog) { return dialog.UpdatePop3Link(key, Host().Account(), Host().Domain()); });
    // The dialog may have met a lost connection: then nothing more goes to the server.
    if (!self || !StillConnected()) return;
    if (changed) Load();
}

void Pop3LinksTab::AddLink() {
    OpenLinkDialog(QString());
}

void Pop3LinksTab::EditLink() {
    ListItem* row = lvPopLnk_->selectedItem();
    if (!row || modListView::HasMultipleSelected(*lvPopLnk_)) return;
    OpenLinkDialog(row->key());
}

bool Pop3LinksTab::DeletePop3Link(const QString& key) {
    const QString domain = Host().Domain(), account = Host().Account();
    return ServerCall([&](ICommands& c) {
               QString linkKey = key;
               return c.PopLinkDelete(domain, account, linkKey);
           }) == 0;
}

void Pop3LinksTab::RemoveLinks() {
    if (!lvPopLnk_->selectedItem()) {
        platform::ui::information(QStringLiteral("There are no POP3 Links selected."));
        return;
    }
    if (platform::ui::msgBox(QStringLiteral("Are you sure you want to delete the selected POP3 "
                                            "external link(s)?"),
                             platform::ui::Buttons::YesNo) != platform::ui::Answer::Yes)
        return;
    if (modGeneral::IsBusy()) return;
    QStringList keys;
    for (ListItem* row : lvPopLnk_->selectedItems())
        keys << row->key();
    const QPointer<Pop3LinksTab> self(this);
    for (const QString& key : keys) {
        const bool removed = DeletePop3Link(key);
        // A refused link keeps its row and the next one is tried; a lost connection ends it.
        if (!self || Lost()) return;
        if (removed) lvPopLnk_->removeItem(key);
    }
}

void Pop3LinksTab::KeyDown(int& keyCode, int shift) {
    namespace vk = platform::ui::vk;
    if (keyCode == vk::Return) {
        EditLink();
    } else if (keyCode == vk::Delete) {
        RemoveLinks();
    } else if (keyCode == 'A' && shift == platform::ui::shift::Ctrl) {
        lvPopLnk_->selectAll();
    } else if (keyCode == vk::Apps) {
        mnuPop3_->PopupAtSelectedRow(true);
    }
}

void Pop3LinksTab::MenuClick(int index) {
    const QString chosen = mnuPop3_->Chosen(index);
    if (chosen == QLatin1String("New"))
        AddLink();
    else if (chosen == QLatin1String("Delete"))
        RemoveLinks();
    else if (chosen == QLatin1String("Refresh"))
        Load();
    else if (chosen == QLatin1String("Properties"))
        EditLink();
}
