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

    std::array<QLineEdit*, 2> txtPassword{}; // new, verify
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

private:
    void Apply();
};
