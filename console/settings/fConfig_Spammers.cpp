/*
 * Runs the dialog that adds or edits one spammer network. GetNetwork loads the caller's values
 * into the controls, runs the dialog modally and writes the controls back only when the user
 * confirmed, so a cancelled edit leaves the caller's variables as they were. The action code is
 * split into an option and a delay here on the way in, and ActionOptions::Code joins them again on
 * the way out.
 */
#include "fConfig_Spammers.h"

#include "ActionOptions.h"
#include "console/foundation/DialogKit.h"
#include "console/foundation/ctxIPAddress.h"
#include "fConfig_InputBox_CIDR.h"
#include "platform/ui/FormGuard.h"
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
          fConfig_Spammers::WindowName, QStringLiteral("Registered Spammer Network"),
          QStringLiteral("Enter the computer or network for the known spammer.  Known spammers will be "
                         "unable to send messages to mailboxes on the server."),
          parent),
      address_(this) {
    cmdCIDR_ = DialogKit::Button(QStringLiteral("..."), QStringLiteral("cmdCIDR"), this);
    cmdCIDR_->setFixedWidth(cmdCIDR_->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    actions_ = new ActionOptions(this, {"optCode", "txtSeconds", "updSeconds", "lblSeconds"},
                                 {QStringLiteral("Disconnect immediatly."),
                                  QStringLiteral("Allow SMTP usage only with authentication.")},
                                 1, 0);

    QGridLayout* addresses = address_.grid;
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
        address_.ipcAddress->setIPAddress(sAddress);
        address_.ipcSubnetMask->setIPAddress(sMask);
        // The sign picks the option: 1 or more is option 0, zero is option 1, and a negative code
        // is option 2 with its size as the delay, so -30 shows 30 seconds. Widening to 64 bits
        // first lets even -2147483648 be turned positive.
        if (lCode >= 1)
            actions_->Choose(0);
        else if (lCode == 0)
            actions_->Choose(1);
        else
            actions_->Choose(2, std::llabs(qint64(lCode)));
    }
    if (!RunModal()) return false;
    sAddress = address_.ipcAddress->IPAddress();
    sMask = address_.ipcSubnetMask->IPAddress();
    lCode = actions_->Code();
    return true;
}

void fConfig_Spammers::cmdCIDR_Click() {
    // This dialog and the chooser may both go while GetSubnet runs, so each is tested before it is
    // used again. The mask is written back only when one was chosen.
    const platform::ui::FormGuard guard(this);
    QPointer<fConfig_InputBox_CIDR> chooser = new fConfig_InputBox_CIDR;
    QString mask = address_.ipcSubnetMask->IPAddress();
    const bool chosen = chooser->GetSubnet(mask);
    if (chooser) platform::ui::unload(chooser);
    if (guard && chosen) address_.ipcSubnetMask->setIPAddress(mask);
}
