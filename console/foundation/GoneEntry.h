#pragma once

#include "ServerResult.h"

#include <QString>

// Entries another administrator removed on the server while a window of the console still
// shows them. The facade tells the user and its answer names the entry (ICommands::LastMissing,
// which ServerCall puts into its CallAnswer, the one place a caller reads it); the window then
// drops the entry's row, as a list read again would, so what it shows is what the server holds.
namespace GoneEntry {

// The server answers the lists of a domain it no longer has as empty. After such an empty list
// the domain list is read again; when it no longer has `domain` (list-key form), the user is
// told "The domain <name> no longer exists on the server.", the domain's row leaves the domain
// view and a mailbox view of it closes. True then; false while the domain is listed, or when the
// read failed (the facade has told the user, or the connection was lost and the console has
// disconnected).
bool DomainGone(const QString& domain);

// Tells the user, in the facade's words, that the domain `domain` (list-key form) no longer
// exists on the server: "The domain example.com no longer exists on the server."
void TellDomainGone(const QString& domain);

// A domain (list-key form) found removed on the server, the user told: its row leaves the domain
// view and a mailbox view of it closes.
void DropDomain(const QString& domain);

// Tells the user, in the facade's words, that the custom domain `key` (list-key form) no longer
// exists on the server: for a read that seemed to work, followed by a list that lacks it.
void TellCustomDomainGone(const QString& key);

} // namespace GoneEntry
