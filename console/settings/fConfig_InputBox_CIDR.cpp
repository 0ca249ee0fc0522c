/*
 * Lets the user pick a subnet mask from a list of prefix lengths. GetSubnet converts both ways:
 * the incoming mask becomes the prefix that selects a row, and the chosen row becomes a prefix and
 * then a dotted mask again. The caller's mask is untouched when the dialog is cancelled.
 */
#include "fConfig_InputBox_CIDR.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/SubnetRows.h"
#include "console/foundation/modGeneral.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

fConfig_InputBox_CIDR::fConfig_InputBox_CIDR(QWidget* parent)
    : EntryDialog(
          fConfig_InputBox_CIDR::WindowName, QStringLiteral("Subnet Mask"),
          QStringLiteral("Choose from the common subnet masks.  These are the available addresses using "
                         "CIDR notation."),
          parent) {
    cmbSubnetMask_ = new QComboBox(this);
    cmbSubnetMask_->setObjectName(QStringLiteral("cmbSubnetMask"));
    SubnetRows::Fill(cmbSubnetMask_);
    lblSubnetMask_ = DialogKit::Label(this, "lblSubnetMask", QStringLiteral("&Subnet Mask"), cmbSubnetMask_);
    auto* fields = new QHBoxLayout;
    fields->addWidget(lblSubnetMask_);
    fields->addWidget(cmbSubnetMask_, 1);
    cmdUpdate_ = AddButtons(fields, QStringLiteral("cmdUpdate"), QStringLiteral("&OK"));
    resize(340, 1);
}

bool fConfig_InputBox_CIDR::GetSubnet(QString& sMask) {
    if (sMask.isEmpty()) {
        cmdUpdate_->setText(QStringLiteral("&Add"));
    } else {
        cmdUpdate_->setText(QStringLiteral("&Update"));
        SubnetRows::SelectPrefix(cmbSubnetMask_, modGeneral::MaskToPrefix(sMask));
    }
    if (!RunModal()) return false;
    // The prefix comes from the row's displayed text, so the texts put in by SubnetRows::Fill must
    // stay readable to PrefixOfRow.
    sMask = modGeneral::PrefixToMask(SubnetRows::PrefixOfRow(cmbSubnetMask_->currentText()));
    return true;
}
