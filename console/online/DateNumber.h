#pragma once

#include <QDate>
#include <functional>

// The dates the update settings and the news cache keep: year × 10000 + month × 100 + day.
namespace DateNumber {

qint32 Of(const QDate& date);

// The local date; tests put another day in its place through TodayOverride.
QDate Today();
inline std::function<QDate()> TodayOverride;

// A run is due when the distance between the two numbers (not a count of days: it jumps at a
// month end) reaches the interval.
bool Due(qint32 lastRun, qint32 interval);

} // namespace DateNumber
