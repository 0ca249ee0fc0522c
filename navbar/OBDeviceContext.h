#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <optional>

// Brush and pen handles are small values; a default one (not valid) stands for handle 0.
struct OBBrush {
    bool valid = false;
    int style = 0;    // 0 solid, 1 hollow, 2 hatched, 3 the checkerboard pattern
    qint32 color = 0; // RGB, 0x00BBGGRR
    int hatch = 0;
    explicit operator bool() const { return valid; }
    bool operator==(const OBBrush&) const = default;
};

struct OBPen {
    bool valid = false;
    int style = 0; // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none
    int width = 1;
    qint32 color = 0;
    explicit operator bool() const { return valid; }
    bool operator==(const OBPen&) const = default;
};

// A drawing target with the state a device context keeps for it: colours, background mode,
// mix mode, selected brush, pen and font, the current position and a clipping rectangle.
// Colours are RGB in the 0x00BBGGRR form.
class OBDeviceContext {
public:
    explicit OBDeviceContext(QImage* target);

    // The pixels drawn to (32-bit, opaque).
    QImage* target;
    qint32 backColor = 0xFFFFFF;
    qint32 textColor = 0;
    int bkMode = 2; // 1 transparent, 2 opaque
    int rop2 = 13;  // copy pen
    OBBrush brush;
    OBPen pen;
    QFont font;
    int charset = 0;
    QPoint pos;
    std::optional<QRect> clip;

    // The area drawing may reach: the target within the clipping rectangle.
    QRect drawable() const;
};
