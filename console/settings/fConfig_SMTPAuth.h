#pragma once

#include "AccountEntryDialog.h"

#include <QList>

class QCheckBox;

// A custom SMTP user: account, password and its permission letters, written in the order
// M, R, V, Z, T, S. The edition for servers from 1.24 (fConfig_SMTPAuth124) has the sixth box,
// "Ease SSL Requirements" (S); the older one (fConfig_SMTPAuth) neither reads nor writes S.
class fConfig_SMTPAuth : public AccountEntryDialog {
    Q_OBJECT
public:
    explicit fConfig_SMTPAuth(bool withEaseSSL, QWidget* parent = nullptr);

    static QString FormName(bool withEaseSSL);

    // An empty `sUser` adds; otherwise the name is locked. Each box is checked when its letter
    // occurs in `sPermissions` (either case). True when the user confirmed with at least one box
    // checked; the arguments then hold the trimmed name and password and the checked boxes'
    // letters.
    bool GetUser(QString& sUser, QString& sPassword, QString& sPermissions);

    // chkSMTPPerms(0) to (4), or (5) in the newer edition; null past the last.
    QCheckBox* chkSMTPPerms(int index) const { return chkSMTPPerms_.value(index); }

private:
    bool AcceptPermissions() override;

    QList<QCheckBox*> chkSMTPPerms_;
};
