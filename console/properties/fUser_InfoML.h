#pragma once

#include "AccountTab.h"
#include "MailboxVariableChanges.h"
#include "console/foundation/EntryDialog.h"
#include "console/foundation/IUserProperties.h"
#include "console/foundation/StaleRecord.h"

#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class ICommands;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class MailboxSizeBox;
class MailboxVariablesTab;
class RowMenu;

namespace cvcomm121 {
class IUser;
}
namespace platform::comctl {
class ListView;
class PopupMenu;
class TabStrip;
} // namespace platform::comctl

// The properties of one mailing list: its password, friendly name, size limit and list settings,
// sent when OK is pressed; its members and raw variables, changed on the server at once; and the
// doors to the list's deletion and to its additional settings.
class fUser_InfoML : public EntryDialog, public IUserProperties, private IAccountTabHost {
    Q_OBJECT
public:
    explicit fUser_InfoML(QWidget* parent = nullptr);
    ~fUser_InfoML() override;

    // Both names as the caller's list keys them, sent to the server unchanged. Shows the window
    // only when the list's variables and members could be read; true when OK saved the list or
    // it was deleted.
    Q_INVOKABLE bool ViewUser(const QString& sUserName, const QString& sDomain) override;
    bool Gone() const override { return gone_; }
    QString GoneDomain() const override { return goneDomain_; }

    QLineEdit* txtUserName() const { return txtUserName_; }
    QLineEdit* txtPassword() const { return txtPassword_; }
    QPushButton* cmdChangePassword() const { return cmdChangePassword_; }
    QLineEdit* txtRealName() const { return txtRealName_; }
    QCheckBox* chkMailBoxSize() const { return chkMailBoxSize_; }
    QLineEdit* txtMailBoxSize() const { return txtMailBoxSize_; }
    platform::comctl::TabStrip* tcProperties() const { return tcProperties_; }
    QWidget* pbTabSettings() const { return pbTabSettings_; }
    QWidget* pbTabMembers() const { return pbTabMembers_; }
    QWidget* pbTabProperties() const { return pbTabProperties_; }
    QLineEdit* txtMLAdmin() const { return txtMLAdmin_; }
    QCheckBox* chkReplyTo() const { return chkReplyTo_; }
    QCheckBox* chkClosedML() const { return chkClosedML_; }
    QCheckBox* chkDisplayAuth() const { return chkDisplayAuth_; }
    QPushButton* cmdReset() const { return cmdReset_; }
    QPushButton* cmdViewMore() const { return cmdViewMore_; }
    platform::comctl::ListView* lvMLUsers() const { return lvMLUsers_; }
    QLabel* lblMLUserCount() const { return lblMLUserCount_; }
    QPushButton* cmdMLUserAdd() const { return cmdMLUserAdd_; }
    QPushButton* cmdMLUserDel() const { return cmdMLUserDel_; }
    QPushButton* cmdMLUserEdit() const { return cmdMLUserEdit_; }
    QPushButton* cmdImport() const { return cmdImport_; }
    platform::comctl::ListView* lvUserVars() const;
    QPushButton* cmdUserVarAdd() const;
    QPushButton* cmdUserVarDel() const;
    QPushButton* cmdUserVarEdit() const;
    QPushButton* cmdOk() const { return cmdOk_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }
    QPushButton* cmdDelete() const { return cmdDelete_; }
    platform::comctl::PopupMenu* mnuMLUser() const;
    platform::comctl::PopupMenu* mnuVars() const;

    // The members' rows from the list's loaded members, as pLoadMembers puts them in (the
    // collection is read, nothing is sent).
    void FillMembers();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The list's name, password, friendly name and size limit (fraMailingList).
    QGroupBox* BuildFrame();
    void BuildSettingsTab();
    void BuildMembersTab();
    void BuildPropertiesTab();
    void PlacePanels();
    void TabSwitch();

    // A server call through the foundation's ServerCall, answering its CallAnswer: Done, Failed
    // or Lost. Nothing is sent while another operation runs (Failed, no message), once the list
    // is gone (Failed) or once the connection has gone (Lost). The list or its domain found gone
    // closes the window.
    CallAnswer Call(const std::function<ServerResult(ICommands&)>& call);
    // The connection went: the window closes as cancelled and sends nothing more.
    void Lost();
    // The Properties tab's account and its report of a lost connection.
    QString Domain() const override { return domain_; }
    QString Account() const override { return list_; }
    void ConnectionLost() override { Lost(); }
    void AccountGone(const MissingEntry& missing) override;
    // After a dialog of another window: false (and the window closed) when the connection went
    // meanwhile.
    bool StillConnected();
    std::shared_ptr<cvcomm121::IUser> List() const;

    bool pLoadVariables();
    // The settings from the list's variables as last loaded, but for the fields of the variables
    // named in `kept`, which stay as they are; what they show is what OK measures the
    // administrator's changes against.
    void ShowVariables(const QStringList& kept = {});
    // Each list variable's field as it stands.
    MailboxVariableChanges::Fields FieldStates() const;
    // A variable and its value (nothing: not set) as the window shows them.
    static StaleRecord::Field Worded(const QString& variable, const std::optional<QString>& value);
    // Reads the members into their rows; false when the read did not work. `gone`, when given,
    // gets what the read found removed on the server meanwhile.
    bool pLoadMembers(MissingEntry* gone = nullptr);
    bool pDeleteMember(const QString& key);

    void OkClick();
    // The size limit to send: the trimmed digits, ".|rm", ".|IGNORE". With `check`, empty
    // when the text is no size (the user has been told); without, the text as typed.
    QString SizeValue(bool check);
    // Whether the list's variables, as last loaded, hold `name`.
    bool Held(const QString& name) const;
    // The six list variables as the fields give them, in the order OK writes them, with the
    // size limit's and the administrator's values as worked out by their own rules.
    MailboxVariableChanges::Values SettingsValues(const QString& size, const QString& sender) const;
    // The administrator to send: the trimmed text when it differs from the held value, ".|rm"
    // when the box is empty and the list holds the variable, else ".|IGNORE". An empty
    // `ListSender` makes the server send the list's mail with an empty sender, so it is removed
    // rather than written empty.
    static QString SenderValue(const QString& admin, const std::optional<QString>& held);
    // What a variable is called in the record of a save.
    static QString ChangeName(const QString& variable);
    bool PasswordToSend(bool& send);
    void ResetClick();
    void ChangePasswordClick();
    void DeleteClick();
    void ViewMoreClick();

    void NewMember();
    void EditMember();
    void RemoveMembers();
    void ImportMembers();
    void ExportMembers();

    void ListKeyDown(platform::comctl::ListView* list, RowMenu& menu, int& keyCode, int shift);
    void MemberMenuClick(int index);

    QLineEdit* txtUserName_;
    QLineEdit* txtPassword_;
    QPushButton* cmdChangePassword_;
    QLineEdit* txtRealName_;
    QCheckBox* chkMailBoxSize_;
    QLineEdit* txtMailBoxSize_;
    MailboxSizeBox* size_;
    platform::comctl::TabStrip* tcProperties_;
    QWidget* pbTabSettings_;
    QWidget* pbTabMembers_;
    QWidget* pbTabProperties_;
    QLineEdit* txtMLAdmin_;
    QCheckBox* chkReplyTo_;
    QCheckBox* chkClosedML_;
    QCheckBox* chkDisplayAuth_;
    QPushButton* cmdReset_;
    QPushButton* cmdViewMore_;
    platform::comctl::ListView* lvMLUsers_;
    QLabel* lblMLUserCount_;
    QPushButton* cmdMLUserAdd_;
    QPushButton* cmdMLUserDel_;
    QPushButton* cmdMLUserEdit_;
    QPushButton* cmdImport_;
    MailboxVariablesTab* variables_;
    QPushButton* cmdOk_;
    QPushButton* cmdCancel_;
    QPushButton* cmdDelete_;
    std::unique_ptr<RowMenu> mnuMLUser_;
    QTimer tmrXPTheme_;

    // The list, or its domain (`domain`, else empty), was found removed on the server meanwhile
    // (the user has been told): nothing is left to edit, and the window closes.
    void CloseAsGone(const QString& domain);

    QString domain_;
    QString list_;
    bool lost_ = false;
    QString goneDomain_; // its domain, when that went
    bool gone_ = false;  // the list was removed on the server meanwhile
    // The password as the window showed it at opening: only a different one is sent.
    QString shownPassword_;
    // The list variables as the fields showed them: only the ones changed since are sent.
    MailboxVariableChanges changes_;
};
