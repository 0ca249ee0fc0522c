#pragma once

#include "fConfig_IPMap.h"

#include <QString>

// A client allowed to relay: a computer or network by address and mask.
class fConfig_SMTPRelay : public fConfig_IPMap {
    Q_OBJECT
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fConfig_SMTPRelay"};

    explicit fConfig_SMTPRelay(QWidget* parent = nullptr);

    // As the restriction dialog's GetAddress without the permission.
    bool GetAddress(QString& sAddress, QString& sMask);
};
