#pragma once

#include "console/foundation/WizardKit.h"
#include "platform/ui/Form.h"

#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ctxUpDown;
class PortBox;

namespace platform::comctl {
class Animation;
}

// The first-start wizard: server, account, a test login and a profile name, leading a new user
// to the console's first server profile. The splash window opens it modeless on a first run;
// it brings the main window up when it closes.
class fApp_FirstStart : public platform::ui::Form {
    Q_OBJECT
public:
    // What the wizard needs of the main window when it closes. The splash window fills it;
    // a member left empty is skipped.
    struct MainWindowLink {
        // The welcome page: back to its page for a console without connection.
        std::function<void()> ShowWelcomeDefault;
        // The welcome view visible, the main window enabled and focused.
        std::function<void()> BringUpMainWindow;
        // Connects the named profile the way the welcome page's recent connections do.
        std::function<void(const QString& profile)> ConnectProfile;
    };

    // The pages: welcome, server, account, the test login, the profile name and the end.
    enum PageNumber { WelcomePage, ServerPage, AccountPage, TestPage, ProfilePage, DonePage };

    explicit fApp_FirstStart(MainWindowLink link, QWidget* parent = nullptr);
    ~fApp_FirstStart() override;

    int CurrentPage() const { return wizard_->Current(); }

    QPushButton* cmdBack() const { return cmdBack_; }
    QPushButton* cmdNext() const { return cmdNext_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }
    QLabel* lblCurrentFrame() const { return lblCurrentFrame_; }
    QWidget* Page(int index) const { return wizard_->Page(index); }
    QLineEdit* txtServer() const { return txtServer_; }
    QLineEdit* txtPort() const { return txtPort_; }
    ctxUpDown* updPort() const { return updPort_; }
    QLineEdit* txtUsername() const { return txtUsername_; }
    QLineEdit* txtPassword() const { return txtPassword_; }
    QLineEdit* txtProfileName() const { return txtProfileName_; }
    QCheckBox* chkConnect() const { return chkConnect_; }
    platform::comctl::Animation* anmConnect() const { return anmConnect_; }
    // The wait timer of the test page; tests shorten its interval.
    QTimer& tmrWait() { return tmrWait_; }

    void cmdNext_Click();
    void cmdBack_Click();
    void cmdCancel_Click();

private:
    bool checkPage(int page);
    void refuse(const QString& text, QLineEdit* box);
    void TestConnection();
    void CreateProfile();
    void WaitTicks(int ticks);

    MainWindowLink link_;
    std::unique_ptr<WizardKit> wizard_;
    QLabel* lblCurrentFrame_;
    QLineEdit* txtServer_;
    QLineEdit* txtPort_;
    ctxUpDown* updPort_;
    PortBox* portRules_;
    QLineEdit* txtUsername_;
    QLineEdit* txtPassword_;
    QLineEdit* txtProfileName_;
    QCheckBox* chkConnect_;
    platform::comctl::Animation* anmConnect_;
    QPushButton* cmdBack_;
    QPushButton* cmdNext_;
    QPushButton* cmdCancel_;
    QTimer tmrWait_;
    int waitTicks_ = 0;

    int lastPage_ = DonePage;
    bool finished_ = false;
    bool connectNow_ = false;
};
