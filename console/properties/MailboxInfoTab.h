#pragma once

#include "AccountTab.h"
#include "MailboxVariableChanges.h"
#include "console/foundation/StaleRecord.h"

#include <QStringList>
#include <optional>

class MailboxSizeBox;
class PartialSave;
class QCheckBox;
class QLabel;
class QLineEdit;

namespace platform::ui {
class PictureBox;
}

// The Mailbox Information tab of the mailbox window: password, full name, size limit, the two
// access switches, the external alias, and the statistics with the usage chart and Clear
// Mailbox. It also makes the calls about the mailbox itself that the window's OK and Delete
// Mailbox buttons start.
class MailboxInfoTab : public AccountTab {
    Q_OBJECT
public:
    explicit MailboxInfoTab(IAccountTabHost& host, QWidget* parent = nullptr);

    // The statistics.
    bool Load() override { return LoadStatistics(); }
    // The window's OK is the default while this tab is shown.
    QPushButton* DefaultButton() const override { return nullptr; }

    // The mailbox's name and its password as the listing gave them.
    void ShowAccount(const QString& name, const QString& password);
    // The full name, size limit and access switches from the variables as last loaded, but for
    // the fields of the variables named in `kept`, which stay as they are; what they show is what
    // Save measures the administrator's changes against.
    void ShowVariables(const QStringList& kept = {});
    // The variables whose fields the administrator changed since they were last shown.
    QStringList TypedFields() const { return changes_.Typed(FieldStates()); }
    bool LoadStatistics();
    bool LoadExternalAlias();

    // OK's checks of the password and the size: false after telling the user what is wrong.
    bool ReadyToSave();
    // The changes Save is to send after ReadyToSave, as the tab names them.
    void PlanSave(PartialSave& save) const;
    // OK's calls for the password and the variables checked by ReadyToSave, each sent only when
    // changed and recorded in `save`: Done; Failed, stopped (the user was told); Lost, the
    // connection went.
    ServerResult Save(PartialSave& save);
    // Asks, then deletes the mailbox; true once it is gone. After a false, MailboxGone tells
    // whether the removal found it removed on the server meanwhile (the user has been told).
    bool DeleteMailbox();
    bool MailboxGone() const { return gone_; }
    void ClearMailbox();
    void ChangePassword();
    void ChangeExternalAlias();

    QLineEdit* txtUserName() const { return txtUserName_; }
    QLineEdit* txtPassword() const { return txtPassword_; }
    QPushButton* cmdChangePassword() const { return cmdChangePassword_; }
    QLineEdit* txtRealName() const { return txtRealName_; }
    QCheckBox* chkMailBoxSize() const { return chkMailBoxSize_; }
    QLineEdit* txtMailBoxSize() const { return txtMailBoxSize_; }
    QCheckBox* chkReceiveMail() const { return chkReceiveMail_; }
    QCheckBox* chkPOP3Enabled() const { return chkPOP3Enabled_; }
    QLineEdit* txtExtAlias() const { return txtExtAlias_; }
    QPushButton* cmdExtAlias() const { return cmdExtAlias_; }
    QLabel* lblMbxUsed_Val() const { return lblMbxUsed_Val_; }
    QLabel* lblMbxMsgs_Val() const { return lblMbxMsgs_Val_; }
    QLabel* lblLastLoginTime() const { return lblLastLoginTime_; }
    QLabel* lblLastKnownIP() const { return lblLastKnownIP_; }
    platform::ui::PictureBox* pbChart() const { return pbChart_; }
    QPushButton* cmdClearMailbox() const { return cmdClearMailbox_; }

signals:
    // A field of this tab needs the user: the window shows the tab.
    void attentionNeeded();

private:
    void ShowExternalAlias();
    // Each variable's field as it stands.
    MailboxVariableChanges::Fields FieldStates() const;
    // Builds the variables OK writes, in order; with `check`, false after telling the user the
    // size is bad (without, the size goes as typed).
    bool BuildVariables(MailboxVariableChanges::Values& pairs, bool check);

    QLineEdit* txtUserName_;
    QLineEdit* txtPassword_;
    QPushButton* cmdChangePassword_;
    QLineEdit* txtRealName_;
    QCheckBox* chkMailBoxSize_;
    QLineEdit* txtMailBoxSize_;
    MailboxSizeBox* size_;
    QCheckBox* chkReceiveMail_;
    QCheckBox* chkPOP3Enabled_;
    QLineEdit* txtExtAlias_;
    QPushButton* cmdExtAlias_;
    QLabel* lblMbxUsed_Val_;
    QLabel* lblMbxMsgs_Val_;
    QLabel* lblLastLoginTime_;
    QLabel* lblLastKnownIP_;
    platform::ui::PictureBox* pbChart_;
    QPushButton* cmdClearMailbox_;

    // What a variable is called in the record of a save.
    static QString ChangeName(const QString& variable);
    // A variable and its value (nothing: not set) as the tab shows them.
    static StaleRecord::Field Worded(const QString& variable, const std::optional<QString>& value);

    QString shownPassword_; // the password shown at opening: only a changed one is sent
    MailboxVariableChanges changes_;
    // What ReadyToSave accepted, for Save.
    QString readyPassword_;
    MailboxVariableChanges::Values readyVariables_;
    bool gone_ = false;
};
