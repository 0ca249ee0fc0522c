#pragma once

#include "platform/ui/Prompter.h"

#include <QString>
#include <functional>
#include <optional>

namespace cvcomm121 {
class IZARivovi;
}

// The console's login to a server, as the connect dialog runs it and the first-start wizard's
// connection test runs it too: the reset of a control socket that is not closed, the fields the
// server object takes, the login under the waiting window, and what the administrator is told of
// a login that did not succeed. Each caller does around it what is its own (the dialog's status
// texts and Cancel button, the wizard's pages and ticks).
namespace ServerLogin {

// What the login takes, as the boxes hold it.
struct Fields {
    QString server;
    QString port;
    QString username;
    QString password;
    bool useMD5 = true;
};

// What the administrator is told of a login that did not succeed, or was never sent.
struct Told {
    QString text;
    platform::ui::Icon icon = platform::ui::Icon::Information;
    // The reply refuses the user name or the password, or the console would not send them.
    bool account = false;
};

// The login carries the user name and the password (trimmed, as sent) only as typed: the user
// name as plain ASCII, the password in the code page for an MD5 login (its digest is taken over
// those bytes) and as plain ASCII without; neither with a TAB, a line break or a NUL where it
// travels in the line. Otherwise the words that name the field and the letter and say what to do;
// nothing when the login carries both. Nothing is sent for a login refused so.
std::optional<Told> Uncarried(const Fields& fields);

// While the shared server object's control socket is not closed (or there is no server object),
// asks whether to reset it and on Yes runs `reset`, which replaces the server object and answers
// whether to go on (false: the caller went meanwhile). True once the socket is closed; false when
// the administrator declined or `reset` answered false.
bool SocketClosed(const std::function<bool()>& reset);

// Gives the server object the fields: the address, the user name and the password trimmed (blanks
// around a password are not sent), the port's number, the keep-alive on.
void Configure(cvcomm121::IZARivovi& server, const Fields& fields);

// How a login came back from the library.
struct Attempt {
    // The greeting could not be read: what the library said of it.
    std::optional<QString> unreadable;
    // The administrator ended the login: the library answers such a login as refused once it is
    // under way, so it is told as cancelled. A caller with a Cancel of its own sets it too.
    bool cancelled = false;
};

// Connects and logs in. A server that greets and then stays silent would hold the login for ever:
// the waiting window's Cancel runs `cancel`, which ends it.
Attempt LogIn(cvcomm121::IZARivovi& server, std::function<void()> cancel);

// Sends QUIT and waits for the server's farewell. A silent server would hold it for ever: the
// waiting window ("Disconnecting...") shows after its delay, and its Cancel ends the exchange.
void LogOut(cvcomm121::IZARivovi& server);

// True when the attempt left the server object logged in.
bool LoggedIn(cvcomm121::IZARivovi& server, const Attempt& attempt);

// The message for a login that did not succeed: a greeting that could not be read and any reply
// not known as "Unknown Response: " with the text on the next line, a cancelled login as
// cancelled, the known replies by the first six characters of the server object's Response. The
// library's own lines for a login it did not send (a field it cannot carry, another call under
// way) are told as the console's, not as the server's answer.
Told Failure(cvcomm121::IZARivovi& server, const Attempt& attempt);

} // namespace ServerLogin
