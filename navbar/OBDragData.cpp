/*
 * Runs the callback before the base class looks the format up, so data stored by it is returned.
 */
#include "OBDragData.h"

OBDragData::OBDragData(std::function<void(const QString&)> asked) : asked_(std::move(asked)) {}

QVariant OBDragData::retrieveData(const QString& mimeType, QMetaType type) const {
    if (asked_) asked_(mimeType);
    return QMimeData::retrieveData(mimeType, type);
}
