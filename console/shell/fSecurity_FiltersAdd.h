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

    QRadioButton* optUsername;
    QRadioButton* optPassword;
    QRadioButton* optDomain;
    QLabel* lblOption;
    QLineEdit* txtUsername;
    QLineEdit* txtPassword;
    QComboBox* cmbDomain;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

private:
    void SwitchKind(qint32 kind);
    void Confirm();

    qint32 kind_ = 0;
};
