/*
 * Sets a drawing context's starting state and limits drawing to its target and clip; without a
 * target the area is empty.
 */
#include "OBDeviceContext.h"

#include <QFontDatabase>

OBDeviceContext::OBDeviceContext(QImage* target)
    : target(target), brush{true, 0, 0xFFFFFF, 0}, pen{true, 0, 1, 0},
      font(QFontDatabase::systemFont(QFontDatabase::GeneralFont)) {}

QRect OBDeviceContext::drawable() const {
    const QRect all = target ? target->rect() : QRect();
    return clip ? all.intersected(*clip) : all;
}
