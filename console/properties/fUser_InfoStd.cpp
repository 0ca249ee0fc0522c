/*
 * Runs a modal window that edits one mailbox through five panels laid over a tab strip. ViewUser
 * loads the panels one after another and opens the window only if every load succeeds. OK first
 * records the planned changes, then saves the information panel and after it the custom actions.
 * Each close goes through CloseAsConfirmed or CloseAsCancelled, which decides what ViewUser
 * returns. Server calls can end with the window destroyed or the connection lost, so a guard and
 * lost_ are tested after them.
 */
#include "fUser_InfoStd.h"

#include "AliasesTab.h"
#include "CustomActionsTab.h"
#include "MailboxInfoTab.h"
#include "MailboxVariablesTab.h"
#include "Pop3LinksTab.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/IUserProperties.h"
#include "console/foundation/MailboxObjects.h"
#include "console/foundation/PartialSave.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "platform/comctl/TabStrip.h"
#include "platform/ui/FormGuard.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

fUser_InfoStd::~fUser_InfoStd() = default;

fUser_InfoStd::fUser_InfoStd(QWidget* parent) : EntryDialog(parent) {
    setObjectName(IUserProperties::MailboxWindowName);
    setWindowTitle(QStringLiteral("Mailbox Information"));

    lblCaption_ = new QLabel(QStringLiteral("Mailbox Information"), this);
    lblCaption_->setObjectName(QStringLiteral("lblCaption"));
    QFont bold = lblCaption_->font();
    bold.setBold(true);
    lblCaption_->setFont(bold);
    lblDescription_ =
        new QLabel(QStringLiteral("This screen allows you to edit a mailbox's information."), this);
    lblDescription_->setObjectName(QStringLiteral("lblDescription"));
    lblDescription_->setWordWrap(true);

    tcProperties_ = new platform::comctl::TabStrip(this);
    tcProperties_->setObjectName(QStringLiteral("tcProperties"));
    info_ = new MailboxInfoTab(*this, this);
    variables_ = new MailboxVariablesTab(*this, this);
    aliases_ = new AliasesTab(*this, QStringLiteral("Could not user aliases."), this);
    pop3Links_ = new Pop3LinksTab(*this, QStringLiteral("Unable to retrieve External POP3 Links."), this);
    actions_ = new CustomActionsTab(*this, QStringLiteral("Could not retrieve custom actions."), this);
    // This order sets the order of the tabs. The captions below are matched by position, so a new
    // tab needs an entry at the same place in both lists.
    tabs_ = {{QStringLiteral("tabMbxInfo"), info_},
             {QStringLiteral("tabAliases"), aliases_},
             {QStringLiteral("tabPop3Links"), pop3Links_},
             {QStringLiteral("tabActions"), actions_},
             {QStringLiteral("tabProperties"), variables_}};
    const QStringList captions = {QStringLiteral("Mailbox Information"), QStringLiteral("Aliases"),
                                  QStringLiteral("External POP3 Links"), QStringLiteral("Custom Actions"),
                                  QStringLiteral("Properties")};
    for (qsizetype i = 0; i < tabs_.size(); ++i) {
        tcProperties_->addTab(tabs_[i].key, captions[i]);
        tabs_[i].tab->hide();
    }

    cmdOk_ = DialogKit::Button(QStringLiteral("&OK"), QStringLiteral("cmdOk"), this);
    cmdCancel_ = DialogKit::Button(QStringLiteral("&Cancel"), QStringLiteral("cmdCancel"), this);
    cmdDelete_ = DialogKit::Button(QStringLiteral("&Delete Mailbox"), QStringLiteral("cmdDelete"), this);

    tmrXPTheme_.setInterval(10);
    connect(&tmrXPTheme_, &QTimer::timeout, this, [this] { tmrXPTheme_.stop(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCaption_);
    layout->addWidget(lblDescription_);
    layout->addWidget(tcProperties_, 1);
    auto* foot = new QHBoxLayout;
    foot->addWidget(cmdDelete_);
    foot->addStretch();
    foot->addWidget(cmdOk_);
    foot->addWidget(cmdCancel_);
    layout->addLayout(foot);
    resize(680, 580);

    setCancelButton(cmdCancel_);
    // The panels are not in the layout, so the strip's move and resize events are watched to keep
    // them in place.
    tcProperties_->installEventFilter(this);
    connect(tcProperties_, &platform::comctl::TabStrip::tabClick, this, &fUser_InfoStd::TabSwitch);
    connect(cmdOk_, &QPushButton::clicked, this, &fUser_InfoStd::Ok);
    connect(cmdCancel_, &QPushButton::clicked, this, &fUser_InfoStd::Cancel);
    connect(cmdDelete_, &QPushButton::clicked, this, &fUser_InfoStd::Delete);
    connect(variables_, &MailboxVariablesTab::reloadRequested, this, &fUser_InfoStd::ReloadVariables);
    // Brings the information tab forward when that panel asks for attention, so the user sees the
    // field concerned even if another tab was open.
    connect(info_, &MailboxInfoTab::attentionNeeded, this,
            [this] { tcProperties_->setSelectedKey(QStringLiteral("tabMbxInfo")); });
}

// Returns null for a key that belongs to no tab.
QWidget* fUser_InfoStd::panel(const QString& tabKey) const {
    for (const Tab& tab : tabs_)
        if (tab.key == tabKey) return tab.tab;
    return nullptr;
}

bool fUser_InfoStd::ViewUser(const QString& sUserName, const QString& sDomain) {
    // Every loader that fails has made its call, so a failure that found the account gone is
    // its own.
    if (ServerConnection::Current().IsBusy()) return false;
    domain_ = sDomain;
    mailbox_ = sUserName;
    const auto mailbox = MailboxObjects::User(domain_, mailbox_);
    // The mailbox object may be missing, in which case the password is passed as an empty string.
    info_->ShowAccount(mailbox_, mailbox ? mailbox->Password() : QString());

    const platform::ui::FormGuard guard(this);
    // The first loader that fails ends the loading.
    const bool loaded = aliases_->Load() && guard && pop3Links_->Load() && guard && LoadVariables() &&
                        guard && info_->LoadStatistics() && guard && actions_->Load() && guard &&
                        info_->LoadExternalAlias();
    if (!guard) return false;
    tcProperties_->setSelectedKey(QStringLiteral("tabMbxInfo"));
    TabSwitch();
    if (!loaded || lost_) {
        // A loader that found the mailbox removed meanwhile has told the user; nothing opens.
        if (!lost_)
            for (const ListEditorTab* loader :
                 QList<const ListEditorTab*>{aliases_, pop3Links_, variables_, info_, actions_})
                if (const MissingEntry& gone = loader->FoundGone()) {
                    // The first loader that found something gone decides the domain reported. The
                    // window was never shown, so this serves to set gone_ and goneDomain_ for the
                    // caller.
                    CloseAsGone(gone.GoneDomain());
                    break;
                }
        return false;
    }
    // True after CloseAsConfirmed, which follows a save or a deletion; false after
    // CloseAsCancelled.
    return RunModal();
}

bool fUser_InfoStd::LoadVariables() {
    // A field the administrator changed since the last load keeps what was typed (OK sends it);
    // the others show what the server holds now.
    const QStringList typed = info_->TypedFields();
    const platform::ui::FormGuard guard(this);
    // On failure the fields keep what they showed before.
    if (!variables_->Load() || !guard) return false;
    info_->ShowVariables(typed);
    return true;
}

void fUser_InfoStd::ReloadVariables(bool statistics) {
    const platform::ui::FormGuard guard(this);
    // The statistics are fetched only when asked for, and only after the variables loaded and the
    // window still exists.
    if (LoadVariables() && guard && statistics) info_->LoadStatistics();
}

void fUser_InfoStd::ConnectionLost() {
    // Set before closing, so that ViewUser and Ok see it once control returns to them.
    lost_ = true;
    CloseAsCancelled();
}

void fUser_InfoStd::AccountGone(const MissingEntry& missing) {
    CloseAsGone(missing.GoneDomain());
}

// Closes as cancelled, so ViewUser returns false just as after Cancel. The caller tells the two
// apart through Gone().
void fUser_InfoStd::CloseAsGone(const QString& domain) {
    gone_ = true;
    goneDomain_ = domain;
    CloseAsCancelled();
}

void fUser_InfoStd::Ok() {
    if (ServerConnection::Current().IsBusy() || lost_) return;
    // A false answer ends the attempt before anything is planned or sent, and the window stays
    // open.
    if (!info_->ReadyToSave()) return;
    // Every change is named before the first is sent, so a save that stops partway can tell
    // what did not reach the server; the record outlives a window unloaded meanwhile.
    PartialSave save;
    info_->PlanSave(save);
    actions_->PlanSave(save);
    const platform::ui::FormGuard guard(this);
    ServerResult result = ServerResult::Done;
    {
        const SaveUnderWay saving(*this);
        result = info_->Save(save);
        // The actions are sent only after the information was stored. If that step fails, they
        // stay in the record as planned but unsent, and Report can name them.
        if (result == ServerResult::Done && guard && !lost_) result = actions_->Save(save);
    }
    // If the window is destroyed during the first save, that save may still answer Done while the
    // actions were skipped. Turning it into Lost reports the unsent part and keeps
    // CloseAsConfirmed from running on a destroyed window.
    if (result == ServerResult::Done && (!guard || lost_)) result = ServerResult::Lost;
    if (result != ServerResult::Done) {
        save.Report(result);
        return;
    }
    CloseAsConfirmed();
}

void fUser_InfoStd::Cancel() {
    CloseAsCancelled();
}

void fUser_InfoStd::Delete() {
    const platform::ui::FormGuard guard(this);
    const bool deleted = info_->DeleteMailbox();
    // Nothing after this point may run on a destroyed window, as both tests below use members.
    if (!guard) return;
    // The empty domain says that the mailbox itself was removed and not its domain.
    if (info_->MailboxGone()) CloseAsGone({});
    if (deleted) CloseAsConfirmed();
}

void fUser_InfoStd::TabSwitch() {
    const QString key = tcProperties_->selectedKey();
    const Tab* shown = nullptr;
    // The pointer refers to an entry of tabs_, and the loop below tells the shown tab from the
    // others by address.
    for (const Tab& tab : tabs_)
        if (tab.key == key) shown = &tab;
    if (!shown) return;
    PlacePanels();
    for (const Tab& tab : tabs_)
        if (&tab != shown) tab.tab->hide();
    shown->tab->show();
    shown->tab->raise();
    // On the information tab the default button is OK; every other tab supplies its own.
    setDefaultButton(shown->tab == info_ ? cmdOk_ : shown->tab->DefaultButton());
    if (modStartup::ThemesActive) tmrXPTheme_.start();
}

// Hidden panels are placed too, so each already has the right size when its tab is chosen.
void fUser_InfoStd::PlacePanels() {
    const QRect area = tcProperties_->clientArea();
    for (const Tab& tab : tabs_)
        tab.tab->setGeometry(area);
}

bool fUser_InfoStd::eventFilter(QObject* watched, QEvent* e) {
    // The panels lie over the tab strip's client area wherever the layout puts the strip.
    if (watched == tcProperties_ && (e->type() == QEvent::Resize || e->type() == QEvent::Move)) PlacePanels();
    // The event is passed on after the panels are placed, so the strip still handles it itself
    // unless the base class stops it.
    return Form::eventFilter(watched, e);
}
