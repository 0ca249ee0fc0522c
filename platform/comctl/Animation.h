#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

namespace platform::comctl {

// The animation control, as a busy indicator. The clips the console names cannot be played
// here; open() only checks that the clip is there (a missing clip leaves the window without
// animation), and play() turns a ring of dots while the work goes on.
class Animation : public QWidget {
    Q_OBJECT
public:
    explicit Animation(QWidget* parent = nullptr);

    // False, and nothing will play, when the file does not exist.
    bool open(const QString& clipFile);
    void close();
    bool isOpen() const { return open_; }

    void play();
    void stop();
    bool isPlaying() const { return timer_.isActive(); }

    QSize sizeHint() const override { return QSize(48, 48); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QTimer timer_;
    bool open_ = false;
    int step_ = 0;
};

} // namespace platform::comctl
