#pragma once

#include "FacadeCall.h"
#include "ICommands.h"
#include "MissingEntry.h"
#include "ServerConnection.h"
#include "ServerResult.h"
#include "modStartup.h"
#include "platform/ui/FormGuard.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace platform::comctl {
class ListView;
}

// What a window's call of the server came to: the facade's final answer (never Retry) and, when
// it answered Failed because the entry it names is gone from the server, that entry.
struct CallAnswer {
    CallAnswer() = default;
    // A plain result that names no entry: what a step answers that found nothing gone itself,
    // or a call its caller did not send (Failed: nothing may be sent now; or Lost).
    CallAnswer(ServerResult plain) : result(plain) {}

    ServerResult result = ServerResult::Failed;
    MissingEntry missing;
    // The server's answer to the last call the facade made for it (ICommands::LastReply): what it
    // refused a change with, or the odd answer Ignore or Abort was chosen at.
    QString reply;
    // The calling window was unloaded while the call waited (a lost connection unloads every
    // window of the connection): nothing of it is touched any more.
    bool windowGone = false;

    bool Done() const { return result == ServerResult::Done; }
    bool Lost() const { return result == ServerResult::Lost; }
    // Failed because the entry is gone from the server; the user has been told.
    bool Gone() const { return result == ServerResult::Failed && bool(missing); }
    // The caller goes no further with its window: the connection went (the disconnect has run,
    // once, and unloads the window) or the window went during the call.
    bool Stop() const { return windowGone || Lost(); }
    // Done, and the window still there: the caller goes on.
    bool Proceed() const { return Done() && !windowGone; }
};

// The one way a window calls the server-operations facade (ServerConnection::Current().Operations()):
//  - nothing is sent while another server operation is under way (Failed; the user is told why);
//  - nothing is sent when the console is not connected or its end is under way (Lost, without a
//    word), so a call after a disconnect never reaches the next connection's server object;
//  - the call is made again for as long as the user chooses Retry (UntilFinal);
//  - Lost asks nothing more of the caller: the facade has told it and the disconnect has run;
//  - the window given is guarded: when the call unloaded it, the answer says so (windowGone);
//  - an entry found gone (told by the facade) is in the answer; the row given by OnRow goes, and
//    the window's own warning given by WarnOnFailure is shown for any other failure only.
//
//     const CallAnswer answer =
//         ServerCall(this).OnRow(*list, key).Run([&](ICommands& c) { return c.UserDelete(domain, name); });
//     if (answer.Stop()) return;
class ServerCall {
public:
    explicit ServerCall(QWidget* window = nullptr) : window_(window) {}

    // The entry's row in `list` under `key`: it goes when the call finds the entry gone.
    ServerCall& OnRow(platform::comctl::ListView& list, const QString& key);
    // The window's own warning for a call that answered Failed, unless the entry was gone.
    ServerCall& WarnOnFailure(const QString& text);
    // A step of work that keeps the console busy from its first call to its last (a batch):
    // made although the console is busy.
    ServerCall& WithinBusyWork();

    // Runs `call` (a callable taking ICommands& and answering a ServerResult).
    template <class Call> CallAnswer Run(Call call) const;

    // True, once the user has been told, while another server operation is under way: what a
    // window asked for now is not done (its window stays as it was, for another try).
    static bool RefusedWhileBusy();

private:
    // False, with the answer set, when nothing may be sent now.
    bool MaySend(CallAnswer& answer, const ICommands* commands) const;
    // The row and the warning, once the call has answered.
    void Settle(CallAnswer& answer, const ICommands& commands, bool windowGone) const;

    QWidget* window_;
    QPointer<platform::comctl::ListView> list_;
    QString key_;
    QString warning_;
    bool withinBusyWork_ = false;
};

template <class Call> CallAnswer ServerCall::Run(Call call) const {
    CallAnswer answer;
    const auto commands = ServerConnection::Current().Operations();
    if (!MaySend(answer, commands.get())) return answer;
    const platform::ui::FormGuard guard(window_);
    answer.result = UntilFinal([&] { return call(*commands); });
    Settle(answer, *commands, window_ && !guard);
    return answer;
}
