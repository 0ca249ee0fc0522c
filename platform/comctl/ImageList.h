#pragma once

#include "platform/comctl/KeyedList.h"
#include "platform/comctl/ListTypes.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>

class QPainter;

namespace platform::comctl {

// Images of one size (16, 24, 32 or 48 pixels) under string keys. Images are numbered from 0
// in the order they were added; -1 stands for "no image" wherever an index is taken. Keys
// ignore letter case and are unique; an image may have no key.
class ImageList : public QObject {
    Q_OBJECT
public:
    explicit ImageList(int iconSize = 16, QObject* parent = nullptr);

    int iconSize() const { return size_; }
    void setIconSize(int pixels);

    // Adds an image and returns its index; a key already in the list raises error 457 and
    // adds nothing.
    int add(const QString& key, const QIcon& icon);
    int add(const QString& key, const QPixmap& pixmap) { return add(key, QIcon(pixmap)); }

    int count() const { return int(images_.size()); }
    int indexOf(const QString& key) const; // -1 when missing
    bool contains(const QString& key) const { return indexOf(key) >= 0; }
    QString key(int index) const;

    // Null for an index that is not in the list.
    QIcon icon(int index) const;
    QIcon icon(const QString& key) const { return icon(indexOf(key)); }
    // The image at the list's size.
    QPixmap pixmap(int index) const;
    QPixmap pixmap(const QString& key) const { return pixmap(indexOf(key)); }

    // Draws an image at its size with its top left corner at `at`; nothing for a bad index.
    void draw(QPainter& painter, int index, QPoint at, DrawStyle style = DrawStyle::Normal) const;

    void clear();

signals:
    void changed();

private:
    struct Image {
        QString key;
        QIcon icon;
    };
    int size_;
    QList<Image> images_;
    KeyedList<int> index_;
};

} // namespace platform::comctl
