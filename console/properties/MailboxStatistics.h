#pragma once

#include <QString>

namespace platform::ui {
class PictureBox;
}

// How the mailbox window shows a mailbox's statistics: the figures, the last login and the
// usage chart.
namespace MailboxStatistics {

// The number a text begins with (white space skipped, sign, digits, fraction, exponent); 0 without
// one.
double Val(const QString& text);
// A figure above 0 with the locale's thousands separator; `zero` otherwise.
QString Grouped(const QString& figure, const QString& zero);
// "jan" to "dec" (any letter case) as "1" to "12"; anything else "0".
QString MonthNumber(const QString& month);
// A stamp "Tue, 14 Dec 2004 12:34:56 +0100" as month/day/year ("12/14/2004"); a stamp of fewer
// than four fields is shown as it stands.
QString LastLoginText(const QString& stamp);
// The part of the limit in use, in whole percent (halves to even); over the limit 100; without
// a limit 0.
int UsedPercent(double used, double total);
// The pie of used (dark) and free (light) space, drawn over what the box shows.
void DrawQuotaChart(platform::ui::PictureBox& box, double used, double total);

} // namespace MailboxStatistics
