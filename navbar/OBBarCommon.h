#pragma once

#include "OBFormatDef.h"

#include <QString>
#include <cmath>

// What the parts of the navigation bar's implementation share: the names its failures are
// traced and shown under, the quiet step and the small conversions of drawing and layout.
namespace OBBarCommon {

// The module a failure of the bar is traced under, and the title of its error box.
inline const QString kModule = QStringLiteral("ctxOutlookBar");
inline const QString kBoxTitle = QStringLiteral("ZovedeZez Ovuzera");

// A step of a member whose failures go nowhere.
template <class F> void quietly(F step) {
    try {
        step();
    } catch (...) {
    }
}

inline qint32 roundPx(double v) {
    return qint32(std::nearbyint(v));
}

// The text flags of a format's alignment.
inline int alignFlags(const OBFormatDef& f) {
    return f.HorAlignment() + 4 * f.VertAlignment();
}

} // namespace OBBarCommon
