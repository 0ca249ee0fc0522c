#pragma once

#include "AccountAddDialog.h"

class QCheckBox;

// "Add New Mailbox": creates a standard mailbox with its full name and its two switches.
class fUser_AddStd : public AccountAddDialog, public IMailboxAdd {
    Q_OBJECT
public:
    explicit fUser_AddStd(QWidget* parent = nullptr);

    // Shows the dialog modally; true once the mailbox was created and its settings written.
    Q_INVOKABLE bool AddUser() override { return RunModal(); }

    QCheckBox* chkPOP3enabled() const { return chkPOP3enabled_; }
    QCheckBox* chkReceiveMail() const { return chkReceiveMail_; }

protected:
    QList<QPair<QString, QString>> Settings() const override;

private:
    QCheckBox* chkPOP3enabled_;
    QCheckBox* chkReceiveMail_;
};
