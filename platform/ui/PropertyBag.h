#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace platform::ui {

// Where a custom control saves its design-time properties and reads them back. A value equal
// to its default is not written, and a missing key reads as the default, so a control saved
// with its defaults leaves the bag empty. Keys keep the order they were written in.
//
// A bag turns into bytes and back (contents, setContents), so a bag can travel as a value of
// another bag or ship in a file. The layout is our own: the magic "TWPB", a version byte, the
// entry count, then each entry length-prefixed in write order (name, type byte, value). The
// same bag always gives the same bytes. Storable values: empty, bool, 32/64-bit integers,
// double, text, bytes, QFont, pictures (OlePicturePtr) and fonts (OleFontPtr).
class PropertyBag {
public:
    // Nesting deeper than this, or input larger than kMaxBytes, is not a bag.
    static constexpr int kMaxDepth = 16;
    static constexpr qsizetype kMaxBytes = 64 * 1024 * 1024;

    void writeProperty(const QString& key, const QVariant& value, const QVariant& defaultValue = QVariant());
    QVariant readProperty(const QString& key, const QVariant& defaultValue = QVariant()) const;

    bool contains(const QString& key) const;
    QStringList keys() const;
    bool isEmpty() const { return entries_.isEmpty(); }

    // Whether contents() can store the value.
    static bool canStore(const QVariant& value);
    // Raises error 13 when a value cannot be stored.
    QByteArray contents() const;
    // Replaces the entries with those in `bytes`; data that is not a whole, sound bag (cut
    // short, damaged, nested too deep, too large) raises error 5 and changes nothing.
    void setContents(const QByteArray& bytes);

private:
    QList<QPair<QString, QVariant>> entries_;
};

} // namespace platform::ui
