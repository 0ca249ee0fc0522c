#pragma once

#include "AccountEntryDialog.h"

#include <QString>

class QRadioButton;

// A server administrator: control account, password and what it may not do ("N" full access,
// "A" no administrator account creation, "S" no server configuration changes).
class fConfig_CtrlAccounts : public AccountEntryDialog {
    Q_OBJECT
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fConfig_CtrlAccounts"};

    explicit fConfig_CtrlAccounts(QWidget* parent = nullptr);

    // An empty `sUser` adds; otherwise the name is locked and `sPermission` chooses its option
    // (any other letter full access). True when the user confirmed; the arguments then hold the
    // trimmed name and password and the chosen option's letter.
    bool GetUser(QString& sUser, QString& sPassword, QString& sPermission);

    QRadioButton* optPermission(int index) const { return optPermission_[index]; }

private:
    QRadioButton* optPermission_[3];
};
