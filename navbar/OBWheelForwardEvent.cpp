#include "OBWheelForwardEvent.h"

#include "modOB_Globals.h"

OBWheelForwardEvent::OBWheelForwardEvent(QPoint screenPos, int delta)
    : QEvent(eventType()), screenPos_(screenPos), delta_(delta) {}

QEvent::Type OBWheelForwardEvent::eventType() {
    // The name's number where Qt still has it free, so a host that registers the name
    // meets the bar; otherwise the number Qt hands out instead.
    static const QEvent::Type type =
        QEvent::Type(QEvent::registerEventType(int(modOB_Globals::WheelForwardMessage())));
    return type;
}
