#pragma once

#include "console/foundation/IPop3LinkEditor.h"
#include "platform/ui/Form.h"

class PortBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ctxUpDown;

namespace platform::ui {
class PictureBox;
}

// The POP3 link dialog: adds an external POP3 account to a mailbox, or changes the password,
// options and state of one. One window for the three editions of the server: up to 1.23 it offers
// APOP or clear-text login only (window name fUser_Pop3Lnk), 1.24 adds the security, leave and
// outbound choices (fUser_Pop3Lnk124), 1.25 the fully secured connection (fUser_Pop3Lnk125).
// Created for one UpdatePop3Link call; on a lost connection it unloads itself, so the caller
// holds it by a QPointer.
class fUser_Pop3Lnk : public platform::ui::Form, public IPop3LinkEditor {
    Q_OBJECT
public:
    explicit fUser_Pop3Lnk(Pop3Options::Edition edition, QWidget* parent = nullptr);

    // sKey empty: add a link to the mailbox sUserName of sDomain; otherwise edit the link of that
    // key in the mailbox's refreshed link list. True once the link was saved and its state sent.
    bool UpdatePop3Link(const QString& sKey, const QString& sUserName, const QString& sDomain) override;

    Pop3Options::Edition edition() const { return edition_; }
    QLineEdit* txtDomain() const { return txtDomain_; }
    QLineEdit* txtUserName() const { return txtUserName_; }
    QLineEdit* txtPassword() const { return txtPassword_; }
    QLineEdit* txtPassword2() const { return txtPassword2_; }
    QLineEdit* txtPort() const { return txtPort_; }
    ctxUpDown* updPort() const { return updPort_; }
    QComboBox* cmbAuthentication() const { return cmbAuthentication_; }
    QComboBox* cmbConnectionSec() const { return cmbConnectionSec_; }
    QRadioButton* optAPOP() const { return optAPOP_; }
    QRadioButton* optCLR() const { return optCLR_; }
    QCheckBox* chkLeaveMessages() const { return chkLeaveMessages_; }
    QLineEdit* txtOutbind() const { return txtOutbind_; }
    QCheckBox* chkEnabled() const { return chkEnabled_; }
    QPushButton* cmdUpdate() const { return cmdUpdate_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    struct OldLink {
        QString server;
        QString userName;
        QString password;
        QString authType;
        bool enabled = true;
    };

    void cmdUpdate_Click();
    // The first validation message for the trimmed input, or empty when it may be sent.
    QString ValidationMessage(const QString& userName, const QString& host, const QString& password,
                              const QString& confirmation) const;
    Pop3Options ChosenOptions() const;
    void ShowOptions(const QString& stored);
    // Puts the link deleted by a failed update back, switched off again when it was.
    void RestoreOldLink();
    void EnterAddMode();
    void CloseAsCancelled();

    Pop3Options::Edition edition_;
    platform::ui::PictureBox* pbIcon_;
    QLabel* lblCaption_;
    QLabel* lblDomain_;
    QLineEdit* txtDomain_;
    QLabel* lblUserName_;
    QLineEdit* txtUserName_;
    QLabel* lblPassword_;
    QLineEdit* txtPassword_;
    QLabel* lblPassword2_;
    QLineEdit* txtPassword2_;
    QLabel* lblPort_;
    QLineEdit* txtPort_;
    ctxUpDown* updPort_;
    PortBox* portBox_;
    QLabel* lblAuthentication_ = nullptr;
    QComboBox* cmbAuthentication_ = nullptr;
    QLabel* lblConnectionSec_ = nullptr;
    QComboBox* cmbConnectionSec_ = nullptr;
    QRadioButton* optAPOP_ = nullptr;
    QRadioButton* optCLR_ = nullptr;
    QCheckBox* chkLeaveMessages_ = nullptr;
    QLabel* lblOutbind_ = nullptr;
    QLineEdit* txtOutbind_ = nullptr;
    QLabel* lblOutbindOptional_ = nullptr;
    QCheckBox* chkEnabled_;
    QPushButton* cmdUpdate_;
    QPushButton* cmdCancel_;

    QString domain_;
    QString mailbox_;
    QString oldKey_; // empty in add mode
    OldLink old_;
    bool cancelled_ = true;
};
