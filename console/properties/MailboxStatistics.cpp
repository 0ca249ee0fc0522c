/*
 * Turns the raw statistics of a mailbox into what the window shows: grouped figures, a short login
 * date and a pie of used and free space. The text helpers stand alone and fall back to a given
 * text, a "0" or the input when they cannot read a value. The chart takes its whole percentage
 * from UsedPercent and lays two slices over each other, so the order of drawing decides what is
 * seen.
 */
#include "MailboxStatistics.h"

#include "platform/numbers/LeadingNumber.h"
#include "platform/ui/PictureBox.h"

#include <QLocale>
#include <QPainter>
#include <QStringList>
#include <cmath>
#include <numbers>

namespace MailboxStatistics {

namespace {

const double kTurn = 6.28318530718;
const QColor kUsed(128, 128, 128);
const QColor kFree(176, 176, 176);

// A pie section from a to b (percent of a full turn, counter-clockwise from 3 o'clock).
void DrawChartSlice(QPainter& painter, double from, double to, const QColor& colour) {
    const double start = kTurn * from / 100;
    double end = kTurn * to / 100;
    // A slice may run past 3 o'clock: from 65.001 to 24.999 the end gains a turn, which leaves a
    // span of 59.998 percent.
    if (end <= start) end += kTurn;
    double span = end - start;
    // A slice whose ends fall together is the whole circle.
    if (std::abs(to - from) < 1e-9) span = kTurn;
    // drawPie counts in sixteenths of a degree: a quarter turn is 90 degrees, so 1440.
    const auto sixteenths = [](double radians) {
        return int(std::lround(radians * 180 / std::numbers::pi * 16));
    };
    painter.setBrush(colour);
    painter.drawPie(QRectF(0, 0, 104, 104), sixteenths(start), sixteenths(span));
}

} // namespace

double Val(const QString& text) {
    return LeadingValue(text, NumberAfterAnyWhiteSpace);
}

QString Grouped(const QString& figure, const QString& zero) {
    // Rounding comes before the test, so "0.4" becomes 0 and shows `zero`.
    const double value = std::round(Val(figure));
    if (value <= 0) return zero;
    // Grouped in every locale, the C locale too.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', 0);
}

QString MonthNumber(const QString& month) {
    static const QStringList months = {"jan", "feb", "mar", "apr", "may", "jun",
                                       "jul", "aug", "sep", "oct", "nov", "dec"};
    // indexOf gives -1 for an unknown month, hence the separate 0; "Dec" is found at 11 and gives
    // "12".
    const qsizetype index = months.indexOf(month.toLower());
    return QString::number(index < 0 ? 0 : index + 1);
}

QString LastLoginText(const QString& stamp) {
    const QStringList fields = QString(stamp).remove(QLatin1Char(',')).split(QLatin1Char(' '));
    if (fields.size() < 4) return stamp;
    return MonthNumber(fields[2]) + QLatin1Char('/') + fields[1] + QLatin1Char('/') + fields[3];
}

int UsedPercent(double used, double total) {
    if (total <= 0) return 0;
    if (used > total) return 100;
    // 1 of 8 is 12.5 and gives 12; 1 of 400 is 0.25 and gives 0, which the chart draws as wholly
    // free.
    return int(std::nearbyint(used * 100 / total));
}

void DrawQuotaChart(platform::ui::PictureBox& box, double used, double total) {
    const int percent = UsedPercent(used, total);
    // The used slice starts at 25.001, a quarter turn, and grows from there: 80 percent ends at
    // 105.001, brought back to 5.001. At 0 and at 100 percent the end falls on the start, which
    // DrawChartSlice draws as a full circle.
    double end = percent + 25.001;
    if (end > 100) end -= 100;
    QPainter painter(&box.image());
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(box.palette().color(QPalette::WindowText));
    // The slice drawn last lies on top: at 0 % the free space covers the whole circle.
    if (percent == 0) {
        DrawChartSlice(painter, 25.001, end, kUsed);
        DrawChartSlice(painter, end, 24.999, kFree);
    } else {
        DrawChartSlice(painter, end, 24.999, kFree);
        DrawChartSlice(painter, 25.001, end, kUsed);
    }
    painter.end();
    box.update();
}

} // namespace MailboxStatistics
