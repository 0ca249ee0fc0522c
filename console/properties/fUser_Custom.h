#pragma once

#include "console/foundation/CustomActionSave.h"
#include "console/foundation/EntryDialog.h"
#include "console/foundation/ICustomMailbox.h"

#include <QString>
#include <memory>

class CustomActionList;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class PictureBox;
}

// Adds a custom mailbox to a domain with its list of custom actions, or edits the actions of an
// existing one. A custom mailbox is only its actions: saving it without any deletes it.
class fUser_Custom : public EntryDialog, public ICustomMailbox {
    Q_OBJECT
public:
    explicit fUser_Custom(QWidget* parent = nullptr);

    // The domain is stored without key braces and lower-cased; the domain list then offers it.
    // After a successful add or save both hold what was sent, in key form.
    Q_INVOKABLE void setDomain(const QString& sDomain) override;
    Q_INVOKABLE QString Domain() const override { return Domain_; }
    // The custom mailbox's name in key form; empty adds a new one.
    Q_INVOKABLE void setUsername(const QString& sUserName) override { Username_ = sUserName; }
    Q_INVOKABLE QString Username() const override { return Username_; }
    // Shows the window modally; true when the custom mailbox was added, saved or deleted.
    Q_INVOKABLE bool EditCustom() override;
    bool Gone() const override { return gone_; }

    // Reads the server's actions into the rows; false, with the rows kept, when they could not
    // be read.
    bool LoadActions();

    QComboBox* cmbDomain() const { return cmbDomain_; }
    QLineEdit* txtMailbox() const { return txtMailbox_; }
    QLabel* lblMailbox() const { return lblMailbox_; }
    CustomActionList* actions() const { return actions_; }
    QPushButton* cmdOk() const { return cmdOk_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    void ConnectionLost();
    void Reload();
    // The add mode's checks before anything is stored; false when OK stops there.
    bool CheckNewName(QString& domain, QString& name);
    void cmdOk_Click();

    platform::ui::PictureBox* pbIcon_;
    QComboBox* cmbDomain_;
    QLabel* lblMailbox_;
    QLineEdit* txtMailbox_;
    CustomActionList* actions_;
    QPushButton* cmdOk_;
    QPushButton* cmdCancel_;
    QString Domain_;
    QString Username_;
    std::unique_ptr<CustomActionSave> actionSave_; // OK's decision, measured against the last load
    bool updateMode_ = false;
    bool lost_ = false; // a call met a lost connection: nothing more is sent
    bool gone_ = false; // a read found the custom mailbox removed on the server meanwhile: told,
                        // the window closes and the caller drops its row
};
