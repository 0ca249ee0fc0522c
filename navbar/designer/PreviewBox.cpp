/*
 * Shows a picture in a child label that the box positions by hand, without a layout. setPicture()
 * fills and sizes the label, center() places it, and eventFilter() moves it with the mouse until
 * the release lets place() settle both axes. picture_ gives the size that both placements work
 * with.
 */
#include "PreviewBox.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace {

// Where a picture of `size` sits on release along one side of a box of `box`.
int settle(int at, int size, int box) {
    // In a box of 140, a picture of 40 settles at 50, while one of 300 may stand from -160 to 0,
    // so -200 becomes -160 and 25 becomes 0.
    if (size < box) return (box - size) / 2;
    if (box - size > at) at = box - size; // no gap at the far side
    if (at > 0) at = 0;                   // no gap at the near side
    return at;
}

} // namespace

PreviewBox::PreviewBox(const QString& boxName, const QString& imageName, QWidget* parent)
    : QWidget(parent), image_(new QLabel(this)) {
    setObjectName(boxName);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    image_->setObjectName(imageName);
    image_->setCursor(Qt::SizeAllCursor);
    image_->installEventFilter(this);
    image_->resize(0, 0);
}

void PreviewBox::setPicture(const platform::ui::OlePicturePtr& picture) {
    // A picture object of type None counts as no picture, so picture() then returns null.
    picture_ = picture && picture->Type() != platform::ui::OlePicture::None ? picture : nullptr;
    if (picture_) {
        image_->setPixmap(QPixmap::fromImage(picture_->image()));
        image_->resize(picture_->image().size());
    } else {
        image_->clear();
        image_->resize(0, 0);
    }
}

QSize PreviewBox::pictureSize() const {
    return picture_ ? picture_->image().size() : QSize(0, 0);
}

void PreviewBox::center() {
    const QSize s = pictureSize();
    // C++ division drops the remainder toward zero, as the centring asks.
    image_->move((width() - s.width()) / 2, (height() - s.height()) / 2);
    update();
}

void PreviewBox::place() {
    const QSize s = pictureSize();
    image_->move(settle(image_->x(), s.width(), width()), settle(image_->y(), s.height(), height()));
    update();
}

bool PreviewBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched != image_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        dragging_ = true;
        origin_ = static_cast<QMouseEvent*>(event)->position();
        return true;
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        if (!dragging_) break;
        // The position is relative to the label, which follows the pointer, so origin_ stays the
        // grabbed point and needs no update between moves.
        const QPointF shift = static_cast<QMouseEvent*>(event)->position() - origin_;
        image_->move(image_->pos() + shift.toPoint());
        if (event->type() == QEvent::MouseButtonRelease) {
            place();
            dragging_ = false;
        }
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
