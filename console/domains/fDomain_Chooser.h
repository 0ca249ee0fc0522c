#pragma once

#include "console/foundation/EntryDialog.h"
#include "console/foundation/IDomainChooser.h"

class QComboBox;
class QPushButton;

// "Domain Chooser": picks the domain whose mailboxes the mailbox view shows.
class fDomain_Chooser : public EntryDialog, public IDomainChooser {
    Q_OBJECT
public:
    explicit fDomain_Chooser(QWidget* parent = nullptr);

    // Shows the dialog modally. sDomain: the chosen domain in list-key form, "" when cancelled.
    bool ChooseDomain(QString& sDomain) override;

    QComboBox* cmbDomain() const { return cmbDomain_; }
    QPushButton* cmdOk() const { return cmdOk_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    QComboBox* cmbDomain_;
    QPushButton* cmdOk_;
    QPushButton* cmdCancel_;
    QString chosen_;
};
