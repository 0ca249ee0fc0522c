#pragma once

namespace twtest {

class FakeCorvane;

// Handlers that keep what lies below the fake server's mailboxes (AccountData) and answer from
// it, with the edition's failure lines:
//   USERVARS, USERVARSSET (".|rm" as the value removes the variable),
//   USERSTAT,
//   ALIASLIST, ALIASADD, ALIASDEL,
//   MLUSERLIST, MLUSERADD, MLUSERDEL,
//   POPLNKLIST, POPLNKADD, POPLNKDEL, POPLNKENABLE (the mailboxes' links and, with a local
//   domain beginning "@", "&" or "?", the server's POP3 connectors, whose switch is a file in
//   the root's \pop3links folder).
// Fields may come in double quotes, which are taken off. Names compare without regard to letter
// case; lists keep the order in which entries were made. installAccountHandlers installs these.
void installMailboxChildHandlers(FakeCorvane& server);

} // namespace twtest
