/*
 * Places a white banner with icon, caption and description above a view's list and keeps both
 * fitted to the view. The constructor builds the banner, Attach then supplies the list, and after
 * that setVisible and Relayout move and size the two together. The remaining functions work out
 * where a context menu opens and report which view is active.
 */
#include "ViewBanner.h"

#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PopupMenu.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Twips.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QLabel>

ViewBanner::ViewBanner(QWidget* view, const QString& iconKey, const QString& caption,
                       const QString& description)
    : view_(view) {
    Banner_ = new QWidget(view);
    Banner_->setObjectName(QStringLiteral("Banner"));
    Banner_->setAutoFillBackground(true);
    QPalette white = Banner_->palette();
    white.setColor(QPalette::Window, Qt::white);
    Banner_->setPalette(white);
    imgGroup_ = new platform::ui::PictureBox(Banner_);
    imgGroup_->setObjectName(QStringLiteral("imgGroup"));
    imgGroup_->setGeometry(8, 6, 32, 32);
    modGeneral::DrawIcon(iconKey, 32, *imgGroup_);
    lblCaption_ = new QLabel(caption, Banner_);
    lblCaption_->setObjectName(QStringLiteral("lblCaption"));
    QFont bold = lblCaption_->font();
    bold.setBold(true);
    lblCaption_->setFont(bold);
    lblCaption_->move(48, 6);
    lblCaption_->adjustSize();
    lblDescription_ = new QLabel(description, Banner_);
    lblDescription_->setObjectName(QStringLiteral("lblDescription"));
    lblDescription_->move(48, 24);
    lblDescription_->adjustSize();
    for (int i = 0; i < 3; ++i) {
        Line1_[i] = new QFrame(Banner_);
        Line1_[i]->setObjectName(QStringLiteral("Line1(%1)").arg(i));
        Line1_[i]->setFrameShape(QFrame::HLine);
        Line1_[i]->setFrameShadow(QFrame::Sunken);
    }
    // The width is only the view's current one; Relayout stretches the banner later.
    const int width = view->width();
    Banner_->setGeometry(0, 0, width, 46);
    Line1_[0]->setGeometry(0, 0, width, 2);
    Line1_[1]->setGeometry(0, 44, width, 2);
    Line1_[2]->setGeometry(0, 42, width, 2);
    Line1_[2]->setVisible(false);
}

// Call this before setVisible, which moves the list.
void ViewBanner::Attach(platform::comctl::ListView* list) {
    list_ = list;
    if (modStartup::ThemesActive) {
        // The list moves first because its shift is the banner's old top: with the banner at 10
        // and the list at 56, the list lands at 46.
        list_->move(list_->x(), list_->y() - Banner_->y());
        Banner_->move(Banner_->x(), 0);
        Line1_[2]->setVisible(true);
    }
    // Taken after the themed shift, so showing the banner again restores the final position.
    ListTopWithBanner_ = list_->y();
}

bool ViewBanner::isVisible() const {
    // Reads the banner's own hidden flag, so a view that is itself off screen does not make this
    // false.
    return !Banner_->isHidden();
}

void ViewBanner::setVisible(bool visible) {
    Banner_->setVisible(visible);
    // Without the banner the list starts at the banner's top. Relayout then derives the list's
    // height from this new position.
    list_->move(list_->x(), visible ? ListTopWithBanner_ : Banner_->y());
    Relayout();
}

void ViewBanner::Relayout() {
    // A minimized window's size is no basis for a layout.
    if (view_->window()->isMinimized() || !list_) return;
    Banner_->resize(view_->width(), Banner_->height());
    Line1_[0]->resize(Banner_->width(), Line1_[0]->height());
    Line1_[1]->resize(Banner_->width(), Line1_[1]->height());
    list_->resize(view_->width() - list_->x(), view_->height() - list_->y());
}

// On false, with no row selected, `at` is left untouched.
bool ViewBanner::SelectedRowPoint(platform::comctl::ListView* list, int style, QPoint& at) {
    platform::comctl::ListItem* item = list->selectedItem();
    if (!item) return false;
    // Scrolls first, so the position read below is that of a row in view.
    item->ensureVisible();
    qint32 left = 0, top = 0;
    modGeneral::GetWindowPosition(list->itemView(), left, top);
    const int offset = (style == 0 || style == 4) ? 16 : (style >= 1 && style <= 3) ? 8 : 0;
    const int tpp = platform::ui::twipsPerPixelX();
    // Row positions are in twips: at 15 per pixel, a left of 300 gives 20 pixels, plus 8 in style
    // 1.
    at = QPoint(left + int(item->left() / tpp) + offset, top + int(item->top() / tpp) + offset);
    return true;
}

// Besides returning the cursor position, this makes the menu's two view entries visible; an entry
// that is not found is skipped.
QPoint ViewBanner::RightButtonPoint(const QString& actionMenu) {
    qint32 x = 0, y = 0;
    modGeneral::GetCursorPosition(x, y);
    if (modStartup::MainWindow.MenuBar)
        if (platform::comctl::PopupMenu* menu = modStartup::MainWindow.MenuBar())
            for (const char* suffix : {"_ViewSep", "_View"})
                if (auto* entry = menu->item(actionMenu + QLatin1String(suffix))) entry->setVisible(true);
    return QPoint(x, y);
}

void ViewBanner::ReportActivated(const QString& name) {
    const auto& main = modStartup::MainWindow;
    // Both callbacks must be set, and an unchanged name is not reported again.
    if (main.CurrentWindow && main.SetCurrentWindow && main.CurrentWindow() != name)
        main.SetCurrentWindow(name);
}
