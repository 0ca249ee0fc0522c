#pragma once

#include "platform/ui/Form.h"

#include <QPointer>
#include <memory>

class PhonebookEntry;
class PortBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class IConnectionHost;
class ctxUpDown;

// "Corvane Server List": the modeless window in which the administrator picks a server profile,
// edits it in place, adds or deletes profiles, and connects. Its Connect is the console's one
// connect sequence: it logs in, and the main window (its IConnectionHost) sets the console up on
// the login. Every field goes into the profile as it is edited, except the password, which the
// profile takes only from a login that succeeded with it.
class fPhonebook_Connect : public platform::ui::Form {
    Q_OBJECT
public:
    // Opens the dialog with the most recently connected profile chosen. `mainWindow` is the
    // window that takes the connection, an IConnectionHost.
    explicit fPhonebook_Connect(QWidget* mainWindow, QWidget* parent = nullptr);

    // When true, cancelling the new-profile dialog closes this one as well.
    void setCloseOnNewProfile(bool bClose) { closeOnNewProfile_ = bClose; }
    // The chosen profile's name in lower case; "" with no profiles.
    QString CurrentEntry() const;
    // Chooses the profile sKey (without regard to case; the first one when none matches) and
    // fills the fields from it.
    void setCurrentEntry(const QString& sKey);
    // The connect sequence, exactly as the Connect button runs it.
    void Connect();
    // The New button.
    void CreateNewEntry();
    // Refills the list from the profiles and enables the fields by whether there are any.
    void ShowPhonebook();

    // True while the library connects: Close reads "Cancel" then.
    bool Connecting() const { return connecting_; }

    QComboBox* cmbProfile() const { return cmbProfile_; }
    QPushButton* cmdProfileNew() const { return cmdProfileNew_; }
    QPushButton* cmdProfileDel() const { return cmdProfileDel_; }
    QLineEdit* txtServer() const { return txtServer_; }
    QLineEdit* txtPort() const { return txtPort_; }
    QLineEdit* txtUsername() const { return txtUsername_; }
    QLineEdit* txtPassword() const { return txtPassword_; }
    QCheckBox* chkPassword() const { return chkPassword_; }
    QCheckBox* chkMD5() const { return chkMD5_; }
    QCheckBox* chkOnStartup() const { return chkOnStartup_; }
    QPushButton* cmdConnect() const { return cmdConnect_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }
    QLabel* lblServer() const { return lblServer_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    std::shared_ptr<PhonebookEntry> Chosen() const;
    void DeleteEntry();
    void CancelOrClose();
    // Ends the connect under way; its failure is then told as a cancel, not as a refused login.
    void CancelConnect();
    void CloseDialog();
    void EnableFields(bool enabled);
    // The window that takes the connection, while it is there.
    IConnectionHost* Host() const;

    QComboBox* cmbProfile_;
    QPushButton* cmdProfileNew_;
    QPushButton* cmdProfileDel_;
    QLineEdit* txtServer_;
    QLineEdit* txtPort_;
    ctxUpDown* updPort_;
    QLineEdit* txtUsername_;
    QLineEdit* txtPassword_;
    QCheckBox* chkPassword_;
    QCheckBox* chkMD5_;
    QCheckBox* chkOnStartup_;
    QPushButton* cmdConnect_;
    QPushButton* cmdCancel_;
    QLabel* lblProfile_;
    QLabel* lblServer_;
    QLabel* lblPort_;
    QLabel* lblUsername_;
    QLabel* lblPassword_;
    QPointer<QWidget> main_;
    PortBox* portBox_;
    bool loading_ = false;
    bool closeOnNewProfile_ = false;
    bool connecting_ = false;
    bool cancelled_ = false; // the administrator ended the connect under way
};
