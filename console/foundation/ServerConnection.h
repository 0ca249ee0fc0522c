#pragma once

#include "ICommands.h"
#include "cvcomm121/IZARivovi.h"

#include <QString>
#include <memory>

// Where the console's connection is: NotConnected until a login has ended well; Connected from
// then to the next disconnect; Ending from the moment anyone meets the end of the connection (a
// call, the lost-connection check, Cancel in the waiting window) while its warning is up;
// Disconnecting while the main window's disconnect runs (also the administrator's own). In both
// the end is under way: no one else tells it or handles it again. NotConnected once the
// disconnect has run, when a second request for it does nothing.
enum class ConnectionState { NotConnected, Connected, Ending, Disconnecting };

// The console's connection to its server, the one door to it: it owns the control client
// library's server object (what the console has read of the server, and the socket), the
// server-operations facade of the server's edition, the connection's state and whether a server
// operation runs. Windows make their calls through ServerCall, which asks it whether a call may go
// and makes it on its facade; they read what the console holds of the server from Server(). Its
// end is the main window's one Disconnect (modGeneral::ConnectionEnded leads there), which
// replaces the server object and leaves the state NotConnected.
class ServerConnection {
public:
    // The console's one connection (one server at a time).
    static ServerConnection& Current();

    // The control client library's object; a fresh one after every disconnect and failed
    // connect. Empty only before the start-up makes it and after the shut-down releases it.
    const std::shared_ptr<cvcomm121::IZARivovi>& Server() const { return server_; }
    void setServer(std::shared_ptr<cvcomm121::IZARivovi> server) { server_ = std::move(server); }
    // Releases the server object and creates a fresh one in its place, as after every disconnect
    // and failed connect. Raises when the control client library cannot be created; the old
    // object is gone either way.
    void ReplaceServer();

    // The server-operations facade; a new one of the server's edition at every login (kept by a
    // disconnect). ServerCall makes the windows' calls on it.
    const std::shared_ptr<ICommands>& Operations() const { return operations_; }
    void setOperations(std::shared_ptr<ICommands> operations) { operations_ = std::move(operations); }

    ConnectionState State() const { return state_; }
    void setState(ConnectionState state) { state_ = state; }
    // Connected, and no end of the connection under way: a window that finds it not goes on no
    // further and sends nothing more ("lost").
    bool IsConnected() const { return state_ == ConnectionState::Connected; }
    // The end of the connection is under way (Ending, or Disconnecting while the disconnect runs).
    bool IsEnding() const {
        return state_ == ConnectionState::Ending || state_ == ConnectionState::Disconnecting;
    }

    // The address of the server logged in to, as the profile gave it.
    const QString& Address() const { return address_; }
    void setAddress(const QString& address) { address_ = address; }

    // The administrator ended the server call that was waiting (modGeneral::CancelServerWait), or
    // the connection itself while a call or a run was under way (Disconnect, closing the main
    // window: the disconnect no loss led to): the call ends as on a lost connection and the
    // console disconnects, but no loss is reported, and what the call was sending is told as
    // cancelled. Set until the next call starts (or the next login).
    bool WaitEndedByUser() const { return waitEndedByUser_; }
    void setWaitEndedByUser(bool ended) { waitEndedByUser_ = ended; }

    // Busy while a server operation runs (a call, a batch, the login, the disconnect): every
    // command that would start one asks first. The status bar shows the work's text meanwhile and
    // the idle text ("Not Connected." or "Connected.") after.
    bool IsBusy() const { return busy_; }
    // A load or another server operation under way: a call, or work of many calls also between
    // two of them (a ServerWait on the stack). Nothing that would change, clear, reload or export
    // a view, or open a window that calls the server, starts meanwhile (ParentCommands' gate).
    bool WorkUnderWay() const;
    // The work `statusText` runs (or goes on with a new text): busy, and the text shown.
    void ShowWork(const QString& statusText);
    // No work runs: not busy, and the idle text shown.
    void ShowIdle();
    const QString& IdleText() const { return idleText_; }
    void setIdleText(const QString& text) { idleText_ = text; }

    // Everything as before the start-up: no server object, no facade, not connected, idle with no
    // idle text.
    void Clear();

private:
    std::shared_ptr<cvcomm121::IZARivovi> server_;
    std::shared_ptr<ICommands> operations_;
    ConnectionState state_ = ConnectionState::NotConnected;
    QString address_;
    bool waitEndedByUser_ = false;
    bool busy_ = false;
    QString idleText_;
};
