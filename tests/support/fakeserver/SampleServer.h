#pragma once

#include <QString>

namespace twtest {

class FakeCorvane;

// A small but complete server to look at: domains (one whose name begins with a digit),
// mailboxes and a mailing list with variables, aliases and members, an external alias, a domain
// alias, a POP3 link and a POP3 connector, a custom domain, two frozen messages with their logs,
// and server.tab. Everything a client could make is made with the control commands a client
// would send, through the server's own handlers (installAccountHandlers must have run), so each
// object has what the server gives it: a domain its folders, a mailbox its default variables and
// its user.tab. Only what comes from use (mailbox figures, frozen mail) is set directly. Files go
// below the server's root folder. False, with the refused command and reply in `failure`, when
// the server refuses a step or a file cannot be written.
bool loadSampleServer(FakeCorvane& server, QString* failure = nullptr);

// The longest names a server takes, each made of runs of one letter so a picture shows which
// part of it a window keeps in view: a domain of 253 characters in labels of 63, an account
// (mailbox, mailing list, alias, custom mailbox) of 64 and an address of 200.
namespace longest {
QString domain();        // "aaa…aaa.bbb…bbb.ccc…ccc.ddd…ddd.example"
QString aliasDomain();   // another domain as long, the first one's domain alias
QString customDomain();  // a custom domain as long
QString mailbox();       // a mailbox of the long domain
QString mailingList();   // a mailing list of the long domain
QString alias();         // an alias of the long mailbox
QString customMailbox(); // a custom mailbox of the long domain
QString address();       // an address of 200 characters, at another long domain
QString popUser();       // the user name of the long mailbox's POP3 link
} // namespace longest

// Adds to a server (the sample, or any started on the account handlers) objects with the longest
// names: the long domain with a mailbox, a mailing list (the long address its sender and a
// member, with the long mailbox), an alias, a custom mailbox forwarding to the long address and
// a domain alias; the long address as the mailbox's external alias; a POP3 link of the mailbox
// and a POP3 connector of the domain, both on the long domain's host; a custom domain; and a
// frozen message from and to the long address. False, with the refused step in `failure`, when
// the server refuses one.
bool loadLongestNames(FakeCorvane& server, QString* failure = nullptr);

// The control account the sample server asks for.
inline const QString SampleAccount = QStringLiteral("admin");
inline const QString SamplePassword = QStringLiteral("demo");

} // namespace twtest
