/*
 * Keeps an off-screen image as the drawing surface and paints the widget by copying it. Painting,
 * clearing, resizing and access to the image first go through fitImage, which brings the surface
 * to the widget's size. The border is drawn at paint time and never becomes part of the image.
 */
#include "PictureBox.h"

#include <QPaintEvent>
#include <QPainter>

namespace platform::ui {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent), back_(palette().color(QPalette::Button)) {
    fitImage();
}

void PictureBox::setBorderStyle(int style) {
    border_ = style == 0 ? 0 : 1;
    update();
}

void PictureBox::setBackColor(const QColor& colour) {
    // The new colour must be set before cls(), which fills the whole image with it and so erases
    // the drawing.
    back_ = colour;
    cls();
}

void PictureBox::cls() {
    fitImage();
    image_.fill(back_);
    update();
}

QImage& PictureBox::image() {
    fitImage();
    return image_;
}

void PictureBox::fitImage() {
    // At least one pixel each way: an image of zero width or height would be null, and a QPainter
    // cannot draw on it.
    const QSize want = size().expandedTo(QSize(1, 1));
    if (image_.size() == want) return;
    // Growing keeps what was drawn; the new area takes the back colour.
    QImage grown(want, QImage::Format_ARGB32_Premultiplied);
    // Shrinking crops the drawing for good; growing again shows the back colour there.
    grown.fill(back_);
    if (!image_.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, image_);
    }
    image_ = grown;
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, image());
    if (border_ == 1) {
        p.setPen(palette().color(QPalette::Dark));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    fitImage();
    QWidget::resizeEvent(event);
}

} // namespace platform::ui
