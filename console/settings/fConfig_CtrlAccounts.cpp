/*
 * Lets an administrator account be added or changed by mapping its one-letter permission onto
 * three radio buttons and, once the base dialog's Edit confirms, mapping the checked button back
 * to its letter.
 */
#include "fConfig_CtrlAccounts.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Indexed in step with the captions in the constructor and with optPermission_; reordering one
// without the others would store the wrong permission.
const char kLetters[] = {'N', 'A', 'S'};

} // namespace

fConfig_CtrlAccounts::fConfig_CtrlAccounts(QWidget* parent)
    : AccountEntryDialog(
          fConfig_CtrlAccounts::WindowName, QStringLiteral("Server Administrator"),
          QStringLiteral("Server administrators are allowed to connect to the server remotely using "
                         "Tarnwick, or by using Corvane's administration protocol."),
          parent) {
    const char* captions[] = {"Full Access", "Do not allow administrator account creation",
                              "Do not allow server configuration changes"};
    auto* permissions = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        optPermission_[i] = new QRadioButton(QLatin1String(captions[i]), fraPermissions());
        optPermission_[i]->setObjectName(QStringLiteral("optPermission_%1").arg(i));
        permissions->addWidget(optPermission_[i]);
    }
    // Chosen before GetUser runs, so a new account, or a letter not in kLetters such as "X", ends
    // up as "N" unless the user picks another option.
    optPermission_[0]->setChecked(true);
    Finish(permissions);
}

bool fConfig_CtrlAccounts::GetUser(QString& sUser, QString& sPassword, QString& sPermission) {
    if (!sUser.isEmpty()) {
        for (int i = 0; i < 3; ++i)
            if (sPermission == QLatin1Char(kLetters[i])) optPermission_[i]->setChecked(true);
    }
    if (!Edit(sUser, sPassword)) return false;
    for (int i = 0; i < 3; ++i)
        if (optPermission_[i]->isChecked()) sPermission = QLatin1Char(kLetters[i]);
    return true;
}
