#pragma once

#include "console/foundation/EntryDialog.h"

#include <QString>

class QComboBox;
class QLabel;
class QPushButton;

// The subnet mask chooser: the 32 prefix lengths /32 down to /1 with their dotted masks.
class fConfig_InputBox_CIDR : public EntryDialog {
    Q_OBJECT
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fConfig_InputBox_CIDR"};

    explicit fConfig_InputBox_CIDR(QWidget* parent = nullptr);

    // An empty `sMask` shows "&Add"; another shows "&Update" and selects the row of its prefix
    // (the first row when it is no mask). True when the user confirmed; `sMask` is then the
    // dotted mask of the chosen row.
    bool GetSubnet(QString& sMask);

    QComboBox* cmbSubnetMask() const { return cmbSubnetMask_; }
    QPushButton* cmdUpdate() const { return cmdUpdate_; }

private:
    QLabel* lblSubnetMask_;
    QComboBox* cmbSubnetMask_;
    QPushButton* cmdUpdate_;
};
