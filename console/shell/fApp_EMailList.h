#pragma once

#include "console/foundation/EntryDialog.h"
#include "console/foundation/IEMailList.h"

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The address list editor: edits a list of e-mail addresses and domain names held as one text
// with ";" between the entries. Created for one EditList call and unloaded by the caller.
class fApp_EMailList : public EntryDialog, public IEMailList {
    Q_OBJECT
public:
    explicit fApp_EMailList(QWidget* parent = nullptr);

    bool EditList(QString& sList, const QString& sPrompt, int eListType) override;

    QLabel* lblPrompt() const { return lblPrompt_; }
    QLabel* lblEMail() const { return lblEMail_; }
    QLabel* lblEMailList() const { return lblEMailList_; }
    QLineEdit* txtEMail() const { return txtEMail_; }
    QListWidget* lstEMail() const { return lstEMail_; }
    QPushButton* cmdEMailAdd() const { return cmdEMailAdd_; }
    QPushButton* cmdEMailDel() const { return cmdEMailDel_; }
    QPushButton* cmdOk() const { return cmdOk_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdEMailAdd_Click();
    void cmdEMailDel_Click();

    QLabel* lblPrompt_;
    QFrame* fraWindow_;
    QWidget* pbXPFix_;
    QLabel* lblEMail_;
    QLineEdit* txtEMail_;
    QPushButton* cmdEMailAdd_;
    QLabel* lblEMailList_;
    QListWidget* lstEMail_;
    QPushButton* cmdEMailDel_;
    QPushButton* cmdOk_;
    QPushButton* cmdCancel_;

    qint32 listType_ = 0;
};
