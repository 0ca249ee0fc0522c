#pragma once

#include "platform/ui/PropertyBag.h"

#include <QTimer>
#include <QWidget>

// The console's spin button: an upper and a lower half, each step reported as Change(+1) from
// the upper half or Change(-1) from the lower; the hosting window applies the step to its box
// with its own range and wrap-around. A click steps once (on release); holding the button
// repeats the step 500 ms after the press and then every 50 ms while the pointer stays in the
// half, and once more on a release inside it.
//
// The design-time properties are stored and persisted only: the step is always +1 or -1.
class ctxUpDown : public QWidget {
    Q_OBJECT
public:
    explicit ctxUpDown(QWidget* parent = nullptr);

    bool AutoBuddy() const { return autoBuddy_; }
    void setAutoBuddy(bool v) { autoBuddy_ = v; }
    int Alignment() const { return alignment_; }
    void setAlignment(int v) { alignment_ = v; }
    QString BuddyControl() const { return buddyControl_; }
    void setBuddyControl(const QString& v) { buddyControl_ = v; }
    QString BuddyProperty() const { return buddyProperty_; }
    void setBuddyProperty(const QString& v) { buddyProperty_ = v; }
    int Increment() const { return increment_; }
    void setIncrement(int v) { increment_ = v; }
    int Max() const { return max_; }
    void setMax(int v) { max_ = v; }
    int Min() const { return min_; }
    void setMin(int v) { min_ = v; }
    bool SyncBuddy() const { return syncBuddy_; }
    void setSyncBuddy(bool v) { syncBuddy_ = v; }
    int Value() const { return value_; }
    void setValue(int v) { value_ = v; }
    bool Wrap() const { return wrap_; }
    void setWrap(bool v) { wrap_ = v; }

    void WriteProperties(platform::ui::PropertyBag& bag) const;
    void ReadProperties(const platform::ui::PropertyBag& bag);

    // The repeat timer (the constituent Timer1) and its tick; tests run the tick themselves
    // instead of waiting for it.
    const QTimer& Timer1() const { return timer_; }
    void Timer1_Timer();

    // 0 none, 1 the upper half, 2 the lower half.
    int armedHalf() const { return armed_; }
    bool pressed() const { return pressed_; }

signals:
    void Change(int lValue);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    int half() const;
    bool inUpper(QPoint p) const;
    bool inLower(QPoint p) const;

    int armed_ = 0;
    bool pressed_ = false;
    QTimer timer_;

    bool autoBuddy_ = false;
    int alignment_ = 0;
    QString buddyControl_ = QStringLiteral("(None)");
    QString buddyProperty_;
    int increment_ = 1;
    int max_ = 10;
    int min_ = 0;
    bool syncBuddy_ = false;
    int value_ = 0;
    bool wrap_ = true;
};
