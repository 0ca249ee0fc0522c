/*
 * Runs the bug report program's Main in process and works its wizard by clicking the buttons, with
 * a fake web service taking the posts and a Script answering the message boxes. The fixture points
 * the service host at the fake before Main starts and finds the window Main left shown. Tests that
 * finish or cancel do their clicking inside ExecUntilQuit, where exit code 0 means the program
 * ended itself and -1 that the guard timer did. What was sent is then read from the fake service's
 * journal.
 */
#include "Screenshot.h"
#include "Script.h"
#include "ToolTest.h"
#include "console/foundation/Version.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "console/online/fBugReport_Wizard.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "tests/support/fakeweb/FakeWebService.h"
#include "tools/bugreport/modStartup.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

using twtest::FakeWebService;
using uiseam::Icon;
using uiseam::text;
using Wizard = fBugReport_Wizard;

namespace {

// Compared exactly through text(), so the two spaces and the \r\n are part of what is expected.
const QString kThanks = QStringLiteral("Thank you for your contribution.  Your report has been sent,\r\n"
                                       "and will be reviewed shortly.");

// Members are destroyed in reverse order: the Script goes first, after TearDown, and reports boxes
// that never came, while the web service outlasts the rest.
class BugReportTool : public ::testing::Test {
protected:
    void SetUp() override {
        savedHost = modStartup::ServiceHost;
        // The plain modStartup is the console's, which holds the host; CVBugReport::modStartup is
        // the tool's own. The old host is saved first, because TearDown puts it back even when the
        // assertion below fails.
        modStartup::ServiceHost = web.host();
        CVBugReport::modStartup::Main();
        w = twtest::ShownWindow<Wizard>();
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override {
        modStartup::ServiceHost = savedHost;
        twtest::UnloadProgram();
    }

    FakeWebService web;
    QString savedHost;
    // Becomes null when the wizard is deleted, so a test can still ask about the window after the
    // program has ended.
    QPointer<Wizard> w;
    uiseam::Script ui;
};

} // namespace

TEST_F(BugReportTool, ShowsTheToolEditionNamedAfterTheToolWithTheWholeApplicationsDetails) {
    EXPECT_EQ(w->edition(), Wizard::Edition::Tool);
    EXPECT_EQ(platform::ui::productName(), QStringLiteral("Tarnwick Bug Reporting Wizard"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tarnwick Bug Reporting Wizard"));
    EXPECT_EQ(w->lblModule()->text(), QStringLiteral("Entire Application"));
    EXPECT_EQ(w->lblVerCorvane()->text(), QStringLiteral("N/A"));
    // The expected value comes from the same query, as it depends on the account the tests run
    // under.
    EXPECT_EQ(w->lblIsAdmin()->text(),
              modGeneral::IsUserAdmin() ? QStringLiteral("Yes") : QStringLiteral("No"));
    // The running program's own major, minor and revision (this test program is stamped 2.7.4.99).
    EXPECT_EQ(w->lblVerCVKV()->text(), QStringLiteral("2.7.99"));
    EXPECT_EQ(w->CurrentFrame(), 0);
    EXPECT_TRUE(platform::ui::isFormLoaded(w));
    twtest::saveScreenshot(w, QStringLiteral("fBugReport_Wizard-tool"));
}

TEST_F(BugReportTool, FinishPostsTheReportAndEndsTheProgram) {
    const int code = twtest::ExecUntilQuit([this] {
        while (w->CurrentFrame() < Wizard::LastFrame)
            w->cmdNext()->click();
        // Queued only now, so a box shown on an earlier frame would fail as unexpected.
        ui.message(text(kThanks)).icon(Icon::Information).title(text("Tarnwick Bug Reporting Wizard"));
        w->cmdNext()->click();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ui.done());
    // The event loop is over, so a deletion the wizard still has pending is carried out here. The
    // next check accepts either outcome: the window gone, or present but no longer loaded.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!w || !platform::ui::isFormLoaded(w));

    const auto journal = web.journal();
    ASSERT_EQ(journal.size(), 1);
    const twtest::WebRequest& request = journal.first();
    EXPECT_EQ(request.method, QByteArray("POST"));
    EXPECT_EQ(request.target, QByteArray(FakeWebService::BugReportPath));
    EXPECT_EQ(request.version, QByteArray("HTTP/1.0"));
    QStringList names;
    QStringList values;
    // A pair such as sys_module=Entire%20Application is cut at its first equals sign. Values are
    // left percent-encoded, so the checks below cover the encoding as well.
    for (const QByteArray& pair : request.body.split('&')) {
        names << QString::fromLatin1(pair.left(pair.indexOf('=')));
        values << QString::fromLatin1(pair.mid(pair.indexOf('=') + 1));
    }
    EXPECT_EQ(names, (QStringList{"sys_module", "sys_isadmin", "sys_ver_windows", "sys_ver_ie",
                                  "sys_ver_corvane", "sys_ver_cvkv", "contact_title", "contact_firstname",
                                  "contact_lastname", "contact_email", "contact_country", "report_type",
                                  "report_summary", "report_reproduce", "report_details", "report_steps",
                                  "report_results", "report_expected"}));
    // Guards the indexing below. Each value has the position of its name in the list above: 4 is
    // sys_ver_corvane and 5 is sys_ver_cvkv, where the dots of 2.7.99 travel as %2E.
    ASSERT_EQ(values.size(), 18);
    EXPECT_EQ(values[0], QStringLiteral("Entire%20Application"));
    EXPECT_EQ(values[1], modGeneral::IsUserAdmin() ? QStringLiteral("Yes") : QStringLiteral("No"));
    EXPECT_EQ(values[4], QStringLiteral("N%2FA"));
    EXPECT_EQ(values[5], QStringLiteral("2%2E7%2E99"));
}

TEST_F(BugReportTool, AReportTheServiceRefusesKeepsTheProgramOpenUntilItIsSent) {
    // The service first answers 503; the route is replaced with a 200 halfway through the test,
    // while the same wizard is still open.
    web.setRoute(FakeWebService::BugReportPath, twtest::WebRoute{503, "down"});
    const QString failed = QStringLiteral("There was an error submitting your report.  Please\r\n"
                                          "try again at another time.");
    const int code = twtest::ExecUntilQuit([this, failed] {
        w->txtSummary()->setText(QStringLiteral("Keep me"));
        while (w->CurrentFrame() < Wizard::LastFrame)
            w->cmdNext()->click();
        ui.message(text(failed)).icon(Icon::Exclamation);
        w->cmdNext()->click();
        // These checks run directly after click(), so they also require that the post and its
        // message box are finished by the time it returns.
        EXPECT_TRUE(platform::ui::isFormLoaded(w));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->CurrentFrame(), Wizard::LastFrame);
        EXPECT_EQ(w->txtSummary()->text(), QStringLiteral("Keep me"));

        web.setRoute(FakeWebService::BugReportPath, twtest::WebRoute{200, "ok"});
        ui.message(text(kThanks)).icon(Icon::Information);
        w->cmdNext()->click();
    });
    EXPECT_EQ(code, 0) << "the program ends once the report is sent";
    EXPECT_TRUE(ui.done());
    const auto journal = web.journal();
    // The refused post is in the journal too, which allows the two bodies to be compared.
    ASSERT_EQ(journal.size(), 2);
    EXPECT_EQ(journal[0].body, journal[1].body) << "the same report, sent again";
    EXPECT_TRUE(journal[1].body.contains("report_summary=Keep%20me"));
}

// No message is scripted, so a box asking to confirm the cancelling would fail the test.
TEST_F(BugReportTool, CancelOnAnyFramePostsNothingAndEndsTheProgram) {
    for (int frame : {0, 3, Wizard::LastFrame}) {
        // The first pass uses the program the fixture started. Cancel ends it, so each later frame
        // needs a fresh start through the fixture's own steps. The web service is kept across
        // them, and the empty journal at the end therefore covers all three passes.
        if (frame != 0) {
            TearDown();
            SetUp();
        }
        const int code = twtest::ExecUntilQuit([this, frame] {
            while (w->CurrentFrame() < frame)
                w->cmdNext()->click();
            w->cmdCancel()->click();
        });
        EXPECT_EQ(code, 0) << frame;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!w || !platform::ui::isFormLoaded(w)) << frame;
    }
    EXPECT_TRUE(web.journal().isEmpty());
}

TEST_F(BugReportTool, TheProgramCarriesItsStampedVersion) {
    const QString version =
        Version::GetVersion(platform::shell::programFolder(), QStringLiteral("cvbugreport"));
    EXPECT_EQ(version, QStringLiteral(TOOL_FILE_VERSION));
    EXPECT_NE(version, QStringLiteral("0.0.0.0"));
}
