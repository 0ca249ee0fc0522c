#pragma once

#include "fApp_FirstStart.h"
#include "platform/ui/Form.h"

#include <QTimer>
#include <functional>

class QLabel;

// The first window of a run. Start-up writes its steps into the status line; once start-up has
// finished, the window's timer runs the start sequence: the one-time import of the older
// console's server list, then the first-start wizard on a first run, else the offer of an update
// an earlier check found and the main window with the profile marked for connection at start.
class fApp_Splash : public platform::ui::Form {
    Q_OBJECT
public:
    // What the start sequence needs of the main window; a member left empty is skipped.
    struct StartLink {
        // The welcome view visible, the main window enabled and focused.
        std::function<void()> BringUpMainWindow;
        std::function<void()> ConnectOnStartup;
        // True once the main window's shut-down was asked for (the update wizard may end the run).
        std::function<bool()> ShuttingDown;
        // What the first-start wizard needs when it closes.
        fApp_FirstStart::MainWindowLink FirstStart;
    };

    explicit fApp_Splash(StartLink link, QWidget* parent = nullptr);

    // Shows the window modeless, lets it paint and starts the timer.
    void Start();

    QLabel* lblStatus() const { return lblStatus_; }
    QLabel* lblVersion() const { return lblVersion_; }
    QLabel* lblCopyright() const { return lblCopyright_; }
    QLabel* lblComments() const { return lblComments_; }
    const QTimer& tmrSplash() const { return tmrSplash_; }
    quint16 Ticks() const { return ticks_; }

    // One tick of the timer; tests run it instead of waiting.
    void tmrSplash_Timer();

private:
    void ImportOlderProfiles();
    // Asks an administrator whether to install an update waiting since an earlier check; No
    // clears it. True for Yes.
    bool OfferUpdate();
    void RunUpdateWizard();

    StartLink link_;
    QLabel* lblStatus_;
    QLabel* lblVersion_;
    QLabel* lblCopyright_;
    QLabel* lblComments_;
    QTimer tmrSplash_;
    quint16 ticks_ = 0;
};
