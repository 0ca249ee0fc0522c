#pragma once

#include "console/foundation/EntryDialog.h"
#include "console/foundation/IMailingListMemberEditor.h"
#include "console/foundation/StaleRecord.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform::ui {
class PictureBox;
}

// The member dialog: adds one or more members to a mailing list, or changes one member's
// permission. Created for one UpdateMLUser call; on a lost connection it unloads itself, so the
// caller holds it by a QPointer.
class fUser_MLUser : public EntryDialog, public IMailingListMemberEditor {
    Q_OBJECT
public:
    explicit fUser_MLUser(QWidget* parent = nullptr);

    // sMLUser empty: add members to the list sUserName of sDomain. Otherwise change the
    // permission of that member (a key of the list's loaded members); with NoUpdate nothing is
    // sent and Permissions gets the chosen code ("R", "RW" or "RA"). True when the server was
    // changed, or with NoUpdate when the user confirmed.
    bool UpdateMLUser(const QString& sMLUser, const QString& sUserName, const QString& sDomain, bool NoUpdate,
                      QString& Permissions) override;
    MissingEntry AccountGone() const override { return accountGone_; }

    QLineEdit* txtMLUser() const { return txtMLUser_; }
    QRadioButton* optRead() const { return optRead_; }
    QRadioButton* optReadWrite() const { return optReadWrite_; }
    QRadioButton* optReadAuthorize() const { return optReadAuthorize_; }
    QPushButton* cmdSelectUsers() const { return cmdSelectUsers_; }
    QPushButton* cmdUpdate() const { return cmdUpdate_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    MissingEntry accountGone_; // the list, or its domain, found removed on the server meanwhile
    void cmdSelectUsers_Click();
    void cmdUpdate_Click();
    // Adds each address of the box with the permission; false when the dialog is to stay open
    // or has gone.
    bool AddAddresses(const QString& permission);
    bool ChangePermission(const QString& permission);
    // The member's permission as the list's members now hold it; nothing when they do not.
    std::optional<QString> HeldPermission() const;
    // Reads the members again before a change to `permission` and asks before overwriting
    // another administrator's (unless theirs is that one); declined, the dialog shows what the
    // server holds. `gone` gets what the read found removed on the server meanwhile.
    StaleEntry::Verdict CheckServerMember(const QString& permission, MissingEntry& gone);
    void NormaliseAddresses();
    bool ValidateAddresses();
    QString SelectedPermission() const;
    void SelectPermission(const QString& code);
    void EnterAddMode();

    platform::ui::PictureBox* pbIcon_;
    QLabel* lblCaption_;
    QLabel* lblMLUser_;
    QLineEdit* txtMLUser_;
    QRadioButton* optRead_;
    QRadioButton* optReadWrite_;
    QRadioButton* optReadAuthorize_;
    QPushButton* cmdSelectUsers_;
    QPushButton* cmdUpdate_;
    QPushButton* cmdCancel_;

    QString domain_;
    QString list_;
    QString member_;     // empty in add mode
    QString permission_; // the member's permission as the dialog last read it
    bool noUpdate_ = false;
};
