#include "fDomain_Properties.h"

#include "console/foundation/CustomActionList.h"
#include "console/foundation/CustomActionStore.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/DomainActionKinds.h"
#include "console/foundation/GoneEntry.h"
#include "console/foundation/ListEditorTab.h"
#include "console/foundation/PartialSave.h"
#include "console/foundation/RowMenu.h"
#include "console/foundation/ServerCall.h"
#include "console/foundation/ServerFileCheck.h"
#include "console/foundation/UnsentUploads.h"

#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modListView.h"
#include "console/foundation/modStartup.h"
#include "platform/com/ComError.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/comctl/TabStrip.h"
#include "platform/numbers/DottedNumbers.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Keys.h"
#include "platform/ui/PictureBox.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using platform::comctl::ListItem;

namespace {

const QString kFileName = QStringLiteral("mailproc.tab");
const QString kAliasTitle = QStringLiteral("Domain Alias");
const QString kAliasPrompt =
    QStringLiteral("Please enter a domain name which will act as an alias \r\nto the current domain.");

void warn(const QString& text) {
    platform::ui::msgBox(text, platform::ui::Buttons::OK, platform::ui::Icon::Exclamation);
}

platform::ui::PictureBox* icon(const char* name, const char* key, QWidget* parent) {
    auto* box = new platform::ui::PictureBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setFixedSize(32, 32);
    modGeneral::DrawIcon(QLatin1String(key), 32, *box);
    return box;
}

QLabel* description(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    return label;
}

} // namespace

fDomain_Properties::~fDomain_Properties() = default;

fDomain_Properties::fDomain_Properties(QWidget* parent) : Form(parent) {
    setObjectName(fDomain_Properties::WindowName);
    setWindowTitle(QStringLiteral("[Domain] Properties"));
    // Close (or Esc) is the only way out: it stores the custom actions.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    // The domain named inside the window too: the title bar cuts a long name, the banner
    // breaks it over lines.
    banner_ =
        DialogKit::Banner(QStringLiteral("[Domain] Properties"), QString(), this, QStringLiteral("DOMAIN"));
    banner_->description()->hide();

    tcProperties_ = new platform::comctl::TabStrip(this);
    tcProperties_->setObjectName(QStringLiteral("tcProperties"));
    tcProperties_->addTab(QStringLiteral("tabAliases"), QStringLiteral("Aliases"));
    tcProperties_->addTab(QStringLiteral("tabActions"), QStringLiteral("Custom Actions"));
    cmdCancel_ = DialogKit::Button(QStringLiteral("&Close"), QStringLiteral("cmdCancel"), this);

    // The aliases panel.
    pbAliases_ = new QWidget(this);
    pbAliases_->setObjectName(QStringLiteral("pbAliases"));
    pbIconDomain_ = icon("pbIconDomain", "DOMAIN", pbAliases_);
    lvDomAliases_ = ListEditorTab::MakeList(pbAliases_, QStringLiteral("lvDomAliases"),
                                            {{QStringLiteral("Alias"), 2880}});
    cmdDomAliasAdd_ = DialogKit::Button(QStringLiteral("&New"), QStringLiteral("cmdDomAliasAdd"), pbAliases_);
    cmdDomAliasEdit_ =
        DialogKit::Button(QStringLiteral("&Edit"), QStringLiteral("cmdDomAliasEdit"), pbAliases_);
    cmdDomAliasDelete_ =
        DialogKit::Button(QStringLiteral("&Remove"), QStringLiteral("cmdDomAliasDelete"), pbAliases_);
    auto* aliasHead = new QHBoxLayout;
    aliasHead->addWidget(pbIconDomain_, 0, Qt::AlignTop);
    aliasHead->addWidget(
        description(
            "lblDAliasDesc",
            QStringLiteral("Domain Aliases work in a similar fashion to Mailbox Aliases.  Messages that are "
                           "sent to a domain alias will automatically be forwarded to the mailbox of the "
                           "actual domain name."),
            pbAliases_),
        1);
    auto* aliasLayout = new QVBoxLayout(pbAliases_);
    aliasLayout->addLayout(aliasHead);
    aliasLayout->addWidget(lvDomAliases_, 1);
    auto* aliasButtons = new QHBoxLayout;
    aliasButtons->addStretch();
    aliasButtons->addWidget(cmdDomAliasAdd_);
    aliasButtons->addWidget(cmdDomAliasEdit_);
    aliasButtons->addWidget(cmdDomAliasDelete_);
    aliasLayout->addLayout(aliasButtons);

    // The custom actions panel.
    pbActions_ = new QWidget(this);
    pbActions_->setObjectName(QStringLiteral("pbActions"));
    pbIconAction_ = icon("pbIconAction", "CUSTOMACTIONS", pbActions_);
    actions_ = new CustomActionList(DomainActionKinds(), pbActions_);
    actions_->setMailboxSave(false);
    actionStore_ = std::make_unique<CustomActionStore>(*this, *actions_);
    auto* actionHead = new QHBoxLayout;
    actionHead->addWidget(pbIconAction_, 0, Qt::AlignTop);
    actionHead->addWidget(
        description("lblActionDesc",
                    QStringLiteral("Custom actions at the domain level are similar to those found "
                                   "on an individual mailbox, but occur on all mailboxes within "
                                   "the specified domain."),
                    pbActions_),
        1);
    auto* actionLayout = new QVBoxLayout(pbActions_);
    actionLayout->addLayout(actionHead);
    actionLayout->addWidget(actions_, 1);

    if (modStartup::ThemesActive) {
        for (QWidget* w : {static_cast<QWidget*>(pbActions_), pbAliases_,
                           static_cast<QWidget*>(pbIconAction_), static_cast<QWidget*>(pbIconDomain_)}) {
            QPalette p = w->palette();
            const quint32 c = modStartup::ButtonFaceColour;
            p.setColor(QPalette::Window, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
            w->setPalette(p);
            w->setAutoFillBackground(true);
        }
    }
    pbAliases_->hide();
    pbActions_->hide();

    mnuDomAlias_ = std::make_unique<RowMenu>(lvDomAliases_, this, QStringLiteral("mnuDomAlias"),
                                             QStringLiteral("&New Alias..."), QStringLiteral("DOMAIN"),
                                             QStringLiteral("&Refresh"));

    tmrXPTheme_.setInterval(10);
    connect(&tmrXPTheme_, &QTimer::timeout, this, [this] { tmrXPTheme_.stop(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(banner_);
    layout->addWidget(tcProperties_, 1);
    auto* foot = new QHBoxLayout;
    foot->addStretch();
    foot->addWidget(cmdCancel_);
    layout->addLayout(foot);
    resize(440, 400);

    setCancelButton(cmdCancel_);
    tcProperties_->installEventFilter(this);
    connect(cmdCancel_, &QPushButton::clicked, this, &fDomain_Properties::CloseWindow);
    connect(tcProperties_, &platform::comctl::TabStrip::tabClick, this, &fDomain_Properties::TabSwitch);
    ListEditorTab::Wire(this, lvDomAliases_, *mnuDomAlias_,
                        {cmdDomAliasAdd_, cmdDomAliasEdit_, cmdDomAliasDelete_},
                        {[this] { NewAlias(); }, [this] { EditAlias(); }, [this] { DeleteAliases(); },
                         [this] { LoadAliases(); }});
    connect(actions_, &CustomActionList::reloadRequested, this, [this] { LoadActions(); });
}

void fDomain_Properties::GetDomainProperties(const QString& sDomain, qint32 lCurrentTab) {
    domain_ = sDomain;
    QString caption = modGeneral::FromListKey(sDomain.toLower());
    if (!caption.isEmpty()) caption[0] = caption[0].toUpper();
    setWindowTitle(caption + QStringLiteral(" Properties"));
    banner_->setTitle(windowTitle());
    const platform::ui::FormGuard guard(this);
    LoadAliases();
    if (!guard || lost_) return;
    // The server lists the aliases of a domain it no longer has as none: such a domain, removed
    // meanwhile, opens no window.
    if (lvDomAliases_->count() == 0 && (GoneEntry::DomainGone(domain_) || !guard)) return;
    if (!LoadActions() || !guard) return;
    tcProperties_->setSelectedIndex(lCurrentTab == 1 ? 1 : 0);
    TabSwitch();
    showModal();
}

bool fDomain_Properties::Proceed(ServerResult result) {
    if (result == ServerResult::Done) return true;
    if (result == ServerResult::Lost) {
        // The console has disconnected: the window goes and sends nothing more.
        lost_ = true;
        hide();
    }
    return false;
}

QString fDomain_Properties::ActionsPath() const {
    // The server's folder is named after the domain itself, not its list key ("{1abc.com}").
    return QStringLiteral("domains\\") + modGeneral::FromListKey(domain_);
}

// --- Aliases -----------------------------------------------------------------------------------

void fDomain_Properties::LoadAliases() {
    lvDomAliases_->clear();
    if (lost_) return;
    const CallAnswer answer = ServerCall(this).Run([&](ICommands& c) { return c.DomainAliasList(domain_); });
    if (answer.windowGone || !Proceed(answer.result)) return;
    ShowAliases(QString());
}

void fDomain_Properties::ShowAliases(const QString& selected) {
    lvDomAliases_->clear();
    lvDomAliases_->setRedraw(false);
    if (const auto server = ServerConnection::Current().Server()) {
        try {
            for (const auto& alias : server->Domains()->Item(domain_)->DomainAliases()->NewEnum())
                lvDomAliases_->addItem(alias->Alias(), modGeneral::FromListKey(alias->Alias().toLower()));
        } catch (const platform::com::ComError&) {
            // The domain went from the collection meanwhile: no aliases to show.
        }
    }
    lvDomAliases_->sort();
    lvDomAliases_->setRedraw(true);
    modListView::SelectRow(*lvDomAliases_, selected);
}

bool fDomain_Properties::IsBracketedIPAddress(const QString& text) {
    if (text.size() <= 6) return false;
    QString rest = text;
    if (rest.startsWith(QLatin1Char('[')) && rest.endsWith(QLatin1Char(']')))
        rest = rest.mid(1, rest.size() - 2);
    // Parts of one to three ASCII digits: no sign, exponent, blank or other digit forms.
    return DottedAddress(rest).has_value();
}

bool fDomain_Properties::AddAliasRow(QString alias) {
    const CallAnswer answer = ServerCall(this).Run([&](ICommands& c) {
        QString key = alias;
        return c.DomainAliasAdd(domain_, key);
    });
    if (answer.windowGone) return false;
    // The domain removed meanwhile, as the user has been told: its row goes and the window closes.
    if (answer.Gone() && answer.missing.kind == MissingEntry::Kind::Domain) {
        GoneEntry::DropDomain(domain_);
        hide();
        return false;
    }
    if (!Proceed(answer.result)) return false;
    ListItem* item = lvDomAliases_->item(alias);
    if (!item) item = lvDomAliases_->addItem(alias, modGeneral::FromListKey(alias));
    lvDomAliases_->sort();
    for (ListItem* selected : lvDomAliases_->selectedItems())
        selected->setSelected(false);
    item->ensureVisible();
    item->setSelected(true);
    return true;
}

void fDomain_Properties::NewAlias() {
    if (ServerConnection::Current().IsBusy()) return;
    QString answer = platform::ui::inputBox(kAliasPrompt, kAliasTitle);
    if (answer.isEmpty()) return;
    answer = answer.toLower();
    const bool literal = answer.startsWith(QLatin1Char('[')) && answer.endsWith(QLatin1Char(']')) &&
                         IsBracketedIPAddress(answer);
    if (!(modGeneral::IsValidDomainName(answer, false) && modGeneral::FitsDns(answer)) && !literal) {
        warn(QStringLiteral("The domain alias that you entered was invalid."));
        return;
    }
    AddAliasRow(modGeneral::ToListKey(answer));
}

void fDomain_Properties::EditAlias() {
    ListItem* item = lvDomAliases_->selectedItem();
    if (ServerConnection::Current().IsBusy() || modListView::HasMultipleSelected(*lvDomAliases_) || !item)
        return;
    const QString oldKey = item->key();
    const QString answer =
        platform::ui::inputBox(kAliasPrompt, kAliasTitle, item->text()).toLower().trimmed();
    if (answer.isEmpty() || answer == item->text()) return;
    if (!modGeneral::IsValidDomainName(answer, false) || !modGeneral::FitsDns(answer)) {
        warn(QStringLiteral("The domain name that you entered was invalid."));
        return;
    }
    const platform::ui::FormGuard guard(this);
    // The old alias is read again first: one removed meanwhile is told as gone (its removal
    // sends nothing), one another administrator gave to another domain is left to it, and in
    // neither case is the new one added.
    const StaleEntry::Verdict verdict = StillOurs(oldKey, QStringLiteral("It was not changed."));
    if (!guard) return;
    if (verdict == StaleEntry::Verdict::Gone) RemoveDomainAlias(oldKey);
    const QString newKey = modGeneral::ToListKey(answer);
    // The new alias first: when the server refuses it, the old one is still there.
    if (verdict == StaleEntry::Verdict::Act && AddAliasRow(newKey) && guard && RemoveDomainAlias(oldKey) &&
        guard)
        lvDomAliases_->removeItem(oldKey);
    if (guard) ShowReadAliases(verdict, newKey);
}

void fDomain_Properties::ShowReadAliases(StaleEntry::Verdict verdict, const QString& selected) {
    // The check read the domain's aliases (another administrator may have added or removed one
    // meanwhile): the rows show them as last read. A read that failed leaves the console none
    // to show, and the rows stay as they are; after a lost connection the window is gone.
    if (lost_ || verdict == StaleEntry::Verdict::Failed || verdict == StaleEntry::Verdict::Lost) return;
    ShowAliases(selected);
}

StaleEntry::Verdict fDomain_Properties::StillOurs(const QString& aliasKey, const QString& unsent) {
    const QString domain = modGeneral::FromListKey(domain_);
    StaleEntry::Entry entry;
    entry.name = QStringLiteral("The domain alias ") + modGeneral::FromListKey(aliasKey);
    entry.shown = domain;
    entry.letterCase = Qt::CaseInsensitive;
    entry.reread = [&](StaleEntry::Held& now) -> CallAnswer {
        if (lost_) return ServerResult::Lost;
        // The domain's aliases read again: while they hold the alias, it is still this domain's.
        CallAnswer answer = ServerCall().Run([&](ICommands& c) { return c.DomainAliasList(domain_); });
        if (answer.result != ServerResult::Done) return answer;
        const auto server = ServerConnection::Current().Server();
        QString key = aliasKey;
        try {
            if (server && server->Domains()->Item(domain_)->DomainAliases()->Exists(key)) {
                now = domain;
                return answer;
            }
        } catch (const platform::com::ComError&) {
            // The domain went from the collection meanwhile.
        }
        // Else it went, or another domain has it now.
        QString owner;
        answer = ServerCall().Run([&](ICommands& c) { return c.DomainAliasOwner(aliasKey, owner); });
        if (answer.result == ServerResult::Done && !owner.isEmpty()) now = owner;
        return answer;
    };
    entry.told = [](const QString& now) { return QStringLiteral("it is now an alias of the domain ") + now; };
    const platform::ui::FormGuard guard(this);
    const StaleEntry::Verdict verdict = StaleEntry::BeforeRemoval(entry, unsent);
    if (!guard) return StaleEntry::Verdict::Lost;
    if (verdict == StaleEntry::Verdict::Lost) Proceed(ServerResult::Lost);
    // The server lists no aliases for a domain it no longer has: one removed meanwhile is told
    // gone (its row goes) and the window closes, with nothing sent.
    if (verdict == StaleEntry::Verdict::Gone) {
        if (GoneEntry::DomainGone(domain_)) {
            hide();
            return StaleEntry::Verdict::Failed;
        }
        if (!guard) return StaleEntry::Verdict::Lost;
    }
    // No longer this domain's: its row goes, as a read of the list shows it.
    if (verdict == StaleEntry::Verdict::Changed) lvDomAliases_->removeItem(aliasKey);
    return verdict;
}

bool fDomain_Properties::RemoveDomainAlias(const QString& aliasKey) {
    if (lost_) return false;
    const CallAnswer answer = ServerCall(this).OnRow(*lvDomAliases_, aliasKey).Run([&](ICommands& c) {
        QString key = aliasKey;
        return c.DomainAliasDelete(domain_, key);
    });
    return !answer.windowGone && Proceed(answer.result);
}

void fDomain_Properties::DeleteAliases() {
    if (ServerConnection::Current().IsBusy() || !lvDomAliases_->selectedItem()) return;
    if (platform::ui::msgBox(QStringLiteral("Are you sure you want to delete the selected domain alias(es)?"),
                             platform::ui::Buttons::YesNo,
                             platform::ui::Icon::Question) != platform::ui::Answer::Yes)
        return;
    QStringList keys;
    for (ListItem* item : lvDomAliases_->selectedItems())
        keys << item->key();
    const platform::ui::FormGuard guard(this);
    for (const QString& key : keys) {
        const StaleEntry::Verdict verdict = StillOurs(key, QStringLiteral("It was not removed."));
        if (!guard) return;
        if (verdict == StaleEntry::Verdict::Changed) {
            ShowReadAliases(verdict, QString());
            continue;
        }
        if (verdict != StaleEntry::Verdict::Act && verdict != StaleEntry::Verdict::Gone) return;
        if (!RemoveDomainAlias(key) || !guard) return;
        lvDomAliases_->removeItem(key);
        ShowReadAliases(verdict, QString());
    }
}

// --- Custom actions ----------------------------------------------------------------------------

bool fDomain_Properties::LoadActions() {
    if (lost_ || !ServerConnection::Current().IsConnected()) return false;
    ServerFileCheck::Content content;
    const CallAnswer answer = ServerFileCheck::ReadFile(ServerCall(this), kFileName, ActionsPath(), content);
    if (answer.windowGone || !Proceed(answer.result)) return false;
    // Only a load that worked replaces the rows: a failed one must not leave an empty list
    // that Close would write over the file.
    actionStore_->Loaded(content, CustomActionCodec::Lines(content.value_or(QString())));
    return true;
}

bool fDomain_Properties::StoreActions() {
    if (lost_ || !ServerConnection::Current().IsConnected()) return true;
    const platform::ui::FormGuard guard(this);
    // Another administrator may have removed the domain meanwhile, and its folder with it: the
    // check before the write could only say that the file cannot be read. The domain is looked
    // for first; one no longer there is told gone, once (its row and mailbox view go), and the
    // window closes with nothing sent.
    if (actions_->Changed() && (GoneEntry::DomainGone(domain_) || !guard)) return true;
    // A store cut off by a lost connection says whether the actions reached the server.
    PartialSave save;
    const CustomActionStore::Target target{
        // Named as the offer of the kept list names the file: "the custom actions of the domain ...".
        UnsentUploads::Upload{UnsentUploads::Upload::Kind::File, kFileName, ActionsPath(), {}}.Shown(),
        {QStringLiteral("The file ") + kFileName + QStringLiteral(" of the domain ") +
             modGeneral::FromListKey(domain_),
         {},
         [&](ServerFileCheck::Content& content) {
             return ServerFileCheck::ReadFile(ServerCall(), kFileName, ActionsPath(), content);
         }},
        [&](const QString& text) {
            return ServerCall()
                .Run([&](ICommands& c) { return c.FileWrite(kFileName, ActionsPath(), text); })
                .result;
        },
        // No actions: the file goes, when there is one.
        [&](const ServerFileCheck::Content& now) {
            return now ? ServerCall()
                             .Run([&](ICommands& c) { return c.FileDelete(kFileName, ActionsPath()); })
                             .result
                       : ServerResult::Done;
        }};
    switch (actionStore_->Store(save, target)) {
    case CustomActionStore::Outcome::Unchanged:
    case CustomActionStore::Outcome::Stored:
        return true;
    case CustomActionStore::Outcome::Declined:
        // Kept as the server has it; the rows stay for the administrator to look at again.
        return false;
    case CustomActionStore::Outcome::Unsent:
    case CustomActionStore::Outcome::Cut:
        save.Report(ServerResult::Lost);
        return true;
    case CustomActionStore::Outcome::Unchecked:
    case CustomActionStore::Outcome::Gone:
    case CustomActionStore::Outcome::Refused:
        break;
    }
    if (!guard) return true;
    // The failure has been shown; the window stays unless the administrator gives the changes up.
    return platform::ui::msgBox(
               QStringLiteral("The custom actions could not be saved.  Close without saving them?"),
               platform::ui::Buttons::YesNo, platform::ui::Icon::Question) == platform::ui::Answer::Yes;
}

// --- The window --------------------------------------------------------------------------------

void fDomain_Properties::CloseWindow() {
    const platform::ui::FormGuard guard(this);
    if (StoreActions() && guard) hide();
}

void fDomain_Properties::closeEvent(QCloseEvent* e) {
    // The frame closes the window only the way Close does.
    e->ignore();
    CloseWindow();
}

void fDomain_Properties::TabSwitch() {
    const QString key = tcProperties_->selectedKey();
    QWidget* shown = nullptr;
    if (key == QLatin1String("tabAliases")) {
        pbActions_->hide();
        shown = pbAliases_;
    } else if (key == QLatin1String("tabActions")) {
        pbAliases_->hide();
        shown = pbActions_;
    } else {
        return;
    }
    PlacePanels();
    shown->show();
    shown->raise();
    if (modStartup::ThemesActive) tmrXPTheme_.start();
}

void fDomain_Properties::PlacePanels() {
    const QRect area = tcProperties_->clientArea();
    pbAliases_->setGeometry(area);
    pbActions_->setGeometry(area);
}

bool fDomain_Properties::eventFilter(QObject* watched, QEvent* e) {
    // The panels lie over the tab strip's client area wherever the layout puts the strip.
    if (watched == tcProperties_ && (e->type() == QEvent::Resize || e->type() == QEvent::Move)) PlacePanels();
    return Form::eventFilter(watched, e);
}

platform::comctl::PopupMenu* fDomain_Properties::mnuDomAlias() const {
    return mnuDomAlias_->menu();
}
