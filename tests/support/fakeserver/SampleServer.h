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

// The control account the sample server asks for.
inline const QString SampleAccount = QStringLiteral("admin");
inline const QString SamplePassword = QStringLiteral("demo");

} // namespace twtest
