#pragma once

#include "console/foundation/EntryDialog.h"
#include "console/foundation/IUpdateWizard.h"
#include "console/foundation/WizardKit.h"

#include <QTimer>

#include <memory>

class AppUpdate;
class HTTPTransfer;
class QLabel;
class QPushButton;
namespace platform::comctl {
class ListView;
class ProgressBar;
} // namespace platform::comctl

// The product update wizard: six frames that check the update service for a newer version,
// show what was found and download its setup file. Finish never opens or runs what was
// downloaded: it sends the update's address to the user's web browser (http and https only),
// marks the update as under way (modStartup::UpdateInProgress) and leaves the console running.
// A check that could not be made ends on the last frame saying so and why, and offers nothing.
class fUpdate_Main : public EntryDialog, public IUpdateWizard {
    Q_OBJECT
public:
    // The frames: the start, the check under way, the update found, its download, ready to
    // install, and the end of a check that found nothing to offer.
    enum Frame { StartFrame, CheckingFrame, FoundFrame, DownloadFrame, ReadyFrame, NoUpdateFrame };
    // On frames below it Next reads "&Next >", on it and above "&Finish".
    static constexpr int LastFrame = ReadyFrame;
    // Milliseconds of one tick of the check's timer; frame 1 stays up for two ticks. Tests
    // shorten it.
    static inline int TickInterval = 1000;

    explicit fUpdate_Main(QWidget* parent = nullptr);
    ~fUpdate_Main() override;

    // Loads the update settings; refuses a user who is no administrator when they ask for one,
    // else shows the wizard modally. True unless refused, cancelled or ended by a failed download.
    bool RunUpdate() override;

    // True for an http or https address with a host: the only texts of the version file that
    // are handed to the desktop.
    static bool IsWebAddress(const QString& text);

    int CurrentFrame() const { return wizard_->Current(); }
    QWidget* pbFrame(int frame) const { return wizard_->Page(frame); }
    AppUpdate* mUpdate() const { return mUpdate_; }
    QString InstallerPath() const { return installerPath_; }
    QTimer* Timer() { return &Timer_; }
    QLabel* lblCurrentFrame() const { return lblCurrentFrame_; }
    QLabel* lblStatusUpdates() const { return lblStatusUpdates_; }
    QLabel* lblDownloadStatus() const { return lblDownloadStatus_; }
    QLabel* lblReady() const { return lblReady_; }
    QLabel* lblNoUpdates() const { return lblNoUpdates_; }
    platform::comctl::ProgressBar* pgbUpdates() const { return pgbUpdates_; }
    platform::comctl::ProgressBar* pgbDownload() const { return pgbDownload_; }
    platform::comctl::ListView* lvAvailUpdates() const { return lvAvailUpdates_; }
    QPushButton* cmdReleaseNotes() const { return cmdReleaseNotes_; }
    QPushButton* cmdBack() const { return cmdBack_; }
    QPushButton* cmdNext() const { return cmdNext_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void BuildFrames();
    void setButtons(bool enabled);
    void CheckForUpdates();
    // Fills the frame that ends a check without an update: "No Updates Available", or, with the
    // reason a check could not be made, that it failed and why.
    void ShowCheckOutcome(const QString& failure);
    bool DownloadInstaller();
    void Finish();
    void cmdNext_Click();
    void cmdBack_Click();
    void cmdCancel_Click();
    void cmdReleaseNotes_Click();

    AppUpdate* mUpdate_ = nullptr;
    HTTPTransfer* mHTTP_ = nullptr;
    QString installerPath_;
    int ticks_ = 0;
    QTimer Timer_;
    std::unique_ptr<WizardKit> wizard_;
    QLabel* lblCurrentFrame_ = nullptr;
    QLabel* lblStatusUpdates_ = nullptr;
    QLabel* lblDownloadStatus_ = nullptr;
    QLabel* lblReady_ = nullptr;
    QLabel* lblNoUpdatesHeading_ = nullptr;
    QLabel* lblNoUpdates_ = nullptr;
    platform::comctl::ProgressBar* pgbUpdates_ = nullptr;
    platform::comctl::ProgressBar* pgbDownload_ = nullptr;
    platform::comctl::ListView* lvAvailUpdates_ = nullptr;
    QPushButton* cmdReleaseNotes_ = nullptr;
    QPushButton* cmdBack_ = nullptr;
    QPushButton* cmdNext_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};
