/*
 * Draws a turning ring of dots while a timer runs; the timer's state alone decides whether
 * anything is painted, and play() starts it only after open() has found the clip.
 */
#include "Animation.h"

#include <QFileInfo>
#include <QPainter>
#include <QtMath>

namespace platform::comctl {

namespace {
constexpr int Dots = 12;
}

Animation::Animation(QWidget* parent) : QWidget(parent) {
    // Twelve steps of 80 ms make one turn in 0.96 seconds.
    timer_.setInterval(80);
    connect(&timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % Dots;
        update();
    });
}

bool Animation::open(const QString& clipFile) {
    stop();
    open_ = QFileInfo(clipFile).isFile();
    return open_;
}

void Animation::close() {
    stop();
    open_ = false;
}

void Animation::play() {
    if (open_) timer_.start();
}

void Animation::stop() {
    timer_.stop();
    // Repaints once more without the ring, which would otherwise stay on screen.
    update();
}

void Animation::paintEvent(QPaintEvent*) {
    if (!isPlaying()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    const qreal radius = side * 0.38;
    const qreal dot = std::max<qreal>(2, side * 0.07);
    p.translate(width() / 2.0, height() / 2.0);
    QColor c = palette().color(QPalette::Highlight);
    for (int i = 0; i < Dots; ++i) {
        // Steps since the dot was the leading one: with step_ 2, dot 11 has age 3 and opacity
        // 0.7875.
        const int age = (step_ - i + Dots) % Dots;
        c.setAlphaF(1.0 - qreal(age) / Dots * 0.85);
        p.setBrush(c);
        p.setPen(Qt::NoPen);
        const qreal a = 2 * M_PI * i / Dots;
        p.drawEllipse(QPointF(radius * qSin(a), -radius * qCos(a)), dot, dot);
    }
}

} // namespace platform::comctl
