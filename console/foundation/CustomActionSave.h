#pragma once

#include "CustomActionStore.h"
#include "ServerCall.h"
#include "ServerResult.h"

#include <QString>
#include <functional>
#include <optional>

class CustomActionList;
class EntryDialog;

// The OK of a window whose object is nothing but its custom actions (a custom domain, a custom
// mailbox): such an object exists on the server only while it has actions. With rows, a new
// object is added and a loaded one saved when its rows changed (unchanged rows send nothing, so a
// change made on the server since stays); without rows, a loaded one is deleted once the
// administrator confirms, and a new one closes the window as cancelled. A save or a delete goes
// through the window's CustomActionStore (the object read again first, a write cut off partway
// reported). A refused call leaves the window open with a warning; a lost connection closes
// it, and so does an object that the read before the write found removed on the server
// meanwhile (told once, by the facade). The window keeps one of these beside its CustomActionList, tells it
// what each load read (Loaded) and hands its OK here with what differs between the objects (Calls).
class CustomActionSave {
public:
    // What differs between the objects. The calls are made through ServerCall and answer Done,
    // Failed (the administrator was told, or the object is no longer held) or Lost (the
    // connection went).
    struct Calls {
        // How the messages name the object ("custom domain", "custom mailbox"), the object in the
        // question before a removal ("Custom Domain", "Custom Mailbox"), and the change a cut
        // write names: the object in full, as the offer to write it again after a login names it
        // ("the custom domain shop.example").
        QString noun;
        QString title;
        QString change;
        // The object as the messages name it: its name as the window shows it.
        QString shown;
        // The call that reads the object again into the object the client library holds, with
        // the object it found gone, and that held object's text: nothing while not held.
        std::function<CallAnswer()> reread;
        std::function<std::optional<QString>()> held;
        // Adds the object with `text`, stores `text` as the held object's actions, deletes it.
        std::function<ServerResult(const QString& text)> add;
        std::function<ServerResult(const QString& text)> save;
        std::function<ServerResult()> remove;
        // How the window closes: as confirmed once the server took the change (the window may
        // first keep what was sent), as cancelled when there was nothing to add, after a lost
        // connection (the console has disconnected), and once the object was found removed on the
        // server meanwhile (the administrator was told; nothing was sent, and the caller drops
        // its row).
        std::function<void()> confirmed;
        std::function<void()> cancelled;
        std::function<void()> lost;
        std::function<void()> gone;
    };

    CustomActionSave(EntryDialog& dialog, CustomActionList& actions);

    // After a read that worked: the rows show `text`'s lines, and both the changed test and the
    // check before a write measure against it.
    void Loaded(const QString& text);

    // OK's decision for a new object (`update` false) or the loaded one, and the window's close.
    void Ok(bool update, const Calls& calls);

private:
    EntryDialog& dialog_;
    CustomActionList& actions_;
    CustomActionStore store_;
};
