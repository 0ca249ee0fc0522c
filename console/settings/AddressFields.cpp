/*
 * Creates the address and mask controls with their labels and lays them out in two grid rows,
 * label left and control right.
 */
#include "AddressFields.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/ctxIPAddress.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

// The controls are made before the labels, which are handed txtIP(0) of them. The grid has no
// parent until the caller puts it into a layout.
AddressFields::AddressFields(QWidget* parent)
    : ipcAddress(new ctxIPAddress(parent)), ipcSubnetMask(new ctxIPAddress(parent)), grid(new QGridLayout) {
    ipcAddress->setObjectName(QStringLiteral("ipcAddress"));
    ipcSubnetMask->setObjectName(QStringLiteral("ipcSubnetMask"));
    lblIPAddress =
        DialogKit::Label(parent, "lblIPAddress", QStringLiteral("&IP Address:"), ipcAddress->txtIP(0));
    lblSubnetMask =
        DialogKit::Label(parent, "lblSubnetMask", QStringLiteral("S&ubnet Mask:"), ipcSubnetMask->txtIP(0));
    grid->addWidget(lblIPAddress, 0, 0);
    grid->addWidget(ipcAddress, 0, 1);
    grid->addWidget(lblSubnetMask, 1, 0);
    grid->addWidget(ipcSubnetMask, 1, 1);
}
