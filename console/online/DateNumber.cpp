/*
 * Packs dates into decimal numbers, so 5 March 2024 becomes 20240305, and subtracts such numbers
 * in 64 bits.
 */
#include "DateNumber.h"

#include <cstdlib>

namespace DateNumber {

qint32 Of(const QDate& date) {
    return date.year() * 10000 + date.month() * 100 + date.day();
}

QDate Today() {
    return TodayOverride ? TodayOverride() : QDate::currentDate();
}

bool Due(qint32 lastRun, qint32 interval) {
    return std::llabs(qint64(lastRun) - qint64(Of(Today()))) >= qint64(interval);
}

} // namespace DateNumber
