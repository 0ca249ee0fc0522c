/*
 * Keeps icons in a numbered list beside an index that maps each non-empty key to its position, and
 * renders them at one shared size. Look-ups by key go through indexOf() to the methods taking an
 * index, whose range check turns the -1 of a missing key into a null icon. Images stay QIcons
 * until asked for, so a new size converts nothing. Changes are signalled through changed(), which
 * ListModel uses to refresh its icons.
 */
#include "ImageList.h"

#include "platform/com/ComError.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

namespace platform::comctl {

ImageList::ImageList(int iconSize, QObject* parent) : QObject(parent), size_(iconSize) {}

void ImageList::setIconSize(int pixels) {
    if (pixels == size_ || pixels <= 0) return;
    size_ = pixels;
    emit changed();
}

int ImageList::add(const QString& key, const QIcon& icon) {
    if (index_.contains(key))
        platform::com::RaiseRuntimeError(platform::com::err::KeyAlreadyAssociated,
                                         QStringLiteral("ImageList.Add"));
    // The size before the append is the new image's index: the third image gets 2.
    index_.insert(key, int(images_.size()));
    images_.append({key, icon});
    emit changed();
    return int(images_.size()) - 1;
}

int ImageList::indexOf(const QString& key) const {
    return index_.find(key, -1);
}

QString ImageList::key(int index) const {
    return index >= 0 && index < images_.size() ? images_[index].key : QString();
}

QIcon ImageList::icon(int index) const {
    return index >= 0 && index < images_.size() ? images_[index].icon : QIcon();
}

QPixmap ImageList::pixmap(int index) const {
    const QIcon i = icon(index);
    return i.isNull() ? QPixmap() : i.pixmap(size_, size_);
}

void ImageList::draw(QPainter& painter, int index, QPoint at, DrawStyle style) const {
    const QIcon i = icon(index);
    if (i.isNull()) return;
    const QRect r(at, QSize(size_, size_));
    switch (style) {
    case DrawStyle::Normal:
        i.paint(&painter, r);
        break;
    case DrawStyle::Disabled:
        i.paint(&painter, r, Qt::AlignCenter, QIcon::Disabled);
        break;
    case DrawStyle::Selected:
        i.paint(&painter, r, Qt::AlignCenter, QIcon::Selected);
        break;
    case DrawStyle::Cut: {
        // A cut image is drawn faded, as files waiting to be moved are.
        painter.save();
        // Multiplying keeps a fade the caller has set: at 0.8 the icon is drawn at 0.4.
        painter.setOpacity(painter.opacity() * 0.5);
        i.paint(&painter, r);
        painter.restore();
        break;
    }
    }
}

void ImageList::clear() {
    images_.clear();
    index_.clear();
    emit changed();
}

} // namespace platform::comctl
