#pragma once

#include "IGatewayEditor.h"

#include "console/foundation/RelayServerDialog.h"

// The mail exchanger dialog of the newer settings editors: host, port, TLS use and outbound
// address of one relay entry. As "Mail Exchanger" (fConfig_ServerEditTLS) the domain forwarding
// dialog opens it; as "SMTP Gateway" (fConfig_DefaultSMTPGw124), with a line on what the gateway
// is for, the default gateway list. OK lower-cases the server under ForceLowerCase.
class fConfig_ServerEditTLS : public RelayServerDialog, public IGatewayEditor {
    Q_OBJECT
public:
    explicit fConfig_ServerEditTLS(bool gateway = false, QWidget* parent = nullptr);

    static QString FormName(bool gateway);

    // A port of 0 shows as 25 and NeedTLS is held to 0..2. True on OK; on return, whatever the
    // button, Server and OutBind hold their boxes' trimmed texts, Port the port box's number and
    // NeedTLS the chosen index.
    bool EditRelay(QString& Server, qint32& Port, qint16& NeedTLS, QString& OutBind) override;
};
