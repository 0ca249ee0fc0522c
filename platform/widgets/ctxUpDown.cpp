/*
 * Turns mouse presses on a two-part widget into Change signals and paints the two halves. A press
 * records its half in armed_ and starts the timer; moves only update pressed_, which gates the
 * timer's steps and the sunken look. The release clears both and decides from the pointer position
 * whether to emit a last step. The stored properties only travel to and from the property bag and
 * do not touch the stepping.
 */
#include "ctxUpDown.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <cmath>

ctxUpDown::ctxUpDown(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus); // it takes no keyboard input
    timer_.setInterval(500);
    connect(&timer_, &QTimer::timeout, this, &ctxUpDown::Timer1_Timer);
    resize(17, 25);
}

int ctxUpDown::half() const {
    // Integer division: at the initial height of 25 the upper half is rows 0 to 11 and the lower
    // starts at row 12.
    return int(std::lround(double(height()))) / 2;
}

bool ctxUpDown::inUpper(QPoint p) const {
    return p.x() >= 0 && p.x() < width() && p.y() >= 0 && p.y() < half();
}

bool ctxUpDown::inLower(QPoint p) const {
    return p.x() >= 0 && p.x() < width() && p.y() >= half() && p.y() < height();
}

void ctxUpDown::mousePressEvent(QMouseEvent* e) {
    // armed_ stays on this half while the pointer is dragged, so moving into the other half cannot
    // reverse the steps.
    armed_ = e->position().y() < half() ? 1 : 2;
    pressed_ = true;
    // Restarted, so the first repeat comes 500 ms after this press however recently it ran.
    timer_.stop();
    timer_.setInterval(500);
    timer_.start();
    update();
}

void ctxUpDown::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    const bool was = pressed_;
    pressed_ = armed_ == 1 ? inUpper(p) : armed_ == 2 ? inLower(p) : false;
    if (pressed_ != was) update();
}

void ctxUpDown::Timer1_Timer() {
    // Set at each tick, so only the first wait after a press lasts 500 ms.
    timer_.setInterval(50);
    if (armed_ == 0) {
        timer_.stop();
        return;
    }
    // Dragged out of the half: no step, but the timer runs on so the steps resume at once.
    if (pressed_) emit Change(armed_ == 1 ? 1 : -1);
}

void ctxUpDown::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // Kept before the reset, since the tests below need it; the signal goes out last, when the
    // button already counts as released.
    const int armed = armed_;
    armed_ = 0;
    pressed_ = false;
    update();
    // The timer is left running; it stops itself at its next tick.
    if (inUpper(p) && armed == 1)
        emit Change(1);
    else if (inLower(p) && armed == 2)
        emit Change(-1);
}

void ctxUpDown::mouseDoubleClickEvent(QMouseEvent* e) {
    // The second click of a double click is a press like any other.
    mousePressEvent(e);
}

void ctxUpDown::resizeEvent(QResizeEvent*) {
    update();
}

void ctxUpDown::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int h = half();
    const QRect rects[2] = {QRect(0, 0, width(), h), QRect(0, h, width(), h)};
    for (int i = 0; i < 2; ++i) {
        QStyleOptionButton opt;
        opt.initFrom(this);
        opt.rect = rects[i];
        // armed_ numbers the halves from 1, the loop from 0.
        const bool down = armed_ == i + 1 && pressed_;
        opt.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, &p, this);
        QStyleOption arrow;
        arrow.initFrom(this);
        // The arrow is inset in its half and shifts one pixel right and down while the button is
        // sunken.
        arrow.rect = rects[i].adjusted(3, 2, -3, -2).translated(down ? 1 : 0, down ? 1 : 0);
        style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &arrow,
                               &p, this);
    }
}

// Names and defaults here, in ReadProperties and in the field initialisers agree; change them
// together.
void ctxUpDown::WriteProperties(platform::ui::PropertyBag& bag) const {
    bag.writeProperty(QStringLiteral("AutoBuddy"), autoBuddy_, false);
    bag.writeProperty(QStringLiteral("Alignment"), alignment_, 0);
    bag.writeProperty(QStringLiteral("BuddyControl"), buddyControl_, QStringLiteral("(None)"));
    bag.writeProperty(QStringLiteral("BuddyProperty"), buddyProperty_, QString());
    bag.writeProperty(QStringLiteral("Increment"), increment_, 1);
    bag.writeProperty(QStringLiteral("Max"), max_, 10);
    bag.writeProperty(QStringLiteral("Min"), min_, 0);
    bag.writeProperty(QStringLiteral("SyncBuddy"), syncBuddy_, false);
    bag.writeProperty(QStringLiteral("Value"), value_, 0);
    bag.writeProperty(QStringLiteral("Wrap"), wrap_, true);
}

void ctxUpDown::ReadProperties(const platform::ui::PropertyBag& bag) {
    autoBuddy_ = bag.readProperty(QStringLiteral("AutoBuddy"), false).toBool();
    alignment_ = bag.readProperty(QStringLiteral("Alignment"), 0).toInt();
    buddyControl_ = bag.readProperty(QStringLiteral("BuddyControl"), QStringLiteral("(None)")).toString();
    buddyProperty_ = bag.readProperty(QStringLiteral("BuddyProperty"), QString()).toString();
    increment_ = bag.readProperty(QStringLiteral("Increment"), 1).toInt();
    max_ = bag.readProperty(QStringLiteral("Max"), 10).toInt();
    min_ = bag.readProperty(QStringLiteral("Min"), 0).toInt();
    syncBuddy_ = bag.readProperty(QStringLiteral("SyncBuddy"), false).toBool();
    value_ = bag.readProperty(QStringLiteral("Value"), 0).toInt();
    wrap_ = bag.readProperty(QStringLiteral("Wrap"), true).toBool();
}
