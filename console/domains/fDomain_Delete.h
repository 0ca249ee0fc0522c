#pragma once

#include "console/foundation/EntryDialog.h"

#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;

namespace platform::ui {
class PictureBox;
}

// "Delete Existing Domain": confirms the deletion of one domain and deletes it on the server.
class fDomain_Delete : public EntryDialog {
    Q_OBJECT
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fDomain_Delete"};

    explicit fDomain_Delete(QWidget* parent = nullptr);

    // sDomain is the domain's list key. Shows the dialog modally; true when the server deleted
    // the domain, or when its removal found it removed there meanwhile (the user has been told):
    // either way the server no longer has it.
    bool DeleteDomain(const QString& sDomain);

    QLabel* lblDomain() const { return lblDomain_; }
    QCheckBox* chkVerify() const { return chkVerify_; }
    QPushButton* cmdDelete() const { return cmdDelete_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    void cmdDelete_Click();

    platform::ui::PictureBox* pbIcon_;
    QLabel* lblDomain_;
    QCheckBox* chkVerify_;
    QPushButton* cmdDelete_;
    QPushButton* cmdCancel_;
    QString domain_;
};
