#pragma once

#include "console/foundation/EntryDialog.h"
#include "console/foundation/IMailboxVariableEditor.h"
#include "console/foundation/StaleRecord.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The mailbox property dialog: adds a variable to a mailbox or mailing list, or changes the value
// of one. Created for one UpdateVariable call and unloaded by the caller.
class fUser_Variable : public EntryDialog, public IMailboxVariableEditor {
    Q_OBJECT
public:
    explicit fUser_Variable(QWidget* parent = nullptr);

    // sVarName empty: add a variable to sUserName of sDomain; otherwise change the value of that
    // variable (a key of the account's refreshed variables). True when the server was changed.
    bool UpdateVariable(const QString& sUserName, const QString& sDomain, const QString& sVarName) override;
    MissingEntry Gone() const override { return gone_; }

    QLineEdit* txtVarName() const { return txtVarName_; }
    QLineEdit* txtVarValue() const { return txtVarValue_; }
    QPushButton* cmdUpdate() const { return cmdUpdate_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    void cmdUpdate_Click();
    // The name for a new variable, or empty after telling the user why there is none.
    QString NewVariableName();
    // Update mode on the variable `name`, showing `value`.
    void ShowVariable(const QString& name, const QString& value);
    // Reads the variables again before the variable `name` is set to `value` (`adding`: a new
    // one, which the window showed as not set) and asks before overwriting another
    // administrator's value (unless theirs is that one); declined, the dialog edits the variable
    // as the server holds it. `gone` gets what the read found removed on the server meanwhile.
    StaleEntry::Verdict CheckServerValue(const QString& name, const QString& value, bool adding,
                                         MissingEntry& gone);

    QLabel* lblCaption_;
    QLabel* lblVarName_;
    QLineEdit* txtVarName_;
    QLabel* lblVarValue_;
    QLineEdit* txtVarValue_;
    QPushButton* cmdUpdate_;
    QPushButton* cmdCancel_;

    QString domain_;
    QString mailbox_;
    QString variable_;   // empty in add mode
    QString shownValue_; // the value the dialog showed of it, as last read
    MissingEntry gone_;  // the variable, or its mailbox, found removed on the server meanwhile
};
