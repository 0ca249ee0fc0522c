#pragma once

#include "Reply.h"
#include "Request.h"
#include "Session.h"

#include <QByteArray>
#include <QList>
#include <functional>

namespace twtest {

// The command table of the fake server: every command line the control client sends is
// accepted with a reply of the shape the client waits for.
//
// A line with the wrong number of fields (or a malformed one) gets the edition's "Bad CTRL
// command syntax", so a client that drops, adds or reorders a field shows up in the test
// instead of passing silently. Writes answer "+00000 OK"; lists and files answer an empty
// list ("+00100 OK", then "."). The three uploads (CFGFILESET, CUSTDOMSET, USERSETMPROC) answer
// "+00101 OK", take the following lines up to the one holding only "." and keep them in
// ServerState::uploads, then answer "+00000 OK". The handler sets of the protocol areas
// (installAccountHandlers, installMailboxChildHandlers, installServerObjectHandlers) replace
// single handlers with ones that work on the server's data (FakeCorvane::setHandler).
struct CommandEntry {
    QByteArray command;
    std::function<Reply(Session&, const Request&)> handler;
};
QList<CommandEntry> commandTable();

// The reply that asks for the data of an upload.
QByteArray uploadReply();

// What becomes of an upload's data (LF line ends, one leading "." of each line taken off, since
// the client doubles it); the reply returned ends the upload.
using UploadStore = std::function<Reply(Session&, const QByteArray& data)>;
// Asks for the data of the upload `request` starts: the following lines up to the one holding
// only "." are recorded in ServerState::uploads as received and then handed to `store`. A
// connection that ends before that line hands `store` no data (its answer goes nowhere), as a
// real server does: the file is removed.
Reply takeUpload(Session& session, const Request& request, UploadStore store);

// The login consumer installed on a new connection while ServerState::controlAccounts is not
// empty: the first line is "name TAB password", or "name TAB #" and the lower-case hexadecimal
// MD5 of "<stamp>password". A good login answers "+00000 OK"; a bad one answers
// "-00105 Bad controller login" and the server closes the connection.
Session::LineConsumer loginConsumer();

} // namespace twtest
