/*
 * Leads the user through pages of questions and posts the answers, with facts about the system, to
 * a web service. The constructor builds the pages and fills the system labels; WizardKit moves
 * between pages, and the last Next starts Submit, which reads the controls into an HTTPForm. While
 * Post runs, its StateChange signal drives the progress bar on the sending page. Events are
 * handled during the send, so the window can react or even go away before Submit returns. Success
 * closes the dialog, and failure goes back to the last question page with the input intact.
 */
#include "fBugReport_Wizard.h"

#include "HTTPForm.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/IBugReport.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/Version.h"
#include "console/foundation/WizardKit.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/browser/WebBrowser.h"
#include "platform/com/ComError.h"
#include "platform/comctl/ProgressBar.h"
#include "platform/msgloop/MessageLoop.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MousePointer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QSysInfo>
#include <QVBoxLayout>

namespace {

// Limit in characters for the boxes made by lineEdit; the multi-line boxes have no such limit.
constexpr int kMaxText = 256;
const QString kBreak = QStringLiteral("\r\n");

// Starts on the first item, so the order of the items decides the default. The item's visible text
// is also what Submit sends.
QComboBox* comboBox(QWidget* parent, const char* name, const QStringList& items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    box->setCurrentIndex(0);
    return box;
}

// Tab moves on to the next control instead of typing a tab, so the wizard can be used by keyboard
// alone.
QPlainTextEdit* multiLine(QWidget* parent, const char* name) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setTabChangesFocus(true);
    return box;
}

QLineEdit* lineEdit(QWidget* parent, const char* name) {
    QLineEdit* box = DialogKit::LineEdit(parent, name);
    box->setMaxLength(kMaxText);
    return box;
}

// A multi-line box's text with CR LF line ends, as the report carries it.
QString crlfText(const QPlainTextEdit* box) {
    // Qt separates the lines of a plain text box by a single LF. "a" and "b" on two lines become
    // "a", CR, LF, "b", which URLEncode then sends as "a%0D%0Ab".
    return box->toPlainText().replace(QLatin1Char('\n'), kBreak);
}

// The system's name and its kernel's version, sent in the report's field of the Windows version.
QString systemVersion() {
    // Trimming removes the joining space when either part is empty.
    return (QSysInfo::prettyProductName() + QLatin1Char(' ') + QSysInfo::kernelVersion()).trimmed();
}

} // namespace

// The list is built on the first call and shared afterwards. Its order matters: the first entry is
// the preselected country and also the one sent when the user wants no contact. United States,
// Canada and United Kingdom stand at the top and again in their alphabetical places, so a search
// by text finds the upper entry first.
const QStringList& fBugReport_Wizard::Countries() {
    static const QStringList countries = {
        "United States",
        "APO/FPO",
        "Canada",
        "United Kingdom",
        "Afghanistan",
        "Albania",
        "Algeria",
        "American Samoa",
        "Andorra",
        "Angola",
        "Anguilla",
        "Antigua and Barbuda",
        "Argentina",
        "Armenia",
        "Aruba",
        "Australia",
        "Austria",
        "Azerbaijan Republic",
        "Bahamas",
        "Bahrain",
        "Bangladesh",
        "Barbados",
        "Belarus",
        "Belgium",
        "Belize",
        "Benin",
        "Bermuda",
        "Bhutan",
        "Bolivia",
        "Bosnia and Herzegovina",
        "Botswana",
        "Brazil",
        "British Virgin Islands",
        "Brunei Darussalam",
        "Bulgaria",
        "Burkina Faso",
        "Burma",
        "Burundi",
        "Cambodia",
        "Cameroon",
        "Canada",
        "Cape Verde Islands",
        "Cayman Islands",
        "Central African Republic",
        "Chad",
        "Chile",
        "China",
        "Colombia",
        "Comoros",
        "Congo, Democratic Republic of the",
        "Congo, Republic of the",
        "Cook Islands",
        "Costa Rica",
        "Cote d Ivoire (Ivory Coast)",
        "Croatia, Republic of",
        "Cyprus",
        "Czech Republic",
        "Denmark",
        "Djibouti",
        "Dominica",
        "Dominican Republic",
        "Ecuador",
        "Egypt",
        "El Salvador",
        "Equatorial Guinea",
        "Eritrea",
        "Estonia",
        "Ethiopia",
        "Falkland Islands (Islas Malvinas)",
        "Fiji",
        "Finland",
        "France",
        "French Guiana",
        "French Polynesia",
        "Gabon Republic",
        "Gambia",
        "Georgia",
        "Germany",
        "Ghana",
        "Gibraltar",
        "Greece",
        "Greenland",
        "Grenada",
        "Guadeloupe",
        "Guam",
        "Guatemala",
        "Guernsey",
        "Guinea",
        "Guinea-Bissau",
        "Guyana",
        "Haiti",
        "Honduras",
        "Hong Kong",
        "Hungary",
        "Iceland",
        "India",
        "Indonesia",
        "Ireland",
        "Israel",
        "Italy",
        "Jamaica",
        "Jan Mayen",
        "Japan",
        "Jersey",
        "Jordan",
        "Kazakhstan",
        "Kenya Coast Republic",
        "Kiribati",
        "Korea, South",
        "Kuwait",
        "Kyrgyzstan",
        "Laos",
        "Latvia",
        "Lebanon",
        "Liechtenstein",
        "Lithuania",
        "Luxembourg",
        "Macau",
        "Macedonia",
        "Madagascar",
        "Malawi",
        "Malaysia",
        "Maldives",
        "Mali",
        "Malta",
        "Marshall Islands",
        "Martinique",
        "Mauritania",
        "Mauritius",
        "Mayotte",
        "Mexico",
        "Micronesia",
        "Moldova",
        "Monaco",
        "Mongolia",
        "Montserrat",
        "Morocco",
        "Mozambique",
        "Namibia",
        "Nauru",
        "Nepal",
        "Netherlands",
        "Netherlands Antilles",
        "New Caledonia",
        "New Zealand",
        "Nicaragua",
        "Niger",
        "Nigeria",
        "Niue",
        "Norway",
        "Oman",
        "Pakistan",
        "Palau",
        "Panama",
        "Papua New Guinea",
        "Paraguay",
        "Peru",
        "Philippines",
        "Poland",
        "Portugal",
        "Puerto Rico",
        "Qatar",
        "Romania",
        "Russian Federation",
        "Rwanda",
        "Saint Helena",
        "Saint Kitts-Nevis",
        "Saint Lucia",
        "Saint Pierre and Miquelon",
        "Saint Vincent and the Grenadines",
        "San Marino",
        "Saudi Arabia",
        "Senegal",
        "Seychelles",
        "Sierra Leone",
        "Singapore",
        "Slovakia",
        "Slovenia",
        "Solomon Islands",
        "Somalia",
        "South Africa",
        "Spain",
        "Sri Lanka",
        "Suriname",
        "Svalbard",
        "Swaziland",
        "Sweden",
        "Switzerland",
        "Syria",
        "Tahiti",
        "Taiwan",
        "Tajikistan",
        "Tanzania",
        "Thailand",
        "Togo",
        "Tonga",
        "Trinidad and Tobago",
        "Tunisia",
        "Turkey",
        "Turkmenistan",
        "Turks and Caicos Islands",
        "Tuvalu",
        "Uganda",
        "Ukraine",
        "United Arab Emirates",
        "United Kingdom",
        "United States",
        "Uruguay",
        "Uzbekistan",
        "Vanuatu",
        "Vatican City State",
        "Venezuela",
        "Vietnam",
        "Virgin Islands (U.S.)",
        "Wallis and Futuna",
        "Western Sahara",
        "Western Samoa",
        "Yemen",
        "Yugoslavia",
        "Zambia",
        "Zimbabwe",
    };
    return countries;
}

QString fBugReport_Wizard::ReportAddress(const QString& host) {
    return QStringLiteral("http://") + host + QStringLiteral("/trnw/1/bugreport/go.asp");
}

// The order of the steps counts. Pages must exist before BuildFrames fills them, the controls
// before they are named as focus targets or connected, and the labels before FillSystemInformation
// writes to them. Showing the first page comes last, when its content is complete.
fBugReport_Wizard::fBugReport_Wizard(Edition edition, QWidget* parent)
    : EntryDialog(parent), edition_(edition) {
    setObjectName(IBugReport::WindowName);
    setWindowTitle(edition == Edition::Console ? platform::ui::productName() + QStringLiteral(" Bug Report")
                                               : platform::ui::productName());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DialogKit::Banner(
        QStringLiteral("Bug Reporting Wizard"),
        QStringLiteral("The Bug Report Wizard helps us correct problems within the application."), this,
        QStringLiteral("BUGREPORT")));

    wizard_ = std::make_unique<WizardKit>(this, layout);
    // Pages are numbered from 0 and the sending page has the highest number, so the count is one
    // more than that.
    wizard_->AddPages(SendingFrame + 1);
    lblCurrentFrame_ = wizard_->AddPageLabel();
    BuildFrames();

    wizard_->AddButtons(layout, cmdBack_, cmdNext_, cmdCancel_);
    // The last question page finishes the wizard although one more page follows; that page only
    // shows the progress of the send.
    wizard_->setFinishPages(LastFrame);
    // Once the report is on its way there is no going back.
    wizard_->setLastBackPage(LastFrame);
    wizard_->setFocus(GeneralFrame, cmbReportType_);
    wizard_->setFocus(DetailsFrame, txtDetails_);
    wizard_->setFocus(StepsFrame, txtSteps_);
    wizard_->setFocus(HappensFrame, txtResults_);
    // The system page holds nothing to fill in, so the focus goes to Next and Enter or Space can
    // carry on.
    wizard_->setFocus(SystemFrame, cmdNext_);
    wizard_->setFocus(ContactFrame, chkContact_);
    connect(cmdBack_, &QPushButton::clicked, this, &fBugReport_Wizard::cmdBack_Click);
    connect(cmdNext_, &QPushButton::clicked, this, &fBugReport_Wizard::cmdNext_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &fBugReport_Wizard::cmdCancel_Click);
    // The clicked signal comes from the user's action and not from setChecked. The contact boxes
    // therefore have to start out in the state that fits the ticked box, which they do by being
    // enabled.
    connect(chkContact_, &QCheckBox::clicked, this, &fBugReport_Wizard::chkContact_Click);

    // The dialog is the parent and deletes the form with itself. One form serves repeated
    // attempts, so Submit clears it before filling it.
    mHTTPForm_ = new HTTPForm(this);
    connect(mHTTPForm_, &HTTPForm::StateChange, this, &fBugReport_Wizard::mHTTPForm_StateChange);
    FillSystemInformation();
    wizard_->Advance(GeneralFrame);
    resize(560, 470);
}

// Defined here, where WizardKit is a complete type, as the unique_ptr needs to delete it.
fBugReport_Wizard::~fBugReport_Wizard() = default;

// Each block fills one page and keeps its own short names f and l. Controls that are read or
// changed later go into members; plain captions are left to their page, which owns them as their
// parent.
void fBugReport_Wizard::BuildFrames() {
    {
        QWidget* f = pbFrame(GeneralFrame);
        auto* l = new QVBoxLayout(f);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(DialogKit::PageText(f, QStringLiteral("lblGeneral(0)"),
                                         QStringLiteral("General Information"), true));
        l->addWidget(DialogKit::PageText(
            f, QStringLiteral("lblGeneral(1)"),
            QStringLiteral(
                "The bug reporting wizard lets you submit a bug or suggestion.  Submitting bug reports "
                "helps us deliver the best possible experience for our users while using the "
                "application.  During the wizard we will ask you a series of questions, and the "
                "information will be delivered to our engineers for review.")));
        auto* grid = new QGridLayout;
        // Starts empty. The tool edition gets its text from FillSystemInformation, the console
        // edition from the argument of ReportError; Submit sends whatever stands here.
        lblModule_ = DialogKit::PageText(f, QStringLiteral("lblModule"), QString());
        grid->addWidget(
            DialogKit::PageText(f, QStringLiteral("lblGeneral(2)"), QStringLiteral("Selected Module:")), 0,
            0);
        grid->addWidget(lblModule_, 0, 1);
        l->addSpacing(6);
        l->addLayout(grid);
        // These words are sent as the report_type field, so a change of wording also changes what
        // the service receives.
        cmbReportType_ = comboBox(f, "cmbReportType",
                                  {QStringLiteral("Unexpected Behavior"), QStringLiteral("Suggestion"),
                                   QStringLiteral("Application Crash")});
        QLabel* typeLabel =
            DialogKit::PageText(f, QStringLiteral("lblGeneral(3)"),
                                QStringLiteral("What kind of report are you going to be submitting?"));
        // The buddy ties the caption to its control, which lets assistive software read the
        // caption as the control's name. The other pages do the same for their captioned boxes.
        typeLabel->setBuddy(cmbReportType_);
        l->addWidget(typeLabel);
        l->addWidget(cmbReportType_);
        txtSummary_ = lineEdit(f, "txtSummary");
        QLabel* summaryLabel = DialogKit::PageText(f, QStringLiteral("lblGeneral(4)"),
                                                   QStringLiteral("Quick Summary of the Report:"));
        summaryLabel->setBuddy(txtSummary_);
        l->addWidget(summaryLabel);
        l->addWidget(txtSummary_);
        l->addWidget(DialogKit::PageText(
            f, QStringLiteral("lblGeneral(5)"),
            QStringLiteral("(Example:  Application crashes if the server disconnects while "
                           "loading a user.)")));
        // The stretch takes the spare height, so the controls stay together at the top when the
        // dialog grows.
        l->addStretch(1);
    }
    {
        QWidget* f = pbFrame(DetailsFrame);
        auto* l = new QVBoxLayout(f);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(
            DialogKit::PageText(f, QStringLiteral("lblDetails(0)"), QStringLiteral("Report Details"), true));
        l->addWidget(DialogKit::PageText(
            f, QStringLiteral("lblDetails(1)"),
            QStringLiteral("Please expand on the problem or suggestion that you are reporting.  "
                           "Please be as specific as possible. ")));
        txtDetails_ = multiLine(f, "txtDetails");
        // A stretch factor of 1 gives the box the spare height, since the texts around it have
        // none.
        l->addWidget(txtDetails_, 1);
        l->addWidget(DialogKit::PageText(
            f, QStringLiteral("lblDetails(2)"),
            QStringLiteral("(Example:  When I was retrieving a user that contained a catch-all "
                           "alias, the application reported an error 'Server Disconnected' and "
                           "then the application crashed.)")));
    }
    {
        QWidget* f = pbFrame(StepsFrame);
        auto* l = new QVBoxLayout(f);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(DialogKit::PageText(f, QStringLiteral("lblSteps(0)"),
                                         QStringLiteral("How to Reproduce The Problem"), true));
        l->addWidget(DialogKit::PageText(
            f, QStringLiteral("lblSteps(1)"),
            QStringLiteral("Describe how to reproduce the problem, step-by-step.  Include as "
                           "many steps as you think is necessary.")));
        txtSteps_ = multiLine(f, "txtSteps");
        // A numbered start for the user to complete. Left untouched it is still sent, as "1.",
        // "2." and "3." with CR LF after each.
        txtSteps_->setPlainText(QStringLiteral("1.\n2.\n3.\n"));
        l->addWidget(txtSteps_, 1);
        // As with the report type, the chosen sentence itself is sent, in the field
        // report_reproduce.
        cmbReproduce_ =
            comboBox(f, "cmbReproduce",
                     {QStringLiteral("Everytime I try."), QStringLiteral("Sometimes but not always."),
                      QStringLiteral("I haven't tried to reproduce it."),
                      QStringLiteral("I am unable to reproduce it.")});
        QLabel* label = DialogKit::PageText(f, QStringLiteral("lblSteps(2)"),
                                            QStringLiteral("How often can you reproduce the problem?"));
        label->setBuddy(cmbReproduce_);
        l->addWidget(label);
        l->addWidget(cmbReproduce_);
    }
    {
        QWidget* f = pbFrame(HappensFrame);
        auto* l = new QVBoxLayout(f);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(
            DialogKit::PageText(f, QStringLiteral("lblHappens(0)"), QStringLiteral("What Happens"), true));
        // Both boxes are made before their captions because setBuddy needs them. The place on the
        // page comes from the addWidget calls below, while the Tab order by default follows the
        // order of creation.
        txtResults_ = multiLine(f, "txtResults");
        txtExpected_ = multiLine(f, "txtExpected");
        QLabel* results = DialogKit::PageText(
            f, QStringLiteral("lblHappens(1)"),
            QStringLiteral("What happened when you performed the steps on the previous screen?"));
        results->setBuddy(txtResults_);
        QLabel* expected = DialogKit::PageText(f, QStringLiteral("lblHappens(2)"),
                                               QStringLiteral("What should happen when you do this?"));
        expected->setBuddy(txtExpected_);
        l->addWidget(results);
        l->addWidget(txtResults_, 1);
        l->addWidget(expected);
        l->addWidget(txtExpected_, 1);
    }
    {
        QWidget* f = pbFrame(SystemFrame);
        auto* l = new QVBoxLayout(f);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(DialogKit::PageText(f, QStringLiteral("lblSystem(0)"),
                                         QStringLiteral("Your System Information"), true));
        l->addWidget(DialogKit::PageText(
            f, QStringLiteral("lblSystem(1)"),
            QStringLiteral(
                "The following information about your system will be sent along with the error report.  "
                "This information helps us identify errors that only occur when certain conditions "
                "have been met.")));
        auto* info = new QGroupBox(f);
        info->setObjectName(QStringLiteral("fraSystemInfo"));
        auto* grid = new QGridLayout(info);
        // What each value is on this system: the operating system where the report's field names
        // the Windows version, and the toolkit version that shows the pages where it names the
        // browser's.
        const std::pair<const char*, QLabel**> rows[] = {{"Operating System:", &lblVerWindows_},
                                                         {"Qt Version:", &lblVerIE_},
                                                         {"Corvane Server Version:", &lblVerCorvane_},
                                                         {"Tarnwick Version:", &lblVerCVKV_},
                                                         {"Using Administrative Account:", &lblIsAdmin_}};
        // Runs parallel to the rows above: name i belongs to row i. A new row needs an entry in
        // both arrays and a higher loop limit.
        const char* names[] = {"lblVerWindows", "lblVerIE", "lblVerCorvane", "lblVerCVKV", "lblIsAdmin"};
        for (int i = 0; i < 5; ++i) {
            QLabel* caption = DialogKit::PageText(info, QStringLiteral("lblSystemCaption(%1)").arg(i),
                                                  QString::fromLatin1(rows[i].first));
            // Captions stay on one line, so the first column is as wide as the longest of them and
            // the values get the rest.
            caption->setWordWrap(false);
            grid->addWidget(caption, i, 0, Qt::AlignTop);
            // The label is made empty and stored through the row's pointer to the member, which is
            // how FillSystemInformation and Submit reach it later.
            QLabel* value = DialogKit::PageText(info, QLatin1String(names[i]), QString());
            // Lets the user mark a value with the mouse and copy it.
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            *rows[i].second = value;
            grid->addWidget(value, i, 1);
        }
        grid->setColumnStretch(1, 1);
        l->addSpacing(6);
        l->addWidget(info);
        l->addStretch(1);
    }
    {
        QWidget* f = pbFrame(ContactFrame);
        auto* l = new QVBoxLayout(f);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(DialogKit::PageText(f, QStringLiteral("lblContact(0)"),
                                         QStringLiteral("Contact Information"), true));
        l->addWidget(DialogKit::PageText(
            f, QStringLiteral("lblContact(1)"),
            QStringLiteral(
                "To help us follow up with you on submission, we ask that you provide us with some "
                "simple contact information.  We will use this information only to respond to you "
                "about the status of your report, or to gain further information from you.")));
        chkContact_ =
            new QCheckBox(QStringLiteral("Yes, allow someone to contact me about my submission."), f);
        chkContact_->setObjectName(QStringLiteral("chkContact"));
        // Ticked from the start, in agreement with the contact boxes made enabled below;
        // chkContact_Click has not run at this point.
        chkContact_->setChecked(true);
        l->addWidget(chkContact_);
        cmbTitle_ =
            comboBox(f, "cmbTitle", {QStringLiteral("Mr."), QStringLiteral("Mrs."), QStringLiteral("Ms.")});
        txtFirstName_ = lineEdit(f, "txtFirstName");
        txtLastName_ = lineEdit(f, "txtLastName");
        txtEMail_ = lineEdit(f, "txtEMail");
        cmbCountry_ = comboBox(f, "cmbCountry", Countries());
        auto* grid = new QGridLayout;
        // The boxes must exist before this table, which copies their pointers. The loop gives each
        // a caption as its buddy and puts the pair in one row.
        const std::pair<const char*, QWidget*> rows[] = {{"Title:", cmbTitle_},
                                                         {"First Name:", txtFirstName_},
                                                         {"Last Name:", txtLastName_},
                                                         {"Email Address:", txtEMail_},
                                                         {"Country:", cmbCountry_}};
        for (int i = 0; i < 5; ++i) {
            QLabel* label = DialogKit::PageText(f, QStringLiteral("lblContactField(%1)").arg(i),
                                                QString::fromLatin1(rows[i].first));
            label->setBuddy(rows[i].second);
            grid->addWidget(label, i, 0);
            grid->addWidget(rows[i].second, i, 1);
        }
        grid->setColumnStretch(1, 1);
        l->addLayout(grid);
        l->addStretch(1);
    }
    {
        QWidget* f = pbFrame(SendingFrame);
        auto* l = new QVBoxLayout(f);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(DialogKit::PageText(f, QStringLiteral("lblSending(0)"),
                                         QStringLiteral("Sending Bug Report"), true));
        l->addWidget(DialogKit::PageText(
            f, QStringLiteral("lblSending(1)"),
            QStringLiteral("We are now sending your submission to our servers.  An engineer "
                           "will review your submission in the next 24 to 72 hours.")));
        pgbProcess_ = new platform::comctl::ProgressBar(f);
        pgbProcess_->setObjectName(QStringLiteral("pgbProcess"));
        // StateChange reports steps 1 to 5 and 0 stands for not started, so step 3 shows as three
        // fifths of the bar.
        pgbProcess_->setRange(0, HTTPForm::MaxIndex);
        pgbProcess_->setValue(0);
        lblProcess_ = DialogKit::PageText(f, QStringLiteral("lblProcess"), QString());
        l->addSpacing(12);
        l->addWidget(pgbProcess_);
        l->addWidget(lblProcess_);
        l->addStretch(1);
    }
}

// Writes the labels that are both shown to the user and sent by Submit, so the report carries
// exactly the text on the page. The values are taken once, in the constructor; a connection made
// later does not change them.
void fBugReport_Wizard::FillSystemInformation() {
    lblVerWindows_->setText(systemVersion());
    lblVerIE_->setText(platform::browser::WebBrowser::EngineVersion());
    lblVerCVKV_->setText(Version::ProgramText());
    bool admin = modStartup::UserIsAdmin;
    // The tool edition reports no server and asks for the administrator state afresh, while the
    // console edition uses the value kept in modStartup.
    if (edition_ == Edition::Tool) {
        lblModule_->setText(QStringLiteral("Entire Application"));
        lblVerCorvane_->setText(QStringLiteral("N/A"));
        admin = modGeneral::IsUserAdmin();
    } else {
        // Connected is tested for being set before it is called, so the wizard also works when the
        // main window has not supplied it.
        const bool connected = modStartup::MainWindow.Connected && modStartup::MainWindow.Connected();
        // The server object is asked for its version only when the console is connected and the
        // pointer is not null; otherwise the placeholder is shown and sent.
        lblVerCorvane_->setText(connected && ServerConnection::Current().Server()
                                    ? ServerConnection::Current().Server()->ServerVersion()
                                    : QStringLiteral("<Not Connected>"));
    }
    lblIsAdmin_->setText(admin ? QStringLiteral("Yes") : QStringLiteral("No"));
}

// Sets the module before the dialog runs, as the field sys_module is read from this label. In the
// tool edition it would replace "Entire Application". The call returns only when the dialog has
// ended through Close or been dismissed otherwise.
bool fBugReport_Wizard::ReportError(const QString& sModule) {
    lblModule_->setText(sModule);
    return RunModal();
}

void fBugReport_Wizard::cmdNext_Click() {
    const int frame = CurrentFrame();
    // Before the last question page Next only turns the page; no answer is checked, so empty
    // fields are accepted.
    if (frame < LastFrame) return wizard_->Advance(frame + 1);
    // On the sending page nothing happens. A click handled while the report is under way therefore
    // cannot start a second one.
    if (frame != LastFrame) return;
    wizard_->Advance(SendingFrame);
    // Painting and handling events now brings the sending page to the screen before Submit begins
    // its work.
    repaint();
    platform::msgloop::DoEvents();
    // Submit handles events and shows a message box, during which the form may be destroyed. The
    // guard is asked before any member is touched again, and a form that is gone ends the method
    // at once.
    const platform::ui::FormGuard guard(this);
    const bool sent = Submit();
    if (!guard) return;
    if (!sent) {
        // Nothing typed is lost: the wizard goes back to its last page, where Finish sends the
        // report again.
        wizard_->Advance(LastFrame);
        return;
    }
    Close(true);
}

void fBugReport_Wizard::cmdBack_Click() {
    const int frame = CurrentFrame();
    // The first page has no predecessor. Elsewhere the kit chooses the target.
    if (frame > 0) wizard_->Retreat(wizard_->BackTarget());
}

void fBugReport_Wizard::cmdCancel_Click() {
    // A disabled Cancel is respected even when this method is called by something other than the
    // button.
    if (!cmdCancel_->isEnabled()) return;
    Close(false);
}

// Ends the dialog with the answer for the caller. The tool edition also unloads the form, which
// must stay the last step; neither caller uses a member after Close.
void fBugReport_Wizard::Close(bool sent) {
    if (sent)
        CloseAsConfirmed();
    else
        CloseAsCancelled();
    if (edition_ == Edition::Tool) platform::ui::unload(this);
}

void fBugReport_Wizard::chkContact_Click() {
    const bool on = chkContact_->checkState() == Qt::Checked;
    // A half-ticked box leaves the contact boxes as they are.
    if (chkContact_->checkState() == Qt::PartiallyChecked) return;
    // The casts give the list one common type, which the loop needs because the controls are of
    // different classes. Disabling a box keeps its text, so ticking again brings the input back.
    for (QWidget* w : {static_cast<QWidget*>(cmbTitle_), static_cast<QWidget*>(txtFirstName_),
                       static_cast<QWidget*>(txtLastName_), static_cast<QWidget*>(txtEMail_),
                       static_cast<QWidget*>(cmbCountry_)})
        w->setEnabled(on);
}

// Sends the current answers and tells the user how it went; true only for HTTPForm::Success. The
// wizard is locked from before the first event handling until after the message, so both outcomes
// have to reach Unlock.
bool fBugReport_Wizard::Submit() {
    // Without the contact box ticked the report carries the first title and country and no name
    // or address; the boxes keep what was typed in case the report has to be sent again.
    const bool contact = chkContact_->isChecked();
    wizard_->Lock();
    // 0 is none of HTTPForm's result codes, so the report counts as failed unless Post returns
    // Success.
    qint32 result = 0;
    {
        // The wait cursor lasts for this block and is gone before the message box appears.
        platform::ui::WaitCursor hourglass;
        platform::msgloop::DoEvents();
        // The texts are copied before Post starts, so input handled during the send cannot alter
        // the report. The order here is the order in the body, and the names must differ even when
        // letter case is ignored, or Add raises an error.
        const std::pair<const char*, QString> fields[] = {
            {"sys_module", lblModule_->text()},
            {"sys_isadmin", lblIsAdmin_->text()},
            {"sys_ver_windows", lblVerWindows_->text()},
            {"sys_ver_ie", lblVerIE_->text()},
            {"sys_ver_corvane", lblVerCorvane_->text()},
            {"sys_ver_cvkv", lblVerCVKV_->text()},
            {"contact_title", contact ? cmbTitle_->currentText() : cmbTitle_->itemText(0)},
            {"contact_firstname", contact ? txtFirstName_->text() : QString()},
            {"contact_lastname", contact ? txtLastName_->text() : QString()},
            {"contact_email", contact ? txtEMail_->text() : QString()},
            {"contact_country", contact ? cmbCountry_->currentText() : cmbCountry_->itemText(0)},
            {"report_type", cmbReportType_->currentText()},
            {"report_summary", txtSummary_->text()},
            {"report_reproduce", cmbReproduce_->currentText()},
            {"report_details", crlfText(txtDetails_)},
            {"report_steps", crlfText(txtSteps_)},
            {"report_results", crlfText(txtResults_)},
            {"report_expected", crlfText(txtExpected_)},
        };
        try {
            // On a second attempt the fields of the first are still in the form, and adding them
            // again would raise error 457.
            mHTTPForm_->Clear();
            for (const auto& [name, value] : fields)
                mHTTPForm_->Add(QLatin1String(name), value);
            mHTTPForm_->setRemoteURL(ReportAddress(modStartup::ServiceHost));
            mHTTPForm_->setTimeout(PostTimeout);
            result = mHTTPForm_->Post();
        } catch (const platform::com::ComError&) {
            // A run-time error raised by the form, for example for a duplicate name, ends in the
            // same warning as a failed connection.
            result = 0;
        }
    }
    // Handles what is still waiting, such as repaints, so the page is up to date behind the
    // message box.
    platform::msgloop::DoEvents();
    const bool sent = result == HTTPForm::Success;
    if (sent)
        platform::ui::information(
            QStringLiteral("Thank you for your contribution.  Your report has been sent,") + kBreak +
            QStringLiteral("and will be reviewed shortly."));
    else
        platform::ui::warning(QStringLiteral("There was an error submitting your report.  Please") + kBreak +
                              QStringLiteral("try again at another time."));
    // Back stays off: the sending frame is past it.
    wizard_->Unlock();
    // The caller decides what follows: closing the dialog, or returning to the last question page.
    return sent;
}

// Runs inside Post, at each of its steps. The immediate repaint is needed because Post holds the
// thread between steps. The bar is already full at "Closing Connection...", since that step and
// "Done." both carry index 5; after a refused status the remaining steps are shown as well, so a
// full bar does not mean success.
void fBugReport_Wizard::mHTTPForm_StateChange(const QString& StateName, qint32 CurrentIndex,
                                              qint32 MaxIndex) {
    lblProcess_->setText(StateName);
    pgbProcess_->setMaximum(MaxIndex);
    pgbProcess_->setValue(CurrentIndex);
    repaint();
    platform::msgloop::DoEvents();
}
