/*
 * Runs a modal window that edits one mailing list through three panels. ViewUser stores the list's
 * name and domain, loads the panels in order and shows the window only when all of them loaded and
 * neither lost_ nor gone_ was set meanwhile. The panels are siblings of the tab strip, so this
 * code keeps them over the strip's client area and shows one at a time. ConnectionLost and
 * AccountGone set flags that are never cleared here and hide the window; OK stores the custom
 * actions alone.
 */
#include "fUser_InfoMLAdv.h"

#include "AliasesTab.h"
#include "CustomActionsTab.h"
#include "Pop3LinksTab.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/PartialSave.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/TabStrip.h"
#include "platform/ui/FormGuard.h"

#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

fUser_InfoMLAdv::~fUser_InfoMLAdv() = default;

fUser_InfoMLAdv::fUser_InfoMLAdv(QWidget* parent) : EntryDialog(parent) {
    setObjectName(IMailingListAdvanced::WindowName);
    setWindowTitle(QStringLiteral("Additional Settings"));

    auto* banner = DialogKit::Banner(
        QStringLiteral("Additional Mailing List Settings"),
        QStringLiteral(
            "This screen provides additional settings not typically associated with Mailing Lists."),
        this, QStringLiteral("MAILINGLIST"));

    tcProperties_ = new platform::comctl::TabStrip(this);
    tcProperties_->setObjectName(QStringLiteral("tcProperties"));
    tcProperties_->addTab(QStringLiteral("tabAliases"), QStringLiteral("Aliases"));
    tcProperties_->addTab(QStringLiteral("tabPop3Links"), QStringLiteral("External POP3 Links"));
    tcProperties_->addTab(QStringLiteral("tabActions"), QStringLiteral("Custom Actions"));
    aliases_ = new AliasesTab(*this, QStringLiteral("Unable to retrieve aliases."), this);
    pop3Links_ = new Pop3LinksTab(*this, QStringLiteral("Could not retrieve External POP3 Links."), this);
    actions_ = new CustomActionsTab(*this, QStringLiteral("Unable to retrieve custom actions."), this);
    for (AccountTab* tab : Tabs())
        tab->hide();

    cmdOk_ = DialogKit::Button(QStringLiteral("&OK"), QStringLiteral("cmdOk"), this);
    cmdCancel_ = DialogKit::Button(QStringLiteral("&Cancel"), QStringLiteral("cmdCancel"), this);

    tmrXPTheme_.setInterval(10);
    connect(&tmrXPTheme_, &QTimer::timeout, this, [this] { tmrXPTheme_.stop(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(banner);
    // Only the strip is in the layout. The panels get their geometry from PlacePanels, which is
    // why the strip's move and resize events are filtered.
    layout->addWidget(tcProperties_, 1);
    DialogKit::AddButtonRow(layout, {cmdOk_, cmdCancel_});
    resize(520, 440);

    setCancelButton(cmdCancel_);
    tcProperties_->installEventFilter(this);
    connect(cmdOk_, &QPushButton::clicked, this, &fUser_InfoMLAdv::Save);
    CancelBy(cmdCancel_);
    connect(tcProperties_, &platform::comctl::TabStrip::tabClick, this, &fUser_InfoMLAdv::TabSwitch);
}

// The order must match the addTab calls, because TabSwitch uses the strip's selected index to pick
// from this list: index 1 is the POP3 panel in both.
QList<AccountTab*> fUser_InfoMLAdv::Tabs() const {
    return {aliases_, pop3Links_, actions_};
}

bool fUser_InfoMLAdv::ViewUser(const QString& sUserName, const QString& sDomain) {
    domain_ = sDomain;
    listName_ = sUserName;
    const platform::ui::FormGuard guard(this);
    bool loaded = true;
    for (AccountTab* tab : Tabs()) {
        loaded = tab->Load();
        // The window can be destroyed during a load, so the guard is tested before a member is
        // used again.
        if (!guard) return false;
        if (!loaded) break;
    }
    tcProperties_->setSelectedKey(QStringLiteral("tabAliases"));
    // Called directly, so the first panel is placed and shown without relying on a tabClick
    // signal.
    TabSwitch();
    if (loaded && !lost_ && !gone_) showModal();
    // A failed load or a removed list still gives true. The guard comes first because lost_ cannot
    // be read once the window is destroyed.
    return guard && !lost_;
}

void fUser_InfoMLAdv::ConnectionLost() {
    lost_ = true;
    hide();
}

// ViewUser still returns true after this; Gone() and GoneDomain() tell the caller what happened.
void fUser_InfoMLAdv::AccountGone(const MissingEntry& missing) {
    gone_ = true;
    goneDomain_ = missing.GoneDomain();
    hide();
}

void fUser_InfoMLAdv::Save() {
    if (lost_ || ServerConnection::Current().IsBusy()) return;
    PartialSave save;
    // The actions are entered in the record before anything is sent, so Report can tell what was
    // not written.
    actions_->PlanSave(save);
    const platform::ui::FormGuard guard(this);
    ServerResult result = ServerResult::Done;
    {
        const SaveUnderWay saving(*this);
        result = actions_->Save(save);
    }
    // On Lost the window has already gone, and the record says whether the actions were written;
    // on Failed the user was told and the rows stay for another try.
    if (result == ServerResult::Done && (!guard || lost_)) result = ServerResult::Lost;
    // This branch uses only locals, so it also works when the window no longer exists.
    if (result != ServerResult::Done) {
        save.Report(result);
        return;
    }
    hide();
}

void fUser_InfoMLAdv::TabSwitch() {
    const int index = tcProperties_->selectedIndex();
    const QList<AccountTab*> tabs = Tabs();
    if (index < 0 || index >= tabs.size()) return;
    PlacePanels();
    for (int i = 0; i < tabs.size(); ++i)
        if (i != index) tabs[i]->hide();
    tabs[index]->show();
    tabs[index]->raise();
    // The default button changes with the visible panel.
    setDefaultButton(tabs[index]->DefaultButton());
    if (modStartup::ThemesActive) tmrXPTheme_.start();
}

void fUser_InfoMLAdv::PlacePanels() {
    const QRect area = tcProperties_->clientArea();
    for (AccountTab* tab : Tabs())
        tab->setGeometry(area);
}

bool fUser_InfoMLAdv::eventFilter(QObject* watched, QEvent* e) {
    // The panels lie over the tab strip's client area wherever the layout puts it.
    if (watched == tcProperties_ && (e->type() == QEvent::Resize || e->type() == QEvent::Move)) PlacePanels();
    return Form::eventFilter(watched, e);
}
