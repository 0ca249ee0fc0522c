#include "ServerLogin.h"

#include "console/foundation/PortBox.h"
#include "console/foundation/ServerConnection.h"
#include "console/foundation/ServerWait.h"
#include "console/foundation/modStartup.h"
#include "cvcomm121/IZARivovi.h"
#include "platform/com/ComError.h"
#include "platform/ui/Dialogs.h"

namespace ServerLogin {

namespace {

const QString kUnknown = QStringLiteral("Unknown Response: \r\n");

Told Tell(const QString& response) {
    using platform::ui::Icon;
    struct Known {
        const char* prefix;
        const char* text;
        Icon icon;
        bool account;
    };
    static const Known table[] = {
        {"-99999", "Connection to server could not be established.", Icon::Exclamation, false},
        {"-00110", "Invalid username or password.", Icon::Exclamation, true},
        {"-00105", "invalid username or password.", Icon::Information, true},
        {"-00161", "Invalid username or password.", Icon::Exclamation, true},
        {"-00171", "Invalid username or password.", Icon::Exclamation, true},
        {"-99997", "Connection to the server was canceled.", Icon::Information, false},
    };
    const QString prefix = response.left(6);
    for (const Known& k : table)
        if (prefix == QLatin1String(k.prefix)) return {QString::fromLatin1(k.text), k.icon, k.account};
    return {kUnknown + response, Icon::Information, false};
}

} // namespace

bool SocketClosed(const std::function<bool()>& reset) {
    using platform::ui::Answer;
    while (!ServerConnection::Current().Server() ||
           ServerConnection::Current().Server()->Commands()->PortStatus() != 0) {
        if (platform::ui::msgBox(QStringLiteral("Winsock is not ready to make a connection.  ") +
                                     QStringLiteral("Do you wish to attempt a reset?"),
                                 platform::ui::Buttons::YesNo) != Answer::Yes)
            return false;
        if (!reset()) return false;
    }
    return true;
}

void Configure(cvcomm121::IZARivovi& server, const Fields& fields) {
    server.Address(fields.server.trimmed());
    server.Port(PortBox::valueOf(fields.port.trimmed()));
    server.UserName(fields.username.trimmed());
    server.Password(fields.password.trimmed());
    server.KeepAlive(true);
    server.UseMD5(fields.useMD5);
}

Attempt LogIn(cvcomm121::IZARivovi& server, std::function<void()> cancel) {
    Attempt attempt;
    try {
        const ServerWait wait(QStringLiteral("Connecting..."),
                              [&cancelled = attempt.cancelled, cancel = std::move(cancel)] {
                                  cancelled = true;
                                  cancel();
                              });
        server.Connect();
    } catch (const platform::com::ComError& e) {
        // A greeting that cannot be read: told as an unknown response, never passed on.
        attempt.unreadable = e.description();
    }
    return attempt;
}

void LogOut(cvcomm121::IZARivovi& server) {
    const ServerWait wait(QStringLiteral("Disconnecting..."), [&server] { server.CancelConnect(); });
    server.Disconnect();
}

bool LoggedIn(cvcomm121::IZARivovi& server, const Attempt& attempt) {
    return !attempt.unreadable && server.PortStatus() == cvcomm121::PortConnected;
}

Told Failure(cvcomm121::IZARivovi& server, const Attempt& attempt) {
    if (attempt.unreadable) return {kUnknown + *attempt.unreadable, platform::ui::Icon::Information, false};
    return Tell(attempt.cancelled ? QStringLiteral("-99997") : server.Response());
}

} // namespace ServerLogin
