#pragma once

#include "AccountAddDialog.h"

class QCheckBox;

// "Add New Mailing List": creates a mailing list with its settings and enrols its
// administrator, when one is given, as a member who may authorise.
class fUser_AddMl : public AccountAddDialog, public IMailingListAdd {
    Q_OBJECT
public:
    explicit fUser_AddMl(QWidget* parent = nullptr);

    // Shows the dialog modally; true once the list was created, its settings written and its
    // administrator enrolled.
    Q_INVOKABLE bool AddMailingList() override { return RunModal(); }

    QLineEdit* txtMLAdmin() const { return txtMLAdmin_; }
    QCheckBox* chkClosedML() const { return chkClosedML_; }
    QCheckBox* chkReplyTo() const { return chkReplyTo_; }
    QCheckBox* chkDisplayAuth() const { return chkDisplayAuth_; }

protected:
    QString CheckMore() override;
    QList<QPair<QString, QString>> Settings() const override;
    ServerResult Finish(ICommands& commands, const QString& domain, const QString& name) override;

private:
    QLineEdit* txtMLAdmin_;
    QCheckBox* chkClosedML_;
    QCheckBox* chkReplyTo_;
    QCheckBox* chkDisplayAuth_;
};
