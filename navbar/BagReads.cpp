/*
 * Reads a named value from a property bag as a QVariant, with the caller's default as fallback,
 * and converts it to the wanted C++ type. What cannot be converted ends in mismatch, which raises
 * a type mismatch naming the property and does not return.
 */
#include "BagReads.h"

#include "platform/com/ComError.h"

#include <cstdint>

namespace BagReads {

namespace {

[[noreturn]] void mismatch(const QString& name) {
    platform::com::RaiseRuntimeError(platform::com::err::TypeMismatch, QStringLiteral("PropertyBag.") + name);
}

} // namespace

qint32 Long(const platform::ui::PropertyBag& bag, const QString& name, qint32 def) {
    const QVariant v = bag.readProperty(name, def);
    bool ok = false;
    const qlonglong x = v.toLongLong(&ok);
    // An unsigned value keeps its bit pattern: 2147483653 (0x80000005) fails the signed range and
    // comes back as -2147483643.
    if (!ok || x < INT32_MIN || x > INT32_MAX) {
        // Colours are stored unsigned as often as signed.
        const qulonglong u = v.toULongLong(&ok);
        if (ok && u <= UINT32_MAX) return qint32(quint32(u));
        mismatch(name);
    }
    return qint32(x);
}

double Double(const platform::ui::PropertyBag& bag, const QString& name, double def) {
    const QVariant v = bag.readProperty(name, def);
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) mismatch(name);
    return d;
}

bool Bool(const platform::ui::PropertyBag& bag, const QString& name, bool def) {
    const QVariant v = bag.readProperty(name, def);
    if (v.metaType().id() == QMetaType::Bool) return v.toBool();
    // A value not stored as a boolean goes by Long's rules, so any non-zero number is true.
    return Long(bag, name, def) != 0;
}

QString Text(const platform::ui::PropertyBag& bag, const QString& name, const QString& def) {
    const QVariant v = bag.readProperty(name, def);
    // An invalid variant reads as a null string instead of a mismatch.
    if (!v.isValid()) return QString();
    if (v.metaType().id() == QMetaType::QByteArray || !v.canConvert<QString>()) mismatch(name);
    return v.toString();
}

QByteArray Bytes(const platform::ui::PropertyBag& bag, const QString& name, const QByteArray& def) {
    const QVariant v = bag.readProperty(name, def);
    // No conversion is tried: even text is refused here.
    if (v.metaType().id() != QMetaType::QByteArray) mismatch(name);
    return v.toByteArray();
}

} // namespace BagReads
