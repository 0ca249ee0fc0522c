#pragma once

namespace twtest {

class FakeCorvane;

// Handlers that keep the fake server's domains, mailboxes, external aliases and files
// (ServerState) and answer from them, with the edition's failure lines:
//   DOMAINLIST, DOMAINADD, DOMAINDEL,
//   USERLIST, USERADD, USERDEL, USERPASSWD,
//   EXALIASLIST, EXALIASADD, EXALIASDEL,
//   CFGFILEGET, CFGFILESET (files below the server's root folder, such as a mailbox's
//   \domains\<domain>\<mailbox>\mailproc.tab; an upload without lines deletes the file),
//   USERGETMPROC, USERSETMPROC (that mailbox's mail-processing file).
// Files are kept with LF line ends and sent with CR LF. DOMAINADD keeps the name in lower case
// and makes the domain's folder and its command-alias folder; DOMAINDEL takes the domain's
// aliases with it; a new mailbox gets the server's eight default variables, kept in its user.tab.
// USERLIST of a domain the server does not have is an empty list.
// Names compare without regard to letter case, as on the real server; lists keep the order in
// which entries were made.
void installAccountHandlers(FakeCorvane& server);

} // namespace twtest
