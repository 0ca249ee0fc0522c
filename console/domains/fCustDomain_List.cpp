#include "fCustDomain_List.h"

#include "ViewBanner.h"
#include "console/foundation/FacadeCall.h"
#include "fCustDomain_Info.h"

#include "console/foundation/fApp_Icons.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keys.h"

#include <QEvent>
#include <QPointer>

using platform::comctl::ListItem;

namespace {

const QString kName = QStringLiteral("fCustDomain_List");
const QString kUnnamed = QStringLiteral("*");

// The entries of the custom-domain Actions menu that need a selected row.
const char* const kSelectionEntries[] = {"mnuActCDomain_Delete", "mnuActCDomain_Sep2",
                                         "mnuActCDomain_Properties"};

platform::comctl::PopupMenu* menuBar() {
    return modStartup::MainWindow.MenuBar ? modStartup::MainWindow.MenuBar() : nullptr;
}

void warnDeleteFailed() {
    platform::ui::msgBox(QStringLiteral("Could not delete the Custom Domain."), platform::ui::Buttons::OK,
                         platform::ui::Icon::Exclamation);
}

} // namespace

fCustDomain_List::fCustDomain_List(QWidget* parent) : Form(parent) {
    setObjectName(kName);
    setSizable(true);
    setWindowTitle(QStringLiteral("Custom Domains"));

    Banner_ = std::make_unique<ViewBanner>(
        this, QStringLiteral("CUSTOMDOMAIN"), QStringLiteral("Custom Domains List"),
        QStringLiteral("This is a list of all custom domains handled by your server."));

    lvCDomains_ = new platform::comctl::ListView(this);
    lvCDomains_->setObjectName(QStringLiteral("lvCDomains"));
    lvCDomains_->setGeometry(0, 48, width(), height() - 48);
    lvCDomains_->setFullRowSelect(true);

    // Load: the window is not filled here.
    lvCDomains_->addColumn(QStringLiteral("Custom Domain Name"), 4999.74)
        ->setSortOrder(platform::comctl::SortOrder::Ascending);
    lvCDomains_->setIcons(fApp_Icons::instance().list(32, modStartup::AlphaIcons));
    lvCDomains_->setSmallIcons(fApp_Icons::instance().list(16, modStartup::AlphaIcons));
    if (modStartup::CommonControls6) {
        lvCDomains_->setSortMark(true);
        lvCDomains_->setHighlightedColumn(0);
    }
    const auto config = modStartup::Preferences;
    if (config) lvCDomains_->setGridLines(config->ShowGridLines());
    lvCDomains_->sort();
    if (config) lvCDomains_->setListStyle(platform::comctl::ListStyle(config->WindowCDomainStyle()));
    Banner_->Attach(lvCDomains_);
    setDescriptionBar(config ? config->ShowDescriptionBar() : true);

    connect(lvCDomains_, &platform::comctl::ListView::columnClick, lvCDomains_,
            &platform::comctl::ListView::toggleSort);
    connect(lvCDomains_, &platform::comctl::ListView::dblClick, this, &fCustDomain_List::ViewSelected);
    connect(lvCDomains_, &platform::comctl::ListView::keyDown, this, &fCustDomain_List::KeyDown);
    connect(lvCDomains_, &platform::comctl::ListView::mouseUp, this,
            [this](int b, int, QPoint) { MouseUp(b); });
}

void fCustDomain_List::RefreshList(bool bRefreshServer) {
    const auto security = modStartup::AccessSecurity;
    SecurityContext_ = security ? security->CurrentMode() : 0;
    const auto server = modStartup::ServerObject;
    const auto domains = server ? server->CustomDomains() : nullptr;
    bool rebuild = true;
    if (bRefreshServer || !domains || !domains->Refreshed()) {
        if (modGeneral::IsBusy()) return;
        const auto commands = modStartup::ServerOperations;
        if (!commands) return;
        const QPointer<fCustDomain_List> self(this);
        const int result = UntilFinal([&] { return commands->CustDomList(); });
        if (result == 3) {
            // The orderly disconnect unloads the views, this one included: touch nothing once
            // it has gone.
            if (modStartup::MainWindow.Disconnect) modStartup::MainWindow.Disconnect();
            if (self) hide();
            return;
        }
        if (!self) return;
        rebuild = result == 0; // 1: the facade has warned; the old rows stay
    }
    const auto config = modStartup::Preferences;
    lvCDomains_->setRedraw(false);
    if (rebuild && domains) {
        const bool lower = config && config->ForceLowerCase();
        const int icon = modGeneral::IconIndex(QStringLiteral("CUSTOMDOMAIN"));
        lvCDomains_->clear();
        for (const auto& domain : domains->NewEnum()) {
            const QString name = domain->DomainName();
            if (security && security->IsBanned(name, 0)) continue;
            // Names that differ only in case share a key: the first listed keeps the row.
            if (lvCDomains_->contains(name.toLower())) continue;
            QString text =
                name == kUnnamed ? QStringLiteral("* All Unlisted Domains") : modGeneral::FromListKey(name);
            if (lower && !text.contains(kUnnamed)) text = text.toLower();
            lvCDomains_->addItem(name.toLower(), text, icon, icon)->setTag(name);
        }
    }
    lvCDomains_->sort();
    if (lvCDomains_->count() > 0) {
        lvCDomains_->item(0)->ensureVisible();
        lvCDomains_->item(0)->setSelected(true);
    }
    lvCDomains_->setRedraw(true);
}

void fCustDomain_List::DeleteSelected() {
    ListItem* item = lvCDomains_->selectedItem();
    if (!item) return;
    const QString crlf = QStringLiteral("\r\n");
    if (platform::ui::msgBox(
            QStringLiteral("This will cause the selected Custom Domain to be deleted.  ") +
                QStringLiteral("Are you") + crlf + QStringLiteral("sure you want to proceed?"),
            platform::ui::Buttons::YesNo, platform::ui::Icon::None) != platform::ui::Answer::Yes)
        return;
    const QString key = item->key();
    QString tag = item->tag();
    const auto server = modStartup::ServerObject;
    const auto commands = modStartup::ServerOperations;
    // A row can outlive a failed fetch that emptied the collection: such a row is refused here
    // rather than raised on inside the facade.
    if (!server || !commands || !server->CustomDomains()->Exists(tag)) {
        warnDeleteFailed();
        return;
    }
    const QPointer<fCustDomain_List> self(this);
    const int result = UntilFinal([&] { return commands->CustDomDelete(tag); });
    if (result == 3 || !self) return; // the console has disconnected
    if (result == 1) {
        warnDeleteFailed();
        return;
    }
    const auto config = modStartup::Preferences;
    if (config && config->AlwaysRefresh())
        RefreshList(true);
    else
        lvCDomains_->removeItem(key);
}

void fCustDomain_List::ViewSelected() {
    ListItem* item = lvCDomains_->selectedItem();
    if (!item) return;
    const QPointer<fCustDomain_List> self(this);
    QPointer<fCustDomain_Info> dialog = new fCustDomain_Info;
    const bool changed = dialog->EditCustom(item->tag());
    if (dialog) platform::ui::unload(dialog);
    if (self && changed) RefreshList(false);
}

void fCustDomain_List::UpdateActionMenu() {
    platform::comctl::PopupMenu* menu = menuBar();
    if (!menu) return;
    const bool selected = lvCDomains_->selectedItem() != nullptr;
    for (const char* key : kSelectionEntries)
        if (auto* entry = menu->item(QLatin1String(key))) entry->setVisible(selected);
}

fCustDomain_List::~fCustDomain_List() = default;

QWidget* fCustDomain_List::Banner() const {
    return Banner_->widget();
}

bool fCustDomain_List::DescriptionBar() const {
    return Banner_->isVisible();
}

void fCustDomain_List::setDescriptionBar(bool visible) {
    Banner_->setVisible(visible);
}

int fCustDomain_List::ListCount() const {
    return lvCDomains_->count();
}

int fCustDomain_List::ListStyle() const {
    return int(lvCDomains_->listStyle());
}

void fCustDomain_List::setListStyle(int style) {
    lvCDomains_->setListStyle(platform::comctl::ListStyle(style));
}

void fCustDomain_List::KeyDown(int& keyCode, int) {
    namespace vk = platform::ui::vk;
    if (keyCode == vk::Return) {
        ViewSelected();
    } else if (keyCode == vk::Delete) {
        DeleteSelected();
    } else if (keyCode == vk::Apps) {
        QPoint at;
        if (ViewBanner::SelectedRowPoint(lvCDomains_, ListStyle(), at)) PopupActionMenu(at);
    }
}

void fCustDomain_List::MouseUp(int button) {
    if (button != platform::ui::button::Right) return;
    PopupActionMenu(ViewBanner::RightButtonPoint(QStringLiteral("mnuActCDomain")));
}

void fCustDomain_List::PopupActionMenu(QPoint at) {
    UpdateActionMenu();
    if (platform::comctl::PopupMenu* menu = menuBar())
        menu->popup(QStringLiteral("mnuActCDomain_NewCDomain"), at);
}

bool fCustDomain_List::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) ViewBanner::ReportActivated(kName);
    return Form::event(e);
}

void fCustDomain_List::resizeEvent(QResizeEvent* e) {
    Form::resizeEvent(e);
    Banner_->Relayout();
}
