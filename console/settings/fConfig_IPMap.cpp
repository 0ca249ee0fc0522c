/*
 * Edits an address and a mask, optionally with an allowed/denied choice, and writes the result to
 * the caller's variables only once the user confirms. The public constructor delegates to the
 * protected one with the permission row switched on; a derived dialog can switch it off and use
 * Edit alone. GetAddress wraps Edit: it sets the choice first, lets Edit fill the boxes and run
 * the dialog, then reads the choice back.
 */
#include "fConfig_IPMap.h"

#include "console/foundation/DialogKit.h"
#include "console/foundation/ctxIPAddress.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

fConfig_IPMap::fConfig_IPMap(QWidget* parent)
    : fConfig_IPMap(
          fConfig_IPMap::WindowName, QStringLiteral("IP Address Restriction"),
          QStringLiteral("Enter the IP address and subnet mask for the computer or group of computers you "
                         "are setting access for."),
          true, parent) {}

fConfig_IPMap::fConfig_IPMap(const QString& formName, const QString& title, const QString& captionText,
                             bool withPermission, QWidget* parent)
    : EntryDialog(formName, title, captionText, parent), address_(this) {
    QGridLayout* fields = address_.grid;
    // Without this row the two option pointers stay null, and GetAddress dereferences them, so it
    // may be called only on a dialog built with the permission.
    if (withPermission) {
        optPermission_[0] = new QRadioButton(QStringLiteral("A&llowed"), this);
        optPermission_[0]->setObjectName(QStringLiteral("optPermission_0"));
        optPermission_[1] = new QRadioButton(QStringLiteral("&Denied"), this);
        optPermission_[1]->setObjectName(QStringLiteral("optPermission_1"));
        optPermission_[0]->setChecked(true);
        lblPermission_ =
            DialogKit::Label(this, "lblPermission", QStringLiteral("&Permission:"), optPermission_[0]);
        auto* options = new QHBoxLayout;
        options->addWidget(optPermission_[0]);
        options->addWidget(optPermission_[1]);
        options->addStretch();
        fields->addWidget(lblPermission_, 2, 0);
        fields->addLayout(options, 2, 1);
    }
    fields->setColumnStretch(2, 1);
    cmdUpdate_ = AddButtons(fields, QStringLiteral("cmdUpdate"), QStringLiteral("&Add"));
    resize(380, 1);
}

bool fConfig_IPMap::Edit(QString& sAddress, QString& sMask) {
    // The address alone decides the mode: a mask passed with an empty address is not shown.
    const bool update = !sAddress.isEmpty();
    cmdUpdate_->setText(update ? QStringLiteral("&Update") : QStringLiteral("&Add"));
    if (update) {
        address_.ipcAddress->setIPAddress(sAddress);
        address_.ipcSubnetMask->setIPAddress(sMask);
    }
    if (!RunModal()) return false;
    sAddress = address_.ipcAddress->IPAddress();
    sMask = address_.ipcSubnetMask->IPAddress();
    return true;
}

bool fConfig_IPMap::GetAddress(QString& sAddress, QString& sMask, bool& bAllowed) {
    // This has to come before Edit, which runs the dialog; afterwards the choice could no longer
    // be seen.
    if (!sAddress.isEmpty()) optPermission_[bAllowed ? 0 : 1]->setChecked(true);
    if (!Edit(sAddress, sMask)) return false;
    bAllowed = optPermission_[0]->isChecked();
    return true;
}
