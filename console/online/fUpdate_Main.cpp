/*
 * Walks the user through a product update: a version check, a review of what was found, a
 * download, and a last page whose Finish opens the update's web page. RunUpdate creates the
 * AppUpdate object that the later steps share, so it has to come before any check, download or
 * Finish. Next drives the flow, running the check or the download inside its own click handler
 * while events are still pumped. Because the form can go away during that pumping, the long steps
 * hold a FormGuard and test it before carrying on. A successful download leaves its path in
 * installerPath_, and that path decides what Finish does.
 */
#include "fUpdate_Main.h"

#include "AppUpdate.h"
#include "HTTPTransfer.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/IUpdateWizard.h"
#include "console/foundation/WizardKit.h"
#include "console/foundation/modGeneral.h"
#include "console/foundation/modStartup.h"
#include "platform/com/ComError.h"
#include "platform/comctl/ListItem.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/ProgressBar.h"
#include "platform/msgloop/MessageLoop.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormGuard.h"
#include "platform/ui/MousePointer.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kBreak = QStringLiteral("\r\n");

// Constructing the layout with the frame as parent installs it on that frame and hands over
// ownership, so call this once per frame. Margins are zero so that the pages add no border of
// their own.
QVBoxLayout* frameLayout(QWidget* frame) {
    auto* l = new QVBoxLayout(frame);
    l->setContentsMargins(0, 0, 0, 0);
    return l;
}

} // namespace

fUpdate_Main::fUpdate_Main(QWidget* parent) : EntryDialog(parent) {
    setObjectName(IUpdateWizard::WindowName);
    setWindowTitle(platform::ui::productName() + QStringLiteral(" Update"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DialogKit::Banner(
        QStringLiteral("Product Update"),
        QStringLiteral("The product update keeps you current with the latest patches and features."), this,
        QStringLiteral("UPDATE")));

    wizard_ = std::make_unique<WizardKit>(this, layout);
    // Frames are numbered from zero, so the last frame's number plus one is the page count. The
    // pages must exist before BuildFrames, which looks each one up to fill it.
    wizard_->AddPages(NoUpdateFrame + 1);
    lblCurrentFrame_ = wizard_->AddPageLabel();
    BuildFrames();

    // The three buttons must be in place before the focus, route and signal set-up below, which
    // uses them.
    wizard_->AddButtons(layout, cmdBack_, cmdNext_, cmdCancel_);
    // The button text set for finish pages matters to the logic too: cmdNext_Click recognises a
    // last page by reading "&Finish" on the button.
    wizard_->setFinishPages(LastFrame);
    for (int frame = StartFrame; frame <= NoUpdateFrame; ++frame)
        wizard_->setFocus(frame, cmdNext_);
    // Back from the download and the ready frames steps one frame; from any other it starts over.
    wizard_->setBackRoute(CheckingFrame, StartFrame);
    wizard_->setBackRoute(FoundFrame, StartFrame);
    wizard_->setBackRoute(NoUpdateFrame, StartFrame);
    connect(cmdBack_, &QPushButton::clicked, this, &fUpdate_Main::cmdBack_Click);
    connect(cmdNext_, &QPushButton::clicked, this, &fUpdate_Main::cmdNext_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &fUpdate_Main::cmdCancel_Click);
    connect(cmdReleaseNotes_, &QPushButton::clicked, this, &fUpdate_Main::cmdReleaseNotes_Click);

    Timer_.setInterval(TickInterval);
    // Ticks are counted only while events are being processed, so code that waits on ticks_ has to
    // keep pumping the message loop.
    connect(&Timer_, &QTimer::timeout, this, [this] { ++ticks_; });

    mHTTP_ = new HTTPTransfer(this);
    connect(mHTTP_, &HTTPTransfer::PercentChange, this,
            [this] { pgbDownload_->setValue(mHTTP_->TransferPercent()); });
    lblStatusUpdates_->clear();
    lblDownloadStatus_->clear();
    // Fills the last frame with its "no updates" wording, since BuildFrames leaves both of its
    // labels empty.
    ShowCheckOutcome(QString());
    wizard_->ShowOnly(StartFrame);
    resize(600, 460);
}

fUpdate_Main::~fUpdate_Main() = default;

// Fills the pages already added to the wizard. Widgets whose content depends on a check or a
// download are kept in members and start out blank; the rest is fixed text.
void fUpdate_Main::BuildFrames() {
    {
        QWidget* f = pbFrame(StartFrame);
        QVBoxLayout* l = frameLayout(f);
        l->addWidget(DialogKit::PageText(
            f, QStringLiteral("lblWelcome(0)"),
            QStringLiteral(
                "The product update keeps you current with the latest patches and features available "
                "to Tarnwick.  During this process, we will connect to the internet and retrieve the "
                "latest version file and compare it with your own.  This is done without "
                "transmitting any information to our servers.")));
        l->addSpacing(6);
        const char* steps[] = {
            "1.  Download the latest version file from the internet.",
            "2.  Review the components that are going to be updated.",
            "3.  Download the necessary file(s) needed to perform an update of the software.",
            "4.  Install the latest version of the software.",
        };
        // Numbers the labels after lblWelcome(0). The four steps take 1 to 4, which leaves i at 5
        // for the administrator note below the loop, so adding a step renumbers that note by
        // itself.
        int i = 1;
        for (const char* step : steps)
            l->addWidget(
                DialogKit::PageText(f, QStringLiteral("lblWelcome(%1)").arg(i++), QLatin1String(step)));
        l->addSpacing(6);
        l->addWidget(
            DialogKit::PageText(f, QStringLiteral("lblWelcome(%1)").arg(i),
                                QStringLiteral("*  You must be logged onto your computer using an "
                                               "Administrative account to perform the auto-update.")));
        l->addStretch(1);
    }
    {
        QWidget* f = pbFrame(CheckingFrame);
        QVBoxLayout* l = frameLayout(f);
        l->addWidget(DialogKit::PageText(f, QStringLiteral("lblChecking(0)"),
                                         QStringLiteral("Checking For Updates"), true));
        l->addWidget(DialogKit::PageText(
            f, QStringLiteral("lblChecking(1)"),
            QStringLiteral("The product update is now contacting the web server and downloading the latest "
                           "version files.  This process may take a few moments.")));
        pgbUpdates_ = new platform::comctl::ProgressBar(f);
        pgbUpdates_->setObjectName(QStringLiteral("pgbUpdates"));
        // The range matches the percentages reported by AppUpdate, which go to the bar unscaled.
        pgbUpdates_->setRange(0, 100);
        pgbUpdates_->setValue(0);
        lblStatusUpdates_ = DialogKit::PageText(f, QStringLiteral("lblStatusUpdates"), QStringLiteral(" "));
        l->addSpacing(12);
        l->addWidget(pgbUpdates_);
        l->addWidget(lblStatusUpdates_);
        l->addStretch(1);
    }
    {
        QWidget* f = pbFrame(FoundFrame);
        QVBoxLayout* l = frameLayout(f);
        l->addWidget(
            DialogKit::PageText(f, QStringLiteral("lblReview(0)"), QStringLiteral("Review Updates"), true));
        l->addWidget(DialogKit::PageText(
            f, QStringLiteral("lblReview(1)"),
            QStringLiteral(
                "Below is a list of updates and patches that were found by the product update.  For "
                "more information, highlight the selected update, and click on the 'Review Release "
                "Notes' button.  Once you are done reviewing the updates, click on the 'Next' button "
                "to proceed.")));
        lvAvailUpdates_ = new platform::comctl::ListView(f);
        lvAvailUpdates_->setObjectName(QStringLiteral("lvAvailUpdates"));
        lvAvailUpdates_->setListStyle(platform::comctl::ListStyle::Details);
        lvAvailUpdates_->setFullRowSelect(true);
        lvAvailUpdates_->addColumn(QStringLiteral("Details"), 5175);
        lvAvailUpdates_->addColumn(QStringLiteral("Version"), 1440);
        QLabel* caption =
            DialogKit::PageText(f, QStringLiteral("lblReview(2)"), QStringLiteral("Available Updates"));
        // Position on the page follows the order of adding to the layout, so the caption stands
        // above the list although it was created after it.
        l->addWidget(caption);
        l->addWidget(lvAvailUpdates_, 1);
        cmdReleaseNotes_ =
            DialogKit::Button(QStringLiteral("View Release Notes"), QStringLiteral("cmdReleaseNotes"), f);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(cmdReleaseNotes_);
        l->addLayout(row);
    }
    {
        QWidget* f = pbFrame(DownloadFrame);
        QVBoxLayout* l = frameLayout(f);
        l->addWidget(DialogKit::PageText(f, QStringLiteral("lblDownload(0)"),
                                         QStringLiteral("Download Necessary Files"), true));
        l->addWidget(DialogKit::PageText(
            f, QStringLiteral("lblDownload(1)"),
            QStringLiteral(
                "The product update is now downloading the necessary setup files to upgrade the "
                "application.  This may take several minutes depending on your connection speed.")));
        pgbDownload_ = new platform::comctl::ProgressBar(f);
        pgbDownload_->setObjectName(QStringLiteral("pgbDownload"));
        pgbDownload_->setRange(0, 100);
        pgbDownload_->setValue(0);
        lblDownloadStatus_ = DialogKit::PageText(f, QStringLiteral("lblDownloadStatus"), QStringLiteral(" "));
        l->addSpacing(12);
        l->addWidget(pgbDownload_);
        l->addWidget(lblDownloadStatus_);
        l->addStretch(1);
    }
    {
        QWidget* f = pbFrame(ReadyFrame);
        QVBoxLayout* l = frameLayout(f);
        l->addWidget(DialogKit::PageText(f, QStringLiteral("lblReady(0)"),
                                         QStringLiteral("Installation Ready"), true));
        // Stays empty until DownloadInstaller succeeds, because the text names the folder the file
        // went into.
        lblReady_ = DialogKit::PageText(f, QStringLiteral("lblReady(1)"), QString());
        l->addWidget(lblReady_);
        l->addStretch(1);
    }
    {
        QWidget* f = pbFrame(NoUpdateFrame);
        QVBoxLayout* l = frameLayout(f);
        // Heading and text both come from ShowCheckOutcome, as this one frame serves for "nothing
        // to update" and for a failed check.
        lblNoUpdatesHeading_ = DialogKit::PageText(f, QStringLiteral("lblNoUpdates(0)"), QString(), true);
        lblNoUpdates_ = DialogKit::PageText(f, QStringLiteral("lblNoUpdates(1)"), QString());
        l->addWidget(lblNoUpdatesHeading_);
        l->addWidget(lblNoUpdates_);
        l->addStretch(1);
    }
}

// Accepts only http and https addresses that name a host. A file address without a host fails the
// host test, as does a bare site name, which parses as a relative path; ftp fails on its scheme.
// Surrounding spaces are trimmed on a local copy only, so callers must trim the text again before
// opening it.
bool fUpdate_Main::IsWebAddress(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// Starts each run with a new AppUpdate; deleting the old one also drops its signal connection, and
// on the first run the delete of a null pointer does nothing. Returns false without showing the
// wizard when the update requires an administrator and the user is not one, otherwise the result
// of the modal run.
bool fUpdate_Main::RunUpdate() {
    delete mUpdate_;
    mUpdate_ = new AppUpdate(this);
    // CheckUpdate holds up the click handler until it returns, so the bar is repainted and events
    // are pumped from here. Other handlers can therefore run in the middle of a check.
    connect(mUpdate_, &AppUpdate::PercentChange, this, [this](qint32 percent) {
        pgbUpdates_->setValue(percent);
        repaint();
        platform::msgloop::DoEvents();
    });
    // Load comes before the question about administrator rights, so that RequiresAdmin answers
    // from the loaded state.
    mUpdate_->Load();
    if (mUpdate_->RequiresAdmin() && !modStartup::UserIsAdmin) {
        platform::ui::warning(
            QStringLiteral("You must be logged onto your workstation using an account with") + kBreak +
            QStringLiteral("Administrator level permissions to perform an update."));
        return false;
    }
    return RunModal();
}

void fUpdate_Main::setButtons(bool enabled) {
    if (enabled)
        wizard_->Unlock();
    else
        wizard_->Lock();
}

// Next means something different on each frame: the finish text is tested first, then the start
// frame runs the check and the found frame runs the download. A call while the button is disabled
// is dropped, so a running step cannot be started twice.
void fUpdate_Main::cmdNext_Click() {
    if (!cmdNext_->isEnabled()) return;
    if (cmdNext_->text() == QLatin1String("&Finish")) return Finish();
    const int frame = CurrentFrame();
    if (frame == StartFrame) return CheckForUpdates();
    if (frame == FoundFrame) {
        wizard_->Advance(DownloadFrame);
        const platform::ui::FormGuard guard(this);
        const bool downloaded = DownloadInstaller();
        // The guard is tested before the result, since a false result also comes back when the
        // form went away, and then neither a warning nor a cancel is wanted.
        if (!guard) return;
        if (!downloaded) {
            platform::ui::warning(QStringLiteral("The update failed to download."));
            // The warning box lets events run while it is open, so the form may be gone by the
            // time it closes.
            if (guard) cmdCancel_Click();
            return;
        }
        // What was downloaded is not fetched again: no way back from here.
        wizard_->Advance(ReadyFrame);
        cmdBack_->setEnabled(false);
        return;
    }
    if (frame == CheckingFrame || frame == DownloadFrame) wizard_->Advance(frame + 1);
}

// Runs one check from start to end: lock the buttons, ask AppUpdate, hold the checking frame for
// its minimum time, fill the frame that comes next, then show it and unlock. Back can bring the
// user here again, so the tick count, list and outcome text are renewed each time.
void fUpdate_Main::CheckForUpdates() {
    const platform::ui::FormGuard guard(this);
    wizard_->Advance(CheckingFrame);
    ticks_ = 0;
    Timer_.setInterval(TickInterval);
    Timer_.start();
    // Locked before the first DoEvents, so a click already waiting in the queue cannot start a
    // second check.
    setButtons(false);
    qint32 result = 0;
    {
        // The enclosing block ends the wait cursor before the buttons are unlocked.
        platform::ui::WaitCursor hourglass;
        platform::msgloop::DoEvents();
        if (!guard) return;
        lblStatusUpdates_->setText(QStringLiteral("Checking for updates..."));
        try {
            result = mUpdate_->CheckUpdate();
        } catch (const platform::com::ComError&) {
            // The machine store refused the save (no administrator): what the check found still
            // decides what follows.
            result = mUpdate_->LastCheckResult();
        }
        if (!guard) return;
        // Both conditions are needed. If the check fails while NeedsUpdate is still true, the
        // wizard goes to NoUpdateFrame and gives the reason for the failure instead of offering an
        // update it could not confirm.
        const Frame next =
            result == HTTPTransfer::Success && mUpdate_->NeedsUpdate() ? FoundFrame : NoUpdateFrame;
        // Frame 1 stays up for two ticks of the timer, however fast the check was.
        while (ticks_ < 2) {
            platform::msgloop::DoEvents();
            if (!guard) return;
            // The short sleep keeps the wait from using a full processor core while DoEvents
            // delivers the timer's ticks.
            QThread::msleep(1);
        }
        // Without this, a second check after Back would add its row below the one from the first.
        lvAvailUpdates_->clear();
        if (next == FoundFrame) {
            // The product name fills the first column and the joined version the second: 3, 2 and
            // 15 give "3.2.15".
            platform::comctl::ListItem* row = lvAvailUpdates_->addItem(QString(), mUpdate_->ProductName());
            row->setText(1, QStringLiteral("%1.%2.%3")
                                .arg(mUpdate_->VersionMajor())
                                .arg(mUpdate_->VersionMinor())
                                .arg(mUpdate_->VersionRevision()));
        } else {
            // An empty string selects the "no updates" wording; any other text is shown as the
            // reason for the failure.
            ShowCheckOutcome(result == HTTPTransfer::Success ? QString() : mUpdate_->CheckFailure());
        }
        Timer_.stop();
        ticks_ = 0;
        wizard_->Advance(next);
    }
    setButtons(true);
    platform::msgloop::DoEvents();
    // Focus is set after the unlock because Qt does not give focus to a disabled button.
    if (guard) cmdNext_->setFocus(Qt::OtherFocusReason);
}

// Both labels are rewritten on every call, so a failure message does not outlive a later check
// that succeeds.
void fUpdate_Main::ShowCheckOutcome(const QString& failure) {
    if (failure.isEmpty()) {
        lblNoUpdatesHeading_->setText(QStringLiteral("No Updates Available"));
        lblNoUpdates_->setText(
            QStringLiteral("There are no updates available at this time for the application.  Click on the "
                           "'Finish' button to exit the Product Update wizard."));
        return;
    }
    // A check that could not be made says so and why; it never passes for "no updates".
    lblNoUpdatesHeading_->setText(QStringLiteral("Update Check Failed"));
    lblNoUpdates_->setText(
        QStringLiteral("The product update could not retrieve the latest version file, so it cannot tell "
                       "whether an update is available.") +
        QStringLiteral("\n\n") + failure + QStringLiteral("\n\n") +
        QStringLiteral("Click on the 'Finish' button to exit the Product Update wizard, or on 'Back' to "
                       "try again."));
}

// Returns true only when the file was saved, and then installerPath_ and the ready text are set as
// well. If no folder could be made or the transfer failed, the buttons are unlocked and the result
// is false, leaving the message to the caller.
bool fUpdate_Main::DownloadInstaller() {
    const platform::ui::FormGuard guard(this);
    bool ok = false;
    {
        platform::ui::WaitCursor hourglass;
        setButtons(false);
        platform::msgloop::DoEvents();
        if (!guard) return false;
        // A fresh folder of this user's alone, which nothing else can have planted anything in.
        const QString folder = modGeneral::CreateTempFolder();
        if (!folder.isEmpty()) {
            const QString url = mUpdate_->DownloadURL();
            // The local name is whatever follows the last slash: an address ending in
            // "/files/setup.exe" is saved as "setup.exe". With no slash, lastIndexOf gives -1, so
            // mid(0) takes the whole text.
            const QString local = folder + QLatin1Char('/') + url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
            mHTTP_->setRemoteURL(url);
            mHTTP_->setLocalFile(local);
            lblDownloadStatus_->setText(QStringLiteral("Downloading file..."));
            if (mHTTP_->SaveFile() == HTTPTransfer::Success) {
                // Set only after a successful save, because Finish takes a non-empty path as the
                // sign that there is an update to install.
                installerPath_ = local;
                lblReady_->setText(
                    QStringLiteral("The Product Update wizard has finished downloading all necessary files "
                                   "into the folder %1.  Click on the 'Finish' button to open the update's "
                                   "download page in your web browser and install it from there, or "
                                   "'Cancel' to abort.")
                        .arg(QDir::toNativeSeparators(folder)));
                ok = true;
            } else {
                // Removes the folder with anything a broken transfer left in it; the next attempt
                // creates its own.
                QDir(folder).removeRecursively();
            }
            if (!guard) return false;
        }
    }
    setButtons(true);
    platform::msgloop::DoEvents();
    return ok;
}

// Serves every page that shows Finish. With no downloaded file it just closes the wizard as
// confirmed; otherwise the update's page must open first, and the wizard stays up if it does not.
void fUpdate_Main::Finish() {
    if (!installerPath_.isEmpty()) {
        // What was downloaded is never opened or run: the update's own page opens in the web
        // browser, and the administrator installs from there. A page that could not be opened
        // (the administrator was told, with its address) leaves the update as needed as it was
        // and the wizard on its last page, so Finish can try again. A downloaded installer came
        // from a web address, so the address is one.
        const QString address = mUpdate_->DownloadURL().trimmed();
        const platform::ui::FormGuard guard(this);
        // The address test comes first, so ShellOpen is not called for anything but an http or
        // https address.
        const bool opened = IsWebAddress(address) && modGeneral::ShellOpen(address);
        if (!guard || !opened) return;
        // Cleared only once the page has opened; a failed attempt returns above with the flag
        // untouched.
        mUpdate_->setNeedsUpdate(false);
        try {
            mUpdate_->Save();
        } catch (const platform::com::ComError&) {
            // Without an administrator the flag stays stored; the next check clears it.
        }
        // The administrator installs the update now; until the console ends, its own version is
        // the one being replaced, so the shut-down checks nothing against it.
        modStartup::UpdateInProgress = true;
    }
    CloseAsConfirmed();
}

void fUpdate_Main::cmdBack_Click() {
    if (!cmdBack_->isEnabled()) return;
    const int frame = CurrentFrame();
    // The start frame has nowhere to go back to, so it is its own target. Elsewhere the wizard's
    // routes decide: from FoundFrame, for example, the target is StartFrame, and the next check
    // queries the service again.
    const int back = frame == StartFrame ? StartFrame : wizard_->BackTarget();
    // Starting over clears the check's progress.
    if (back == StartFrame && frame != StartFrame) pgbUpdates_->setValue(0);
    wizard_->Retreat(back);
}

void fUpdate_Main::cmdCancel_Click() {
    CloseAsCancelled();
}

void fUpdate_Main::cmdReleaseNotes_Click() {
    // mUpdate_ is tested because it is created by RunUpdate, not by the constructor. Release notes
    // that are not a web address make the button do nothing.
    if (mUpdate_ && IsWebAddress(mUpdate_->ReleaseNotes()))
        modGeneral::ShellOpen(mUpdate_->ReleaseNotes().trimmed());
}

// Cancel's enabled state stands for "no work running" here, so a step that locks the buttons must
// unlock them again before the user can close the window.
void fUpdate_Main::closeEvent(QCloseEvent* e) {
    // While a check or a download runs the window stays; otherwise closing it is Cancel.
    if (!cmdCancel_->isEnabled()) {
        e->ignore();
        return;
    }
    EntryDialog::closeEvent(e);
}
