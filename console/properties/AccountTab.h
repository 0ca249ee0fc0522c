#pragma once

#include "console/foundation/FacadeCall.h"
#include "console/foundation/ICommands.h"
#include "console/foundation/modStartup.h"

#include <QString>
#include <QWidget>

class QPushButton;

// What a tab of an account's property window needs of the window that carries it.
class IAccountTabHost {
public:
    virtual ~IAccountTabHost() = default;
    // The account the tab edits (a mailbox, or a mailing list), both in list-key form.
    virtual QString Domain() const = 0;
    virtual QString Account() const = 0;
    // A server call answered 3: the console has disconnected. The window hides (the mailbox
    // window also counts as cancelled).
    virtual void ConnectionLost() = 0;
};

// One tab of an account's property window: the aliases, the external POP3 links or the custom
// actions, carried alike by the mailbox window and by a mailing list's additional settings. The
// widget is the tab's panel; its list, buttons and popup menu are its own.
class AccountTab : public QWidget {
    Q_OBJECT
public:
    explicit AccountTab(IAccountTabHost& host, QWidget* parent = nullptr);

    // Fills the tab from the server; false when it could not (the user has been told, or the
    // connection went and the window was told).
    virtual bool Load() = 0;
    // The window's default button while the tab is shown.
    virtual QPushButton* DefaultButton() const = 0;

    // True once a call of this tab met a lost connection: nothing more is sent.
    bool Lost() const { return lost_; }

protected:
    IAccountTabHost& Host() const { return host_; }

    // Runs a server call of the facade (a callable taking ICommands&) for as long as the user
    // asks to retry, and returns the final result: 0 done, 1 failed (the user was told), 3 the
    // connection went (the window is told, once). Nothing is sent while another server
    // operation runs (1 without a message), after a loss or without a connection (3).
    template <class Call> int ServerCall(Call call);
    // False, with the window told once, when the console has lost its connection: for a tab
    // whose dialog talked to the server and has returned, before it sends anything itself.
    bool StillConnected();

private:
    int Settle(int result);
    bool MayCall();

    IAccountTabHost& host_;
    bool lost_ = false;
};

template <class Call> int AccountTab::ServerCall(Call call) {
    if (!MayCall()) return lost_ ? 3 : 1;
    const auto commands = modStartup::ServerOperations;
    return Settle(UntilFinal([&] { return call(*commands); }));
}
