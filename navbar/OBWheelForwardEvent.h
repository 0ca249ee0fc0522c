#pragma once

#include <QEvent>
#include <QPoint>

// Wheel input a host forwards to the bar: where the pointer is on the screen (signed, so
// screens left of or above the primary one work) and the wheel's delta.
class OBWheelForwardEvent : public QEvent {
public:
    OBWheelForwardEvent(QPoint screenPos, int delta);

    // The event type: the number registered under "MouseWheelFwdMsg", reserved with Qt.
    static QEvent::Type eventType();
    QPoint screenPos() const { return screenPos_; }
    int delta() const { return delta_; }

private:
    QPoint screenPos_;
    int delta_;
};
