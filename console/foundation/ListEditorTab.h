#pragma once

#include "FacadeCall.h"
#include "ICommands.h"
#include "modStartup.h"

#include <QWidget>

class QPushButton;

// What a list editor needs of the window that carries it.
class IListEditorHost {
public:
    virtual ~IListEditorHost() = default;
    // A server call answered 3: the console has disconnected. The window hides (and counts as
    // cancelled where it has a cancel).
    virtual void ConnectionLost() = 0;
};

// A page or tab that edits a list on the server: its own panel with the list, its buttons and
// popup menu, a loader and a default button. Every server call goes through ServerCall, which
// keeps the busy test, the retry loop and the lost connection in one place.
class ListEditorTab : public QWidget {
    Q_OBJECT
public:
    explicit ListEditorTab(IListEditorHost& host, QWidget* parent = nullptr);

    // Fills the panel from the server; false when it could not (the user has been told, or the
    // connection went and the window was told).
    virtual bool Load() = 0;
    // The window's default button while the panel is shown.
    virtual QPushButton* DefaultButton() const = 0;

    // True once a call of this panel met a lost connection: nothing more is sent.
    bool Lost() const { return lost_; }

protected:
    // Runs a server call of the facade (a callable taking ICommands&) for as long as the user
    // asks to retry, and returns the final result: 0 done, 1 failed (the user was told), 3 the
    // connection went (the window is told, once). Nothing is sent while another server
    // operation runs (1 without a message), after a loss or without a connection (3).
    template <class Call> int ServerCall(Call call);
    // False, with the window told once, when the console has lost its connection: for a panel
    // whose dialog talked to the server and has returned, before it sends anything itself.
    bool StillConnected();

private:
    int Settle(int result);
    bool MayCall();

    IListEditorHost& host_;
    bool lost_ = false;
};

template <class Call> int ListEditorTab::ServerCall(Call call) {
    if (!MayCall()) return lost_ ? 3 : 1;
    const auto commands = modStartup::ServerOperations;
    return Settle(UntilFinal([&] { return call(*commands); }));
}
