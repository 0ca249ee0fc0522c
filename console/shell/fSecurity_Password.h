#pragma once

#include "console/foundation/EntryDialog.h"

class QLineEdit;
class QPushButton;

// The security login: asks for the security password before the settings may be changed.
class fSecurity_Password : public EntryDialog {
    Q_OBJECT
public:
    explicit fSecurity_Password(QWidget* parent = nullptr);

    // Shows the dialog modally; sPassword gets the box's text as typed. True on OK.
    bool QueryPassword(QString& sPassword);

    QLineEdit* txtPassword() const { return txtPassword_; }
    QPushButton* cmdOk() const { return cmdOk_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    QLineEdit* txtPassword_;
    QPushButton* cmdOk_;
    QPushButton* cmdCancel_;
};
