/*
 * Runs the white list dialog in two editions that share one class. The constructor builds the
 * option controls only on request, and a null options_ then tells the other methods that they run
 * the older edition. The longer GetAddress wraps the shorter one: it shows the options, lets the
 * shorter one run the dialog, and reads the options back after a confirmation.
 */
#include "fConfig_WhiteList.h"

#include "WhiteListOptions.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/SubnetRows.h"
#include "console/foundation/ctxIPAddress.h"
#include "platform/ui/Dialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

fConfig_WhiteList::fConfig_WhiteList(bool withOptions, QWidget* parent)
    : EntryDialog(
          FormName(withOptions), QStringLiteral("WhiteList Address"),
          QStringLiteral("Enter the IP address and subnet mask for the computer or group of computers to "
                         "include in your whitelist.  All IP based checks will be skipped."),
          parent) {
    ipcAddress_ = new ctxIPAddress(this);
    ipcAddress_->setObjectName(QStringLiteral("ipcAddress"));
    cmbSubnetMask_ = new QComboBox(this);
    cmbSubnetMask_->setObjectName(QStringLiteral("cmbSubnetMask"));
    SubnetRows::Fill(cmbSubnetMask_);
    lblIPAddress_ =
        DialogKit::Label(this, "lblIPAddress", QStringLiteral("&IP Address:"), ipcAddress_->txtIP(0));
    lblSubnetMask_ = DialogKit::Label(this, "lblSubnetMask", QStringLiteral("&Subnet Mask:"), cmbSubnetMask_);

    auto* addresses = new QGridLayout;
    addresses->addWidget(lblIPAddress_, 0, 0);
    addresses->addWidget(ipcAddress_, 0, 1);
    addresses->addWidget(lblSubnetMask_, 1, 0);
    addresses->addWidget(cmbSubnetMask_, 1, 1);
    addresses->setColumnStretch(2, 1);
    auto* fields = new QVBoxLayout;
    fields->addLayout(addresses);
    // The options go in before the buttons are added, so they stand between the address and the
    // button row.
    if (withOptions) {
        options_ = new WhiteListOptions(this);
        fields->addLayout(options_->layout());
    }
    cmdUpdate_ = AddButtons(fields, QStringLiteral("cmdUpdate"), QStringLiteral("&Add"));
    resize(420, 1);
}

QString fConfig_WhiteList::FormName(bool withOptions) {
    return withOptions ? QStringLiteral("fConfig_WhiteList124") : QStringLiteral("fConfig_WhiteList");
}

bool fConfig_WhiteList::GetAddress(QString& sAddress, qint32& lPrefix) {
    const bool update = !sAddress.isEmpty();
    cmdUpdate_->setText(update ? QStringLiteral("&Update") : QStringLiteral("&Add"));
    if (update) {
        ipcAddress_->setIPAddress(sAddress);
        SubnetRows::SelectPrefix(cmbSubnetMask_, lPrefix);
    }
    if (!RunModal()) return false;
    sAddress = ipcAddress_->IPAddress();
    // The prefix is worked out from the text of the selected row, so the row texts
    // SubnetRows::Fill writes must stay readable to PrefixOfRow.
    lPrefix = SubnetRows::PrefixOfRow(cmbSubnetMask_->currentText());
    return true;
}

bool fConfig_WhiteList::GetAddress(QString& sAddress, qint32& lPrefix, bool& bWhiteList, bool& bEaseTLS,
                                   bool& bRDNS) {
    // The options must be shown before the call below, which does not return until the dialog is
    // done. When adding, they are left as they were built.
    if (!sAddress.isEmpty() && options_) options_->Show(bWhiteList, bEaseTLS, bRDNS);
    if (!GetAddress(sAddress, lPrefix)) return false;
    if (options_) options_->Read(bWhiteList, bEaseTLS, bRDNS);
    return true;
}

bool fConfig_WhiteList::Accept() {
    // Without options there is nothing to check, so the older edition confirms at once.
    if (!options_ || options_->AnyChecked()) return true;
    platform::ui::information(QStringLiteral("You must select at least one option."));
    return false;
}
