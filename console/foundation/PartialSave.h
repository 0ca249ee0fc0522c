#pragma once

#include "ServerResult.h"

#include <QList>
#include <QString>
#include <QStringList>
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
// same words, as a save of that one change (Unanswered): whatever window or run made the call,
// a change whose answer never came is never passed over in silence.
class PartialSave {
public:
    PartialSave();
    ~PartialSave();
    PartialSave(const PartialSave&) = delete;
    PartialSave& operator=(const PartialSave&) = delete;
    // True while a save is being recorded, or a run tells what became of its calls itself
    // (OwnReport): a change cut under it is told in that report, not on its own (Unanswered,
    // UnsentUploads).
    static bool Recording() { return recording_ > 0; }

    // Marks, for as long as it lives, a run of calls that says itself what became of the one
    // under way when the connection ended (an import, which counts its rows).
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

    // The facade's report of one change (named as the administrator knows it: "the member
    // ann@example.org of the mailing list staff@example.com") that its call answered with
    // `result`: when that is Lost after the call went out, and nothing records the call, one
    // warning, in a save's words, says that it is not known whether the server carried the change
    // out. A call that never went out changed nothing, and the loss's own warning says enough.
    // Returns `result`.
    static ServerResult Unanswered(const QString& change, ServerResult result);

    // A change the save is about to send, named as the window shows it; named once.
    void Plan(const QString& change);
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
    // Shows that message as a warning when there is one; returns `result`.
    ServerResult Report(ServerResult result) const;

    // The changes in each state, in the order planned.
    QStringList Saved() const { return InState(State::Saved); }
    QStringList Unknown() const { return InState(State::Unknown); }
    QStringList NotSaved() const;

private:
    enum class State { Planned, Saved, Unknown, Refused };
    QStringList InState(State state) const;

    QList<std::pair<QString, State>> changes_;
    bool cancelled_ = false; // the wait of the last call was ended by the administrator
    bool kept_ = false;      // the save stopped at a change the administrator kept back
    bool uploadCut_ = false; // the change under way was a file the server may now lack
    static inline int recording_ = 0;
    static inline bool callSent_ = true;
};
