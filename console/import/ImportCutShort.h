#pragma once

#include <QString>

// What an import says when the connection ended in the middle of its run (a cut, or Cancel in
// the waiting window): how many entries reached the server, the last one that did, and the one
// whose call was under way, which the server may or may not have carried out. A cut says it in
// the lost-connection warning's own box (LossNote); a wait the administrator ended, once the
// wizard has gone with the connection.
struct ImportCutShort {
    QString things; // "members", "mailboxes"
    QString done;   // "added to the mailing list", "created"
    int count = 0;  // the entries that reached the server
    int total = 0;  // the entries the run was to send
    // The last entry that reached the server and its place in the wizard's list (from 1); none
    // while `count` is 0.
    QString last;
    int lastRow = 0;
    // The entry under way when the connection ended: its call may have been carried out. With
    // `partly`, the entry itself reached the server and only a later step of it was under way.
    QString underWay;
    int underWayRow = 0;
    bool partly = false;
    // Whether the call under way went out (PartialSave::LastCallSent). One that never did (the
    // connection had ended, by a cut or by the administrator, before it was sent) changed
    // nothing: its entry is not one whose fate is unknown.
    bool sent = true;

    QString Message() const;
    // Shows Message as a warning.
    void Tell() const;
};
