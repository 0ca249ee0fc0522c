#include "fConfig_Spammers.h"

#include "ActionOptions.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/ctxIPAddress.h"
#include "fConfig_InputBox_CIDR.h"
#include "platform/ui/Forms.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>

fConfig_Spammers::fConfig_Spammers(QWidget* parent)
    : EntryDialog(
          QStringLiteral("fConfig_Spammers"), QStringLiteral("Registered Spammer Network"),
          QStringLiteral("Enter the computer or network for the known spammer.  Known spammers will be "
                         "unable to send messages to mailboxes on the server."),
          parent) {
    ipcAddress_ = new ctxIPAddress(this);
    ipcAddress_->setObjectName(QStringLiteral("ipcAddress"));
    ipcSubnetMask_ = new ctxIPAddress(this);
    ipcSubnetMask_->setObjectName(QStringLiteral("ipcSubnetMask"));
    lblIPAddress_ =
        DialogKit::Label(this, "lblIPAddress", QStringLiteral("&IP Address:"), ipcAddress_->txtIP(0));
    lblSubnetMask_ =
        DialogKit::Label(this, "lblSubnetMask", QStringLiteral("S&ubnet Mask:"), ipcSubnetMask_->txtIP(0));
    cmdCIDR_ = DialogKit::Button(QStringLiteral("..."), QStringLiteral("cmdCIDR"), this);
    cmdCIDR_->setFixedWidth(cmdCIDR_->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    actions_ = new ActionOptions(this, {"optCode", "txtSeconds", "updSeconds", "lblSeconds"},
                                 {QStringLiteral("Disconnect immediatly."),
                                  QStringLiteral("Allow SMTP usage only with authentication.")},
                                 1, 0);

    auto* addresses = new QGridLayout;
    addresses->addWidget(lblIPAddress_, 0, 0);
    addresses->addWidget(ipcAddress_, 0, 1);
    addresses->addWidget(lblSubnetMask_, 1, 0);
    addresses->addWidget(ipcSubnetMask_, 1, 1);
    addresses->addWidget(cmdCIDR_, 1, 2);
    addresses->setColumnStretch(3, 1);
    auto* fields = new QVBoxLayout;
    fields->addLayout(addresses);
    fields->addLayout(actions_->layout());
    cmdUpdate_ = AddButtons(fields, QStringLiteral("cmdUpdate"), QStringLiteral("&Add"));
    resize(440, 1);

    connect(cmdCIDR_, &QPushButton::clicked, this, &fConfig_Spammers::cmdCIDR_Click);
}

bool fConfig_Spammers::GetNetwork(QString& sAddress, QString& sMask, qint32& lCode) {
    const bool update = !sAddress.isEmpty();
    cmdUpdate_->setText(update ? QStringLiteral("&Update") : QStringLiteral("&Add"));
    if (update) {
        ipcAddress_->setIPAddress(sAddress);
        ipcSubnetMask_->setIPAddress(sMask);
        if (lCode >= 1)
            actions_->Choose(0);
        else if (lCode == 0)
            actions_->Choose(1);
        else
            actions_->Choose(2, std::llabs(qint64(lCode)));
    }
    if (!RunModal()) return false;
    sAddress = ipcAddress_->IPAddress();
    sMask = ipcSubnetMask_->IPAddress();
    lCode = actions_->Code();
    return true;
}

void fConfig_Spammers::cmdCIDR_Click() {
    QPointer<fConfig_Spammers> self(this);
    QPointer<fConfig_InputBox_CIDR> chooser = new fConfig_InputBox_CIDR;
    QString mask = ipcSubnetMask_->IPAddress();
    const bool chosen = chooser->GetSubnet(mask);
    if (chooser) platform::ui::unload(chooser);
    if (self && chosen) ipcSubnetMask_->setIPAddress(mask);
}
