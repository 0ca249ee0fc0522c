// The update settings in the machine store and the version check against the fake update service.
// The test program is stamped 1.3.0.180: it runs version 1.3.180.
#include "OnlineFixture.h"

#include "console/online/HTTPTransfer.h"
#include "platform/com/ComError.h"
#include "platform/registry/RegistryStore.h"

using twtest::FakeWebService;
using twtest::WebRoute;

namespace {

class AppUpdateTest : public OnlineFixture {};

TEST_F(AppUpdateTest, WithoutItsKeyTheSettingsAreTheDefaultsAndACheckIsDue) {
    AppUpdate u;
    // Raised before Load so that the check below can tell a flag that was left alone from one that
    // was reset to false.
    u.setNeedsUpdate(true);
    u.Load();
    EXPECT_EQ(u.URL(), QStringLiteral("http://") + web.host() + QStringLiteral("/trnw/1/appupdate/"));
    EXPECT_EQ(u.Interval(), 7);
    EXPECT_EQ(u.LastRun(), 0);
    EXPECT_EQ(u.Timeout(), 10000);
    EXPECT_TRUE(u.RequiresAdmin());
    EXPECT_TRUE(u.NeedsUpdate()) << "left as it was";
    EXPECT_TRUE(u.NeedsCheck());
    EXPECT_FALSE(platform::registry::keyExists(platform::registry::Root::LocalMachine, AppUpdate::KeyPath))
        << "the defaults are not written back by Load";
}

TEST_F(AppUpdateTest, AnEmptyKeyReadsEmptyAndItsCheckAsksForGoAspAloneAndFails) {
    // A key without values is not the same as no key: every property is then read as empty, 0 or
    // false, and the defaults such as 7 and 10000 do not step in.
    ASSERT_TRUE(
        platform::registry::createKey(platform::registry::Root::LocalMachine, AppUpdate::KeyPath).ok());
    AppUpdate u;
    u.Load();
    EXPECT_EQ(u.URL(), QString());
    EXPECT_EQ(u.Interval(), 0);
    EXPECT_EQ(u.LastRun(), 0);
    EXPECT_EQ(u.Timeout(), 0);
    EXPECT_FALSE(u.RequiresAdmin());
    EXPECT_FALSE(u.NeedsUpdate());
    EXPECT_TRUE(u.NeedsCheck()) << "any distance is at least 0";
    EXPECT_NE(u.CheckUpdate(), HTTPTransfer::Success);
    EXPECT_EQ(web.connections(), 0) << "\"go.asp\" alone is no address";
    EXPECT_FALSE(u.NeedsUpdate());
}

TEST_F(AppUpdateTest, StoredValuesAreReadAndOnlyOneIsAFlag) {
    store("URL", QStringLiteral("http://updates.example/x/"), Registry::REG_SZ);
    store("Interval", 3);
    store("LastRun", 20260310);
    store("Timeout", 2500);
    store("RequiresAdmin", 2);
    store("NeedsUpdate", 1);
    AppUpdate u;
    u.Load();
    EXPECT_EQ(u.URL(), QStringLiteral("http://updates.example/x/"));
    EXPECT_EQ(u.Interval(), 3);
    EXPECT_EQ(u.LastRun(), 20260310);
    EXPECT_EQ(u.Timeout(), 2500);
    EXPECT_FALSE(u.RequiresAdmin()) << "2 is not true";
    EXPECT_TRUE(u.NeedsUpdate());

    // A value that does not convert leaves its property as it was; the next is still read.
    store("Interval", QStringLiteral("often"), Registry::REG_SZ);
    // Text that holds a number is converted, so Timeout becomes 4000 although it is stored as
    // REG_SZ here. The 3 expected for Interval is what the first Load left in the same object.
    store("Timeout", QStringLiteral("4000"), Registry::REG_SZ);
    u.Load();
    EXPECT_EQ(u.Interval(), 3);
    EXPECT_EQ(u.Timeout(), 4000);
}

TEST_F(AppUpdateTest, SaveWritesAllSixValuesAndARefusedStoreRaises26001) {
    AppUpdate u;
    // With no key in the store this gives the defaults, which is where the 7, 10000 and 1 read
    // back below come from.
    u.Load();
    u.setLastRun(20260301);
    u.setNeedsUpdate(true);
    u.Save();
    EXPECT_EQ(stored("URL").toString(), u.URL());
    EXPECT_EQ(stored("Interval").toInt(), 7);
    EXPECT_EQ(stored("LastRun").toInt(), 20260301);
    EXPECT_EQ(stored("Timeout").toInt(), 10000);
    EXPECT_EQ(stored("RequiresAdmin").toInt(), 1);
    EXPECT_EQ(stored("NeedsUpdate").toInt(), 1);

    // A fatal failure inside a helper only leaves the helper. The wrapper ends the test as well,
    // so that Save is not tried against a store that still accepts writes.
    ASSERT_NO_FATAL_FAILURE(blockMachineStore());
    try {
        u.Save();
        ADD_FAILURE() << "a refused save must raise";
    } catch (const platform::com::ComError& e) {
        EXPECT_EQ(e.number(), Registry::ErrRegistry);
    }
}

// The distance is the plain difference of two yyyymmdd numbers without its sign, not a count of
// days. From 20260130 to 20260201 it is 71, though only two days have passed, so an interval of 7
// is due and one of 72 is not. With the clock set back, 20260315 against 20260320 gives 5: due at
// interval 5, not at 6. A LastRun of 0 is over twenty million away and therefore due.
TEST_F(AppUpdateTest, ACheckIsDueWhenTheDateNumbersAreAnIntervalApart) {
    struct Case {
        qint32 lastRun;
        QDate today;
        qint32 interval;
        bool due;
    } cases[] = {
        {20260310, {2026, 3, 15}, 7, false},                                     // 5 days
        {20260310, {2026, 3, 17}, 7, true},                                      // 7 days
        {20260130, {2026, 2, 1}, 7, true},                                       // 71 across the month end
        {20260130, {2026, 2, 1}, 72, false}, {20260320, {2026, 3, 15}, 5, true}, // the clock was set back
        {20260320, {2026, 3, 15}, 6, false}, {0, {2026, 3, 15}, 7, true},
    };
    AppUpdate u;
    for (const Case& c : cases) {
        today = c.today;
        u.setLastRun(c.lastRun);
        u.setInterval(c.interval);
        EXPECT_EQ(u.NeedsCheck(), c.due) << c.lastRun << " " << c.today.toString().toStdString();
    }
    today = {2026, 1, 31};
    // Year times 10000 plus month times 100 plus day: 20260000 + 100 + 31.
    EXPECT_EQ(DateNumber::Of(today), 20260131);
}

// Major, minor and revision are compared in that order with the running 1.3.180, so 1.2.999 is
// older despite its high revision. A release above 100 makes any offer an update, even 0.9.500,
// while exactly 100 does not.
TEST_F(AppUpdateTest, AnOfferIsAnUpdateWhenNewerOrAboveRelease100) {
    struct Case {
        int major, minor, revision, release;
        bool update;
    } cases[] = {
        {1, 3, 181, 0, true},   {1, 4, 0, 0, true},      {2, 0, 0, 0, true},     {1, 3, 180, 0, false},
        {1, 2, 999, 0, false},  {0, 9, 500, 0, false},   {1, 3, 180, 101, true}, {1, 2, 999, 101, true},
        {0, 9, 500, 101, true}, {1, 3, 180, 100, false},
    };
    AppUpdate u;
    u.Load();
    for (const Case& c : cases) {
        // The same object takes all the offers in turn, so a row that expects false after one that
        // was true also shows that the flag is lowered again.
        serveVersionFile(offer(c.major, c.minor, c.revision, c.release));
        EXPECT_EQ(u.CheckUpdate(), HTTPTransfer::Success);
        EXPECT_EQ(u.NeedsUpdate(), c.update)
            << c.major << "." << c.minor << "." << c.revision << " r" << c.release;
        EXPECT_EQ(stored("NeedsUpdate").toInt(), c.update ? 1 : 0) << "saved with the check";
    }
    EXPECT_EQ(u.ProductName(), QStringLiteral("Tarnwick"));
    EXPECT_EQ(u.ReleaseNotes(), QStringLiteral("http://example.invalid/notes"));
    EXPECT_EQ(u.DownloadURL(), QStringLiteral("http://example.invalid/setup.bin"));
    // Each check asks the service once, with no repeats and no answer reused from an earlier row.
    EXPECT_EQ(requestsTo(FakeWebService::UpdatePath), int(std::size(cases)));
}

TEST_F(AppUpdateTest, OnlyLinesOfOneTabCountAndKeysIgnoreLetterCase) {
    AppUpdate u;
    u.Load();
    // LF line ends: one long line with many TABs, nothing taken.
    serveVersionFile("productname\tTarnwick\nversionmajor\t9\nversionminor\t0\n");
    // The result speaks of the transfer alone. A file that arrives but yields no usable line is
    // still a success, and no update follows from it.
    EXPECT_EQ(u.CheckUpdate(), HTTPTransfer::Success);
    EXPECT_EQ(u.VersionMajor(), 0);
    EXPECT_EQ(u.ProductName(), QString());
    EXPECT_FALSE(u.NeedsUpdate());

    // A line counts only with exactly one TAB, so the bare versionminor and the downloadurl with a
    // second TAB at its end are skipped. The unknown key colour does no harm. Major 2 against the
    // running 1 is enough for an update.
    serveVersionFile(versionFile({
        QStringLiteral("VersionMajor\t2"),
        QStringLiteral("PRODUCTNAME\t Tarnwick Next "),
        QStringLiteral("downloadurl\thttp://a.example/setup.bin\t"),
        QStringLiteral("versionminor"),
        QStringLiteral("versionrevision\t4"),
        QStringLiteral("versionrevision\t5"),
        QStringLiteral("colour\tblue"),
    }));
    EXPECT_EQ(u.CheckUpdate(), HTTPTransfer::Success);
    EXPECT_EQ(u.VersionMajor(), 2);
    EXPECT_EQ(u.ProductName(), QStringLiteral(" Tarnwick Next ")) << "values are not trimmed";
    EXPECT_EQ(u.DownloadURL(), QString()) << "two TABs: passed over";
    EXPECT_EQ(u.VersionRevision(), 5) << "the later line wins";
    EXPECT_TRUE(u.NeedsUpdate());
}

// Reading stops at the first character that does not fit: 12abc gives 12 and 1e3 gives 1. A
// leading space or TAB is not skipped, so the result is 0. Halves go to the even neighbour, which
// takes both 5.5 and 6.5 to 6, and numbers too large for 32 bits stop at the nearest limit. The
// lowest limit is written as a subtraction because 2147483648 does not fit in an int.
TEST_F(AppUpdateTest, NumbersAreTheLeadingDecimalRoundedHalfToEven) {
    const std::pair<const char*, qint32> cases[] = {
        {"5.5", 6},   {"6.5", 6},  {"7.49", 7},
        {"-2.5", -2}, {"+3", 3},   {"12abc", 12},
        {"abc", 0},   {"", 0},     {" 4", 0},
        {".5", 0},    {"0.51", 1}, {"99999999999", 2147483647},
        {"\t4", 0},   {"1e3", 1},  {"-99999999999", -2147483647 - 1},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(AppUpdate::VersionNumber(QLatin1String(text)), number) << text;
}

TEST_F(AppUpdateTest, AFailedCheckClearsTheOfferAndStillStoresToday) {
    AppUpdate u;
    u.Load();
    // Release 7 is too low to force an update, so 2.0.0 causes this one. Being other than 0, it
    // can show further down that it outlives the failed check.
    serveVersionFile(offer(2, 0, 0, 7));
    ASSERT_EQ(u.CheckUpdate(), HTTPTransfer::Success);
    ASSERT_TRUE(u.NeedsUpdate());

    // The day moves on between the two checks, so the stored LastRun must come from the failed
    // one.
    today = {2026, 4, 2};
    web.setRoute(FakeWebService::UpdatePath, WebRoute{404, "gone"});
    EXPECT_EQ(u.CheckUpdate(), HTTPTransfer::OpenFailed);
    EXPECT_EQ(u.ProductName(), QString());
    EXPECT_EQ(u.ReleaseNotes(), QString());
    EXPECT_EQ(u.DownloadURL(), QString());
    EXPECT_EQ(u.VersionMajor(), 0);
    EXPECT_EQ(u.VersionMinor(), 0);
    EXPECT_EQ(u.VersionRevision(), 0);
    EXPECT_EQ(u.VersionRelease(), 7) << "the release number is kept";
    // What remains is 0.0.0 with release 7, which is neither newer than the running version nor
    // above release 100.
    EXPECT_FALSE(u.NeedsUpdate());
    EXPECT_EQ(stored("LastRun").toInt(), 20260402);
    EXPECT_EQ(stored("NeedsUpdate").toInt(), 0);
}

TEST_F(AppUpdateTest, ProgressIsPassedOnAndARefusedSaveStillLeavesTheResult) {
    AppUpdate u;
    u.Load();
    QByteArray big = offer(1, 3, 181);
    big += QByteArray(2000, '#'); // a line without TAB, so the progress has steps to report
    serveVersionFile(big);
    QList<qint32> steps;
    QObject::connect(&u, &AppUpdate::PercentChange, [&](qint32 p) { steps << p; });
    ASSERT_NO_FATAL_FAILURE(blockMachineStore());
    // The transfer succeeds and the save at the end raises, so the return value is lost. Result
    // and flag are set before the save, which lets a caller that catches the error still read
    // them.
    EXPECT_THROW(u.CheckUpdate(), platform::com::ComError);
    EXPECT_EQ(u.LastCheckResult(), HTTPTransfer::Success);
    EXPECT_TRUE(u.NeedsUpdate());
    ASSERT_GE(steps.size(), 2);
    EXPECT_LT(steps.first(), 100);
    // Steps may repeat but must not go back.
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
}

} // namespace
