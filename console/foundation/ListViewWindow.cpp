/*
 * Gives the main window's list views their common frame: a banner above a list, with keys, mouse
 * and the shared Action menu wired to it. The constructor makes the parts, but the view is ready
 * only after SetUp has added columns, icons and preferences and recorded where each part stands.
 * setDescriptionBar places the parts from those recorded tops, and LayOut then stretches them to
 * the window, as it does on every resize. The main window is reached through the hooks in
 * modStartup::MainWindow, each tested before use because it may not be set.
 */
#include "ListViewWindow.h"

#include "MailboxDialogParts.h"

#include "console/foundation/Configuration.h"
#include "console/foundation/fApp_Icons.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/Keys.h"
#include "platform/ui/LongWords.h"
#include "platform/ui/MdiHost.h"
#include "platform/ui/Twips.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFrame>
#include <QLabel>

namespace {

// Pixels left free above the banner. With themes active SetUp closes this gap, and until then the
// list starts at 4 + 56 = 60.
constexpr int BannerTop = 4;
constexpr int BannerHeight = 56;

} // namespace

ListViewWindow::ListViewWindow(const QString& name, const QString& listName, const QString& menuPrefix,
                               const QString& popupFrom, QWidget* parent)
    : platform::ui::Form(parent), menuPrefix_(menuPrefix), popupFrom_(popupFrom) {
    setObjectName(name);
    setSizable(true);

    Banner_ = new QWidget(this);
    Banner_->setObjectName(QStringLiteral("Banner"));
    // Auto-fill paints with the palette's Window colour, so the banner turns white only with both
    // this and the palette below.
    Banner_->setAutoFillBackground(true);
    QPalette white = Banner_->palette();
    white.setColor(QPalette::Window, Qt::white);
    Banner_->setPalette(white);
    Banner_->setGeometry(0, BannerTop, 600, BannerHeight);
    imgGroup_ = new QLabel(Banner_);
    imgGroup_->setObjectName(QStringLiteral("imgGroup"));
    imgGroup_->setGeometry(10, 12, 32, 32);
    lblCaption_ = new QLabel(Banner_);
    lblCaption_->setObjectName(QStringLiteral("lblCaption"));
    QFont bold = lblCaption_->font();
    bold.setBold(true);
    lblCaption_->setFont(bold);
    lblCaption_->setGeometry(52, 8, 540, 18);
    lblDescription_ = new QLabel(Banner_);
    lblDescription_->setObjectName(QStringLiteral("lblDescription"));
    lblDescription_->setGeometry(52, 28, 540, 18);
    for (int i = 0; i < 3; ++i)
        Line1_[i] = newBannerLine(Banner_, i);
    // The first two lines close the banner at its bottom, at 54 and 55 of its 56 pixels. The
    // third, along the top edge, stays hidden until SetUp finds themes active.
    Line1_[0]->setGeometry(0, BannerHeight - 2, 600, 1);
    Line1_[1]->setGeometry(0, BannerHeight - 1, 600, 1);
    Line1_[2]->setGeometry(0, 0, 600, 1);
    Line1_[2]->hide();

    list_ = new platform::comctl::ListView(this);
    list_->setObjectName(listName);
    list_->setGeometry(0, BannerTop + BannerHeight, 600, 300);
    resize(600, 400);

    connect(list_, &platform::comctl::ListView::columnClick, this, [this](int c) { ColumnClick(c); });
    connect(list_, &platform::comctl::ListView::dblClick, this, [this] { ViewSelected(); });
    connect(list_, &platform::comctl::ListView::keyDown, this, [this](int& keyCode, int) {
        switch (keyCode) {
        case platform::ui::vk::Return:
            keyCode = 0; // the list's Enter, not the window's
            ViewSelected();
            break;
        case platform::ui::vk::Delete:
            DeleteSelected();
            break;
        case platform::ui::vk::Apps:
            OpenActionMenu(false);
            break;
        default:
            break;
        }
    });
    connect(list_, &platform::comctl::ListView::mouseUp, this, [this](int button, int, QPoint) {
        if (button == platform::ui::button::Right) OpenActionMenu(true);
    });
}

// Call once, after the view has created its own parts: a second call would add the columns again.
// At least one column is required, since column 0 is taken without a test. `below` lists the
// widgets that move when the banner comes or goes, topmost first; the list moves only if it is
// among them.
void ListViewWindow::SetUp(const QList<Column>& columns, int style, const QList<QWidget*>& below,
                           const QString& iconKey) {
    for (const Column& c : columns)
        list_->addColumn(QString::fromLatin1(c.header), c.widthTwips);
    list_->column(0)->setSortOrder(platform::comctl::SortOrder::Ascending);
    fApp_Icons& icons = fApp_Icons::instance();
    // A view that does not follow the setting takes the alpha icons regardless; one that does gets
    // them only while modStartup::AlphaIcons is on.
    const bool alpha = !followAlphaIcons_ || modStartup::AlphaIcons;
    list_->setIcons(icons.list(32, alpha));
    list_->setSmallIcons(icons.list(16, alpha));
    imgGroup_->setPixmap(icons.imlA32().pixmap(iconKey));
    if (modStartup::CommonControls6) {
        list_->setSortMark(true);
        list_->setHighlightedColumn(0);
    }
    list_->sort();
    const Configuration* config = modStartup::Preferences.get();
    // Without loaded preferences the grid lines stay off, while the description bar further down
    // defaults to shown.
    list_->setGridLines(config && config->ShowGridLines());
    if (style >= 0 && style <= 3) list_->setListStyle(platform::comctl::ListStyle(style));
    list_->update();

    below_ = below;
    if (modStartup::ThemesActive) {
        // Read before the banner moves, as the parts below shift by the same amount: with the
        // banner at 4, a list at 60 goes to 56.
        const int offset = Banner_->y();
        for (QWidget* w : below_)
            w->move(w->x(), w->y() - offset);
        Banner_->move(Banner_->x(), 0);
        Line1_[2]->show();
    }
    // Taken after the theme shift, so these are the final places with the banner shown. Entry 0 is
    // the banner and entry i + 1 is below_[i].
    storedTops_.clear();
    storedTops_ << Banner_->y();
    for (QWidget* w : below_)
        storedTops_ << w->y();
    // Has to come last, because it works from the tops stored just above.
    setDescriptionBar(!config || config->ShowDescriptionBar());
}

bool ListViewWindow::DescriptionBar() const {
    // isVisible would also be false while the whole window is hidden; isHidden reflects the
    // banner's own state.
    return !Banner_->isHidden();
}

void ListViewWindow::setDescriptionBar(bool visible) {
    Banner_->setVisible(visible);
    // Before SetUp no tops are stored, so only the banner's visibility changes. The second test
    // protects storedTops_[1], which needs at least one part below.
    if (storedTops_.size() == below_.size() + 1 && !below_.isEmpty()) {
        // Hidden, the parts below move up by the gap between the bar's top and the first of them.
        const int shift = visible ? 0 : storedTops_[1] - storedTops_[0];
        // Computed from the stored tops and not from the present position, so repeated calls do
        // not add up. With tops 4 and 60 the shift is 56, and the list goes to 4, where the banner
        // began.
        for (int i = 0; i < below_.size(); ++i)
            below_[i]->move(below_[i]->x(), storedTops_[i + 1] - shift);
    }
    DescriptionBarChanged(visible);
    LayOut();
}

int ListViewWindow::ListCount() const {
    return list_->count();
}

int ListViewWindow::ListStyle() const {
    return int(list_->listStyle());
}

void ListViewWindow::setListStyle(int style) {
    if (style >= 0 && style <= 3) list_->setListStyle(platform::comctl::ListStyle(style));
}

void ListViewWindow::setBannerText(const QString& caption, const QString& description) {
    // A line longer than its label (a view named after a long domain) ends in an ellipsis and
    // shows whole as the label's tooltip.
    for (const auto& [label, text] :
         {std::pair{lblCaption_, caption}, std::pair{lblDescription_, description}}) {
        // Measured against the label's width at this moment, so a label resized later needs its
        // text set again. Text that fits passes an empty tip, which replaces the one of an
        // earlier, longer text.
        const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, label->width());
        label->setText(shown);
        platform::ui::setWholeTip(label, shown == text ? QString() : text);
    }
}

void ListViewWindow::Form_Activate() {
    const auto& main = modStartup::MainWindow;
    if (!main.SetCurrentWindow) return;
    // The main window's activation reaches the views loaded behind the one shown too (a box or a
    // wizard closed above it): only the view in front is the current one.
    if (!platform::ui::MdiHost::inFront(this)) return;
    // The main window is told once, not again while it knows this view is in front.
    if (main.CurrentWindow && main.CurrentWindow() == objectName()) return;
    main.SetCurrentWindow(objectName());
}

void ListViewWindow::ShownAgain() {
    // Rows that still match the preferences are kept, which spares a refill each time the view
    // comes to the front.
    if (!FollowsPreferences()) RefreshList(false);
}

void ListViewWindow::LayOut() {
    // A minimised main window gives no useful size, so the last layout is kept until it is
    // restored.
    if (modStartup::MainWindow.IsMinimized && modStartup::MainWindow.IsMinimized()) return;
    const int w = width();
    Banner_->resize(w, Banner_->height());
    for (int i = 0; i < 2; ++i)
        Line1_[i]->resize(Banner_->width() - Line1_[i]->x(), Line1_[i]->height());
    // Runs before the list is sized, because the list fills what remains from its own x and y, and
    // this step may change them. The qMax calls keep a very small window from giving a negative
    // size.
    LayOutMore();
    list_->resize(qMax(0, w - list_->x()), qMax(0, height() - list_->y()));
}

// Pops up the main window's menu at the mouse or, for the keyboard, at the selected row; from the
// keyboard nothing opens without a selection.
void ListViewWindow::OpenActionMenu(bool atCursor) {
    platform::comctl::PopupMenu* menu =
        modStartup::MainWindow.MenuBar ? modStartup::MainWindow.MenuBar() : nullptr;
    if (!menu) return;
    qint32 x = 0, y = 0;
    if (atCursor) {
        modGeneral::GetCursorPosition(x, y);
        // Both are shown again before UpdateActionMenu, so that the view has the last word on
        // them.
        setMenuItem(QStringLiteral("ViewSep"), true);
        setMenuItem(QStringLiteral("View"), true);
        UpdateActionMenu();
    } else {
        QPoint at;
        if (!SelectedRowPoint(list_, ListStyle(), at)) return;
        x = at.x();
        y = at.y();
        // Views without this flag show the menu from the keyboard in the state it was last left
        // in.
        if (updateMenuOnKey_) UpdateActionMenu();
    }
    menu->popup(popupFrom_, QPoint(x, y));
}

// Gives the screen point at which a menu for the selected row opens. Returns false and leaves `at`
// untouched when no row is selected.
bool ListViewWindow::SelectedRowPoint(platform::comctl::ListView* list, int style, QPoint& at) {
    platform::comctl::ListItem* row = list->selectedItem();
    if (!row) return false;
    // Scrolling moves the row, so it has to be in view before its position is read.
    row->ensureVisible();
    qint32 left = 0, top = 0;
    modGeneral::GetWindowPosition(list->itemView(), left, top);
    // Half the icon's side, to land on the icon and not at its corner: 16 for the 32 pixel icons,
    // 8 for the 16 pixel ones. In details view, a row 34 pixels down in a list at 150 gives 150 +
    // 34 + 8 = 192.
    const int offset = (style == 0 || style == 4) ? 16 : (style >= 1 && style <= 3) ? 8 : 0;
    at = QPoint(left + platform::ui::toPixels(row->left()) + offset,
                top + platform::ui::toPixels(row->top()) + offset);
    return true;
}

// Sets both states at every call, so an item that is merely being shown also takes the `enabled`
// value passed with it.
void ListViewWindow::setMenuItem(const QString& suffix, bool visible, bool enabled) const {
    platform::comctl::PopupMenu* menu =
        modStartup::MainWindow.MenuBar ? modStartup::MainWindow.MenuBar() : nullptr;
    if (!menu) return;
    // The main window may not carry every item of the menu.
    if (platform::comctl::MenuItem* item = menu->item(menuPrefix_ + suffix)) {
        item->setVisible(visible);
        item->setEnabled(enabled);
    }
}

void ListViewWindow::SelectFirstRow() {
    // An empty list has no item 0 to fetch.
    if (list_->count() == 0) return;
    platform::comctl::ListItem* first = list_->item(0);
    first->ensureVisible();
    first->setSelected(true);
}

void ListViewWindow::ColumnClick(int column) {
    list_->toggleSort(column);
    // Without this flag the highlight stays on the first column, where SetUp put it, whichever
    // column sorts the rows.
    if (highlightSortColumn_ && modStartup::CommonControls6) {
        list_->setHighlightedColumn(column);
        list_->update();
    }
}

void ListViewWindow::resizeEvent(QResizeEvent* event) {
    platform::ui::Form::resizeEvent(event);
    LayOut();
}

bool ListViewWindow::event(QEvent* event) {
    // Activation is only observed here: the event still goes on to the base class.
    if (event->type() == QEvent::WindowActivate) Form_Activate();
    return platform::ui::Form::event(event);
}
