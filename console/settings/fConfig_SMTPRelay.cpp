/*
 * Asks for the address and mask of a client allowed to relay; fConfig_IPMap does the work, and
 * GetAddress passes both arguments to its Edit.
 */
#include "fConfig_SMTPRelay.h"

fConfig_SMTPRelay::fConfig_SMTPRelay(QWidget* parent)
    : fConfig_IPMap(
          fConfig_SMTPRelay::WindowName, QStringLiteral("Client Allowed to Relay"),
          QStringLiteral("Enter the IP address and subnet mask for the computer or group of computers you "
                         "want to allow relaying for."),
          false, parent) {}

bool fConfig_SMTPRelay::GetAddress(QString& sAddress, QString& sMask) {
    return Edit(sAddress, sMask);
}
