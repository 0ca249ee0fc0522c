#pragma once

#include "IOlderGatewayEditor.h"

#include "console/foundation/RelayServerDialog.h"

// The mail exchanger dialog of the older settings editors: host and port of one relay entry.
// As "Mail Exchanger" (fConfig_ServerEdit) the older domain forwarding dialog opens it; as "SMTP
// Gateway" (fConfig_DefaultSMTPGw), with a line on what the gateway is for, the older default
// gateway list. The server keeps the letter case it was typed in.
class fConfig_ServerEdit : public RelayServerDialog, public IOlderGatewayEditor {
    Q_OBJECT
public:
    explicit fConfig_ServerEdit(bool gateway = false, QWidget* parent = nullptr);

    static QString FormName(bool gateway);

    // A port of 0 shows as 25. True on OK; on return, whatever the button, Server holds the
    // server box's trimmed text and Port the port box's number.
    bool EditRelay(QString& Server, qint32& Port) override;
};
