/*
 * Runs the bug report wizard against a fake web service and compares what a user sees with the
 * form fields that arrive there. A test hands over a function that plays the user; the fixture
 * registers it for the wizard's window and starts the modal show, and the function then clicks and
 * types while that call is still waiting. Finish posts the report, and the service's answer
 * decides whether the wizard closes or stays open for another try. Afterwards the posted body is
 * split back into names and values. The service host is a global setting of the console, saved and
 * put back around a test.
 */
#include "console/online/fBugReport_Wizard.h"
#include "ConnectedConsole.h"
#include "Screenshot.h"
#include "console/foundation/IBugReport.h"
#include "console/foundation/IViewWindow.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "console/online/HTTPForm.h"
#include "console/online/OnlineForms.h"
#include "cvcomm121/IZARivovi.h"
#include "platform/comctl/ProgressBar.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Forms.h"
#include "tests/support/fakeweb/FakeWebService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSysInfo>

#include <functional>

using twtest::FakeWebService;
using twtest::WebRoute;
using uiseam::Icon;
using uiseam::text;
using Wizard = fBugReport_Wizard;

namespace {

// finish() expects one of these two texts, this one with the information icon and the next with
// the exclamation icon.
const QString kThanks = QStringLiteral("Thank you for your contribution.  Your report has been sent,\r\n"
                                       "and will be reviewed shortly.");
const QString kFailed = QStringLiteral("There was an error submitting your report.  Please\r\n"
                                       "try again at another time.");

// The fields of a posted form in their order, values as they were sent (still encoded).
QList<std::pair<QString, QString>> fieldsOf(const QByteArray& body) {
    // An & typed into a box arrives as %26, so a bare & separates two fields. The list keeps the
    // order of sending and repeated names, which a map would lose.
    QList<std::pair<QString, QString>> fields;
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        fields.append({QString::fromLatin1(pair.left(eq)), QString::fromLatin1(pair.mid(eq + 1))});
    }
    return fields;
}

// Takes the first field of that name. The text <missing> tells a field that was not sent from one
// sent with an empty value.
QString field(const QList<std::pair<QString, QString>>& fields, const QString& name) {
    for (const auto& [n, v] : fields)
        if (n == name) return v;
    return QStringLiteral("<missing>");
}

// The heading is the first label found below the frame, so a label created in front of it would be
// taken in its place.
QString headingOf(Wizard& w, int frame) {
    const auto labels = w.pbFrame(frame)->findChildren<QLabel*>();
    return labels.isEmpty() ? QString() : labels.first()->text();
}

} // namespace

class BugReportWizard : public ConnectedConsole {
protected:
    // Registering the online forms lets the form factory create the wizard by its window name,
    // which reportError() relies on.
    void SetUp() override {
        ConnectedConsole::SetUp();
        OnlineForms::Register();
        savedHost = modStartup::ServiceHost;
        modStartup::ServiceHost = web.host();
    }
    // The forms go before the base fixture takes the console down. Deletions that were put off
    // wait for an event loop, so they are delivered by hand here; otherwise a wizard could live on
    // into the next test.
    void TearDown() override {
        modStartup::ServiceHost = savedHost;
        platform::ui::unloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ConnectedConsole::TearDown();
    }

    // Opens the wizard through the shared function, as the Help menu and the welcome page do,
    // and drives it inside its modal show.
    void report(const QString& module, const std::function<void(Wizard&)>& drive) {
        // The function has to be registered before the show, because the show blocks until the
        // wizard closes. The cast holds as long as the window name belongs to the wizard.
        ui.modal(text(IBugReport::WindowName), [drive](QWidget* f) { drive(*static_cast<Wizard*>(f)); });
        modGeneral::ShowBugReport(module);
        EXPECT_TRUE(ui.done());
    }

    // A wizard of the form factory, its ReportError result and the fields that reached the service.
    bool reportError(const std::function<void(Wizard&)>& drive) {
        // The pointer turns null if the form is deleted during ReportError, so the unload below
        // does not touch a dead object. A form of another class gives null at once, and the
        // function answers false.
        QPointer<Wizard> w = dynamic_cast<Wizard*>(platform::ui::createForm(IBugReport::WindowName));
        EXPECT_NE(w, nullptr);
        if (!w) return false;
        ui.modal(text(IBugReport::WindowName), [drive](QWidget* f) { drive(*static_cast<Wizard*>(f)); });
        const bool result = w->ReportError(QStringLiteral("Entire Application"));
        EXPECT_TRUE(ui.done());
        // Some tests call this in a loop; removing the wizard here lets the next pass start with a
        // new one.
        if (w) platform::ui::unload(w);
        return result;
    }

    // Stops on frame 5, where the same button has become Finish and one more click would send the
    // report. A wizard that is already there is not moved, so finish() can be called from the
    // contact frame or from an earlier one.
    static void toContactFrame(Wizard& w) {
        while (w.CurrentFrame() < Wizard::LastFrame)
            w.cmdNext()->click();
    }

    // Finish on the contact frame with the box the service's answer brings.
    void finish(Wizard& w, bool thanked = true) {
        toContactFrame(w);
        // The box opens inside the click on Finish, so it has to be announced before that click.
        ui.message(text(thanked ? kThanks : kFailed)).icon(thanked ? Icon::Information : Icon::Exclamation);
        w.cmdNext()->click();
    }

    // Exactly one request must have come, so a test that sends twice has to clear the journal in
    // between. Without a request the list is empty and field() answers <missing>, which lets the
    // test go on to its other checks.
    QList<std::pair<QString, QString>> posted() const {
        const auto journal = web.journal();
        EXPECT_EQ(journal.size(), 1);
        return journal.isEmpty() ? QList<std::pair<QString, QString>>() : fieldsOf(journal.first().body);
    }

    FakeWebService web;
    QString savedHost;
};

// Walks from frame 0 to frame 5 and back. Frame 6, the sending page, has a heading too, but Next
// does not lead there; it comes up when Finish posts the report.
TEST_F(BugReportWizard, FramesWalkForwardAndBackWithTheirHeadingsCaptionsAndFocus) {
    const QString headings[] = {
        "General Information", "Report Details",          "How to Reproduce The Problem",
        "What Happens",        "Your System Information", "Contact Information",
        "Sending Bug Report"};
    const bool sent = reportError([&](Wizard& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Tarnwick Bug Report"));
        EXPECT_EQ(w.lblModule()->text(), QStringLiteral("Entire Application"));
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(headingOf(w, i), headings[i]);
        // The entries follow the frames 0 to 5. Frame 4 shows the system's values and has nothing
        // to fill in, so the focus goes to Next there.
        QWidget* focus[] = {w.cmbReportType(), w.txtDetails(), w.txtSteps(),
                            w.txtResults(),    w.cmdNext(),    w.chkContact()};
        twtest::saveScreenshot(&w, IBugReport::WindowName);
        for (int frame = 0; frame <= Wizard::LastFrame; ++frame) {
            EXPECT_EQ(w.CurrentFrame(), frame);
            EXPECT_EQ(w.lblCurrentFrame()->text(), QString::number(frame));
            EXPECT_TRUE(w.pbFrame(frame)->isVisible());
            EXPECT_EQ(w.focusWidget(), focus[frame]) << frame;
            EXPECT_EQ(w.cmdBack()->isEnabled(), frame > 0) << frame;
            EXPECT_EQ(w.cmdNext()->text(),
                      frame < Wizard::LastFrame ? QStringLiteral("&Next >") : QStringLiteral("&Finish"));
            if (frame == 4) twtest::saveScreenshot(&w, QStringLiteral("fBugReport_Wizard.system"));
            if (frame == 5) twtest::saveScreenshot(&w, QStringLiteral("fBugReport_Wizard.contact"));
            // The last pass makes no click, so the journal is still empty at the end of the test.
            if (frame < Wizard::LastFrame) w.cmdNext()->click();
        }
        // The click comes before the checks in this loop, so it starts one below the last frame
        // and ends on frame 0, where Back is greyed.
        for (int frame = Wizard::LastFrame - 1; frame >= 0; --frame) {
            w.cmdBack()->click();
            EXPECT_EQ(w.CurrentFrame(), frame);
            EXPECT_EQ(w.focusWidget(), focus[frame]) << frame;
            EXPECT_EQ(w.cmdNext()->text(), QStringLiteral("&Next >"));
        }
        EXPECT_FALSE(w.cmdBack()->isEnabled());
        w.cmdCancel()->click();
    });
    EXPECT_FALSE(sent);
    EXPECT_TRUE(web.journal().isEmpty());
}

// Canada stands at index 2 and once more further down, so 221 counts entries and not different
// countries, and a search by text meets the upper one first.
TEST_F(BugReportWizard, TheChoicesStartOnTheirFirstItemsWithTheCountriesInTheirOrder) {
    const QStringList countries = Wizard::Countries();
    ASSERT_EQ(countries.size(), 221);
    EXPECT_EQ(countries.mid(0, 5),
              (QStringList{"United States", "APO/FPO", "Canada", "United Kingdom", "Afghanistan"}));
    EXPECT_EQ(countries.last(), QStringLiteral("Zimbabwe"));
    EXPECT_EQ(countries.count(QStringLiteral("Canada")), 2);
    EXPECT_EQ(countries.indexOf(QStringLiteral("Cote d Ivoire (Ivory Coast)")), 53);
    for (const QString& c : countries)
        EXPECT_LE(c.size(), 33) << c.toStdString();

    // The wizard is built directly and not shown, so the lists and the start values have to come
    // from its constructor.
    Wizard w;
    EXPECT_EQ(w.cmbCountry()->count(), 221);
    EXPECT_EQ(w.cmbCountry()->itemText(220), QStringLiteral("Zimbabwe"));
    // These texts are also the values that are posted, so their spelling counts: the first answer
    // on reproducing goes out as Everytime%20I%20try%2E.
    const std::pair<QComboBox*, QStringList> boxes[] = {
        {w.cmbReportType(), {"Unexpected Behavior", "Suggestion", "Application Crash"}},
        {w.cmbReproduce(),
         {"Everytime I try.", "Sometimes but not always.", "I haven't tried to reproduce it.",
          "I am unable to reproduce it."}},
        {w.cmbTitle(), {"Mr.", "Mrs.", "Ms."}},
    };
    for (const auto& [box, items] : boxes) {
        QStringList shown;
        for (int i = 0; i < box->count(); ++i)
            shown << box->itemText(i);
        EXPECT_EQ(shown, items);
        EXPECT_EQ(box->currentIndex(), 0);
    }
    // The three numbered lines are a start for the user's own steps. Left as they are, they go out
    // with the report.
    EXPECT_EQ(w.txtSteps()->toPlainText(), QStringLiteral("1.\n2.\n3.\n"));
    EXPECT_TRUE(w.chkContact()->isChecked());
    EXPECT_EQ(w.txtSummary()->maxLength(), 256);
    EXPECT_EQ(w.txtEMail()->maxLength(), 256);
}

// An empty box still sends its field with an empty value, so the service gets the same names in
// the same order however little was filled in.
TEST_F(BugReportWizard, AnUntouchedReportSendsTheEighteenFieldsInOrderWithTheFirstChoices) {
    // The label texts are copied, because they are compared after report() has returned and the
    // wizard may be gone by then.
    QString shownSystem, shownToolkit;
    report(QStringLiteral("Entire Application"), [&](Wizard& w) {
        // Four clicks lead to frame 4 with the system information; finish() goes the rest of the
        // way.
        w.cmdNext()->click();
        w.cmdNext()->click();
        w.cmdNext()->click();
        w.cmdNext()->click();
        EXPECT_EQ(w.lblVerCorvane()->text(), QStringLiteral("<Not Connected>"));
        EXPECT_EQ(w.lblIsAdmin()->text(), QStringLiteral("No"));
        // Each value is named for what it is on this system.
        QStringList captions;
        // A missing label is passed over, which leaves the list shorter than five and fails the
        // comparison below without a null pointer being read.
        for (int i = 0; i < 5; ++i)
            if (auto* caption = w.findChild<QLabel*>(QStringLiteral("lblSystemCaption(%1)").arg(i)))
                captions << caption->text();
        EXPECT_EQ(captions, (QStringList{"Operating System:", "Qt Version:", "Corvane Server Version:",
                                         "Tarnwick Version:", "Using Administrative Account:"}));
        EXPECT_TRUE(w.lblVerWindows()->text().startsWith(QSysInfo::prettyProductName()))
            << w.lblVerWindows()->text().toStdString();
        EXPECT_TRUE(w.lblVerWindows()->text().endsWith(QSysInfo::kernelVersion()));
        EXPECT_TRUE(w.lblVerIE()->text().startsWith(QLatin1String(qVersion())));
        shownSystem = w.lblVerWindows()->text();
        shownToolkit = w.lblVerIE()->text();
        EXPECT_TRUE(w.lblVerIE()->text().startsWith(QStringLiteral("6.")))
            << w.lblVerIE()->text().toStdString();
        // The label has four parts, the three of qVersion() and a closing 0, which makes three
        // dots: 6.x.y is shown as 6.x.y.0.
        EXPECT_TRUE(w.lblVerIE()->text().endsWith(QStringLiteral(".0")));
        EXPECT_EQ(w.lblVerIE()->text().count(QLatin1Char('.')), 3);
        finish(w);
    });
    const auto fields = posted();
    QStringList names;
    for (const auto& [name, value] : fields)
        names << name;
    EXPECT_EQ(names, (QStringList{"sys_module", "sys_isadmin", "sys_ver_windows", "sys_ver_ie",
                                  "sys_ver_corvane", "sys_ver_cvkv", "contact_title", "contact_firstname",
                                  "contact_lastname", "contact_email", "contact_country", "report_type",
                                  "report_summary", "report_reproduce", "report_details", "report_steps",
                                  "report_results", "report_expected"}));
    EXPECT_EQ(field(fields, "sys_module"), QStringLiteral("Entire%20Application"));
    EXPECT_EQ(field(fields, "sys_isadmin"), QStringLiteral("No"));
    // The system's values go under the report's own field names, as shown.
    EXPECT_EQ(field(fields, "sys_ver_windows"), HTTPForm::URLEncode(shownSystem));
    EXPECT_EQ(field(fields, "sys_ver_ie"), HTTPForm::URLEncode(shownToolkit));
    // The console's version as the about box, the splash window and the update check show it:
    // major, minor and revision (this test program is stamped 1.3.0.180).
    EXPECT_EQ(field(fields, "sys_ver_cvkv"), QStringLiteral("1%2E3%2E180"));
    EXPECT_EQ(field(fields, "sys_ver_corvane"), QStringLiteral("%3CNot%20Connected%3E"));
    // The box holds plain line feeds, and the report carries %0D%0A for them, so the first line
    // and its end become 1%2E%0D%0A.
    EXPECT_EQ(field(fields, "report_steps"), QStringLiteral("1%2E%0D%0A2%2E%0D%0A3%2E%0D%0A"));
    EXPECT_EQ(field(fields, "report_type"), QStringLiteral("Unexpected%20Behavior"));
    EXPECT_EQ(field(fields, "report_reproduce"), QStringLiteral("Everytime%20I%20try%2E"));
    EXPECT_EQ(field(fields, "contact_title"), QStringLiteral("Mr%2E"));
    EXPECT_EQ(field(fields, "contact_country"), QStringLiteral("United%20States"));
    for (const char* empty : {"contact_firstname", "contact_lastname", "contact_email", "report_summary",
                              "report_details", "report_results", "report_expected"})
        EXPECT_EQ(field(fields, empty), QString()) << empty;
    const twtest::WebRequest request = web.journal().first();
    EXPECT_EQ(request.target, QByteArray(FakeWebService::BugReportPath));
    EXPECT_EQ(request.method, QByteArray("POST"));
}

TEST_F(BugReportWizard, TypedTextsGoEncodedWithCrLfLineEndsAndTheConnectedServersVersion) {
    // Both settings are made before the wizard opens, because its version label is already filled
    // on frame 0.
    modStartup::MainWindow.Connected = [] { return true; };
    modStartup::UserIsAdmin = true;
    const QString version = ServerConnection::Current().Server()->ServerVersion();
    // With an empty version the later comparisons would pass without showing anything.
    ASSERT_FALSE(version.isEmpty());
    // The module is given as a window name and is posted as it is, here fApp_Welcome.
    report(ViewWindow::Welcome, [&](Wizard& w) {
        EXPECT_EQ(w.lblVerCorvane()->text(), version);
        // Index 2 is Application Crash. The report carries the text of a choice, not its index.
        w.cmbReportType()->setCurrentIndex(2);
        w.txtSummary()->setText(QStringLiteral("It crashed & burned"));
        w.cmdNext()->click();
        w.txtDetails()->setPlainText(QStringLiteral("line one\nline two"));
        w.cmdNext()->click();
        w.cmbReproduce()->setCurrentIndex(1);
        w.cmdNext()->click();
        w.txtResults()->setPlainText(QStringLiteral("boom"));
        w.txtExpected()->setPlainText(QStringLiteral("calm"));
        w.cmdNext()->click();
        w.cmdNext()->click();
        w.cmbTitle()->setCurrentIndex(2);
        w.txtFirstName()->setText(QStringLiteral("Ann"));
        w.txtLastName()->setText(QStringLiteral("O'Neil"));
        w.txtEMail()->setText(QStringLiteral("ann@x.com"));
        w.cmbCountry()->setCurrentText(QStringLiteral("Germany"));
        finish(w);
    });
    const auto fields = posted();
    // The apostrophe, the @ and the full stop are encoded as well, as %27, %40 and %2E. The four
    // fields not listed, the steps and three of the versions, are compared in the test of the
    // untouched report.
    const std::pair<const char*, QString> expected[] = {
        {"sys_module", "fApp_Welcome"},
        {"sys_isadmin", "Yes"},
        {"sys_ver_corvane", HTTPForm::URLEncode(version)},
        {"report_type", "Application%20Crash"},
        {"report_summary", "It%20crashed%20%26%20burned"},
        {"report_details", "line%20one%0D%0Aline%20two"},
        {"report_reproduce", "Sometimes%20but%20not%20always%2E"},
        {"report_results", "boom"},
        {"report_expected", "calm"},
        {"contact_title", "Ms%2E"},
        {"contact_firstname", "Ann"},
        {"contact_lastname", "O%27Neil"},
        {"contact_email", "ann%40x%2Ecom"},
        {"contact_country", "Germany"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(field(fields, QLatin1String(name)), value) << name;
}

TEST_F(BugReportWizard, WithoutContactTheBoxesGreyAndTheReportCarriesTheDefaultsWhateverWasTyped) {
    report(QStringLiteral("Entire Application"), [this](Wizard& w) {
        toContactFrame(w);
        // The choices are moved off their first items, so that Mr. and United States in the report
        // can come only from the defaults.
        w.cmbTitle()->setCurrentIndex(1);
        w.txtFirstName()->setText(QStringLiteral("Bob"));
        w.txtLastName()->setText(QStringLiteral("Smith"));
        w.txtEMail()->setText(QStringLiteral("bob@x.com"));
        w.cmbCountry()->setCurrentIndex(5);
        // The box starts checked, so one click clears it and greys the five contact boxes.
        w.chkContact()->click();
        for (QWidget* box : {static_cast<QWidget*>(w.cmbTitle()), static_cast<QWidget*>(w.txtFirstName()),
                             static_cast<QWidget*>(w.txtLastName()), static_cast<QWidget*>(w.txtEMail()),
                             static_cast<QWidget*>(w.cmbCountry())})
            EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
        // A sent report hides the wizard, but the form still exists while this function runs, so
        // its boxes can be read afterwards.
        finish(w);
        // What was typed stays in the boxes; the report only leaves it out.
        EXPECT_EQ(w.txtFirstName()->text(), QStringLiteral("Bob"));
        EXPECT_EQ(w.cmbCountry()->currentIndex(), 5);
    });
    // The five contact fields are sent all the same; a field left out would read <missing> here.
    const auto fields = posted();
    EXPECT_EQ(field(fields, "contact_title"), QStringLiteral("Mr%2E"));
    EXPECT_EQ(field(fields, "contact_firstname"), QString());
    EXPECT_EQ(field(fields, "contact_lastname"), QString());
    EXPECT_EQ(field(fields, "contact_email"), QString());
    EXPECT_EQ(field(fields, "contact_country"), QStringLiteral("United%20States"));
}

TEST_F(BugReportWizard, TheSendingFrameFollowsThePostAndASentReportClosesTheWizard) {
    web.setRoute(FakeWebService::BugReportPath, WebRoute{200, "answer"});
    QStringList shownStates;
    const bool sent = reportError([&](Wizard& w) {
        // The handler runs while the click on Finish is still waiting for the service, so it sees
        // the wizard as a user would during the post. The greyed buttons keep the report from
        // being sent twice or cancelled halfway. With w as its context the connection ends with
        // the wizard, and the list of states, declared outside, outlives it.
        QObject::connect(w.findChild<HTTPForm*>(), &HTTPForm::StateChange, &w, [&w, &shownStates] {
            shownStates << w.lblProcess()->text();
            EXPECT_EQ(w.CurrentFrame(), 6);
            EXPECT_FALSE(w.cmdNext()->isEnabled());
            EXPECT_FALSE(w.cmdCancel()->isEnabled());
            EXPECT_FALSE(w.cmdBack()->isEnabled());
            // The picture has to be taken during the post, because the wizard is already hidden
            // when finish() returns.
            if (w.lblProcess()->text() == QLatin1String("Retrieving Results..."))
                twtest::saveScreenshot(&w, QStringLiteral("fBugReport_Wizard.sending"));
        });
        finish(w);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.pgbProcess()->value(), 5);
        EXPECT_EQ(w.pgbProcess()->maximum(), 5);
        EXPECT_EQ(w.lblProcess()->text(), QStringLiteral("Done."));
    });
    EXPECT_TRUE(sent);
    EXPECT_EQ(shownStates.last(), QStringLiteral("Done."));
    EXPECT_EQ(web.journal().size(), 1);
}

// Three kinds of failure have to leave the wizard in the same state, on the contact frame with its
// buttons enabled and the typed texts in place. A 302 counts as not sent, just like a 500; its
// route names no new address to go to.
TEST_F(BugReportWizard, AReportThatCannotBeSentStaysOnTheLastPageAndFinishSendsItAgain) {
    const QString closedHost = QStringLiteral("127.0.0.1:%1").arg(FakeWebService::closedPort());
    // The status of the first case plays no part in the refused attempt, because nothing answers
    // at its host.
    const struct {
        const char* what;
        QString host;
        int status;
    } cases[] = {
        {"nothing answers", closedHost, 200},
        {"an error page", web.host(), 500},
        {"a page of another status", web.host(), 302},
    };
    for (const auto& c : cases) {
        // The cases share one service, so the request of the case before is dropped first.
        web.clearJournal();
        modStartup::ServiceHost = c.host;
        web.setRoute(FakeWebService::BugReportPath, WebRoute{c.status, "answer"});
        const bool sent = reportError([&](Wizard& w) {
            w.txtSummary()->setText(QStringLiteral("Lost my report"));
            w.cmdNext()->click();
            w.txtDetails()->setPlainText(QStringLiteral("typed\nwith care"));
            toContactFrame(w);
            w.txtEMail()->setText(QStringLiteral("ann@x.com"));
            ui.message(text(kFailed)).icon(Icon::Exclamation);
            w.cmdNext()->click(); // Finish, refused
            EXPECT_TRUE(w.isVisible()) << c.what;
            EXPECT_EQ(w.CurrentFrame(), Wizard::LastFrame) << c.what;
            EXPECT_TRUE(w.pbFrame(Wizard::LastFrame)->isVisible()) << c.what;
            EXPECT_EQ(w.cmdNext()->text(), QStringLiteral("&Finish")) << c.what;
            for (QPushButton* b : {w.cmdNext(), w.cmdBack(), w.cmdCancel()})
                EXPECT_TRUE(b->isEnabled()) << c.what << ' ' << b->objectName().toStdString();
            EXPECT_EQ(w.txtSummary()->text(), QStringLiteral("Lost my report")) << c.what;
            EXPECT_EQ(w.txtDetails()->toPlainText(), QStringLiteral("typed\nwith care")) << c.what;
            EXPECT_EQ(w.txtEMail()->text(), QStringLiteral("ann@x.com")) << c.what;
            if (c.status == 500) twtest::saveScreenshot(&w, QStringLiteral("fBugReport_Wizard.notsent"));

            // The service takes it now: the second Finish sends what was typed and closes.
            modStartup::ServiceHost = web.host();
            // The host changes while the wizard is open, so it has to be read when the report is
            // posted and not when the form is made.
            web.setRoute(FakeWebService::BugReportPath, WebRoute{200, "answer"});
            // With the 500 and the 302 the refused post already stands in the journal; without
            // this call posted() would count two requests.
            web.clearJournal();
            finish(w);
            EXPECT_FALSE(w.isVisible()) << c.what;
        });
        EXPECT_TRUE(sent) << c.what;
        // These values were typed before the refusal, so they show that the second Finish builds
        // the report from the boxes as the user left them.
        const auto fields = posted();
        EXPECT_EQ(field(fields, "report_summary"), QStringLiteral("Lost%20my%20report")) << c.what;
        EXPECT_EQ(field(fields, "report_details"), QStringLiteral("typed%0D%0Awith%20care")) << c.what;
        EXPECT_EQ(field(fields, "contact_email"), QStringLiteral("ann%40x%2Ecom")) << c.what;
    }
}

TEST_F(BugReportWizard, AReportThatCannotBeSentCanStillBeCancelled) {
    modStartup::ServiceHost = QStringLiteral("127.0.0.1:%1").arg(FakeWebService::closedPort());
    const bool sent = reportError([this](Wizard& w) {
        // With false as its second argument finish() expects the failure box. The wizard then
        // stands on the contact frame again, where Cancel can be clicked.
        finish(w, false);
        EXPECT_TRUE(w.isVisible());
        w.cmdCancel()->click();
    });
    // ReportError answers whether a report was sent, so a refused post followed by Cancel gives
    // false, as a cancel without a post does.
    EXPECT_FALSE(sent);
}

// A new wizard is made for each frame from 0 to 5 and cancelled after that many clicks on Next.
// One look at the journal at the end is enough, since a request from one of the six would still be
// in it.
TEST_F(BugReportWizard, CancelOnAnyFrameSendsNothingAndAnswersFalse) {
    for (int frame = 0; frame <= Wizard::LastFrame; ++frame) {
        const bool sent = reportError([frame](Wizard& w) {
            for (int i = 0; i < frame; ++i)
                w.cmdNext()->click();
            w.cmdCancel()->click();
        });
        EXPECT_FALSE(sent) << frame;
    }
    EXPECT_TRUE(web.journal().isEmpty());
}

// This edition is opened with a plain show() that returns at once, so the test clicks without
// registering a function for a modal window. The server version reads N/A here, where the
// console's wizard without a connection shows <Not Connected>.
TEST_F(BugReportWizard, TheToolsEditionReportsOnTheWholeApplicationAndUnloadsItself) {
    QPointer<Wizard> w = new Wizard(Wizard::Edition::Tool);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tarnwick"));
    EXPECT_EQ(w->lblModule()->text(), QStringLiteral("Entire Application"));
    EXPECT_EQ(w->lblVerCorvane()->text(), QStringLiteral("N/A"));
    w->show();
    w->cmdCancel()->click();
    // A deletion that the form has put off takes effect when its event is delivered, and w is null
    // from then on. The check below also accepts a form that still exists but is no longer loaded.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!w || !platform::ui::isFormLoaded(w));
    EXPECT_TRUE(web.journal().isEmpty());
}
