/*
 * Builds toolbar buttons as a ToolbarButton record and, except for separators, a Qt button, and
 * turns clicks into signals carrying the button's index. addButton creates and connects both; the
 * record then passes later changes on to the Qt button and the action. Pictures go through
 * buttonIcon, which makes the normal and the disabled form from the image list. Each record keeps
 * its image number, so its picture can be made again when the list, the style or the palette
 * changes.
 */
#include "Toolbar.h"

#include "platform/com/ComError.h"
#include "platform/comctl/KeyedList.h"

#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QToolButton>

namespace platform::comctl {

namespace {

// How much of a disabled button's greyed image shows. Greying alone leaves an image drawn in
// greys (as some themes draw refresh, properties and the arrows) as it was.
constexpr qreal DisabledOpacity = 0.5;

// A tool button whose drop-down arrow reports itself instead of dropping a menu.
class DropDownButton : public QToolButton {
public:
    std::function<void()> onArrow;

protected:
    // A left press on the arrow is used up here, so the base class neither opens a menu nor starts
    // a click; a press on the face goes on to it and can end as clicked. The arrow's rectangle is
    // asked of the style, which decides its place and width.
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && popupMode() == QToolButton::MenuButtonPopup) {
            QStyleOptionToolButton opt;
            initStyleOption(&opt);
            const QRect arrow =
                style()->subControlRect(QStyle::CC_ToolButton, &opt, QStyle::SC_ToolButtonMenu, this);
            if (arrow.contains(e->position().toPoint())) {
                if (onArrow) onArrow();
                e->accept();
                return;
            }
        }
        QToolButton::mousePressEvent(e);
    }
};

} // namespace

Toolbar::Toolbar(QWidget* parent) : QToolBar(parent) {
    setMovable(false);
    setFloatable(false);
}

Toolbar::~Toolbar() = default;

void Toolbar::setImageList(ImageList* list) {
    images_ = list;
    if (list) setIconSize(QSize(list->iconSize(), list->iconSize()));
    for (auto& b : buttons_)
        b->setImage(b->image_);
}

ToolbarButton* Toolbar::addButton(const QString& key, const QString& caption, const QString& toolTip,
                                  int image, ButtonStyle style) {
    // Only a key that is given must be unique; several buttons may have an empty one.
    if (!key.isEmpty() && button(key))
        platform::com::RaiseRuntimeError(platform::com::err::KeyAlreadyAssociated,
                                         QStringLiteral("Buttons.Add"));
    // The index is the position in buttons_, and the signal handlers below keep a copy of it, so
    // removing or reordering buttons would make them report the wrong one.
    const int index = buttonCount();
    buttons_.push_back(std::unique_ptr<ToolbarButton>(new ToolbarButton(this, index, key, style)));
    ToolbarButton* b = buttons_.back().get();
    if (style == ButtonStyle::Separator) {
        b->action_ = addSeparator();
        return b;
    }
    // No parent is given because addWidget makes the toolbar the owner.
    auto* w = new DropDownButton;
    w->setObjectName(key);
    w->setText(caption);
    // Without a tooltip of its own, a button with the caption "&Refresh" gets "Refresh".
    w->setToolTip(toolTip.isEmpty() ? QString(caption).remove(QLatin1Char('&')) : toolTip);
    w->setAutoRaise(true);
    w->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    if (style == ButtonStyle::DropDown) {
        w->setPopupMode(QToolButton::MenuButtonPopup);
        w->onArrow = [this, index] { emit buttonDropDown(index); };
    }
    connect(w, &QToolButton::clicked, this, [this, index] { emit buttonClick(index); });
    b->button_ = w;
    b->action_ = addWidget(w);
    b->setImage(image);
    return b;
}

QIcon Toolbar::buttonIcon(int index) const {
    const QPixmap picture = images_ ? images_->pixmap(index) : QPixmap();
    if (picture.isNull()) return QIcon();
    QStyleOption option;
    option.initFrom(this);
    const QPixmap grey = style()->generatedIconPixmap(QIcon::Disabled, picture, &option);
    QPixmap faded(grey.size());
    // Without the same pixel ratio, a 32-pixel image meant to cover 16 units on a dense screen
    // would fill only a quarter of the copy.
    faded.setDevicePixelRatio(grey.devicePixelRatio());
    faded.fill(Qt::transparent);
    {
        QPainter painter(&faded);
        painter.setOpacity(DisabledOpacity);
        painter.drawPixmap(0, 0, grey);
    }
    QIcon icon(picture);
    icon.addPixmap(faded, QIcon::Disabled);
    return icon;
}

void Toolbar::changeEvent(QEvent* event) {
    QToolBar::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        for (auto& b : buttons_)
            b->setImage(b->image_);
}

ToolbarButton* Toolbar::button(int index) const {
    return partAt(buttons_, index);
}

ToolbarButton* Toolbar::button(const QString& key) const {
    return partByKey(buttons_, key);
}

QString ToolbarButton::caption() const {
    return button_ ? button_->text() : QString();
}

QString ToolbarButton::toolTip() const {
    return button_ ? button_->toolTip() : QString();
}

void ToolbarButton::setCaption(const QString& caption) {
    if (button_) button_->setText(caption);
}

void ToolbarButton::setToolTip(const QString& tip) {
    if (button_) button_->setToolTip(tip);
}

void ToolbarButton::setImage(int index) {
    image_ = index;
    if (button_) button_->setIcon(bar_->buttonIcon(index));
}

bool ToolbarButton::isVisible() const {
    // The action's own flag is read rather than the widget's, which is also false while the window
    // is hidden.
    return action_->isVisible();
}

void ToolbarButton::setVisible(bool on) {
    action_->setVisible(on);
}

bool ToolbarButton::isEnabled() const {
    return enabled_;
}

void ToolbarButton::setEnabled(bool on) {
    enabled_ = on;
    action_->setEnabled(on);
    if (button_) button_->setEnabled(on);
}

} // namespace platform::comctl
