#pragma once

#include "AddressFields.h"
#include "console/foundation/EntryDialog.h"

#include <QString>

class QLabel;
class QPushButton;
class QRadioButton;
class ctxIPAddress;

// An address restriction: a computer or network (address and mask) allowed or denied access.
// The relay dialog is the same without the permission.
class fConfig_IPMap : public EntryDialog {
    Q_OBJECT
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fConfig_IPMap"};

    explicit fConfig_IPMap(QWidget* parent = nullptr);

    // An empty `sAddress` adds: the controls stay as they open ("0.0.0.0", "0.0.0.0", allowed).
    // Otherwise they show the entry; nothing is locked. True when the user confirmed; the
    // arguments then hold what the controls show.
    bool GetAddress(QString& sAddress, QString& sMask, bool& bAllowed);

    ctxIPAddress* ipcAddress() const { return address_.ipcAddress; }
    ctxIPAddress* ipcSubnetMask() const { return address_.ipcSubnetMask; }
    QRadioButton* optPermission(int index) const { return optPermission_[index]; }
    QPushButton* cmdUpdate() const { return cmdUpdate_; }

protected:
    fConfig_IPMap(const QString& formName, const QString& title, const QString& captionText,
                  bool withPermission, QWidget* parent);

    // Shows the entry (update mode for a non-empty address) and runs the dialog.
    bool Edit(QString& sAddress, QString& sMask);

private:
    AddressFields address_;
    QLabel* lblPermission_ = nullptr;
    QRadioButton* optPermission_[2] = {nullptr, nullptr};
    QPushButton* cmdUpdate_;
};
