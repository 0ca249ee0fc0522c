#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace platform::ui {

// Where a custom control saves its design-time properties and reads them back. A value equal
// to its default is not written, and a missing key reads as the default, so a control saved
// with its defaults leaves the bag empty. Keys keep the order they were written in.
class PropertyBag {
public:
    void writeProperty(const QString& key, const QVariant& value, const QVariant& defaultValue = QVariant());
    QVariant readProperty(const QString& key, const QVariant& defaultValue = QVariant()) const;

    bool contains(const QString& key) const;
    QStringList keys() const;
    bool isEmpty() const { return entries_.isEmpty(); }

private:
    QList<QPair<QString, QVariant>> entries_;
};

} // namespace platform::ui
