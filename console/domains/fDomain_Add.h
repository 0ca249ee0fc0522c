#pragma once

#include "console/foundation/EntryDialog.h"
#include "console/foundation/INewObjectDialogs.h"

class QLineEdit;
class QPushButton;

namespace platform::ui {
class PictureBox;
}

// "Add a New Domain": asks for the name of a new domain and creates it on the server.
class fDomain_Add : public EntryDialog, public IDomainAdd {
    Q_OBJECT
public:
    explicit fDomain_Add(QWidget* parent = nullptr);

    // Shows the dialog modally; true when the server added the domain.
    Q_INVOKABLE bool AddDomain() override;
    // The added domain in list-key form, as typed.
    Q_INVOKABLE QString Domain() const override { return Domain_; }

    QLineEdit* txtDomain() const { return txtDomain_; }
    QPushButton* cmdAdd() const { return cmdAdd_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    void cmdAdd_Click();

    platform::ui::PictureBox* pbIcon_;
    QLineEdit* txtDomain_;
    QPushButton* cmdAdd_;
    QPushButton* cmdCancel_;
    QString Domain_;
};
