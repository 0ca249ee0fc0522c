#include "PropertyBag.h"

namespace platform::ui {

void PropertyBag::writeProperty(const QString& key, const QVariant& value, const QVariant& defaultValue) {
    entries_.removeIf(
        [&](const QPair<QString, QVariant>& e) { return e.first.compare(key, Qt::CaseInsensitive) == 0; });
    if (defaultValue.isValid() && value == defaultValue) return;
    entries_.append({key, value});
}

QVariant PropertyBag::readProperty(const QString& key, const QVariant& defaultValue) const {
    for (const auto& e : entries_)
        if (e.first.compare(key, Qt::CaseInsensitive) == 0) return e.second;
    return defaultValue;
}

bool PropertyBag::contains(const QString& key) const {
    for (const auto& e : entries_)
        if (e.first.compare(key, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QStringList PropertyBag::keys() const {
    QStringList out;
    for (const auto& e : entries_)
        out << e.first;
    return out;
}

} // namespace platform::ui
