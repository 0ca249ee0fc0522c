#pragma once

#include "platform/ui/PropertyBag.h"

#include <QString>

// Stored values read as the type the member takes. A value of another type raises error 13
// (type mismatch), as a member's let would refuse it.
namespace BagReads {

qint32 Long(const platform::ui::PropertyBag& bag, const QString& name, qint32 def);
double Double(const platform::ui::PropertyBag& bag, const QString& name, double def);
bool Bool(const platform::ui::PropertyBag& bag, const QString& name, bool def);
QString Text(const platform::ui::PropertyBag& bag, const QString& name, const QString& def = QString());
QByteArray Bytes(const platform::ui::PropertyBag& bag, const QString& name, const QByteArray& def);

} // namespace BagReads
