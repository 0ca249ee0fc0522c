#pragma once

class QGridLayout;
class QLabel;
class QWidget;
class ctxIPAddress;

// The address and the subnet mask of a computer or network, each in an address control beside
// its label ("&IP Address:", "S&ubnet Mask:"), on the first two rows of a grid that the dialog
// places and may add to.
struct AddressFields {
    explicit AddressFields(QWidget* parent);

    QLabel* lblIPAddress;
    ctxIPAddress* ipcAddress;
    QLabel* lblSubnetMask;
    ctxIPAddress* ipcSubnetMask;
    QGridLayout* grid;
};
