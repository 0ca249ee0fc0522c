/*
 * Runs a six-page wizard that collects a server, port and credentials, proves them with a real
 * login, and saves them as a named profile. Next drives the flow: checkPage validates the page
 * being left, the wizard advances, and reaching the test page starts TestConnection, which picks
 * the following page and gets there by calling Next again. Finish and Cancel share one closing
 * path, told apart by finished_, and connectNow_ carries the final checkbox into it. The test runs
 * events while it waits, so the form can vanish midway; a FormGuard is tested after such steps
 * before members are touched.
 */
#include "fApp_FirstStart.h"

#include "ServerLogin.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/PortBox.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/WizardKit.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/com/ComError.h"
#include "platform/comctl/Animation.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MousePointer.h"
#include "platform/widgets/ctxUpDown.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QThread>
#include <QVBoxLayout>

using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Icon;

namespace {

// Builds a word-wrapped text block. Bold also enlarges the font by 1.3, so a 10-point default
// becomes a 13-point heading.
QLabel* paragraph(const QString& text, QWidget* parent, bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.3);
        label->setFont(f);
    }
    return label;
}

// Adds a captioned edit box to the page. The buddy link is what makes the "&" shortcut in the
// caption move the focus to the box; a plain label would only show the underline.
QLineEdit* field(const QString& caption, const QString& name, QWidget* page, QVBoxLayout* layout) {
    auto* box = new QLineEdit(page);
    box->setObjectName(name);
    auto* label = new QLabel(caption, page);
    label->setBuddy(box);
    layout->addWidget(label);
    layout->addWidget(box);
    return box;
}

} // namespace

fApp_FirstStart::fApp_FirstStart(MainWindowLink link, QWidget* parent)
    : platform::ui::Form(parent), link_(std::move(link)) {
    setObjectName(ShellWindow::FirstStart);
    setWindowTitle(platform::ui::productName() + QStringLiteral(" First Start Wizard"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        DialogKit::Banner(QStringLiteral("First Start Wizard"),
                          QStringLiteral("This wizard will help guide you through the setup of your first "
                                         "mail server, and configuring the application."),
                          this));
    wizard_ = std::make_unique<WizardKit>(this, layout);
    QStackedWidget* pages = wizard_->pages();

    // Each call appends to the stack, so the blocks below must stay in PageNumber order: a page's
    // position comes from when it is added, while the index passed here only goes into its object
    // name, such as "fraPage3".
    auto page = [pages](int index) {
        auto* w = new QWidget(pages);
        w->setObjectName(QStringLiteral("fraPage%1").arg(index));
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        pages->addWidget(w);
        return std::pair{w, l};
    };

    {
        auto [w, l] = page(WelcomePage);
        l->addWidget(paragraph(QStringLiteral("Welcome To the Tarnwick First Start Wizard"), w, true));
        l->addWidget(
            paragraph(QStringLiteral("This wizard will guide you through the initial steps necessary to "
                                     "connect to your mail server for the first time.  You may setup your "
                                     "connection manually instead by clicking the 'Cancel' button at any "
                                     "time."),
                      w));
        l->addWidget(paragraph(QStringLiteral("Click on the 'Next' button to begin."), w));
        l->addStretch(1);
    }
    {
        auto [w, l] = page(ServerPage);
        l->addWidget(
            paragraph(QStringLiteral("Enter the IP address or hostname for your mail server in the space "
                                     "provided below, as well as the port used for remote management "
                                     "sessions.  "),
                      w));
        txtServer_ =
            field(QStringLiteral("&Server IP Address or Hostname"), QStringLiteral("txtServer"), w, l);
        auto* portLabel = new QLabel(QStringLiteral("&Port"), w);
        txtPort_ = new QLineEdit(QStringLiteral("6017"), w);
        txtPort_->setObjectName(QStringLiteral("txtPort"));
        txtPort_->setMaximumWidth(80);
        portLabel->setBuddy(txtPort_);
        updPort_ = new ctxUpDown(w);
        updPort_->setObjectName(QStringLiteral("updPort"));
        // Ties the edit box and the up-down together under one set of port rules; checkPage
        // applies the same object's leave rule before it reads the port.
        portRules_ = new PortBox(txtPort_, updPort_);
        auto* portRow = new QHBoxLayout;
        portRow->setSpacing(0);
        portRow->addWidget(txtPort_);
        portRow->addWidget(updPort_);
        portRow->addStretch(1);
        l->addWidget(portLabel);
        l->addLayout(portRow);
        l->addStretch(1);
    }
    {
        auto [w, l] = page(AccountPage);
        l->addWidget(
            paragraph(QStringLiteral("Please provide the administrative username and password necessary to "
                                     "establish a remote connection to your Corvane server.  If you are "
                                     "unsure of this information, please contact your network "
                                     "administrator."),
                      w));
        txtUsername_ = field(QStringLiteral("&Username"), QStringLiteral("txtUsername"), w, l);
        txtPassword_ = field(QStringLiteral("&Password"), QStringLiteral("txtPassword"), w, l);
        txtPassword_->setEchoMode(QLineEdit::Password);
        l->addStretch(1);
    }
    {
        auto [w, l] = page(TestPage);
        anmConnect_ = new platform::comctl::Animation(w);
        anmConnect_->setObjectName(QStringLiteral("anmConnect"));
        l->addWidget(anmConnect_, 0, Qt::AlignHCenter);
        l->addWidget(
            paragraph(QStringLiteral("Please wait, we are attempting to contact your Corvane server for the "
                                     "first time.  This may take several moments..."),
                      w));
        l->addStretch(1);
    }
    {
        auto [w, l] = page(ProfilePage);
        l->addWidget(
            paragraph(QStringLiteral("Please enter a name for this new profile, for example \"Main Office\" "
                                     "or \"Mail Server 2\"."),
                      w));
        txtProfileName_ = field(QStringLiteral("&Profile Name"), QStringLiteral("txtProfileName"), w, l);
        l->addStretch(1);
    }
    {
        auto [w, l] = page(DonePage);
        l->addWidget(paragraph(QStringLiteral("Congratulations!"), w, true));
        l->addWidget(
            paragraph(QStringLiteral("You have successfully created a new profile for Tarnwick.  To "
                                     "establish a connection to the server in the future, choose "
                                     "\"Connect to Server...\" under the file menu, and choose the profile "
                                     "you wish to connect to."),
                      w));
        chkConnect_ = new QCheckBox(QStringLiteral("Connect to the server now."), w);
        chkConnect_->setObjectName(QStringLiteral("chkConnect"));
        l->addWidget(chkConnect_);
        l->addStretch(1);
    }

    lblCurrentFrame_ = wizard_->AddPageLabel();

    // Fills in the three button pointers, which hold nothing usable before this call, so the
    // connects below must come after it.
    wizard_->AddButtons(layout, cmdBack_, cmdNext_, cmdCancel_);
    wizard_->setFinishPages(lastPage_, lastPage_);
    wizard_->setFocus(ServerPage, txtServer_);
    wizard_->setFocus(AccountPage, txtUsername_);
    wizard_->setFocus(ProfilePage, txtProfileName_);
    wizard_->setFocus(DonePage, chkConnect_);
    // The test page runs by itself: Back from the profile skips it.
    wizard_->setBackRoute(ProfilePage, AccountPage);
    connect(cmdBack_, &QPushButton::clicked, this, &fApp_FirstStart::cmdBack_Click);
    connect(cmdNext_, &QPushButton::clicked, this, &fApp_FirstStart::cmdNext_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &fApp_FirstStart::cmdCancel_Click);

    // One tick a second, counted in waitTicks_. The timer runs only during the login test, where
    // TestConnection resets the count and WaitTicks reads it.
    tmrWait_.setInterval(1000);
    connect(&tmrWait_, &QTimer::timeout, this, [this] { ++waitTicks_; });

    // The profiles the user already has stay: the new profile is added to them.
    wizard_->ShowOnly(WelcomePage);
    resize(480, 380);
}

fApp_FirstStart::~fApp_FirstStart() = default;

// Shows the message first and then selects the box's text and focuses it, so that once the message
// is dismissed the user can type straight over the rejected entry.
void fApp_FirstStart::refuse(const QString& text, QLineEdit* box) {
    platform::ui::warning(text);
    box->selectAll();
    box->setFocus();
}

// Tells whether the given page may be left, after telling the user why if not. It is more than a
// test: the server page may have its port box adjusted, and passing the profile page creates the
// profile. The welcome, test and final pages have nothing to check and pass.
bool fApp_FirstStart::checkPage(int page) {
    switch (page) {
    case ServerPage: {
        // Enter may press Next while the port box still has the focus: its leave rule first.
        portRules_->applyLeaveRule();
        const QString server = txtServer_->text().trimmed();
        // Blanks around the name are trimmed before this test, so " mail1 " passes while "mail 1"
        // is refused.
        if (server.isEmpty() || server.contains(QLatin1Char(' '))) {
            refuse(QStringLiteral("Cannot continue.  Invalid server name."), txtServer_);
            return false;
        }
        if (PortBox::valueOf(txtPort_->text()) <= 0) {
            refuse(QStringLiteral("Cannot continue.  Invalid port number."), txtPort_);
            return false;
        }
        return true;
    }
    case AccountPage:
        if (txtUsername_->text().trimmed().isEmpty()) {
            refuse(QStringLiteral("Cannot continue.  Invalid username."), txtUsername_);
            return false;
        }
        if (txtPassword_->text().trimmed().isEmpty()) {
            refuse(QStringLiteral("Cannot continue.  Invalid password."), txtPassword_);
            return false;
        }
        return true;
    case ProfilePage:
        if (txtProfileName_->text().trimmed().isEmpty()) {
            refuse(QStringLiteral("Cannot continue.  Invalid profile name."), txtProfileName_);
            return false;
        }
        // The profile is made on the way out of this page, before the wizard advances to the final
        // page. A failed save is reported by CreateProfile but does not hold the user here.
        CreateProfile();
        return true;
    default:
        return true;
    }
}

void fApp_FirstStart::cmdNext_Click() {
    // The last page is recognised by the button's caption, so the text compared here must match
    // the one the wizard puts on its finish page, shortcut mark included.
    if (cmdNext_->text() == QLatin1String("&Finish")) {
        finished_ = true;
        // A preference that cannot be written is no reason to lose the new profile or to end
        // the program: say so and close as usual.
        try {
            if (modStartup::Preferences) modStartup::Preferences->Save();
        } catch (const platform::com::ComError& e) {
            platform::ui::warning(e.description());
        }
        if (chkConnect_->isChecked()) connectNow_ = true;
        // Finishing closes through the cancel path. finished_ must already be set, or the user
        // would be asked whether to cancel.
        cmdCancel_Click();
        return;
    }
    const int leaving = CurrentPage();
    if (!checkPage(leaving)) return;
    const int next = leaving + 1;
    wizard_->Advance(next);
    // The test starts only after the page has been advanced to, so its animation and text are what
    // the user sees. Leaving AccountPage (2) gives 3, which is TestPage; TestConnection then calls
    // this method again with a page whose successor is 1, 2 or 4, so the test cannot restart
    // itself.
    if (next == TestPage) TestConnection();
}

void fApp_FirstStart::cmdBack_Click() {
    // The lower bound keeps Back from going before the welcome page.
    wizard_->Retreat(std::max(int(WelcomePage), wizard_->BackTarget()));
}

// Tries a login with what was typed and moves to the page that fits the outcome: the profile page
// on success, otherwise the account or server page. The server page is the default target, so it
// is also where the user lands when no connection could be started.
void fApp_FirstStart::TestConnection() {
    const platform::ui::FormGuard guard(this);
    // When the clip cannot be opened the test simply runs without animation.
    if (anmConnect_->open(
            QDir(platform::shell::programFolder()).filePath(QStringLiteral("resources/avis/connection.avi"))))
        anmConnect_->play();
    wizard_->Lock();
    int target = ServerPage;
    {
        platform::ui::WaitCursor hourglass;
        // Lets the new page paint before the login work begins.
        QCoreApplication::processEvents();

        const ServerLogin::Fields fields{txtServer_->text(), txtPort_->text(), txtUsername_->text(),
                                         txtPassword_->text(), true};
        // A login that cannot carry what was typed is not sent: back to the account page.
        const std::optional<ServerLogin::Told> uncarried = ServerLogin::Uncarried(fields);
        // The order matters: a login that cannot be carried short-circuits here, so the current
        // server is left alone. Otherwise the server is replaced inside the callback, and it must
        // be fetched only after that, as the branch below does.
        const bool connect = !uncarried && ServerLogin::SocketClosed([] {
            ServerConnection::Current().ReplaceServer();
            return true;
        });
        if (!guard) return;

        if (uncarried) {
            target = AccountPage;
            platform::ui::information(uncarried->text);
            if (!guard) return;
        } else if (connect) {
            auto& server = ServerConnection::Current().Server();
            ServerLogin::Configure(*server, fields);

            // The count is cleared and the timer started before the login, so time spent there
            // with events running counts towards the two ticks awaited below. A quick answer still
            // leaves the page up for about two seconds instead of flashing past.
            waitTicks_ = 0;
            tmrWait_.start();
            // The cancel callback holds its own copy of the server pointer, so it acts on the
            // server under test and not on whatever the connection holds later.
            const ServerLogin::Attempt attempt =
                ServerLogin::LogIn(*server, [tested = server] { tested->CancelConnect(); });
            if (!guard) return;
            WaitTicks(2);
            if (!guard) return;
            if (ServerLogin::LoggedIn(*server, attempt)) {
                target = ProfilePage;
                // The login was only a test. A lasting connection is made when the wizard closes,
                // and only if the user ticks the box on the final page.
                ServerLogin::LogOut(*server);
            } else {
                // Told as the connect dialog tells it; back to the account page for the credential
                // replies, else to the server page.
                const ServerLogin::Told told = ServerLogin::Failure(*server, attempt);
                target = told.account ? AccountPage : ServerPage;
                platform::ui::information(told.text);
                if (!guard) return;
            }
        }
    }
    anmConnect_->stop();
    wizard_->Unlock();
    QCoreApplication::processEvents();
    if (!guard) return;
    // Next from the page before the target runs that page's checks on the way (they pass).
    wizard_->ShowOnly(target - 1);
    // For ProfilePage (4), page 3 is shown and Next moves from it to 4; for ServerPage (1) it
    // starts from the welcome page. Going through Next gives these moves the same handling as a
    // click.
    cmdNext_Click();
}

// Keeps the window alive until the tick count is reached or the form is gone. The short sleep
// stops the loop from spinning when no events are pending. The guard is tested ahead of waitTicks_
// because that member dies with the form.
void fApp_FirstStart::WaitTicks(int ticks) {
    const platform::ui::FormGuard guard(this);
    while (guard && waitTicks_ < ticks) {
        QThread::msleep(1);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (guard) tmrWait_.stop();
}

// Stores the entered values as a profile under the trimmed name. Without a profile store it does
// nothing, and the wizard still moves on.
void fApp_FirstStart::CreateProfile() {
    auto& profiles = modStartup::Profiles;
    if (!profiles) return;
    const QString name = txtProfileName_->text().trimmed();
    // A profile of the same name is replaced; every other profile stays.
    if (profiles->Exists(name)) profiles->Remove(name);
    auto entry =
        profiles->Add(name, txtServer_->text().trimmed(), PortBox::valueOf(txtPort_->text()), true, true);
    entry->Username(txtUsername_->text().trimmed());
    entry->Password(txtPassword_->text().trimmed());
    // The new profile takes the next connection number, and the store's counter moves up with it:
    // a counter of 7 gives the profile 8 and becomes 8, so the following profile would get 9.
    const qint32 stamp = profiles->CurrentConnectId() + 1;
    entry->ConnectionId(stamp);
    profiles->CurrentConnectId(stamp);
    try {
        profiles->Save();
    } catch (const platform::com::ComError& e) {
        platform::ui::warning(e.description());
    }
}

// Closes the wizard for both Cancel and Finish; only an unfinished wizard asks first, and any
// answer but Yes keeps it open.
void fApp_FirstStart::cmdCancel_Click() {
    if (!finished_ &&
        platform::ui::msgBox(QStringLiteral("Are you sure you want to cancel the First Start Wizard?"),
                             Buttons::YesNo) != Answer::Yes)
        return;
    const platform::ui::FormGuard guard(this);
    if (link_.ShowWelcomeDefault) link_.ShowWelcomeDefault();
    if (!guard) return;
    hide();
    // Both first-run flags are cleared whether the wizard was finished or cancelled.
    if (auto& preferences = modStartup::Preferences) {
        preferences->setAppFirstRun(false);
        preferences->setAppFirstRunUser(false);
    }
    if (link_.BringUpMainWindow) link_.BringUpMainWindow();
    // connectNow_ is set only by Finish with the box ticked, so a cancelled wizard never connects.
    if (finished_ && connectNow_ && link_.ConnectProfile && modStartup::Profiles) {
        platform::ui::WaitCursor hourglass;
        link_.ConnectProfile(modStartup::Profiles->GetRecentPlace(0));
    }
    // Unloading comes last because link_ is needed up to here, and the guard covers a form that
    // went away during the calls above.
    if (guard) platform::ui::unload(this);
}
