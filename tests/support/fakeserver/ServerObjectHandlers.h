#pragma once

#include <QByteArray>
#include <QString>

namespace twtest {

class FakeCorvane;
struct ServerState;

// Handlers for the fake server's frozen messages, server files, domain aliases and custom
// domains, with the edition's failure lines:
//   FROZLIST, FROZGETMSG, FROZGETLOG, FROZDEL, FROZSUBMIT,
//   FILELIST (with "-00226" or "-00211" by edition for a missing folder),
//   ALIASDOMAINLIST, ALIASDOMAINADD, ALIASDOMAINDEL,
//   CUSTDOMLIST, CUSTDOMGET, CUSTDOMSET (an upload without lines removes the custom domain).
//
// Frozen messages are files below the root folder: the message in
// \spool\<lev0>\<lev1>\frozen\<file> (the server's envelope lines "MAIL FROM:<...>" and
// "RCPT TO:<...>", the line "<<MAIL-DATA>>", then the message), its log in
// \spool\<lev0>\<lev1>\slog\<file>. A resubmitted message moves to \spool\<lev0>\<lev1>\mess.
// Command aliases are the files \cmdaliases\<domain>\<alias>.tab, written with CFGFILESET.
//
// An upload of no lines through CFGFILESET leaves the file in place, empty, and it stays
// listed; only CUSTDOMSET takes an empty upload as a removal.
void installServerObjectHandlers(FakeCorvane& server);

// A frozen message as a test sets it up.
struct FakeFrozenMessage {
    QString lev0;
    QString lev1;
    QString file;
    QString from; // "" for the null sender
    QString to;
    QByteArray message; // lines ending with CR LF
    QByteArray log;     // lines ending with CR LF; empty: no log file
};

// Writes the message (and its log) into the server's spool; false when a file cannot be written.
bool addFrozenMessage(ServerState& state, const FakeFrozenMessage& message);

} // namespace twtest
