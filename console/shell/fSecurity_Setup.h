#pragma once

#include "platform/ui/Form.h"

#include <array>

class QLineEdit;
class QPushButton;

// The first set-up of a server's access security: a new security password, typed twice. OK
// writes the security to the server and loads it, so it starts locked; the dialog then unloads
// itself, as Cancel does.
class fSecurity_Setup : public platform::ui::Form {
    Q_OBJECT
public:
    explicit fSecurity_Setup(QWidget* parent = nullptr);

    const std::array<QLineEdit*, 2>& txtPassword() const { return txtPassword_; }
    QPushButton* cmdOk() const { return cmdOk_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    void Apply();

    std::array<QLineEdit*, 2> txtPassword_{}; // new, verify
    QPushButton* cmdOk_;
    QPushButton* cmdCancel_;
};
