#pragma once

#include <QString>

namespace twtest {

struct ServerState;

// A small but complete server to look at: domains (one whose name begins with a digit),
// mailboxes and a mailing list with variables, aliases and members, an external alias, a POP3
// link and a POP3 connector, a custom domain and the unnamed one, two frozen messages with their
// logs, and server.tab. Files go below the state's root folder. False when a file cannot be written.
bool loadSampleServer(ServerState& state);

// The control account the sample server asks for.
inline const QString SampleAccount = QStringLiteral("admin");
inline const QString SamplePassword = QStringLiteral("demo");

} // namespace twtest
