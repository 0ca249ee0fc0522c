#pragma once

#include "console/foundation/EntryDialog.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// A default mailbox property: a variable name and its value.
class fConfig_UserDef : public EntryDialog {
    Q_OBJECT
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fConfig_UserDef"};

    explicit fConfig_UserDef(QWidget* parent = nullptr);

    // An empty `sName` adds, with both boxes empty; otherwise the locked name box and the value
    // box show the entry. True when the user confirmed; both are then handed back trimmed.
    bool GetVariable(QString& sName, QString& sValue);

    QLineEdit* txtVarName() const { return txtVarName_; }
    QLineEdit* txtVarValue() const { return txtVarValue_; }
    QPushButton* cmdUpdate() const { return cmdUpdate_; }

protected:
    bool Accept() override;

private:
    QLabel* lblVarName_;
    QLineEdit* txtVarName_;
    QLabel* lblVarValue_;
    QLineEdit* txtVarValue_;
    QPushButton* cmdUpdate_;
};
