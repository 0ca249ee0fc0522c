#include "Twips.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLayout>
#include <QRect>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

// Measured once per application font: the bar's hit tests ask on every mouse move.
int applicationTwipsPerPixel() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return TwipsPerPixel;
    static QFont measured;
    static int twips = 0;
    const QFont font = QGuiApplication::font();
    if (twips == 0 || !(font == measured)) {
        measured = font;
        twips = twipsPerPixelFor(font);
    }
    return twips;
}

} // namespace

int twipsPerPixelFor(const QFont& font) {
    const QFontMetricsF metrics(font);
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const double averageWidth = metrics.horizontalAdvance(alphabet) / double(alphabet.size());
    const double scale = std::max(averageWidth / ReferenceCharWidth, metrics.height() / ReferenceLineHeight);
    if (!(scale > 0)) return TwipsPerPixel;
    return std::max(1, int(std::floor(TwipsPerPixel / scale + 1e-9)));
}

int twipsPerPixelX() {
    return applicationTwipsPerPixel();
}

int twipsPerPixelY() {
    return applicationTwipsPerPixel();
}

int toPixels(double twips) {
    return int(std::lround(twips / applicationTwipsPerPixel()));
}

double toTwips(int pixels) {
    return double(pixels) * applicationTwipsPerPixel();
}

namespace {

int scaled(int designPixels) {
    return toPixels(double(designPixels) * TwipsPerPixel);
}

// Scales the children `parent` places by hand (none its layout manages), and theirs in turn;
// widgets that lay out their own parts (lists, combo and spin boxes, tab widgets) do so again.
void scaleChildren(QWidget* parent) {
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow()) continue;
        if (parent->layout() && parent->layout()->indexOf(w) >= 0) continue;
        const QRect g = w->geometry();
        // The right and bottom edges are scaled, not the sizes, so neighbours stay flush.
        const int left = scaled(g.x()), top = scaled(g.y());
        w->setGeometry(left, top, scaled(g.x() + g.width()) - left, scaled(g.y() + g.height()) - top);
        if (qobject_cast<QAbstractScrollArea*>(w) || qobject_cast<QComboBox*>(w) ||
            qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTabWidget*>(w))
            continue;
        scaleChildren(w);
    }
}

} // namespace

void scaleToFont(QWidget* window) {
    if (twipsPerPixelX() == TwipsPerPixel) return;
    scaleChildren(window);
    window->resize(scaled(window->width()), scaled(window->height()));
}

} // namespace platform::ui
