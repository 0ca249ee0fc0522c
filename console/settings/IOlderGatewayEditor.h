#pragma once

#include <QString>
#include <QtGlobal>

// The older dialog "SMTP Gateway" of the default gateway list (window name
// "fConfig_DefaultSMTPGw", the settings editors of servers up to 1.23): server name and port in
// and out, a port of 0 shown as 25. True only when the user confirmed; on return Server holds
// the trimmed server box and Port the port box's number.
class IOlderGatewayEditor {
public:
    // The window name the form factory knows it by.
    static constexpr QLatin1String WindowName{"fConfig_DefaultSMTPGw"};

    virtual ~IOlderGatewayEditor() = default;
    virtual bool EditRelay(QString& Server, qint32& Port) = 0;
};
