/*
 * Fits RelayServerDialog to entries that also carry TLS use and an outbound address, under one of
 * two window names; EditRelay passes all four arguments on.
 */
#include "fConfig_ServerEditTLS.h"

#include "ServerEditShape.h"

fConfig_ServerEditTLS::fConfig_ServerEditTLS(bool gateway, QWidget* parent)
    : RelayServerDialog(ServerEditShape(FormName(gateway), true, gateway), parent) {}

QString fConfig_ServerEditTLS::FormName(bool gateway) {
    return gateway ? IGatewayEditor::WindowName : QLatin1String("fConfig_ServerEditTLS");
}

bool fConfig_ServerEditTLS::EditRelay(QString& Server, qint32& Port, qint16& NeedTLS, QString& OutBind) {
    return RelayServerDialog::EditRelay(Server, Port, NeedTLS, OutBind);
}
