/*
 * Keeps the one connection that the windows share. The busy flag and the status bar text change
 * together in ShowWork and ShowIdle, while Clear resets the fields and leaves the status bar
 * alone.
 */
#include "ServerConnection.h"

#include "ServerWait.h"
#include "modStartup.h"
#include "platform/com/ComponentLoader.h"

ServerConnection& ServerConnection::Current() {
    static ServerConnection connection;
    return connection;
}

void ServerConnection::ReplaceServer() {
    // Dropped first, so server_ is empty rather than stale if the creation raises.
    server_.reset();
    server_ = platform::com::CreateObjectAs<cvcomm121::IZARivovi>(QStringLiteral("cvcomm121.ZARivovi"));
}

bool ServerConnection::WorkUnderWay() const {
    return busy_ || ServerWait::UnderWay();
}

void ServerConnection::ShowWork(const QString& statusText) {
    busy_ = true;
    modStartup::setStatusBarText(statusText);
}

void ServerConnection::ShowIdle() {
    busy_ = false;
    modStartup::setStatusBarText(idleText_);
}

void ServerConnection::Clear() {
    server_.reset();
    operations_.reset();
    state_ = ConnectionState::NotConnected;
    address_.clear();
    waitEndedByUser_ = false;
    busy_ = false;
    idleText_.clear();
}
