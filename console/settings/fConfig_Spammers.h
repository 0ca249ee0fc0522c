#pragma once

#include "AddressFields.h"
#include "console/foundation/EntryDialog.h"

#include <QString>

class ActionOptions;
class QLabel;
class QPushButton;
class ctxIPAddress;

// A registered spammer network: address, mask and what the server does to it (1 disconnect,
// 0 authentication only, minus n a delay of n seconds between commands).
class fConfig_Spammers : public EntryDialog {
    Q_OBJECT
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fConfig_Spammers"};

    explicit fConfig_Spammers(QWidget* parent = nullptr);

    // An empty `sAddress` adds; otherwise the controls show the entry, a negative `lCode` its
    // delay as it stands. True when the user confirmed; the arguments then hold the controls'
    // addresses and the chosen option's code.
    bool GetNetwork(QString& sAddress, QString& sMask, qint32& lCode);

    ctxIPAddress* ipcAddress() const { return address_.ipcAddress; }
    ctxIPAddress* ipcSubnetMask() const { return address_.ipcSubnetMask; }
    QPushButton* cmdCIDR() const { return cmdCIDR_; }
    ActionOptions* actions() const { return actions_; }
    QPushButton* cmdUpdate() const { return cmdUpdate_; }

private:
    // The subnet mask chooser on the mask as it stands.
    void cmdCIDR_Click();

    AddressFields address_;
    QPushButton* cmdCIDR_;
    ActionOptions* actions_;
    QPushButton* cmdUpdate_;
};
