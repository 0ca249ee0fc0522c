#pragma once

#include "ICommands.h"
#include "ServerCall.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QPushButton;
class RowMenu;

namespace platform::comctl {
class ListView;
class PopupMenu;
} // namespace platform::comctl

// What a list editor needs of the window that carries it.
class IListEditorHost {
public:
    virtual ~IListEditorHost() = default;
    // A server call answered Lost: the console has disconnected. The window hides (and counts as
    // cancelled where it has a cancel).
    virtual void ConnectionLost() = 0;
    // A server call found the account the window edits, or the account's domain, removed on the
    // server meanwhile (the user has been told; the entry found missing says which): the window
    // closes, and sends nothing more.
    virtual void AccountGone(const MissingEntry&) {}
};

// A page or tab that edits a list on the server: its own panel with the list, its New, Edit and
// Remove buttons and row menu, a loader and a default button. Every server call goes through
// Call, which makes it through the foundation's ServerCall, tells the window, once, of a lost
// connection or of its account gone, and hands the CallAnswer back.
class ListEditorTab : public QWidget {
    Q_OBJECT
public:
    // A column of the list: its caption and its width in twips.
    struct Column {
        QString caption;
        double width;
    };
    // What the panel is made of. The names and captions are each user's own.
    struct Parts {
        // The list's name and columns; the rows sort by the first, ascending.
        QString list;
        QList<Column> columns;
        // The buttons' captions and names.
        QString newCaption, newName;
        QString editCaption, editName;
        QString removeCaption, removeName;
        // The row menu's prefix (see RowMenu), its New entry and its refresh entry.
        QString menu;
        QString menuNewCaption, menuNewIcon;
        QString menuRefreshCaption = QStringLiteral("&Refresh");
    };

    explicit ListEditorTab(IListEditorHost& host, QWidget* parent = nullptr);
    ~ListEditorTab() override;

    // Fills the panel from the server; false when it could not (the user has been told, or the
    // connection went and the window was told).
    virtual bool Load() = 0;
    // The window's default button while the panel is shown: the New button of a built panel.
    virtual QPushButton* DefaultButton() const { return newButton_; }

    // True once a call of this panel met a lost connection: nothing more is sent.
    bool Lost() const { return lost_; }
    // True once a call of this panel found the account the window edits, or its domain, removed
    // on the server meanwhile: nothing more is sent.
    bool AccountGone() const { return accountGone_; }
    // What the panel's latest call found removed on the server meanwhile (the user has been
    // told), if anything: for the window that opened it, to learn why a loader answered false.
    const MissingEntry& FoundGone() const { return foundGone_; }

    // A list in details view with several rows selectable by the whole row, grid lines as the
    // user prefers them, sorted ascending by its first column (marked where the controls can)
    // and re-sorted by a click on a column's header.
    static platform::comctl::ListView* MakeList(QWidget* parent, const QString& name,
                                                const QList<Column>& columns);

    // What New, Edit, Remove and the menu's refresh do in a list wired by Wire.
    struct Actions {
        std::function<void()> newEntry, editEntry, removeEntries, refresh;
    };
    // Wires a list, its New, Edit and Remove buttons and its row menu as a built panel's are
    // (see BuildPanel) to `actions`, for a window that lays them out itself.
    static void Wire(QObject* owner, platform::comctl::ListView* list, RowMenu& menu,
                     const QList<QPushButton*>& newEditRemove, const Actions& actions);

    // The parts of a built panel (null before BuildPanel).
    platform::comctl::ListView* List() const { return list_; }
    QPushButton* NewButton() const { return newButton_; }
    QPushButton* EditButton() const { return editButton_; }
    QPushButton* RemoveButton() const { return removeButton_; }
    platform::comctl::PopupMenu* Menu() const;

protected:
    // Builds the panel: the list over the New, Edit and Remove buttons at the bottom right,
    // and the row menu. The buttons, the menu's entries, a double click or Enter on a selected
    // row (edit; with none selected Enter is the window's) and the Delete key (remove) run the
    // hooks below; Ctrl+A selects every row, the context-menu
    // key pops the menu up at the selected row and the right button at the cursor, with
    // Properties only while a single row is selected.
    void BuildPanel(const Parts& parts);
    // What New, Edit, Remove and the menu's refresh do; the refresh loads the list again.
    virtual void NewEntry() {}
    virtual void EditEntry() {}
    virtual void RemoveEntries() {}
    virtual void RefreshEntries() { Load(); }

    // Makes a server call of the facade (a callable taking ICommands&) through the foundation's
    // ServerCall and answers its CallAnswer: Done, Failed (the user was told; `missing` names an
    // entry found gone) or Lost (the connection went; the window is told, once). Nothing is sent
    // while another server operation runs (Failed without a message), after a loss or without a
    // connection (Lost). A window unloaded during the call answers Lost, with windowGone.
    template <class Fn> CallAnswer Call(Fn call) { return Call(Server(), call); }
    // Call on the entry of the row under `key`: when the call found the entry removed on the
    // server meanwhile (the user has been told), its row goes.
    template <class Fn> CallAnswer CallOnRow(const QString& key, Fn call);
    // Call made through `server`, as Server() gives it with a row or a warning of its own.
    template <class Fn> CallAnswer Call(const ServerCall& server, Fn call);
    // The foundation's ServerCall for this panel's window.
    ServerCall Server() const { return ServerCall(window()); }
    // False, with the window told once, when the console has lost its connection: for a panel
    // whose dialog talked to the server and has returned, before it sends anything itself. False
    // too, without a word, once the window's account is gone (see AccountGone).
    bool StillConnected();

private:
    // Tells the window of a loss or of its account gone, once, and keeps what was found gone.
    void Settle(const CallAnswer& answer);
    bool MayCall();

    IListEditorHost& host_;
    bool lost_ = false;
    bool accountGone_ = false;
    MissingEntry foundGone_;
    platform::comctl::ListView* list_ = nullptr;
    QPushButton* newButton_ = nullptr;
    QPushButton* editButton_ = nullptr;
    QPushButton* removeButton_ = nullptr;
    std::unique_ptr<RowMenu> menu_;
};

template <class Fn> CallAnswer ListEditorTab::CallOnRow(const QString& key, Fn call) {
    ServerCall server = Server();
    if (list_) server.OnRow(*list_, key);
    return Call(server, call);
}

template <class Fn> CallAnswer ListEditorTab::Call(const ServerCall& server, Fn call) {
    if (!MayCall()) return CallAnswer(lost_ ? ServerResult::Lost : ServerResult::Failed);
    // The disconnect of a lost connection unloads the window during the call: the window is then
    // gone for its caller, and nothing of it is touched again.
    const QPointer<ListEditorTab> self(this);
    CallAnswer answer = server.Run(call);
    if (answer.windowGone) {
        if (self) self->lost_ = true;
        answer.result = ServerResult::Lost;
        return answer;
    }
    Settle(answer);
    return answer;
}
