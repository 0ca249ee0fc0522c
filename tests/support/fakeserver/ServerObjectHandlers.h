#pragma once

#include <QByteArray>
#include <QString>

namespace twtest {

class FakeCorvane;
struct ServerState;

// Handlers for the fake server's frozen messages, server files, domain aliases and custom
// domains, with the edition's failure lines:
//   FROZLIST, FROZGETMSG, FROZGETLOG, FROZDEL, FROZSUBMIT,
//   FILELIST (with "-00226" or "-00211" by edition for a missing folder, and for the lone "\"
//   that names no folder; "", ".", "/", "./" and "\." list the root),
//   ALIASDOMAINLIST, ALIASDOMAINADD, ALIASDOMAINDEL,
//   CUSTDOMLIST, CUSTDOMGET, CUSTDOMSET (an upload without lines removes the custom domain).
//
// Frozen messages are files below the root folder: the message in
// \spool\<lev0>\<lev1>\froz\<file> (the server's envelope lines: an information line, the SMTP
// domain, the message id, "MAIL FROM: <...>", "RCPT TO: <...>"; then the line "<<MAIL-DATA>>" and
// the message as SMTP carried it, a leading "." doubled), its log in
// \spool\<lev0>\<lev1>\slog\<file>, one line per delivery attempt.
// FROZLIST lists nine fields: file, levels, sender, recipient, time, size, tries (1 for a message
// with a log, else 0), queue folder.
// FROZGETMSG sends the file as every file goes out, so a line of the message that began with "."
// arrives with two more.
// A resubmitted message moves to \spool\<lev0>\<lev1>\mess.
// Command aliases are the files \cmdaliases\<domain>\<alias>.tab, written with CFGFILESET.
//
// An upload of no lines deletes the file (CFGFILESET) or removes the custom domain (CUSTDOMSET,
// "+00000 OK" also when there is none); a custom domain needs a name: CUSTDOMSET refuses the empty
// one that stands for the unnamed custom domain with "-00132 Bad tag ( From: , etc ... ) address".
void installServerObjectHandlers(FakeCorvane& server);

// A frozen message as a test sets it up.
struct FakeFrozenMessage {
    QString lev0;
    QString lev1;
    QString file;
    QString from; // "" for the null sender
    QString to;
    QByteArray message; // as its sender sent it, lines ending with CR LF; stored as received
    QByteArray log;     // lines ending with CR LF; empty: no log file
};

// Writes the message (and its log) into the server's spool; false when a file cannot be written.
bool addFrozenMessage(ServerState& state, const FakeFrozenMessage& message);

} // namespace twtest
