#pragma once

#include "ServerFileCheck.h"
#include "ServerResult.h"

#include <QString>
#include <QStringList>
#include <functional>

class CustomActionList;
class PartialSave;
class QWidget;

// Writes a window's custom actions back to the server as a whole. Rows unchanged since the load
// send nothing: writing them would only put what was read at opening back over a change made on
// the server since. Otherwise the change is planned in the save's record, the file is read again
// and compared with what was loaded (ServerFileCheck: a file changed on the server since is
// overwritten only when the administrator confirms), the rows are written and the record notes
// what became of the write (PartialSave); once the server took them, the rows count as what it
// holds. Every window that edits custom actions keeps one beside its CustomActionList and tells
// it what each load read (Loaded).
class CustomActionStore {
public:
    // Where the rows go, as the window reaches them through the facade.
    struct Target {
        // The change as the save's record names it ("Custom Actions", "the custom domain x.org").
        QString change;
        // How the check names the file and reads it again; the store gives the loaded content.
        ServerFileCheck::Loaded file;
        // Writes the rows' text (CR LF after each line). The calls are made through ServerCall and
        // answer Done, Failed (the administrator was told) or Lost.
        std::function<ServerResult(const QString& text)> write;
        // Removes what holds the actions once no row is left, given what the check read of it
        // just before; without it the empty text is written.
        std::function<ServerResult(const ServerFileCheck::Content& now)> remove;
    };

    enum class Outcome {
        Unchanged, // the rows are as loaded: nothing was sent
        Stored,    // the server took the rows (or their removal)
        Declined,  // changed on the server and the administrator kept that: nothing was sent
        Unchecked, // it could not be read again (the administrator was told): nothing was sent
        Gone,      // the read found it removed on the server meanwhile (the administrator was told
                   // so): nothing was sent
        Refused,   // the server refused the write (the administrator was told)
        Unsent,    // the connection, or the window, went before the write was sent
        Cut,       // the connection went during the write: the server may or may not have it
    };
    // The outcome as a facade call answers: Done (stored, or nothing to store), Failed (nothing
    // stored, the administrator was told or chose so) or Lost.
    static ServerResult Result(Outcome outcome);
    // The outcome of a write the facade answered with `result`.
    static Outcome Written(ServerResult result);

    // `owner` is the window or tab whose guard tells whether the store may go on after a wait.
    CustomActionStore(QWidget& owner, CustomActionList& actions);

    // After a read that worked: what the server holds, and the rows' lines made of it.
    void Loaded(ServerFileCheck::Content content, const QStringList& lines);

    // Stores the rows when they changed since they were loaded or last stored.
    Outcome Store(PartialSave& save, const Target& target);
    // The same whether or not they changed: a removal the administrator asked for.
    Outcome Write(PartialSave& save, const Target& target);

private:
    QWidget& owner_;
    CustomActionList& actions_;
    ServerFileCheck::Content loaded_; // what the server held as the rows were loaded or stored
};
