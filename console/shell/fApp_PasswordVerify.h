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

    std::array<QLabel*, 2> lblPassword{};
    std::array<QLineEdit*, 2> txtPassword{}; // new, confirmation
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

private:
    void Confirm();

    bool allowBlank_ = false;
};
