#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

class QPainter;

namespace platform::ui {

// The form toolkit's picture box as the console draws into it: a surface with a back colour,
// an optional single-line border and, with AutoRedraw, a persistent image that keeps what was
// drawn and repaints it whenever the box is shown again.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // 0 none, 1 a fixed single line.
    int borderStyle() const { return border_; }
    void setBorderStyle(int style);
    bool autoRedraw() const { return autoRedraw_; }
    void setAutoRedraw(bool on) { autoRedraw_ = on; }
    QColor backColor() const { return back_; }
    void setBackColor(const QColor& colour);

    // Clears the drawing to the back colour.
    void cls();
    // The drawing surface: the box's size, in its back colour where nothing was drawn. Draw
    // with a QPainter on it, then call update().
    QImage& image();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitImage();

    int border_ = 1;
    bool autoRedraw_ = false;
    QColor back_;
    QImage image_;
};

} // namespace platform::ui
