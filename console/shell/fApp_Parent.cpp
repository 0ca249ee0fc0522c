#include "fApp_Parent.h"

#include "ParentCommands.h"
#include "ParentConnection.h"
#include "ParentNewObjects.h"
#include "ParentViews.h"
#include "UnsavedWindows.h"
#include "fApp_Welcome.h"

#include "console/foundation/Configuration.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/UnsentUploads.h"
#include "console/foundation/fApp_Icons.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "navbar/ctxOutlookBar.h"
#include "platform/comctl/MenuStrip.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/comctl/ReBar.h"
#include "platform/comctl/StatusBar.h"
#include "platform/comctl/Toolbar.h"
#include "platform/ui/CloseReason.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MdiHost.h"
#include "platform/ui/OlePicture.h"
#include "platform/ui/Twips.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

using platform::ui::toPixels;
using platform::ui::toTwips;

namespace {

// Twips to pixels for a place the window keeps in twips.
int px(qint32 twips) {
    return toPixels(double(twips));
}

qint32 twips(int pixels) {
    return qint32(toTwips(pixels));
}

} // namespace

fApp_Parent::fApp_Parent(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fApp_Parent"));
    platform::ui::registerForm(this);

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);

    pbRebarSupport_ = new QWidget(this);
    pbRebarSupport_->setObjectName(QStringLiteral("pbRebarSupport"));
    frame->addWidget(pbRebarSupport_);

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    pbContainer_ = new QWidget(this);
    pbContainer_->setObjectName(QStringLiteral("pbContainer"));
    middle->addWidget(pbContainer_);
    mdi_ = new platform::ui::MdiHost(this);
    middle->addWidget(mdi_, 1);
    frame->addLayout(middle, 1);

    StatusBar_ = new platform::comctl::StatusBar(this);
    StatusBar_->setObjectName(QStringLiteral("StatusBar"));
    StatusBar_->setSizeGripEnabled(false);
    frame->addWidget(StatusBar_);

    // The bar fills its container's height whenever the container changes size, so it never
    // shows the height of a window size that has gone.
    pbContainer_->installEventFilter(this);
    OfficeBar_ = new ctxOutlookBar(pbContainer_);
    OfficeBar_->setObjectName(QStringLiteral("OfficeBar"));
    lblSplitter_ = new QLabel(pbContainer_);
    lblSplitter_->setObjectName(QStringLiteral("lblSplitter"));
    lblSplitter_->setAutoFillBackground(true);
    lblSplitter_->setCursor(Qt::SizeHorCursor);
    lblSplitter_->installEventFilter(this);
    lblSplitter_->raise();

    tbMenu_ = new platform::comctl::MenuStrip(pbRebarSupport_);
    tbMenu_->setObjectName(QStringLiteral("tbMenu"));
    Toolbar_ = new platform::comctl::Toolbar(pbRebarSupport_);
    Toolbar_->setObjectName(QStringLiteral("Toolbar"));

    views_ = std::make_unique<ParentViews>(*this);
    connection_ = std::make_unique<ParentConnection>(*this, *views_);
    newObjects_ = std::make_unique<ParentNewObjects>(*this, *views_);
    commands_ = std::make_unique<ParentCommands>(*this, *views_);

    tmrRefresh_.setInterval(100);
    connect(&tmrRefresh_, &QTimer::timeout, this, &fApp_Parent::RefreshTick);
    // A view reports itself once it is in front; queued, so that a view being set up (the
    // mailbox view gets its domain after it is shown) is recorded as it ends up.
    connect(
        mdi_, &platform::ui::MdiHost::childActivated, this,
        [this](QWidget* child) { views_->onChildActivated(child); }, Qt::QueuedConnection);
}

// The views live in the child area and go with it; the loaded forms forget the window by themselves.
fApp_Parent::~fApp_Parent() {
    if (linked_) {
        // The application state keeps the text from here on, as before the window came.
        const QString text = StatusBarText();
        modStartup::MainWindow.StatusBarText = nullptr;
        modStartup::MainWindow.SetStatusBarText = nullptr;
        modStartup::MainWindow.SetSecurityPanel = nullptr;
        modStartup::MainWindow.Disconnect = nullptr;
        modStartup::setStatusBarText(text);
    }
}

void fApp_Parent::LinkApplicationState() {
    // The server operations and the shared functions reach the status bar through these. They
    // hold the window itself, not a form guard: they serve until it is destroyed, through its
    // shut-down too.
    const QPointer<fApp_Parent> self(this);
    modStartup::MainWindow.StatusBarText = [self] { return self ? self->StatusBarText() : QString(); };
    modStartup::MainWindow.SetStatusBarText = [self](const QString& text) {
        if (self) self->setStatusBarText(text);
    };
    modStartup::MainWindow.Disconnect = [self] {
        if (self) self->Disconnect();
    };
    modStartup::MainWindow.SetSecurityPanel = [self](int iconIndex, const QString& text) {
        if (!self) return;
        platform::comctl::StatusPanel* panel = self->StatusBar_->panel(QStringLiteral("pnlSecurity"));
        panel->setIcon(iconIndex);
        panel->setText(text);
    };
    // The views reach the menu tree, the view in front and the MDI host through these.
    modStartup::MainWindow.MenuBar = [self] { return self ? self->MenuBar() : nullptr; };
    modStartup::MainWindow.CurrentWindow = [self] { return self ? self->CurrentWindow() : QString(); };
    modStartup::MainWindow.SetCurrentWindow = [self](const QString& name) {
        if (self) self->setCurrentWindow(name);
    };
    modStartup::MainWindow.ShowView = [self](QWidget* view) {
        if (self && view) self->mdi_->showChild(view);
    };
    modStartup::MainWindow.IsMinimized = [self] { return self && self->isMinimized(); };
    modStartup::MainWindow.Connected = [self] { return self && self->Connected(); };
    linked_ = true;
}

bool fApp_Parent::Load(Configuration* configuration) {
    if (!configuration) return false;
    config_ = configuration;
    themesActive_ = modStartup::ThemesActive;

    hide();
    connection_->ClearShutdown();
    views_->ResetHistory();

    setWindowTitle(platform::ui::productName());
    BuildStatusBar();
    LinkApplicationState();
    BuildNavigation();
    ApplyNavbarGeometry();
    Place();
    const QSize outer = frameGeometry().size();
    LastLayoutHeight_ = twips(outer.height());
    LastLayoutWidth_ = twips(outer.width());
    BuildMenus();
    BuildReBar();
    commands_->ConnectCommands();

    connection_->StartDisconnected();

    MenuBar_->item(QStringLiteral("mnuView_Description"))->setTicked(config_->ShowDescriptionBar());
    MenuBar_->item(QStringLiteral("mnuView_StatusBar"))->setTicked(config_->ShowStatusBar());
    MenuBar_->item(QStringLiteral("mnuView_Navigation"))->setTicked(config_->NavbarVisible());
    ApplyDescriptionBar(config_->ShowDescriptionBar());
    ApplyStatusBar(config_->ShowStatusBar());
    ApplyNavigationBar(config_->NavbarVisible());

    views_->LoadWelcome();
    OfficeBar_->Groups()
        ->Item(QStringLiteral("HELP"))
        ->GroupItems()
        ->Item(ParentViews::NavItemOfView(QLatin1String(ViewKey::Welcome)))
        ->setSelected(true);

    if (themesActive_) {
        officeBarTop_ = 0;
        officeBarLeft_ = 0;
        splitterTop_ = 0;
        placeOfficeBar();
        placeSplitter();
    }
    tmrRefresh_.start();
    return true;
}

// --- status bar ----------------------------------------------------------------------------

void fApp_Parent::BuildStatusBar() {
    StatusBar_->setImageList(fApp_Icons::instance().list(16, modStartup::AlphaIcons));
    StatusBar_->addPanel(QStringLiteral("pnlStatus"), QStringLiteral("Not Connected."), 64, true);
    platform::comctl::StatusPanel* security =
        StatusBar_->addPanel(QStringLiteral("pnlSecurity"), QString(), 9, false);
    security->setIcon(modGeneral::IconIndex(QStringLiteral("CLEAR")));
    StatusBar_->addPanel(QStringLiteral("pnlVersion"), QString(), 120, false);
}

QString fApp_Parent::StatusBarText() const {
    return StatusBar_->panel(0)->text();
}

void fApp_Parent::setStatusBarText(const QString& text) {
    StatusBar_->panel(0)->setText(text);
}

// --- navigation bar and splitter -----------------------------------------------------------

void fApp_Parent::BuildNavigation() {
    // The bar's design (formats and the group "HELP") is stored with the window; the group's
    // items come from here.
    QFile design(QStringLiteral(":/navbar/OfficeBar.twpb"));
    if (design.open(QIODevice::ReadOnly)) OfficeBar_->ReadProperties(design.readAll());
    const std::shared_ptr<OBButton> help = OfficeBar_->Groups()->Item(QStringLiteral("HELP"));
    for (const ParentViews::NavigationItem& item : ParentViews::HelpItems())
        AddNavigationItem(help, item.caption, item.icon, item.key);
}

void fApp_Parent::AddNavigationItem(const std::shared_ptr<OBButton>& group, const QString& caption,
                                    const QString& icon, const QString& key) {
    platform::comctl::ImageList* icons = fApp_Icons::instance().list(
        config_ && config_->NavbarIconSize() == 48 ? 48 : 32, modStartup::AlphaIcons);
    group->GroupItems()->Add(caption, platform::ui::OlePicture::fromPixmap(icons->pixmap(icon)), nullptr,
                             key);
}

void fApp_Parent::ApplyNavbarGeometry() {
    containerWidth_ = config_->NavbarWidth();
    pbContainer_->setFixedWidth(px(containerWidth_));
    if (!themesActive_) officeBarLeft_ = 0;
    officeBarWidth_ = config_->NavbarWidth() - 45;
    splitterLeft_ = config_->NavbarWidth() - 75;
    placeOfficeBar();
    placeSplitter();
}

void fApp_Parent::placeOfficeBar() {
    OfficeBar_->setGeometry(px(officeBarLeft_), px(officeBarTop_), px(officeBarWidth_),
                            qMax(0, pbContainer_->height() - px(officeBarTop_)));
}

void fApp_Parent::placeSplitter() {
    lblSplitter_->setGeometry(px(splitterLeft_), px(splitterTop_), px(180),
                              qMax(0, height() - px(splitterTop_)));
    QPalette p = lblSplitter_->palette();
    p.setColor(QPalette::Window, palette().color(splitterPressed_ ? QPalette::Dark : QPalette::Button));
    lblSplitter_->setPalette(p);
}

void fApp_Parent::SplitterMouseDown(int, qint32) {
    splitterPressed_ = true;
    placeSplitter();
    SplitterContainerWidth_ = containerWidth_;
}

void fApp_Parent::SplitterMouseMove(int button, qint32 x) {
    if (button != 1 || x == 0) return;
    const qint32 width = SplitterContainerWidth_ + x;
    if (width < 2000 || width > 6000) return;
    officeBarWidth_ += x;
    containerWidth_ += x;
    splitterLeft_ += x;
    pbContainer_->setFixedWidth(px(containerWidth_));
    placeOfficeBar();
    placeSplitter();
    SplitterContainerWidth_ = containerWidth_;
}

void fApp_Parent::SplitterMouseUp(int, qint32) {
    splitterPressed_ = false;
    placeSplitter();
}

bool fApp_Parent::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pbContainer_ && event->type() == QEvent::Resize) placeOfficeBar();
    if (watched != lblSplitter_) return QWidget::eventFilter(watched, event);
    auto mouseButton = [](Qt::MouseButtons b) {
        return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        const qint32 x = twips(e->position().toPoint().x());
        if (event->type() == QEvent::MouseButtonPress)
            SplitterMouseDown(mouseButton(e->button()), x);
        else if (event->type() == QEvent::MouseMove)
            SplitterMouseMove(mouseButton(e->buttons()), x);
        else
            SplitterMouseUp(mouseButton(e->button()), x);
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

// --- placement, rebar and layout -----------------------------------------------------------

void fApp_Parent::Place() {
    if (config_->WindowAppState() != 0) {
        setWindowState(Qt::WindowMaximized);
        return;
    }
    setWindowState(Qt::WindowNoState);
    // The stored values are the outer frame's; the frame's own edges come off the inside.
    const QSize edges = frameGeometry().size() - geometry().size();
    resize(width(), px(config_->WindowAppHeight()) - edges.height());
    move(px(config_->WindowAppLeft()), y());
    move(x(), px(config_->WindowAppTop()));
    resize(px(config_->WindowAppWidth()) - edges.width(), height());
}

void fApp_Parent::BuildReBar() {
    ReBar_ = new platform::comctl::ReBar(pbRebarSupport_);
    ReBar_->setObjectName(QStringLiteral("ReBar"));
    auto* support = new QVBoxLayout(pbRebarSupport_);
    support->setContentsMargins(0, 0, 0, 0);
    support->addWidget(ReBar_);
    // Each toolbar has a row of its own, the menu bar's above the toolbar's, at least 24 pixels high.
    ReBar_->setBandMinHeight(ReBar_->addBand(tbMenu_, QString(), QStringLiteral("MenuBar")), 24);
    ReBar_->setBandMinHeight(ReBar_->addBand(Toolbar_, QString(), QStringLiteral("Toolbar")), 24);
    pbRebarSupport_->setFixedHeight(ReBar_->heightPixels());
    connect(ReBar_, &platform::comctl::ReBar::heightChanged, this, &fApp_Parent::ReBarHeightChanged);
}

void fApp_Parent::ReBarHeightChanged() {
    pbRebarSupport_->setFixedHeight(ReBar_->heightPixels());
    LastLayoutHeight_ = 0;
    LastLayoutWidth_ = 0;
    RefreshTick();
}

void fApp_Parent::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The bar's height is the refresh tick's; the splitter's clip follows at once.
    placeSplitter();
}

void fApp_Parent::RefreshTick() {
    const QSize outer = frameGeometry().size();
    bool minimised = false;
    if (twips(outer.height()) != LastLayoutHeight_ || twips(outer.width()) != LastLayoutWidth_) {
        // The aligned parts take their places first, as they would on any change of size.
        if (layout()) layout()->activate();
        lblSplitter_->resize(px(180), qMax(0, height() - px(splitterTop_)));
        minimised = isMinimized();
        if (!minimised) {
            OfficeBar_->resize(px(officeBarWidth_), qMax(0, pbContainer_->height() - px(officeBarTop_)));
            // The layouts take their places now; nothing else waiting (a command, a click, a
            // close) runs inside the tick, which would hold every later tick until it returned.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            LastLayoutHeight_ = twips(outer.height());
            LastLayoutWidth_ = twips(outer.width());
            if (ReBar_) ReBar_->relayout();
        }
    }
    if (!minimised) views_->RefreshSelection();
    connection_->ShutDownIfAsked();
}

// --- the three switches --------------------------------------------------------------------

void fApp_Parent::ApplyDescriptionBar(bool show) {
    config_->setShowDescriptionBar(show);
    for (QWidget* form : platform::ui::forms())
        if (auto* view = dynamic_cast<IViewWindow*>(form)) view->setDescriptionBar(show);
}

void fApp_Parent::ApplyNavigationBar(bool show) {
    config_->setNavbarVisible(show);
    pbContainer_->setVisible(show);
}

void fApp_Parent::ApplyStatusBar(bool show) {
    config_->setShowStatusBar(show);
    StatusBar_->setVisible(show);
    LastLayoutHeight_ = 0;
    LastLayoutWidth_ = 0;
    RefreshTick();
}

// --- close request ---------------------------------------------------------------------------

void fApp_Parent::closeEvent(QCloseEvent* event) {
    if (platform::ui::closeReason(this, *event) == platform::ui::CloseReason::User) {
        // The refresh tick shuts down in order, once no window's unsaved changes hold it up; work
        // under way stops at its next step.
        event->ignore();
        if (!UnsavedWindows::LetGo()) return;
        connection_->RequestShutdown();
        return;
    }
    // The program's own unload, or the session ending: the window goes at once, with its timers,
    // and work under way stops at its next step.
    event->accept();
    connection_->RequestShutdown();
    connection_->tmrConnection().stop();
    tmrRefresh_.stop();
}

// --- the parts' members, forwarded --------------------------------------------------------

bool fApp_Parent::ShuttingDown() const {
    return connection_->ShuttingDown();
}

bool fApp_Parent::Connected() const {
    return connection_->Connected();
}

void fApp_Parent::ShowConnected() {
    connection_->ShowConnected();
}

void fApp_Parent::Disconnect() {
    connection_->Disconnect();
}

void fApp_Parent::Quit() {
    connection_->Quit();
}

void fApp_Parent::ConnectOnStartup() {
    connection_->ConnectOnStartup();
}

void fApp_Parent::ConnectProfile(const QString& name) {
    connection_->ConnectProfile(name);
}

void fApp_Parent::ConnectionTick() {
    // What the kept list could not take (its lock held, the disk full) catches up while idle too.
    UnsentUploads::TryAgain();
    connection_->ConnectionTick();
}

bool fApp_Parent::Disconnecting() const {
    return connection_->Disconnecting();
}

bool fApp_Parent::ServerLive() const {
    return connection_->ServerLive();
}

bool fApp_Parent::SetUpConnection(const std::shared_ptr<cvcomm121::IZARivovi>& server, QWidget* dialog,
                                  const std::shared_ptr<PhonebookEntry>& profile, const QString& password) {
    return connection_->SetUpConnection(server, dialog, profile, password);
}

void fApp_Parent::ClearServerVersion() {
    connection_->ClearServerVersion();
}

void fApp_Parent::ShowProfiles() {
    views_->ShowProfiles();
}

QTimer& fApp_Parent::tmrConnection() {
    return connection_->tmrConnection();
}

QString fApp_Parent::CurrentWindow() const {
    return views_->CurrentWindow();
}

void fApp_Parent::setCurrentWindow(const QString& name) {
    views_->setCurrentWindow(name);
}

void fApp_Parent::ShowView(const QString& key, const QString& domain) {
    views_->ShowView(key, domain);
}

void fApp_Parent::SetListStyle(int style) {
    views_->SetListStyle(style);
}

void fApp_Parent::CheckListStyle(int style) {
    views_->CheckListStyle(style);
}

void fApp_Parent::ShowViewMenuItems(bool large, bool small, bool list, bool detail, bool extra) {
    views_->ShowViewMenuItems(large, small, list, detail, extra);
}

void fApp_Parent::ShowActionsMenu(const QString& key, bool show) {
    views_->ShowActionsMenu(key, show);
}

void fApp_Parent::SyncActionViewItems() {
    views_->SyncActionViewItems();
}

void fApp_Parent::ActionViewVisible(bool bVisible) {
    views_->ActionViewVisible(bVisible);
}

void fApp_Parent::HistoryBack() {
    views_->HistoryBack();
}

void fApp_Parent::HistoryForward() {
    views_->HistoryForward();
}

void fApp_Parent::HistoryClear() {
    views_->HistoryClear();
}

void fApp_Parent::UpdateHistoryButtons() {
    views_->UpdateHistoryButtons();
}

QStringList fApp_Parent::ViewHistory() const {
    return views_->ViewHistory();
}

qint32 fApp_Parent::HistoryIndex() const {
    return views_->HistoryIndex();
}

qint32 fApp_Parent::HistoryStartIndex() const {
    return views_->HistoryStartIndex();
}

QString fApp_Parent::ActionMenuKey() const {
    return views_->ActionMenuKey();
}

fApp_Welcome* fApp_Parent::Welcome() const {
    return views_->Welcome();
}

fApp_Welcome* fApp_Parent::NewWelcome() {
    return views_->NewWelcome();
}

void fApp_Parent::ClickOfficeButton(const QString& sButtonGroup, const QString& sButtonKey) {
    commands_->ClickOfficeButton(sButtonGroup, sButtonKey);
}

void fApp_Parent::MenuBar_Click(int index) {
    commands_->MenuBar_Click(index);
}

void fApp_Parent::RunMenuKey(const QString& key) {
    commands_->RunMenuKey(key);
}

void fApp_Parent::Toolbar_ButtonClick(int index) {
    commands_->Toolbar_ButtonClick(index);
}

void fApp_Parent::Toolbar_ButtonDropDown(int index) {
    commands_->Toolbar_ButtonDropDown(index);
}

void fApp_Parent::mnuNew_Click(int index) {
    commands_->mnuNew_Click(index);
}

void fApp_Parent::mnuOfficeBar_Click(int index) {
    commands_->mnuOfficeBar_Click(index);
}

void fApp_Parent::OfficeBar_ButtonClick(std::shared_ptr<OBButton> button) {
    commands_->OfficeBar_ButtonClick(std::move(button));
}

void fApp_Parent::OfficeBar_MouseUp(int button) {
    commands_->OfficeBar_MouseUp(button);
}

void fApp_Parent::StatusBar_PanelClick(int index) {
    commands_->StatusBar_PanelClick(index);
}

void fApp_Parent::tbMenu_MenuDropDown() {
    commands_->tbMenu_MenuDropDown();
}

void fApp_Parent::pWindowRefresh() {
    commands_->pWindowRefresh();
}

void fApp_Parent::ExportCurrentList() {
    commands_->ExportCurrentList();
}

void fApp_Parent::ShowProperties() {
    commands_->ShowProperties();
}

void fApp_Parent::OpenHelpLink(int product, int link) {
    commands_->OpenHelpLink(product, link);
}

void fApp_Parent::ShellOpen(const QString& target) {
    commands_->ShellOpen(target);
}

QString fApp_Parent::ServiceHost() {
    return ParentCommands::ServiceHost();
}

void fApp_Parent::WelcomeCommand(const QString& command, const QString& argument) {
    commands_->WelcomeCommand(command, argument);
}

void fApp_Parent::NewDomain() {
    newObjects_->NewDomain();
}

void fApp_Parent::NewCustomDomain() {
    newObjects_->NewCustomDomain();
}

void fApp_Parent::NewMailbox() {
    newObjects_->NewMailbox();
}

void fApp_Parent::NewMailingList() {
    newObjects_->NewMailingList();
}

void fApp_Parent::NewCustomMailbox() {
    newObjects_->NewCustomMailbox();
}

void fApp_Parent::NewPop3Connector() {
    newObjects_->NewPop3Connector();
}

void fApp_Parent::NewPop3Connector124() {
    newObjects_->NewPop3Connector124();
}

void fApp_Parent::NewPop3Connector125() {
    newObjects_->NewPop3Connector125();
}

void fApp_Parent::ImportMailboxes(const QString& domain) {
    newObjects_->ImportMailboxes(domain);
}

void fApp_Parent::SearchMailboxes() {
    newObjects_->SearchMailboxes();
}

void fApp_Parent::NewFromToolbar() {
    newObjects_->NewFromToolbar();
}
