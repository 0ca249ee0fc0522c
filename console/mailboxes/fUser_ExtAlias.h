#pragma once

#include "console/foundation/EntryDialog.h"
#include "console/foundation/IExternalAliasEditor.h"
#include "console/foundation/StaleEntry.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The external alias dialog: sets or removes the external address of a mailbox. Created for one
// SetExternal call and unloaded by the caller.
class fUser_ExtAlias : public EntryDialog, public IExternalAliasEditor {
    Q_OBJECT
public:
    explicit fUser_ExtAlias(QWidget* parent = nullptr);

    // Shows the mailbox's external alias as last read; true when the server was changed.
    bool SetExternal(const QString& sDomain, const QString& sUserName) override;
    MissingEntry AccountGone() const override { return accountGone_; }

    QLineEdit* txtExtAlias() const { return txtExtAlias_; }
    QPushButton* cmdOk() const { return cmdOk_; }
    QPushButton* cmdDelete() const { return cmdDelete_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    void cmdOk_Click();
    void cmdDelete_Click();
    // Sends the address (empty: removes the alias) and closes unless the server refused it.
    void Send(const QString& address);
    // The mailbox's external alias as the dialog shows it: read again before it is changed or
    // deleted. `gone` gets what the read found removed on the server meanwhile.
    StaleEntry::Entry AliasEntry(MissingEntry& gone) const;
    // Whether the act goes on after the read. When the server held another alias and nothing is
    // to be sent, the dialog shows that one; after a lost connection, or with the mailbox found
    // gone by the read (`gone`), it closes.
    bool Settled(StaleEntry::Verdict verdict, const StaleEntry::Held& now, const MissingEntry& gone);

    QLabel* lblExtAlias_;
    QLineEdit* txtExtAlias_;
    QLabel* lblInstructions_;
    QPushButton* cmdOk_;
    QPushButton* cmdDelete_;
    QPushButton* cmdCancel_;

    QString domain_;
    QString mailbox_;
    QString current_;          // the alias as last read: when the dialog opened, or read again since
    MissingEntry accountGone_; // the mailbox, or its domain, found removed meanwhile
};
