#pragma once

#include "Pop3ConnectionPanel.h"
#include "console/foundation/EntryDialog.h"
#include "console/foundation/IPop3LinkEditor.h"
#include "console/foundation/MissingEntry.h"
#include "console/foundation/StaleRecord.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ctxUpDown;

namespace cvcomm121 {
class IPopLnk;
}

namespace platform::ui {
class PictureBox;
}

// The POP3 link dialog: adds an external POP3 account to a mailbox, or changes the password,
// options and state of one. One window for the three editions of the server: up to 1.23 it offers
// APOP or clear-text login only (window name fUser_Pop3Lnk), 1.24 adds the security, leave and
// outbound choices (fUser_Pop3Lnk124), 1.25 the fully secured connection (fUser_Pop3Lnk125).
// Created for one UpdatePop3Link call; on a lost connection it unloads itself, so the caller
// holds it by a QPointer.
class fUser_Pop3Lnk : public EntryDialog, public IPop3LinkEditor {
    Q_OBJECT
public:
    explicit fUser_Pop3Lnk(Pop3Options::Edition edition, QWidget* parent = nullptr);

    // The window name of an edition, as the form factory knows it.
    static QString FormName(Pop3Options::Edition edition);

    // sKey empty: add a link to the mailbox sUserName of sDomain; otherwise edit the link of that
    // key in the mailbox's refreshed link list. True once the link was saved and its state sent.
    bool UpdatePop3Link(const QString& sKey, const QString& sUserName, const QString& sDomain) override;

    Pop3Options::Edition edition() const { return edition_; }
    QLineEdit* txtDomain() const { return connection_.txtServer; }
    QLineEdit* txtUserName() const { return connection_.txtUserName; }
    QLineEdit* txtPassword() const { return connection_.txtPassword; }
    QLineEdit* txtPassword2() const { return connection_.txtPassword2; }
    QLineEdit* txtPort() const { return connection_.txtPort; }
    ctxUpDown* updPort() const { return connection_.updPort; }
    QComboBox* cmbAuthentication() const { return connection_.cmbAuthentication; }
    QComboBox* cmbConnectionSec() const { return connection_.cmbConnectionSec; }
    QRadioButton* optAPOP() const { return connection_.optAPOP; }
    QRadioButton* optCLR() const { return connection_.optCLR; }
    QCheckBox* chkLeaveMessages() const { return connection_.chkLeaveMessages; }
    QLineEdit* txtOutbind() const { return connection_.txtOutBind; }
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

    static OldLink Of(const cvcomm121::IPopLnk& link);
    void cmdUpdate_Click();
    // The first validation message for the trimmed input, or empty when it may be sent.
    QString ValidationMessage(const QString& userName, const QString& host, const QString& password,
                              const QString& confirmation) const;
    Pop3Options ChosenOptions() const;
    void ShowOptions(const QString& stored);
    // Shows the link as the server object holds it, and notes it as what the dialog shows.
    void ShowLink(const cvcomm121::IPopLnk& link);
    // The link under the old key as the mailbox's list now holds it; nothing when it does not.
    std::shared_ptr<cvcomm121::IPopLnk> HeldLink() const;
    // A link as the dialog words what it shows.
    StaleRecord::Fields Shown(const OldLink& link) const;
    // Reads the link again before an update and asks before overwriting another administrator's
    // change, unless the server holds `written` (the link the update writes under the same key)
    // already; declined, the dialog shows what the server holds. `gone` gets what the read found
    // removed on the server meanwhile.
    StaleEntry::Verdict CheckServerLink(const std::optional<OldLink>& written, MissingEntry& gone);
    void EnterAddMode();

    Pop3Options::Edition edition_;
    platform::ui::PictureBox* pbIcon_;
    QLabel* lblCaption_;
    Pop3ConnectionPanel connection_;
    QCheckBox* chkEnabled_;
    QPushButton* cmdUpdate_;
    QPushButton* cmdCancel_;

    QString domain_;
    QString mailbox_;
    QString oldKey_; // empty in add mode
    OldLink old_;
};
