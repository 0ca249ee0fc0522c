/*
 * Fits RelayServerDialog to host and port entry, under one of two window names chosen by the
 * gateway flag; EditRelay hands its arguments straight on.
 */
#include "fConfig_ServerEdit.h"

#include "ServerEditShape.h"

fConfig_ServerEdit::fConfig_ServerEdit(bool gateway, QWidget* parent)
    : RelayServerDialog(ServerEditShape(FormName(gateway), false, gateway), parent) {}

QString fConfig_ServerEdit::FormName(bool gateway) {
    return gateway ? IOlderGatewayEditor::WindowName : QLatin1String("fConfig_ServerEdit");
}

bool fConfig_ServerEdit::EditRelay(QString& Server, qint32& Port) {
    return RelayServerDialog::EditRelay(Server, Port);
}
