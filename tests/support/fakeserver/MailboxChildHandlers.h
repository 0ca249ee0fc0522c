#pragma once

#include <QString>

namespace twtest {

class FakeCorvane;
struct FakeMailbox;
struct ServerState;

// Handlers that keep what lies below the fake server's mailboxes (AccountData) and answer from
// it, with the edition's failure lines:
//   USERVARS, USERVARSSET (".|rm" as the value removes the variable; the variables are also kept
//   in the mailbox folder's user.tab, as the server keeps them),
//   USERSTAT,
//   ALIASLIST, ALIASADD, ALIASDEL,
//   MLUSERLIST, MLUSERADD, MLUSERDEL,
//   POPLNKLIST, POPLNKADD, POPLNKDEL, POPLNKENABLE (the mailboxes' links and, with a local
//   domain beginning "@", "&" or "?", the server's POP3 connectors, whose switch is a file in
//   the root's \pop3links folder).
// Fields may come in double quotes, which are taken off. Names compare without regard to letter
// case; lists keep the order in which entries were made. installAccountHandlers installs these.
void installMailboxChildHandlers(FakeCorvane& server);

// Writes the mailbox's variables into user.tab in its folder, one "name" TAB "value" line each;
// false when the file cannot be written.
bool saveVariables(ServerState& state, const QString& domain, const FakeMailbox& mailbox);

} // namespace twtest
