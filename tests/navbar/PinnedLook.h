#pragma once

// Pixel tests draw with one style, palette and font everywhere: Fusion, its own palette and
// DejaVu Sans.
#include <QApplication>
#include <QFont>
#include <QStyle>
#include <QStyleFactory>

namespace navbartest {

inline void pinLook() {
    static bool done = false;
    if (done) return;
    done = true;
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
}

} // namespace navbartest
