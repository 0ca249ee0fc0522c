#pragma once

#include "console/foundation/EntryDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Add Security Filter": asks for one new filter. Its own kinds (0 mailbox name, 1 mailbox
// password, 2 domain) are numbered apart from the filter kinds it hands back.
class fSecurity_FiltersAdd : public EntryDialog {
    Q_OBJECT
public:
    explicit fSecurity_FiltersAdd(QWidget* parent = nullptr);

    // Shows the dialog modally, then sets the filter kind and keyword of the kind in force:
    // the name or password as typed, or the chosen domain. True on OK.
    bool GetFilter(QString& sKeyword, qint32& eFilterType);

    QRadioButton* optUsername() const { return optUsername_; }
    QRadioButton* optDomain() const { return optDomain_; }
    QLabel* lblOption() const { return lblOption_; }
    QLineEdit* txtUsername() const { return txtUsername_; }
    QLineEdit* txtPassword() const { return txtPassword_; }
    QComboBox* cmbDomain() const { return cmbDomain_; }
    QPushButton* cmdOk() const { return cmdOk_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    void SwitchKind(qint32 kind);
    void Confirm();

    QRadioButton* optUsername_;
    QRadioButton* optPassword_;
    QRadioButton* optDomain_;
    QLabel* lblOption_;
    QLineEdit* txtUsername_;
    QLineEdit* txtPassword_;
    QComboBox* cmbDomain_;
    QPushButton* cmdOk_;
    QPushButton* cmdCancel_;

    qint32 kind_ = 0;
};
