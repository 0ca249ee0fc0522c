#pragma once

#include "fConfig_IPMap.h"

// A client allowed to relay: a computer or network by address and mask.
class fConfig_SMTPRelay : public fConfig_IPMap {
    Q_OBJECT
public:
    explicit fConfig_SMTPRelay(QWidget* parent = nullptr);

    // As the restriction dialog's GetAddress without the permission.
    bool GetAddress(QString& sAddress, QString& sMask);
};
