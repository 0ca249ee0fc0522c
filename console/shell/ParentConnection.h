#pragma once

#include "console/foundation/ServerConnection.h"
#include <QString>
#include <QTimer>
#include <memory>

class PhonebookEntry;
class QWidget;

class fApp_Parent;
class ParentViews;

namespace cvcomm121 {
class IZARivovi;
}

// The main window's connection life cycle and its end: the console's set-up on a login the
// connect dialog made, the connected state with the menu entries and buttons that follow it, the
// lost-connection check, connecting saved profiles, the orderly disconnect, Exit and the
// shut-down sequence the refresh tick runs once asked and once nothing is under way.
class ParentConnection {
public:
    ParentConnection(fApp_Parent& window, ParentViews& views);

    // The console's connection is ServerConnection::Current().State(): connected, and the disconnect running.
    static bool Connected();
    static bool Disconnecting();
    // The menu entries and toolbar buttons follow the connection state; on the way to connected
    // the welcome page shows the server's page.
    void ShowConnected();
    bool ServerLive() const;
    // The connected set-up on a login the connect dialog made (IConnectionHost::SetUpConnection):
    // the profile keeps the password, the server's operations, the domain list, the access
    // security, the server's navigation group, the status texts, the domain view when wanted,
    // the connected state and the profile's stamp.
    bool SetUpConnection(const std::shared_ptr<cvcomm121::IZARivovi>& server, QWidget* dialog,
                         const std::shared_ptr<PhonebookEntry>& profile, const QString& password);
    // The server version panel emptied (the control socket was reset before a login).
    void ClearServerVersion();
    // The orderly disconnect, once per end of a connection: asked while it runs, or again once it
    // has run (not connected, and no login's socket open), it does nothing.
    void Disconnect();
    void Quit();
    void ConnectOnStartup();
    void ConnectProfile(const QString& name);
    void ConnectionTick();
    QTimer& tmrConnection() { return tmrConnection_; }

    bool ShuttingDown() const { return ShuttingDownFlag_; }
    // Asks for the shut-down, which a refresh tick runs once nothing is under way; work under
    // way is asked at once to stop at its next step.
    void RequestShutdown();
    // A new load: no shut-down asked.
    void ClearShutdown() { ShuttingDownFlag_ = false; }
    // The state a loaded window starts in: not connected, no disconnect running.
    void StartDisconnected();
    // The refresh tick's last step: the shut-down sequence, once, when it was asked for.
    void ShutDownIfAsked();

private:
    // The server's navigation group, after the group "HELP", with an item per server view;
    // from now on a disconnect knows which group to remove.
    void AddServerGroup(const QString& address);
    void RunShutdown();
    // Whether a loaded window is one of the connection, which the disconnect unloads.
    bool BelongsToConnection(const QWidget* form) const;

    fApp_Parent& window_;
    ParentViews& views_;
    QTimer tmrConnection_;
    bool ShuttingDownFlag_ = false;
    bool shutdownStarted_ = false; // the sequence runs once, however the tick is reached
};
