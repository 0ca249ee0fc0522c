// The bug report as the administrator reaches it in the running console: from the Help menu
// and from the welcome page's link, with the real wizard posting to the fake web service.
#include "WholeConsole.h"
#include "console/foundation/IBugReport.h"

#include "console/foundation/ServerConnection.h"
#include "console/online/HTTPForm.h"
#include "console/online/OnlineForms.h"
#include "console/online/fBugReport_Wizard.h"
#include "console/shell/fApp_Welcome.h"
#include "platform/browser/WebBrowser.h"
#include "platform/ui/FormFactory.h"
#include "tests/support/fakeweb/FakeWebService.h"

#include <QPushButton>

using uiseam::text;

namespace {

// Points the console's service host at a fake web service, scripts a run of the wizard, then reads
// the posted fields back from the fake's journal. ExpectWizard has to come before the click that
// opens the wizard, and shownVersion and Sent have something to check only once the wizard has
// run.
class BugReportTest : public WholeConsole {
protected:
    void SetUp() override {
        WholeConsole::SetUp();
        // The host is global, so TearDown must put it back or later tests would inherit this
        // fake's address.
        savedHost_ = modStartup::ServiceHost;
        modStartup::ServiceHost = web.host();
    }
    void TearDown() override {
        modStartup::ServiceHost = savedHost_;
        WholeConsole::TearDown();
    }
    void RegisterViews() override {
        WholeConsole::RegisterViews();
        OnlineForms::Register();
    }

    // The wizard run to its end when it opens, the shown server version noted.
    void ExpectWizard() {
        ui.modal(text(IBugReport::WindowName), [this](QWidget* form) {
            auto& w = *static_cast<fBugReport_Wizard*>(form);
            shownVersion = w.lblVerCorvane()->text();
            // No field is filled in, so the loop ends only if each page lets Next through as it
            // stands.
            while (w.CurrentFrame() < fBugReport_Wizard::LastFrame)
                w.cmdNext()->click();
            // Expected before the last click, since that click sends the report and brings up the
            // box.
            ui.message(text(QStringLiteral("Thank you for your contribution.  Your report has been sent,\r\n"
                                           "and will be reviewed shortly.")));
            w.cmdNext()->click();
        });
    }

    // The value a field of the one report was sent with, still encoded.
    QByteArray Sent(const QByteArray& name) const {
        const auto journal = web.journal();
        EXPECT_EQ(journal.size(), 1);
        if (journal.isEmpty()) return "<nothing sent>";
        // Matching the '=' too keeps a name from matching a longer one that starts with it. For
        // sys_module, 10 characters, the value starts at index 11.
        for (const QByteArray& pair : journal.first().body.split('&'))
            if (pair.startsWith(name + '=')) return pair.mid(name.size() + 1);
        return "<missing>";
    }

    twtest::FakeWebService web;
    QString shownVersion;

private:
    QString savedHost_;
};

TEST_F(BugReportTest, TheHelpMenuReportsOnTheEntireApplicationWithTheConnectedServersVersion) {
    AddProfile(QStringLiteral("Lab"));
    ASSERT_TRUE(ConnectWith(QStringLiteral("Lab")));
    const QString version = ServerConnection::Current().Server()->ServerVersion();
    // An empty version would let the comparisons below pass without proving anything.
    ASSERT_FALSE(version.isEmpty());
    ExpectWizard();
    Menu("mnuHelp_BugReport")->click();
    Settle();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(shownVersion, version);
    EXPECT_EQ(Sent("sys_module"), QByteArray("Entire%20Application"));
    EXPECT_EQ(Sent("sys_ver_corvane"), HTTPForm::URLEncode(version).toLatin1());
    EXPECT_EQ(platform::ui::loadedForm(IBugReport::WindowName), nullptr);
}

TEST_F(BugReportTest, TheWelcomePagesLinkReportsOnTheWelcomeWindowWhileNotConnected) {
    ExpectWizard();
    platform::browser::WebBrowser* page = window->Welcome()->wbWindow();
    // The wait is bounded, so a page that stays busy cannot hang the test here.
    for (int i = 0; i < 50 && page->Busy(); ++i)
        Settle();
    platform::browser::HtmlNode* link = page->getElementById(QStringLiteral("help_bug"));
    ASSERT_NE(link, nullptr);
    page->click(link);
    Settle();
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(shownVersion, QStringLiteral("<Not Connected>"));
    EXPECT_EQ(Sent("sys_module"), QByteArray("fApp_Welcome"));
    // Spelled out rather than built with URLEncode, so the encoding itself is checked: '<' is %3C,
    // the space %20, '>' %3E.
    EXPECT_EQ(Sent("sys_ver_corvane"), QByteArray("%3CNot%20Connected%3E"));
}

} // namespace
