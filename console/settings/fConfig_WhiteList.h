#pragma once

#include "console/foundation/EntryDialog.h"

class QComboBox;
class QLabel;
class QPushButton;
class WhiteListOptions;
class ctxIPAddress;

// A white list address: a computer or network by address and prefix length. The edition for
// servers from 1.24 (fConfig_WhiteList124) adds what the entry waives, one of three at least;
// the older one (fConfig_WhiteList) has no options and no check.
class fConfig_WhiteList : public EntryDialog {
    Q_OBJECT
public:
    explicit fConfig_WhiteList(bool withOptions, QWidget* parent = nullptr);

    static QString FormName(bool withOptions);

    // The older edition's member. An empty `sAddress` adds; otherwise the address shows and the
    // row of `lPrefix` is selected (the /32 row when there is none). True when the user
    // confirmed; the arguments then hold the address and the prefix of the selected row.
    bool GetAddress(QString& sAddress, qint32& lPrefix);
    // The newer edition's member: the same with the three options.
    bool GetAddress(QString& sAddress, qint32& lPrefix, bool& bWhiteList, bool& bEaseTLS, bool& bRDNS);

    ctxIPAddress* ipcAddress() const { return ipcAddress_; }
    QComboBox* cmbSubnetMask() const { return cmbSubnetMask_; }
    WhiteListOptions* options() const { return options_; }
    QPushButton* cmdUpdate() const { return cmdUpdate_; }

protected:
    bool Accept() override;

private:
    QLabel* lblIPAddress_;
    ctxIPAddress* ipcAddress_;
    QLabel* lblSubnetMask_;
    QComboBox* cmbSubnetMask_;
    WhiteListOptions* options_ = nullptr;
    QPushButton* cmdUpdate_;
};
