#pragma once

#include "console/foundation/EntryDialog.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The shape of the two account dialogs (administrator, SMTP user): a user name, a password typed
// twice unseen, and a frame of permissions that each dialog fills. "&Add" confirms in both
// modes once the name and the password pass:
// - the name is a user name without wildcards ("Invalid Username");
// - the password holds no blank, no control character (a TAB, CR or LF would split the
//   account's line in the server's file) and nothing the ANSI code page cannot store
//   ("Invalid Password"), and is not empty ("Blank passwords are not allowed.");
// - the confirmation is the same text ("Passwords do not match.").
// The name and the password are handed back trimmed.
class AccountEntryDialog : public EntryDialog {
    Q_OBJECT
public:
    QLineEdit* txtUserName() const { return txtUserName_; }
    QLineEdit* txtPassword() const { return txtPassword_; }
    QLineEdit* txtPassword2() const { return txtPassword2_; }
    QGroupBox* fraPermissions() const { return fraPermissions_; }
    QPushButton* cmdAdd() const { return cmdAdd_; }

    // True when a password can be stored in the server's account files as it stands.
    static bool IsStorablePassword(const QString& password);

protected:
    AccountEntryDialog(const QString& formName, const QString& title, const QString& captionText,
                       QWidget* parent);

    // Adds the permission frame (its layout filled by the dialog) and the buttons.
    void Finish(QLayout* permissions);

    // Shows the entry (update mode for a non-empty user, the name locked) and runs the dialog;
    // on confirmation the arguments hold the trimmed texts.
    bool Edit(QString& sUser, QString& sPassword);

    // The dialog's own check of the permissions, after the name and the password passed.
    virtual bool AcceptPermissions() { return true; }

private:
    bool Accept() final;

    QLabel* lblUserName_;
    QLineEdit* txtUserName_;
    QLabel* lblPassword_;
    QLineEdit* txtPassword_;
    QLabel* lblPassword2_;
    QLineEdit* txtPassword2_;
    QGroupBox* fraPermissions_;
    QPushButton* cmdAdd_ = nullptr;
};
