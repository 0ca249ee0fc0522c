#include "ctxOutlookBar.h"

#include "platform/ui/Twips.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

ctxOutlookBar::ctxOutlookBar(QWidget* parent)
    : QWidget(parent), root_(std::make_shared<OBButton>()), layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("OfficeBar"));
    root_->setClass(2);
    root_->GetControl = [this](IOBControl*& control) { control = this; };
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(1);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Mid));
    setPalette(p);
}

ctxOutlookBar::~ctxOutlookBar() {
    // Buttons the host still holds must not reach a bar that is gone.
    root_->GetControl = nullptr;
}

std::shared_ptr<OBButtons> ctxOutlookBar::Groups() {
    return root_->GroupItems();
}

void ctxOutlookBar::setSelectedGroup(const std::shared_ptr<OBButton>& group) {
    selectedGroup_ = group;
    RefreshControl();
}

void ctxOutlookBar::setSelectedItem(const std::shared_ptr<OBButton>& item) {
    selectedItem_ = item;
    RefreshControl();
}

void ctxOutlookBar::RefreshControl() {
    rebuild();
}

QWidget* ctxOutlookBar::widgetOf(const OBButton* button) const {
    for (const auto& [b, w] : shown_)
        if (b == button) return w;
    return nullptr;
}

void ctxOutlookBar::rebuild() {
    for (const auto& [b, w] : shown_)
        if (w) w->deleteLater();
    shown_.clear();
    while (QLayoutItem* item = layout_->takeAt(0)) {
        if (item->widget()) item->widget()->hide();
        delete item;
    }
    const auto selectedGroup = SelectedGroup();
    const auto selectedItem = SelectedItem();
    for (const auto& group : Groups()->NewEnum()) {
        if (!group->Visible()) continue;
        auto* header = new QPushButton(group->Caption(), this);
        header->setObjectName(group->Key());
        header->setToolTip(group->ToolTipText());
        header->setEnabled(group->Enabled());
        reportClicks(header, group);
        layout_->addWidget(header);
        header->show();
        shown_.append({group.get(), header});
        if (group != selectedGroup) continue;
        const bool large = group->IconsType() == 1;
        const int size = large ? 32 : 16;
        for (const auto& item : group->GroupItems()->NewEnum()) {
            if (!item->Visible()) continue;
            auto* b = new QToolButton(this);
            b->setObjectName(item->Key());
            b->setText(item->Caption());
            b->setToolTip(item->ToolTipText());
            b->setEnabled(item->Enabled());
            const auto picture = large || !item->SmallIcon() ? item->LargeIcon() : item->SmallIcon();
            if (picture) b->setIcon(QIcon(QPixmap::fromImage(picture->image())));
            b->setIconSize(QSize(size, size));
            b->setToolButtonStyle(large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
            b->setAutoRaise(true);
            b->setCheckable(true);
            b->setChecked(item == selectedItem);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            reportClicks(b, item);
            layout_->addWidget(b);
            b->show();
            shown_.append({item.get(), b});
        }
    }
    layout_->addStretch(1);
}

void ctxOutlookBar::reportClicks(QAbstractButton* shown, const std::shared_ptr<OBButton>& button) {
    // The widget may outlive the button (a group removed while its click is delivered).
    const std::weak_ptr<OBButton> weak = button;
    connect(shown, &QAbstractButton::clicked, this, [this, weak] {
        if (const auto b = weak.lock()) {
            b->setSelected(true);
            emit ButtonClick(b);
        }
    });
}

void ctxOutlookBar::mouseReleaseEvent(QMouseEvent* event) {
    const int button = event->button() == Qt::LeftButton ? 1 : event->button() == Qt::RightButton ? 2 : 4;
    int shift = 0;
    if (event->modifiers() & Qt::ShiftModifier) shift |= 1;
    if (event->modifiers() & Qt::ControlModifier) shift |= 2;
    if (event->modifiers() & Qt::AltModifier) shift |= 4;
    const QPoint at = event->position().toPoint();
    emit MouseUp(button, shift, float(platform::ui::toTwips(at.x())), float(platform::ui::toTwips(at.y())));
}
