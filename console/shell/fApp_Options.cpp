/*
 * Drives the preferences window: a check list of preferences, the pages for the extended security
 * with its filter list, and a button to the server settings. The constructor builds and wires the
 * widgets, then fills them from the shared objects in modStartup. Ticks stay in the list until OK
 * stores them, filter edits go into the shared security at once, and a new lock waits in
 * heldLock_. OK then saves the security to the server, while Cancel loads it again from there.
 * Handlers that open a dialog or wait for the server hold a FormGuard and test it before using
 * members again, because the window may be gone by then.
 */
#include "fApp_Options.h"

#include "ParentViews.h"
#include "ServerWork.h"
#include "fApp_Parent.h"
#include "fApp_PasswordVerify.h"
#include "fSecurity_FiltersAdd.h"
#include "fSecurity_Password.h"
#include "fSecurity_Setup.h"

#include "console/foundation/Configuration.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/Security.h"
#include "console/foundation/ServerCall.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/fApp_Icons.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "controlclient/shared/CryptoAPI.h"
#include "platform/com/ComError.h"
#include "platform/comctl/ListItem.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/comctl/TabStrip.h"
#include "platform/ui/CloseReason.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keys.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Twips.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using platform::comctl::ListItem;
using platform::comctl::ListView;

namespace {

// One row of the preference list and the preference behind it.
struct OptionRow {
    // Becomes the key of the list row; the row's position, not this key, links it back to the
    // table.
    const char* key;
    const char* caption;
    // Gives the tick, which is not always the stored value: a navigation bar icon size of 48 shows
    // as ticked, and so does a toolbar icon size of 16.
    bool (*checked)(Configuration&);
    // Turns the tick back into the stored value, the reverse of checked: for the navigation bar on
    // stores 48 and off stores 32, so any size other than 48 shows unticked and becomes 32 on OK.
    void (*store)(Configuration&, bool);
};

// In the order the list shows them; the last three are the machine-wide ones.
const OptionRow kOptionRows[] = {
    {"USR_AlwaysRefresh", "Always refresh content after executing a command.",
     [](Configuration& c) { return c.AlwaysRefresh(); },
     [](Configuration& c, bool on) { c.setAlwaysRefresh(on); }},
    {"USR_DisplayDomains", "Display the domains list after connection.",
     [](Configuration& c) { return c.DisplayDomains(); },
     [](Configuration& c, bool on) { c.setDisplayDomains(on); }},
    {"USR_DisplayExtraDomain", "Display extra domain information when browsing.",
     [](Configuration& c) { return c.DisplayExtraDomain(); },
     [](Configuration& c, bool on) { c.setDisplayExtraDomain(on); }},
    {"USR_DisplayExtraMailbox", "Display extra mailbox information when viewing a domain.",
     [](Configuration& c) { return c.DisplayExtraMailbox(); },
     [](Configuration& c, bool on) { c.setDisplayExtraMailbox(on); }},
    {"USR_DisplaySearchCount", "Display the number of users found after performing a search.",
     [](Configuration& c) { return c.DisplaySearchCount(); },
     [](Configuration& c, bool on) { c.setDisplaySearchCount(on); }},
    {"USR_NavbarIconSize", "Use large icons in Navigation Bar. (Require Restart)",
     [](Configuration& c) { return c.NavbarIconSize() == 48; },
     [](Configuration& c, bool on) { c.setNavbarIconSize(on ? 48 : 32); }},
    {"USR_ShowGridLines", "Display gridlines on all lists.",
     [](Configuration& c) { return c.ShowGridLines(); },
     [](Configuration& c, bool on) { c.setShowGridLines(on); }},
    {"USR_ToolbarIconSize", "Use small toolbar icons. (Requires Restart)",
     [](Configuration& c) { return c.ToolbarIconSize() == 16; },
     [](Configuration& c, bool on) { c.setToolbarIconSize(on ? 16 : 24); }},
    {"GLB_ForceLowerCase", "Force all mailboxes, domains, and other information to lower case.",
     [](Configuration& c) { return c.ForceLowerCase(); },
     [](Configuration& c, bool on) { c.setForceLowerCase(on); }},
    {"GLB_UpdateContent", "Periodically check for updates to the HTML content.",
     [](Configuration& c) { return c.UpdateContent(); },
     [](Configuration& c, bool on) { c.setUpdateContent(on); }},
    {"GLB_UpdateProduct", "Periodically check for updates to the application.",
     [](Configuration& c) { return c.UpdateProduct(); },
     [](Configuration& c, bool on) { c.setUpdateProduct(on); }},
};
// The number of leading USR_ rows, the only ones a user who is not an administrator gets. A new
// user preference goes in before the GLB_ rows, raises this number and needs its index in
// kStoreOrder.
constexpr int kUserRows = 8;
// OK stores the extra mailbox information before the extra domain information.
constexpr int kStoreOrder[] = {0, 1, 3, 2, 4, 5, 6, 7, 8, 9, 10};

// Row key prefix, icon and type caption of each filter kind.
struct FilterKind {
    // Put before the keyword to form the row key, so the same word can stand once as a domain and
    // once as a mailbox.
    const char* prefix;
    const char* icon;
    const char* type;
};
// The position is the filter's kind as the security numbers it: 0 domain, 1 mailbox, 2 password.
// Reordering the entries would mislabel existing filters.
const FilterKind kFilterKinds[] = {
    {"DOMAIN:", "DOMAIN", "Domain"}, {"USER:", "MAILBOX", "Mailbox"}, {"PASSWORD:", "PASSWORD", "Password"}};

// The keys of the filter rows, sorted.
QStringList FilterKeys(const ListView& list) {
    QStringList keys;
    for (int i = 0; i < list.count(); ++i)
        keys << list.item(i)->key();
    // Takes the display order out of the comparison: a click on a column header reorders the rows
    // but must not count as a change.
    keys.sort();
    return keys;
}

// There may be no server object at all, so it is tested before its port is asked for its state.
bool connected() {
    return ServerConnection::Current().Server() &&
           ServerConnection::Current().Server()->PortStatus() == cvcomm121::PortConnected;
}

// Without a security object the answer is NotConfigured, so callers can use the mode without a
// null test of their own.
qint32 securityMode() {
    return modStartup::AccessSecurity ? modStartup::AccessSecurity->CurrentMode()
                                      : qint32(Security::NotConfigured);
}

QLabel* wrappedLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// A panel's head: its 32-pixel icon box beside its text.
platform::ui::PictureBox* iconBox(const QString& name, QWidget* parent) {
    auto* box = new platform::ui::PictureBox(parent);
    box->setObjectName(name);
    box->setFixedSize(32, 32);
    return box;
}

// The row is returned without a parent; the caller has to add it to a layout, which then owns it.
// The stretch of 1 gives all spare width to the text.
QHBoxLayout* head(QWidget* icon, QWidget* text) {
    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    return row;
}

} // namespace

// The order matters: LoadOptions fills the widgets and the signal connections that BuildControls
// has made.
fApp_Options::fApp_Options(QWidget* parent) : platform::ui::Form(parent) {
    setObjectName(ShellWindow::Options);
    setSizable(true);
    BuildControls();
    LoadOptions();
}

fApp_Options::~fApp_Options() = default;

// Makes the widgets and connects their signals without reading any settings. Each widget has a Qt
// parent, which deletes it with the window.
void fApp_Options::BuildControls() {
    setWindowTitle(platform::ui::productName() + QStringLiteral(" Preferences"));

    tcPreferences_ = new platform::comctl::TabStrip(this);
    tcPreferences_->setObjectName(QStringLiteral("tcPreferences"));
    cmdOkay_ = button(QStringLiteral("cmdOkay"), QStringLiteral("&OK"), this);
    cmdCancel_ = button(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOkay_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tcPreferences_, 1);
    layout->addLayout(buttons);

    // The same order as the tabs LoadOptions adds, since ShowTab pairs a tab with its panel by
    // index alone.
    const char* const panelNames[] = {"pbTabGeneral", "pbTabSecurity", "pbTabServer"};
    for (int i = 0; i < 3; ++i) {
        // A child of the window and not part of its layout: resizeEvent lays each panel over the
        // tab strip's client area, and ShowTab makes one of them visible.
        panels_[i] = new QWidget(this);
        panels_[i]->setObjectName(QLatin1String(panelNames[i]));
        panels_[i]->hide();
    }

    // General.
    QWidget* general = panels_[0];
    pbIconPreferences_ = iconBox(QStringLiteral("pbIconPreferences"), general);
    lvOptions_ = new ListView(general);
    lvOptions_->setObjectName(QStringLiteral("lvOptions"));
    lvOptions_->setListStyle(platform::comctl::ListStyle::Details);
    lvOptions_->setCheckboxes(true);
    cmdRestoreDefaults_ =
        button(QStringLiteral("cmdRestoreDefaults"), QStringLiteral("&Restore Defaults"), general);
    auto* generalLayout = new QVBoxLayout(general);
    generalLayout->addLayout(
        head(pbIconPreferences_, wrappedLabel(QStringLiteral("Change your local preferences for "
                                                             "Tarnwick to help enhance your user "
                                                             "experience."),
                                              general)));
    generalLayout->addWidget(lvOptions_, 1);
    generalLayout->addWidget(cmdRestoreDefaults_, 0, Qt::AlignRight);

    // Security.
    QWidget* secure = panels_[1];
    pbIconSecurity_ = iconBox(QStringLiteral("pbIconSecurity"), secure);
    lblInfo_Security_ = wrappedLabel(QStringLiteral("Tarnwick has a small list of security options available "
                                                    "which you can use to restrict access to certain "
                                                    "information from administrators."),
                                     secure);
    lblInfo_Security_->setObjectName(QStringLiteral("lblInfo_Security"));
    auto* secureLayout = new QVBoxLayout(secure);
    secureLayout->addLayout(head(pbIconSecurity_, lblInfo_Security_));
    // Three pages share the space below the head: 0 for set-up, 1 for unlocking, 2 for the
    // filters. RefreshView shows one of them at a time.
    for (int i = 0; i < 3; ++i) {
        pbSecurity_[i] = new QWidget(secure);
        pbSecurity_[i]->setObjectName(QStringLiteral("pbSecurity(%1)").arg(i));
        secureLayout->addWidget(pbSecurity_[i], 1);
    }
    // The set-up and unlock pages: a frame with a text and a button.
    const QString frameTexts[] = {
        QStringLiteral(
            "You currently don't have security for Tarnwick installed on this server.  To configure "
            "security, click on the 'Configure Extended Security' button below, and setup a password "
            "to use for the extended security services."),
        QStringLiteral(
            "Tarnwick Extended Security is currently enabled.  To modify the security settings, or "
            "turn off the extended security, click on the unlock button below.")};
    lblSecurityConfig_ = wrappedLabel(frameTexts[0], pbSecurity_[0]);
    lblSecurityConfig_->setObjectName(QStringLiteral("lblSecurityConfig"));
    lblSecurityUnlock_ = wrappedLabel(frameTexts[1], pbSecurity_[1]);
    cmdSecConfig_ =
        button(QStringLiteral("cmdSecConfig"), QStringLiteral("Configure Extended Security"), pbSecurity_[0]);
    cmdSecUnLock_ =
        button(QStringLiteral("cmdSecUnLock"), QStringLiteral("&Unlock Extended Security"), pbSecurity_[1]);
    QLabel* frameLabels[] = {lblSecurityConfig_, lblSecurityUnlock_};
    QPushButton* frameButtons[] = {cmdSecConfig_, cmdSecUnLock_};
    for (int i = 0; i < 2; ++i) {
        fraSecurity_[i] = new QGroupBox(pbSecurity_[i]);
        fraSecurity_[i]->setObjectName(QStringLiteral("fraSecurity(%1)").arg(i));
        pbSecurityFill_[i] = new QWidget(fraSecurity_[i]);
        // The label and button were made as children of the page; they move into the fill widget,
        // whose layout places them and whose background LoadOptions colours under a theme.
        frameLabels[i]->setParent(pbSecurityFill_[i]);
        frameButtons[i]->setParent(pbSecurityFill_[i]);
        auto* fill = new QVBoxLayout(pbSecurityFill_[i]);
        fill->addWidget(frameLabels[i]);
        fill->addWidget(frameButtons[i], 0, Qt::AlignLeft);
        fill->addStretch();
        auto* frame = new QVBoxLayout(fraSecurity_[i]);
        frame->addWidget(pbSecurityFill_[i]);
        auto* page = new QVBoxLayout(pbSecurity_[i]);
        page->setContentsMargins(0, 0, 0, 0);
        page->addWidget(fraSecurity_[i]);
    }
    // The filter page.
    pbSecurityFill_[2] = new QWidget(pbSecurity_[2]);
    auto* filterLabel = new QLabel(QStringLiteral("&Security Filter List"), pbSecurityFill_[2]);
    lvFilters_ = new ListView(pbSecurityFill_[2]);
    lvFilters_->setObjectName(QStringLiteral("lvFilters"));
    // Lets the label's Alt+S put the focus in the list, as a label cannot take it itself.
    filterLabel->setBuddy(lvFilters_);
    cmdSecAdd_ = button(QStringLiteral("cmdSecAdd"), QStringLiteral("A&dd"), pbSecurityFill_[2]);
    cmdSecDel_ = button(QStringLiteral("cmdSecDel"), QStringLiteral("&Remove"), pbSecurityFill_[2]);
    cmdSecChangePass_ =
        button(QStringLiteral("cmdSecChangePass"), QStringLiteral("Change &Password"), pbSecurityFill_[2]);
    cmdSecLock_ = button(QStringLiteral("cmdSecLock"), QStringLiteral("&Lock Security"), pbSecurityFill_[2]);
    auto* filterButtons = new QVBoxLayout;
    for (QPushButton* b : {cmdSecAdd_, cmdSecDel_, cmdSecChangePass_, cmdSecLock_})
        filterButtons->addWidget(b);
    filterButtons->addStretch();
    auto* filterGrid = new QGridLayout(pbSecurityFill_[2]);
    filterGrid->setContentsMargins(0, 0, 0, 0);
    filterGrid->addWidget(filterLabel, 0, 0);
    filterGrid->addWidget(lvFilters_, 1, 0);
    filterGrid->addLayout(filterButtons, 1, 1);
    auto* filterPage = new QVBoxLayout(pbSecurity_[2]);
    filterPage->setContentsMargins(0, 0, 0, 0);
    filterPage->addWidget(pbSecurityFill_[2]);

    // Server.
    QWidget* server = panels_[2];
    pbIconServerConfig_ = iconBox(QStringLiteral("pbIconServerConfig"), server);
    lblInfo_Config_ =
        wrappedLabel(QStringLiteral("Modify the configuration of your server.  This option may not be "
                                    "available depending on the software you have installed on your "
                                    "computer."),
                     server);
    lblInfo_Config_->setObjectName(QStringLiteral("lblInfo_Config"));
    cmdConfig_ = button(QStringLiteral("cmdConfig"), QStringLiteral("Server C&onfiguration"), server);
    auto* serverLayout = new QVBoxLayout(server);
    serverLayout->addLayout(head(pbIconServerConfig_, lblInfo_Config_));
    serverLayout->addWidget(cmdConfig_, 0, Qt::AlignLeft);
    serverLayout->addStretch();

    resize(500, 420);

    tmrTheme_.setInterval(10);
    connect(&tmrTheme_, &QTimer::timeout, this, [this] { tmrTheme_.stop(); });
    connect(tcPreferences_, &platform::comctl::TabStrip::tabClick, this, [this] { ShowTab(); });
    connect(lvOptions_, &ListView::dblClick, this, [this] {
        // A double-click anywhere on the row flips its tick, not just one on the box. Without a
        // selected row nothing happens.
        if (ListItem* row = lvOptions_->selectedItem()) row->setChecked(!row->checked());
    });
    connect(cmdRestoreDefaults_, &QPushButton::clicked, this, [this] { RestoreDefaults(); });
    connect(cmdOkay_, &QPushButton::clicked, this, [this] { Okay(); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { Cancel(); });
    // Escape is Cancel, as in every dialog.
    setCancelButton(cmdCancel_);
    connect(cmdSecAdd_, &QPushButton::clicked, this, [this] { AddFilter(); });
    connect(cmdSecDel_, &QPushButton::clicked, this, [this] { RemoveFilters(); });
    connect(cmdSecChangePass_, &QPushButton::clicked, this, [this] { ChangePassword(); });
    connect(cmdSecLock_, &QPushButton::clicked, this, [this] { LockSecurity(); });
    connect(cmdSecUnLock_, &QPushButton::clicked, this, [this] { UnlockSecurity(); });
    connect(cmdSecConfig_, &QPushButton::clicked, this, [this] { ConfigureSecurity(); });
    connect(cmdConfig_, &QPushButton::clicked, this, [this] { modGeneral::ShowServerSettings(this); });
    connect(lvFilters_, &ListView::columnClick, this, [this](int column) {
        lvFilters_->toggleSort(column);
        if (modStartup::CommonControls6) lvFilters_->setHighlightedColumn(column);
    });
    // The key code comes by reference, so FilterKeyDown can set it to 0 for a key it has dealt
    // with.
    connect(lvFilters_, &ListView::keyDown, this,
            [this](int& keyCode, int shift) { FilterKeyDown(keyCode, shift); });
    connect(lvFilters_, &ListView::mouseUp, this, [this](int b, int, QPoint pos) { FilterMouseUp(b, pos); });
}

// Runs once, from the constructor. Columns come before rows, rows before their ticks, and the
// filter rows before the snapshot in readFilters_ that later comparisons rest on.
void fApp_Options::LoadOptions() {
    // The filter menu.
    mnuFilter_ = new platform::comctl::PopupMenu(this);
    mnuFilter_->setThemed(modStartup::ThemesActive);
    mnuFilter_->setImageList(fApp_Icons::instance().list(16, modStartup::AlphaIcons));
    const int root = mnuFilter_->add(QStringLiteral("_MnuFilter"), -1, -1, QStringLiteral("mnuFilter"));
    mnuFilter_->add(QStringLiteral("&New Filter"), root, modGeneral::IconIndex(QStringLiteral("SECURITYOFF")),
                    QStringLiteral("mnuFilterNew"));
    mnuFilter_->add(QStringLiteral("-"), root, -1, QStringLiteral("mnuFilterSep1"));
    mnuFilter_->add(QStringLiteral("&Delete"), root, modGeneral::IconIndex(QStringLiteral("DELETE")),
                    QStringLiteral("mnuFilterDelete"));
    // The menu reports an index; FilterMenuClick turns it back into the key given here, so entries
    // can be added without renumbering.
    connect(mnuFilter_, &platform::comctl::PopupMenu::itemClick, this,
            [this](int index) { FilterMenuClick(index); });

    // Tab order is panel order: General is index 0, Security 1, Server 2.
    tcPreferences_->addTab(QStringLiteral("tabGeneral"), QStringLiteral("General"));
    tcPreferences_->addTab(QStringLiteral("tabSecurity"), QStringLiteral("Security"));
    tcPreferences_->addTab(QStringLiteral("tabServer"), QStringLiteral("Server"));

    // Without loaded preferences the lists start without grid lines.
    const bool grid = modStartup::Preferences && modStartup::Preferences->ShowGridLines();
    lvOptions_->addColumn(QStringLiteral("Setting"), 1440);
    lvFilters_->addColumn(QStringLiteral("Filter"), 3885.16);
    lvFilters_->addColumn(QStringLiteral("Type"), 1440);
    lvFilters_->setListStyle(platform::comctl::ListStyle::Details);
    lvFilters_->setMultiSelect(true);
    // The filter column gives way in a narrow window, so the type column stays in view.
    lvFilters_->setYieldingColumn(0);
    // The 32-bit lists whatever the display: the list draws them on its own background.
    lvFilters_->setIcons(fApp_Icons::instance().list(32, true));
    lvFilters_->setSmallIcons(fApp_Icons::instance().list(16, true));
    lvOptions_->setGridLines(grid);
    lvFilters_->setGridLines(grid);

    // An administrator gets all 11 rows, anyone else the first 8. Row i always stands for
    // kOptionRows[i], which SetChecks, HoldsUnsavedChanges and Okay rely on, so this list must not
    // be sorted or have rows removed.
    const int rows = modStartup::UserIsAdmin ? int(std::size(kOptionRows)) : kUserRows;
    for (int i = 0; i < rows; ++i)
        lvOptions_->addItem(QLatin1String(kOptionRows[i].key), QLatin1String(kOptionRows[i].caption));
    lvOptions_->autoFitColumns(1440);
    SetChecks();

    const auto security = modStartup::AccessSecurity;
    if (security) {
        // A working copy of the lock. ChangePassword alters only this copy, and Okay writes it
        // back to the security.
        heldLock_ = security->SecurityLock();
        for (const auto& filter : security->NewEnum())
            AddFilterRow(filter->KeyWord(), filter->KeyType());
    }
    // What the filters and the lock were on opening. HoldsUnsavedChanges compares against these
    // two, so they are taken only when every row is in place.
    readFilters_ = FilterKeys(*lvFilters_);
    readLock_ = heldLock_;

    lblInfo_Config_->setEnabled(true);
    cmdConfig_->setEnabled(true);
    // Picks the security page and greys what needs a connection, according to the state at this
    // moment.
    RefreshView();
    // The rows arrive in the security's own order; this sets the first column ascending before
    // sorting, so a later click on its header has a known order to toggle.
    lvFilters_->column(0)->setSortOrder(platform::comctl::SortOrder::Ascending);
    lvFilters_->sort(0);

    if (modStartup::ThemesActive) {
        const QColor face = platform::ui::toQColor(modStartup::ButtonFaceColour);
        // The panels, icon boxes and fill widgets all take the themed face colour, so that no
        // patch of the default window colour shows between them.
        QList<QWidget*> faced{panels_.begin(), panels_.end()};
        faced << pbIconPreferences_ << pbIconSecurity_ << pbIconServerConfig_;
        faced << QList<QWidget*>{pbSecurityFill_.begin(), pbSecurityFill_.end()};
        for (QWidget* w : faced) {
            QPalette p = w->palette();
            p.setColor(QPalette::Window, face);
            w->setPalette(p);
            // A child widget does not paint its palette's window colour by itself; without this
            // the colour set above would not be seen.
            w->setAutoFillBackground(true);
        }
    }

    modGeneral::DrawIcon(QStringLiteral("OPTIONS"), 32, *pbIconPreferences_);
    modGeneral::DrawIcon(QStringLiteral("SECURITYOFF"), 32, *pbIconSecurity_);
    modGeneral::DrawIcon(QStringLiteral("CORVANE"), 32, *pbIconServerConfig_);
    // Comes last and makes the General panel visible; until here all three panels are hidden.
    TabSelect(QStringLiteral("tabGeneral"));
}

// Sets each tick from the stored preferences, so ticks not yet stored by OK are lost.
// RestoreDefaults uses this to show the values it has reset.
void fApp_Options::SetChecks() {
    Configuration* preferences = modStartup::Preferences.get();
    if (!preferences) return;
    for (int i = 0; i < lvOptions_->count(); ++i)
        lvOptions_->item(i)->setChecked(kOptionRows[i].checked(*preferences));
}

// Shows one filter as a row: kind 1 with the keyword "sales" gives the key "USER:sales", the
// MAILBOX icon, the type text "Mailbox" and the tag "1". The security itself is not changed here.
void fApp_Options::AddFilterRow(const QString& keyword, qint32 kind) {
    // The kind indexes a table of three entries, so anything outside 0 to 2 is dropped before it
    // can read past the end.
    if (kind < 0 || kind > 2) return;
    const FilterKind& k = kFilterKinds[kind];
    const QString key = QLatin1String(k.prefix) + keyword;
    // The security holds each filter once; a row already there stands for it.
    if (lvFilters_->contains(key)) return;
    const int icon = modGeneral::IconIndex(QLatin1String(k.icon));
    ListItem* row = lvFilters_->addItem(key, keyword, icon, icon);
    row->setText(1, QLatin1String(k.type));
    // RemoveFilters reads the kind back from this tag when it takes the filter out of the
    // security.
    row->setTag(QString::number(kind));
}

// Compares the present state with the stored one and does not track single edits: a filter removed
// and then added again leaves the same sorted keys and counts as no change. Without preferences
// only the filters and the lock are compared.
bool fApp_Options::HoldsUnsavedChanges() const {
    if (Configuration* preferences = modStartup::Preferences.get())
        for (int i = 0; i < lvOptions_->count(); ++i)
            if (lvOptions_->item(i)->checked() != kOptionRows[i].checked(*preferences)) return true;
    return FilterKeys(*lvFilters_) != readFilters_ || heldLock_ != readLock_;
}

// True only for Yes; any other way out of the question keeps the changes.
bool fApp_Options::AskDiscard() {
    return platform::ui::msgBox(
               QStringLiteral("Are you sure you want to cancel?  Any changes made will be lost."),
               platform::ui::Buttons::YesNo, platform::ui::Icon::Question) == platform::ui::Answer::Yes;
}

void fApp_Options::closeEvent(QCloseEvent* event) {
    // The close box is Cancel: the edited security goes back to the server's, and while another
    // server operation runs the window stays as it does for Cancel.
    if (platform::ui::closeReason(this, *event) == platform::ui::CloseReason::User) {
        // Refused first, because Cancel decides for itself: it either unloads the window or leaves
        // it open while the server is busy. Nothing of the window may be used after that call.
        event->ignore();
        Cancel();
        return;
    }
    platform::ui::Form::closeEvent(event);
}

void fApp_Options::resizeEvent(QResizeEvent* event) {
    platform::ui::Form::resizeEvent(event);
    // The panels are not in a layout, so they follow the tab strip here by hand. They are its
    // siblings, and raising them keeps them drawn above it.
    const QRect area = tcPreferences_->clientArea();
    for (QWidget* panel : panels_) {
        panel->setGeometry(area);
        panel->raise();
    }
}

// --- tabs and pages ------------------------------------------------------------------------

void fApp_Options::TabSelect(const QString& sTabKey) {
    // ShowTab is called directly, so the right panel shows whether or not setting the key raises a
    // tab click.
    tcPreferences_->setSelectedKey(sTabKey);
    ShowTab();
}

void fApp_Options::ShowTab() {
    // Exactly the panel with the selected index becomes visible and the others are hidden, so
    // calling this twice does no harm.
    const int shown = tcPreferences_->selectedIndex();
    for (int i = 0; i < int(panels_.size()); ++i)
        panels_[i]->setVisible(i == shown);
    if (modStartup::ThemesActive) tmrTheme_.start();
}

// Shown first, since a hidden window cannot be activated.
void fApp_Options::SetFocus() {
    show();
    raise();
    activateWindow();
    setFocus();
}

// Hides all pages and then shows one. Online, Unlocked gives the filter page, Locked the unlock
// page, and any other mode the set-up page. Offline it is the set-up page whatever the mode, with
// its controls greyed.
void fApp_Options::RefreshView() {
    for (QWidget* page : pbSecurity_)
        page->hide();
    // Asked once, so the page chosen and the controls enabled below agree even if the connection
    // changes in between.
    const bool online = connected();
    lblInfo_Security_->setEnabled(online);
    if (online) {
        switch (securityMode()) {
        case Security::Unlocked:
            pbSecurity_[2]->show();
            break;
        case Security::Locked:
            pbSecurity_[1]->show();
            break;
        default:
            pbSecurity_[0]->show();
            break;
        }
    } else {
        pbSecurity_[0]->show();
    }
    // The casts give the braced list one element type; with mixed widget types the loop would not
    // compile.
    for (QWidget* w : {static_cast<QWidget*>(fraSecurity_[0]), static_cast<QWidget*>(lblSecurityConfig_),
                       static_cast<QWidget*>(cmdSecConfig_)})
        w->setEnabled(online);
    lblInfo_Config_->setEnabled(online);
    cmdConfig_->setEnabled(online);
}

// --- preferences ---------------------------------------------------------------------------

void fApp_Options::RestoreDefaults() {
    const auto answer = platform::ui::msgBox(
        QStringLiteral("This will reset your settings to their default state, and may\r\n"
                       "effect other users.  These changes can not be canceled.\r\n"
                       "Are you sure you want to proceed?"),
        platform::ui::Buttons::YesNo);
    // From here the reset takes effect at once, without waiting for OK, and Cancel does not bring
    // the old values back.
    if (answer != platform::ui::Answer::Yes) return;
    const auto preferences = modStartup::Preferences;
    if (!preferences) return;
    preferences->RestoreDefaults(true, modStartup::UserIsAdmin, false);
    // The main window is brought in line straight away if it is loaded; the list's own ticks
    // follow at the end.
    if (fApp_Parent* main = platform::ui::findForm<fApp_Parent>()) {
        main->ApplyNavbarGeometry();
        main->ApplyNavigationBar(preferences->NavbarVisible());
    }
    SetChecks();
}

// Stores the ticks, then saves the security, then closes. The window stays open in two cases:
// another operation keeps the server busy, which is found before anything is stored, or the save
// failed while still connected.
void fApp_Options::Okay() {
    const auto security = modStartup::AccessSecurity;
    // Only a security that this server has: in mode 2 the held lock may be another server's.
    const qint32 mode = securityMode();
    const bool savesSecurity =
        security && connected() && (mode == Security::Unlocked || mode == Security::Locked);
    // The security settings go to the server: while another operation runs there, the window
    // stays with everything as set, for OK once it has ended.
    if (savesSecurity && ServerCall::RefusedWhileBusy()) return;
    const auto preferences = modStartup::Preferences;
    if (preferences) {
        // Rows the list does not have are skipped: with 8 rows the indexes 8, 9 and 10 are passed
        // over, so a user who is not an administrator leaves the machine-wide preferences as they
        // are.
        for (int i : kStoreOrder)
            if (i < lvOptions_->count()) kOptionRows[i].store(*preferences, lvOptions_->item(i)->checked());
        // Read back after the ticks are stored, so the open views get the new setting.
        const bool grid = preferences->ShowGridLines();
        // A view that is not loaded, is no IViewWindow or has no list is passed over; it is not
        // opened for this.
        for (const QString& name : ParentViews::GridLineViews())
            if (auto* view = dynamic_cast<IViewWindow*>(platform::ui::loadedForm(name)))
                if (ListView* list = view->List()) list->setGridLines(grid);
        lvOptions_->setGridLines(grid);
        // A registry that cannot be written must not end the program: the preferences stay as
        // set for this run.
        try {
            preferences->Save();
        } catch (const platform::com::ComError& e) {
            platform::ui::warning(e.description());
        }
    }

    const platform::ui::FormGuard guard(this);
    // Stays true when there is no security to save, so the window then closes with only the
    // preferences stored.
    bool saved = true;
    if (savesSecurity) {
        ServerWork work(QStringLiteral("Saving security information..."));
        // The held lock goes into the security before the save, so a changed password is written
        // together with the filters.
        security->SecurityLock(heldLock_);
        saved = security->SaveSecurity();
    }
    // The save waits for the server and the window may have been destroyed meanwhile; from here on
    // members are used only if it still exists.
    if (!guard) return;
    // Not written (refused, or changed by another console and kept as it is there): the window
    // stays with the administrator's security settings, for another OK or Cancel.
    if (!saved && connected()) return;
    // Also reached when the save failed and the connection has gone, as there is then no server
    // left to try again with.
    hide();
    platform::ui::unload(this);
}

// Undoes the security edits in one of two ways: a locked or unlocked security is loaded again from
// the server, one in any other mode is reset. Ticks need no undoing, since they were never stored.
void fApp_Options::Cancel() {
    const platform::ui::FormGuard guard(this);
    const auto security = modStartup::AccessSecurity;
    // Read before the reload, which can leave the security locked; it tells whether the
    // administrator had it unlocked.
    const qint32 mode = securityMode();
    if (security && (mode == Security::Unlocked || mode == Security::Locked)) {
        if (ServerCall::RefusedWhileBusy()) return;
        // The security's own lock, not heldLock_: a password changed in this window but not saved
        // must not take part in the comparison below.
        const QString lockBefore = security->SecurityLock();
        {
            ServerWork work(QStringLiteral("Applying security settings..."));
            security->LoadSecurity();
            modGeneral::UpdateSecurityPanel();
        }
        // Opened again only under the lock it was opened with: a lock another console set
        // meanwhile asks for its own password.
        if (mode == Security::Unlocked && security->CurrentMode() == Security::Locked &&
            security->SecurityLock() == lockBefore) {
            // The lock decrypts to its password, so an unchanged one is opened again without
            // asking. If it was unlocked before and comes back locked under the same lock, it ends
            // up unlocked; under a different lock it stays locked.
            security->UnlockSecurity(cvcomm121::CryptoAPI().CVDecrypt(lockBefore));
            // Needed a second time, as the mode has changed since the update after the reload.
            modGeneral::UpdateSecurityPanel();
        }
    } else if (security) {
        security->Reset();
    }
    // The reload may have outlived the window, in which case there is nothing left to hide or
    // unload.
    if (!guard) return;
    hide();
    platform::ui::unload(this);
}

// --- security ------------------------------------------------------------------------------

void fApp_Options::AddFilter() {
    const platform::ui::FormGuard guard(this);
    // Becomes null if the dialog is destroyed while it is open, so the unload below never gets a
    // dangling pointer.
    QPointer<fSecurity_FiltersAdd> dialog = new fSecurity_FiltersAdd;
    QString keyword;
    qint32 kind = 0;
    // The keyword and kind are filled in by reference and used only when the answer is true.
    const bool chosen = dialog->GetFilter(keyword, kind);
    if (dialog) platform::ui::unload(dialog);
    // Fetched after the dialog has closed, because the security may have been replaced or dropped
    // while it was open.
    const auto security = modStartup::AccessSecurity;
    if (!chosen || !guard || !security) return;
    try {
        // The security comes first: a row appears only for a filter it has accepted, which keeps
        // the list and the security alike. The server learns of it when OK saves.
        if (security->Add(keyword, kind)) AddFilterRow(keyword, kind);
    } catch (const platform::com::ComError& e) {
        // Only the duplicate is expected and told to the user; every other error goes on to the
        // caller.
        if (e.number() != platform::com::err::KeyAlreadyAssociated) throw;
        platform::ui::information(QStringLiteral("The filter already exists."));
    }
}

void fApp_Options::RemoveFilters() {
    const QList<ListItem*> selected = lvFilters_->selectedItems();
    if (selected.isEmpty()) return;
    // The loop works from keys and looks each row up again, so it never uses a row pointer that
    // has become stale.
    QStringList keys;
    for (const ListItem* row : selected)
        keys << row->key();
    const auto security = modStartup::AccessSecurity;
    for (const QString& key : keys) {
        ListItem* row = lvFilters_->item(key);
        if (!row) continue;
        // A disconnect meanwhile has emptied the security: the row only goes.
        try {
            // The row supplies both parts of the filter: its text is the keyword and its tag the
            // kind, so a mailbox row "sales" removes "sales" with kind 1.
            if (security) security->Remove(row->text(), row->tag().toInt());
        } catch (const platform::com::ComError&) {
        }
        // The row goes even if the security reported an error, so the list does not keep a filter
        // the user has removed.
        lvFilters_->removeItem(row);
    }
}

void fApp_Options::ChangePassword() {
    cvcomm121::CryptoAPI crypto;
    // The dialog works on the plain password, taken from the held lock so that a second change in
    // the same session starts from the first one.
    QString password = crypto.CVDecrypt(heldLock_);
    const platform::ui::FormGuard guard(this);
    QPointer<fApp_PasswordVerify> dialog = new fApp_PasswordVerify;
    const bool changed = dialog->VerifyPassword(password, false, false);
    if (dialog) platform::ui::unload(dialog);
    // The new lock is only held here; OK writes it and Cancel drops it. The guard is tested first
    // because heldLock_ belongs to a window that may be gone.
    if (changed && guard) heldLock_ = crypto.CVEncrypt(password);
}

void fApp_Options::LockSecurity() {
    // Locks the shared security, then brings the panel, this window's page and the open views in
    // line with the new mode.
    if (const auto security = modStartup::AccessSecurity) security->LockSecurity();
    modGeneral::UpdateSecurityPanel();
    RefreshView();
    // Draws the new page at once, before RefreshViews starts waiting for the server.
    repaint();
    RefreshViews();
}

void fApp_Options::UnlockSecurity() {
    const platform::ui::FormGuard guard(this);
    QPointer<fSecurity_Password> dialog = new fSecurity_Password;
    QString password;
    const bool typed = dialog->QueryPassword(password);
    if (dialog) platform::ui::unload(dialog);
    // Nothing is unlocked if the password dialog was cancelled or the window went away while it
    // was open.
    if (!typed || !guard) return;
    // The result is not looked at: RefreshView reads the mode afterwards, so a refused password
    // simply leaves the unlock page in place.
    if (const auto security = modStartup::AccessSecurity) security->UnlockSecurity(password);
    modGeneral::UpdateSecurityPanel();
    if (!guard) return;
    RefreshView();
    repaint();
    RefreshViews();
}

// Reloads the loaded secured views whose security context differs from the present mode; a view
// that already matches is spared the trip to the server.
void fApp_Options::RefreshViews() {
    for (const QString& name : ParentViews::SecuredViews()) {
        // Asked again for each view: a refresh waits for the server and the others may go meanwhile.
        auto* view = dynamic_cast<IViewWindow*>(platform::ui::loadedForm(name));
        if (view && view->SecurityContext() != securityMode()) view->RefreshList(false);
    }
}

void fApp_Options::ConfigureSecurity() {
    // Takes the lock the set-up has left in the security as both the held and the read one, so a
    // set-up that is already written does not count as an unsaved change.
    const platform::ui::FormGuard guard(this);
    QPointer<fSecurity_Setup> setup = new fSecurity_Setup;
    setup->showModal();
    // Closed by its frame it only hid.
    if (setup) platform::ui::unload(setup);
    // The set-up writes the security itself.
    if (guard && modStartup::AccessSecurity)
        heldLock_ = readLock_ = modStartup::AccessSecurity->SecurityLock();
}

// --- the filter list's events --------------------------------------------------------------

void fApp_Options::FilterKeyDown(int& keyCode, int modifiers) {
    using namespace platform::ui;
    // Ctrl has to be the only modifier; Ctrl+Shift+A is left to the list.
    if (keyCode == 'A' && modifiers == shift::Ctrl) {
        lvFilters_->selectAll();
        keyCode = 0;
    } else if (keyCode == vk::Delete) {
        RemoveFilters();
        keyCode = 0;
    } else if (keyCode == vk::Apps) {
        // The menu key opens the menu at the selected row. Without one the key code is left as it
        // is and no menu appears.
        ListItem* row = lvFilters_->selectedItem();
        if (!row) return;
        keyCode = 0;
        qint32 left = 0, top = 0;
        modGeneral::GetWindowPosition(lvFilters_, left, top);
        // Both entries are switched on again, because a right-click on empty space may have hidden
        // them earlier.
        mnuFilter_->item(QStringLiteral("mnuFilterSep1"))->setVisible(true);
        mnuFilter_->item(QStringLiteral("mnuFilterDelete"))->setVisible(true);
        // The list's position plus the row's offset in pixels, moved 8 pixels in: a list at 300,
        // 200 with its row at 4, 40 opens the menu at 312, 248.
        mnuFilter_->popup(QStringLiteral("mnuFilterNew"),
                          QPoint(left + toPixels(row->left()) + 8, top + toPixels(row->top()) + 8));
    }
}

void fApp_Options::FilterMouseUp(int button, QPoint pos) {
    if (button != platform::ui::button::Right) return;
    // Over empty space only the entry for a new filter remains, as there is no row under the
    // pointer to delete.
    const bool overRow = lvFilters_->hitTest(pos) != nullptr;
    mnuFilter_->item(QStringLiteral("mnuFilterSep1"))->setVisible(overRow);
    mnuFilter_->item(QStringLiteral("mnuFilterDelete"))->setVisible(overRow);
    qint32 x = 0, y = 0;
    // The menu takes the cursor's position, while pos serves only the hit test inside the list.
    modGeneral::GetCursorPosition(x, y);
    mnuFilter_->popup(QStringLiteral("mnuFilterNew"), QPoint(x, y));
}

void fApp_Options::FilterMenuClick(int index) {
    // Compares keys, not positions; an entry that matches neither key does nothing.
    const QString key = mnuFilter_->keyOf(index);
    if (key == QLatin1String("mnuFilterNew"))
        AddFilter();
    else if (key == QLatin1String("mnuFilterDelete"))
        RemoveFilters();
}
