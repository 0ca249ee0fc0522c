#pragma once

#include "console/foundation/EntryDialog.h"
#include "console/foundation/IPasswordEntry.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

// "Set Password": a new password typed twice.
class fApp_PasswordVerify : public EntryDialog, public IPasswordEntry {
    Q_OBJECT
public:
    explicit fApp_PasswordVerify(QWidget* parent = nullptr);

    // Shows the dialog modally; sPassword gets the first box's text trimmed, as it was compared
    // and checked. With bVerifyMode the first box starts with sPassword and the user starts in
    // the confirmation box. True on OK.
    bool VerifyPassword(QString& sPassword, bool bAllowBlank, bool bVerifyMode) override;

    const std::array<QLineEdit*, 2>& txtPassword() const { return txtPassword_; }
    QPushButton* cmdOk() const { return cmdOk_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    void Confirm();

    std::array<QLabel*, 2> lblPassword_{};
    std::array<QLineEdit*, 2> txtPassword_{}; // new, confirmation
    QPushButton* cmdOk_;
    QPushButton* cmdCancel_;

    bool allowBlank_ = false;
};
