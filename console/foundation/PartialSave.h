#pragma once

#include "LossNote.h"
#include "ServerResult.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// The changes one OK sends to the server, one call after another, and what became of each. When
// the sending stops partway (the connection went, the administrator cancelled the wait, or the
// server refused a change after others were taken) the administrator is told which changes
// reached the server, which did not, and which may have: the one whose call was under way when
// the connection went. The window plans every change before it sends the first, so the changes
// never sent are named too. The record lives on the caller's stack: it is read after a lost
// connection has unloaded the window.
//
// A change the server-operations facade sends in one call that nothing records is told in the
// same words, as a save of that one change (Lone): whatever window or run made the call, a change
// whose answer never came is never passed over in silence.
//
// When the connection is cut under the save, the loss warning says all this in its own box
// (LossNote), the change under way counted as its result will count it; the save's report is then
// not shown again. A wait the administrator ended is no loss to warn of: the report tells it.
class PartialSave {
public:
    PartialSave();
    ~PartialSave();
    PartialSave(const PartialSave&) = delete;
    PartialSave& operator=(const PartialSave&) = delete;
    // True while a save is being recorded, or a run tells what became of its calls itself
    // (OwnReport): a change cut under it is told in that report, not on its own (Lone,
    // UnsentUploads).
    static bool Recording() { return recording_ > 0; }

    // Marks, for as long as it lives, a run of calls that says itself what became of the one
    // under way when the connection ended (an import, which counts its rows; the frozen queue's
    // runs, which count their messages).
    class OwnReport {
    public:
        OwnReport() { ++recording_; }
        ~OwnReport() { --recording_; }
        OwnReport(const OwnReport&) = delete;
        OwnReport& operator=(const OwnReport&) = delete;
    };

    // Noted by the facade for each call: whether its command went out to the server. A call
    // that met a connection already gone sent nothing, so its change counts as not saved, not
    // as one whose result is not known.
    static void NoteCallSent(bool sent) { callSent_ = sent; }
    static bool LastCallSent() { return callSent_; }

    // The facade's record of one change (named as the administrator knows it: "the member
    // ann@example.org of the mailing list staff@example.com") sent in one call, made before the
    // call and given its result, which it returns. When nothing else records the call, a Lost
    // after the call went out is told, in a save's words: it is not known whether the server
    // carried the change out (in the loss warning itself when the connection was cut). A call that
    // never went out changed nothing, and the loss's own warning says enough.
    class Lone;

    // A change the save is about to send, named as the window shows it; named once.
    void Plan(const QString& change);
    // The change whose calls go out now, until Sent or Kept records it: a loss warning met
    // meanwhile counts it as Sent will.
    void Sending(const QString& change);
    // Sends `change` by `call` (which returns the facade's result) and records the result.
    template <class Call> ServerResult Send(const QString& change, Call call) {
        Sending(change);
        return Sent(change, call());
    }
    // Records the facade's result for the call that sent `change` (Done taken; Failed refused,
    // the administrator was told; Lost the connection went during the call, or the wait was
    // cancelled: not known, or not saved when the call never went out) and returns it. A change
    // not planned is planned now.
    ServerResult Sent(const QString& change, ServerResult result);
    // Records that `change` was kept from the server before it was sent: the administrator chose
    // not to overwrite what the server holds, or it could not be checked, and was told so. It
    // counts as not saved, the save stops there (returns Failed) and needs no further word.
    ServerResult Kept(const QString& change);

    // The message for a save that ended with `result`: empty when it did not stop partway (Done,
    // nothing planned, or a refusal of the first change, which the refusal itself reported).
    QString Message(ServerResult result) const;
    // Shows that message as a warning when there is one and the loss warning has not said it;
    // returns `result`.
    ServerResult Report(ServerResult result) const;
    // What the loss warning adds when the connection is cut now: the changes by what became of
    // them, the one under way (Sending) not known once its call went out; empty when every
    // change reached the server or none was planned.
    QString LossWords() const;

    // The changes in each state, in the order planned.
    QStringList Saved() const { return InState(State::Saved); }
    QStringList Unknown() const { return InState(State::Unknown); }
    QStringList NotSaved() const;

private:
    enum class State { Planned, Saved, Unknown, Refused };
    using Changes = QList<std::pair<QString, State>>;
    static QStringList InState(const Changes& changes, State state);
    QStringList InState(State state) const { return InState(changes_, state); }
    static QStringList NotSaved(const Changes& changes);
    // The lines naming `changes` by state, each after an empty line; empty when none is left
    // unknown or unsaved.
    static QString Lines(const Changes& changes);

    Changes changes_;
    QString underWay_;       // the change whose calls go out now (Sending)
    bool lone_ = false;      // the record of a Lone change
    bool cancelled_ = false; // the wait of the last call was ended by the administrator
    bool kept_ = false;      // the save stopped at a change the administrator kept back
    QString keptNote_;       // what the console kept of a change cut under way, to offer again
    LossNote note_{[this] { return LossWords(); }};
    static inline int recording_ = 0;
    static inline bool callSent_ = true;
};

class PartialSave::Lone {
public:
    explicit Lone(const QString& change);
    Lone(const Lone&) = delete;
    Lone& operator=(const Lone&) = delete;
    ServerResult operator()(ServerResult result);

private:
    QString change_;
    std::optional<PartialSave> save_; // none when the call is recorded elsewhere, or changes nothing
};
