/*
 * Shows a borderless start window and, from its timer, decides how the run continues. Start() only
 * paints the window and starts the ticking; tmrSplash_Timer waits until modStartup reports
 * completion, then runs the sequence once: import, then either the first-start wizard or the
 * update offer and the main window. Those steps open boxes and other forms, so the sequence checks
 * between them that this window still exists. It unloads the window at the end.
 */
#include "fApp_Splash.h"

#include "ProgramInfo.h"
#include "console/foundation/IOnlineServices.h"
#include "console/foundation/IUpdateWizard.h"
#include "console/foundation/Phonebook.h"
#include "console/foundation/Version.h"
#include "console/foundation/modFolders.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/com/ComError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/Forms.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QVBoxLayout>

using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Icon;

fApp_Splash::fApp_Splash(StartLink link, QWidget* parent)
    : platform::ui::Form(parent), link_(std::move(link)) {
    setObjectName(ShellWindow::Splash);
    setWindowTitle(QStringLiteral("Tarnwick"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);

    auto* title = new QLabel(QStringLiteral("Tarnwick"), this);
    QFont big = title->font();
    big.setBold(true);
    // Scales the platform's own font size, so a 9 point default gives a 19.8 point title.
    big.setPointSizeF(big.pointSizeF() * 2.2);
    title->setFont(big);
    lblVersion_ = new QLabel(QStringLiteral("Version: ") + Version::ProgramText(), this);
    lblVersion_->setObjectName(QStringLiteral("lblVersion"));
    lblCopyright_ = new QLabel(ProgramInfo::FoldDoubleSpaces(ProgramInfo::LegalNotice()), this);
    lblCopyright_->setObjectName(QStringLiteral("lblCopyright"));
    lblComments_ = new QLabel(ProgramInfo::Comments(), this);
    lblComments_->setObjectName(QStringLiteral("lblComments"));
    lblComments_->setWordWrap(true);
    lblStatus_ = new QLabel(this);
    lblStatus_->setObjectName(QStringLiteral("lblStatus"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addWidget(title);
    layout->addWidget(lblVersion_);
    layout->addSpacing(12);
    layout->addWidget(lblComments_);
    layout->addStretch(1);
    layout->addWidget(lblStatus_);
    layout->addWidget(lblCopyright_);
    // The class name as selector keeps the border on the window itself; a bare rule would also
    // draw it around each label.
    setStyleSheet(QStringLiteral("fApp_Splash { border: 1px solid palette(dark); }"));
    resize(420, 240);

    tmrSplash_.setInterval(1000);
    connect(&tmrSplash_, &QTimer::timeout, this, &fApp_Splash::tmrSplash_Timer);
}

void fApp_Splash::Start() {
    show();
    QCoreApplication::processEvents();
    tmrSplash_.start();
}

void fApp_Splash::tmrSplash_Timer() {
    ++ticks_;
    // The first tick never passes, so the window stays for about two seconds even when start-up is
    // quick. With start-up complete after five and a half seconds, the sixth tick goes on.
    if (ticks_ <= 1 || !modStartup::StartupComplete) return;
    // Stopped before any box opens, since a box that runs its own event loop would let the next
    // timeout start the sequence a second time.
    tmrSplash_.stop();
    hide();
    // Tells whether this window still exists. Once it tests false, no member may be touched, link_
    // included.
    const platform::ui::FormGuard guard(this);

    const auto& preferences = modStartup::Preferences;
    // Has to come before the first-run flags are read: a completed import clears both, and that
    // user goes straight to the main window instead of the wizard.
    if (preferences && preferences->ImportBetaSettings()) ImportOlderProfiles();
    if (!guard) return;

    // The machine-wide first run is the administrator's to set up; a user without those rights
    // meets the wizard only on their own first run.
    const bool firstRun = preferences && (preferences->AppFirstRunUser() ||
                                          (preferences->AppFirstRun() && modStartup::UserIsAdmin));
    if (firstRun) {
        // This window is not passed as the parent, so unloading it below does not take the wizard
        // with it.
        auto* wizard = new fApp_FirstStart(link_.FirstStart);
        wizard->show();
    } else {
        bool shuttingDown = false;
        if (OfferUpdate()) {
            if (!guard) return;
            RunUpdateWizard();
            if (!guard) return;
            // Asked only after the update wizard has run, because that may have begun to end the
            // program; the main window must not come up then.
            shuttingDown = link_.ShuttingDown && link_.ShuttingDown();
        }
        if (!shuttingDown) {
            if (link_.BringUpMainWindow) link_.BringUpMainWindow();
            if (link_.ConnectOnStartup) link_.ConnectOnStartup();
        }
    }
    if (guard) platform::ui::unload(this);
}

bool fApp_Splash::OfferUpdate() {
    if (!OnlineServices::NewAppUpdate) return false;
    const std::unique_ptr<IAppUpdate> update = OnlineServices::NewAppUpdate();
    update->Load();
    // An update that does not ask for an administrator is not offered here.
    if (!update->NeedsUpdate() || !update->RequiresAdmin() || !modStartup::UserIsAdmin) return false;
    const Answer answer =
        platform::ui::msgBox(QStringLiteral("An update to the application is available.  Do you wish to\r\n"
                                            "update the application now?"),
                             Buttons::YesNo, Icon::None);
    if (answer == Answer::Yes) return true;
    // No withdraws the offer by clearing the stored mark. After Yes the mark stays set here, and
    // the update wizard takes over.
    update->setNeedsUpdate(false);
    try {
        update->Save();
    } catch (const platform::com::ComError&) {
        // The machine store refused: the offer comes again at the next start.
    }
    return false;
}

void fApp_Splash::RunUpdateWizard() {
    // The pointer turns null if the form is destroyed while RunUpdate is working, so the last test
    // keeps unload from getting a dead window. A form that lacks the interface is simply unloaded
    // again.
    QPointer<QWidget> wizard = platform::ui::createForm(IUpdateWizard::WindowName);
    if (!wizard) return;
    if (auto* update = dynamic_cast<IUpdateWizard*>(wizard.data())) update->RunUpdate();
    if (wizard) platform::ui::unload(wizard);
}

void fApp_Splash::ImportOlderProfiles() {
    QString folder = modFolders::GetSpecialFolder(26).trimmed() + QStringLiteral("/Quendry/");
    const QString file = folder + QStringLiteral("phonebook.tab");
    // Without the older list the question waits for a later start.
    if (!modFolders::FolderExists(folder) || !modFolders::FileExists(file)) return;
    const Answer answer =
        platform::ui::msgBox(QStringLiteral("Tarnwick has detected the server list from a previous "
                                            "version.  Would you like to import these severs?"),
                             Buttons::YesNo, Icon::Question);
    auto& preferences = *modStartup::Preferences;
    // Cleared before the answer is looked at, so the question is put once: neither a No nor a file
    // that fails to open after a Yes brings it back.
    preferences.setImportBetaSettings(false);
    if (answer != Answer::Yes) return;

    QFile list(file);
    if (!list.open(QIODevice::ReadOnly)) return; // nothing read, nothing imported
    const QByteArray bytes = list.readAll();
    // A read that broke off is dropped as a whole, so a truncated list is never imported in part.
    if (list.error() != QFileDevice::NoError) return;
    list.close();

    if (auto& profiles = modStartup::Profiles) {
        for (const auto& older : Phonebook::ReadEntries(bytes)) {
            // A profile of the same name, in any letter case, stays as it is.
            if (profiles->Exists(older->Profile())) continue;
            auto entry = profiles->Add(older->Profile(), older->HostAddress(), older->Port(), older->UseMD5(),
                                       older->SavePassword());
            entry->Username(older->Username());
            entry->Password(older->Password());
            // The sequence goes on to ConnectOnStartup right after the import, and an imported
            // profile must not open a connection by itself.
            entry->ConnectOnStartup(false);
        }
    }
    // Reached only after a Yes and a complete read, even if each entry was skipped as a duplicate.
    // The earlier returns leave both flags alone, so the first-start wizard can still appear.
    preferences.setAppFirstRun(false);
    preferences.setAppFirstRunUser(false);
}
