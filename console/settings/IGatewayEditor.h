#pragma once

#include <QString>
#include <QtGlobal>

// The dialog "SMTP Gateway" of the default gateway list (window name
// "fConfig_DefaultSMTPGw124"): server name, port, TLS mode (0 never, 1 autodetect, 2 required)
// and outbound address in and out; true only when the user confirmed.
class IGatewayEditor {
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fConfig_DefaultSMTPGw124"};

    virtual ~IGatewayEditor() = default;
    virtual bool EditRelay(QString& Server, qint32& Port, qint16& NeedTLS, QString& OutBind) = 0;
};
