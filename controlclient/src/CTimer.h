#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace cvcomm121 {

// The library's window-less periodic timer: raises Timer every Interval milliseconds while
// Enabled, on the thread that switched it on, whenever that thread pumps its messages (also
// inside the command exchange's waits). The interval is read when the timer is switched on.
//
// Always owned through a shared_ptr (Create). While it runs, the timer registry (modTimer) holds
// a counted reference too, so a running timer stays alive until it is switched off; an owner
// whose handler refers to itself switches its timers off before it goes.
class CTimer : public std::enable_shared_from_this<CTimer> {
public:
    static std::shared_ptr<CTimer> Create();
    ~CTimer();
    CTimer(const CTimer&) = delete;
    CTimer& operator=(const CTimer&) = delete;

    qint32 Interval() const { return interval_; }
    void Interval(qint32 lInterval) { interval_ = lInterval; }
    bool Enabled() const { return enabled_; }
    void Enabled(bool bEnable);
    QString Tag() const { return tag_; }
    void Tag(const QString& sTagInfo) { tag_ = sTagInfo; }

    // The event.
    std::function<void()> Timer;

    // Library-internal: called by modTimer's callback.
    void FireTimer();

    // The id of the running system timer (0 when off, or when none could be made).
    quintptr TimerId() const { return timerId_; }

private:
    CTimer() = default;

    qint32 interval_ = 1000;
    bool enabled_ = false;
    QString tag_;
    quintptr timerId_ = 0;
};

} // namespace cvcomm121
