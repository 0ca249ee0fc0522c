/*
 * Checks the text and number helpers behind the mailbox statistics against small tables of inputs
 * and expected results. They are static functions, so no fixture is needed; the tests share Qt's
 * default locale, which the last test changes and puts back.
 */
#include "console/properties/MailboxStatistics.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

TEST(MailboxStatistics, LastLoginShowsMonthDayYearOrTheStampAsItStands) {
    struct Case {
        const char* stamp;
        const char* shown;
    };
    // An unknown month name such as "Dez" becomes 0 while day and year still show. A stamp without
    // the leading weekday part comes back unchanged.
    for (const Case& c :
         {Case{"Tue, 14 Dec 2004 12:34:56 +0100", "12/14/2004"},
          Case{"Sat, 1 jan 2005 00:00:00 +0000", "1/1/2005"},
          Case{"Tue, 14 Dez 2004 12:34:56 +0100", "0/14/2004"}, Case{"14 Dec 2004", "14 Dec 2004"},
          Case{"2004-12-14 12:34:56", "2004-12-14 12:34:56"}}) {
        SCOPED_TRACE(c.stamp);
        EXPECT_EQ(MailboxStatistics::LastLoginText(QString::fromLatin1(c.stamp)), c.shown);
    }
    EXPECT_EQ(MailboxStatistics::MonthNumber("SEP"), "9");
    EXPECT_EQ(MailboxStatistics::MonthNumber("sept"), "0");
}

TEST(MailboxStatistics, UsedPercentRoundsHalvesToEven) {
    struct Case {
        double used, total;
        int percent;
    };
    // 25 of 1000 is 2.5 and gives 2, while 35 of 1000 is 3.5 and gives 4. Use above the total
    // stops at 100; a zero or negative total gives 0.
    for (const Case& c :
         {Case{1000, 10240, 10}, Case{5, 1000, 0}, Case{25, 1000, 2}, Case{35, 1000, 4}, Case{15, 1000, 2},
          Case{2000, 1000, 100}, Case{1000, 1000, 100}, Case{5, 0, 0}, Case{5, -3, 0}, Case{0, 100, 0}}) {
        SCOPED_TRACE(testing::Message() << c.used << " of " << c.total);
        EXPECT_EQ(MailboxStatistics::UsedPercent(c.used, c.total), c.percent);
    }
}

TEST(MailboxStatistics, FiguresAreGroupedAndReadLikeNumbers) {
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(MailboxStatistics::Grouped("1234567", "0"), "1,234,567");
    EXPECT_EQ(MailboxStatistics::Grouped("12", "0"), "12");
    EXPECT_EQ(MailboxStatistics::Grouped("0", "none"), "none");
    EXPECT_EQ(MailboxStatistics::Grouped("x", "0"), "0");
    EXPECT_EQ(MailboxStatistics::Val(" 1e3kb"), 1000);
    EXPECT_EQ(MailboxStatistics::Val("-5"), -5);
    EXPECT_EQ(MailboxStatistics::Val("abc"), 0);
    // The default locale is process-wide, so it is reset below.
    QLocale::setDefault(QLocale::German);
    EXPECT_EQ(MailboxStatistics::Grouped("1234567", "0"), "1.234.567");
    QLocale::setDefault(QLocale::c());
}

} // namespace
