/*
 * Builds a status bar from panels, each a box widget with an icon label and a text label in a row.
 * The bar owns the panel objects, while Qt's parent links own the widgets they point to. Setters
 * on a panel go straight to its labels, and the bar watches the boxes to turn mouse releases into
 * panelClick.
 */
#include "StatusBar.h"

#include "platform/com/ComError.h"
#include "platform/comctl/KeyedList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace platform::comctl {

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
}

StatusBar::~StatusBar() = default;

void StatusBar::setImageList(ImageList* list) {
    images_ = list;
    for (auto& p : panels_)
        p->setIcon(p->icon_);
}

StatusPanel* StatusBar::addPanel(const QString& key, const QString& text, int minWidthPixels, bool spring) {
    if (!key.isEmpty() && panel(key))
        platform::com::RaiseRuntimeError(platform::com::err::KeyAlreadyAssociated,
                                         QStringLiteral("Panels.Add"));
    const int index = panelCount();
    panels_.push_back(std::unique_ptr<StatusPanel>(new StatusPanel(this, index, key)));
    StatusPanel* p = panels_.back().get();
    p->box_ = new QWidget(this);
    p->box_->setObjectName(key);
    auto* row = new QHBoxLayout(p->box_);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(3);
    p->image_ = new QLabel(p->box_);
    // Hidden until setIcon() finds a picture, so a panel without one leaves no gap before its
    // text.
    p->image_->hide();
    p->label_ = new QLabel(text, p->box_);
    row->addWidget(p->image_);
    row->addWidget(p->label_, 1);
    p->box_->setMinimumWidth(minWidthPixels);
    // A plain-text QLabel passes mouse events on to its parent, so watching the box also catches
    // clicks on the labels.
    p->box_->installEventFilter(this);
    addWidget(p->box_, spring ? 1 : 0);
    return p;
}

StatusPanel* StatusBar::panel(int index) const {
    return partAt(panels_, index);
}

StatusPanel* StatusBar::panel(const QString& key) const {
    return partByKey(panels_, key);
}

bool StatusBar::eventFilter(QObject* watched, QEvent* event) {
    // The release of any button counts, and the event still goes on to the base class.
    if (event->type() == QEvent::MouseButtonRelease)
        for (const auto& p : panels_)
            if (p->box_ == watched) emit panelClick(p->index_);
    return QStatusBar::eventFilter(watched, event);
}

QString StatusPanel::text() const {
    return label_->text();
}

void StatusPanel::setText(const QString& text) {
    label_->setText(text);
}

QString StatusPanel::toolTip() const {
    return box_->toolTip();
}

void StatusPanel::setToolTip(const QString& tip) {
    box_->setToolTip(tip);
}

// The index is kept even when there is no image list yet; setImageList() calls this again with it.
void StatusPanel::setIcon(int index) {
    icon_ = index;
    ImageList* list = bar_->images_;
    const QPixmap pm = list && index >= 0 ? list->pixmap(index) : QPixmap();
    image_->setPixmap(pm);
    image_->setVisible(!pm.isNull());
}

} // namespace platform::comctl
