#pragma once

#include "ServerResult.h"

#include <QString>

namespace platform::comctl {
class ListView;
}

// Entries another administrator removed on the server while a window of the console still
// shows them. The facade tells the user and its answer names the entry (ICommands::LastMissing,
// which ServerCall puts into its CallAnswer); the window then drops the entry's row, as a list
// read again would, so what it shows is what the server holds.
namespace GoneEntry {

// For a caller whose call was made beneath it (a long task, a dialog, a tab): whether the last
// call of the server operations failed because its entry is gone.
bool LastCallFoundItGone();
// Whether that entry was the account the call works on, or the account's domain; then the
// domain (list-key form) when it was the domain, else empty.
bool LastCallFoundAccountGone();
QString LastCallsGoneDomain();

// After a call on the entry shown in `list` under `key`: when it answered Failed because the
// entry is gone, its row goes. True when it went.
bool DropIfGone(ServerResult result, platform::comctl::ListView& list, const QString& key);

// A window's own warning `text` for a read that answered Failed, unless the read found its entry
// gone: the user has been told that, and one box is enough.
void WarnUnlessGone(ServerResult result, const QString& text);

// The server answers the lists of a domain it no longer has as empty. After such an empty list
// the domain list is read again; when it no longer has `domain` (list-key form), the user is
// told "The domain <name> no longer exists on the server.", the domain's row leaves the domain
// view and a mailbox view of it closes. True then; false while the domain is listed, or when the
// read failed (the facade has told the user, or the connection was lost and the console has
// disconnected).
bool DomainGone(const QString& domain);

// The warning of the mailbox view and the mailbox search for a domain the console's domain list
// no longer holds: "The domain no longer exists on this server."
void WarnDomainNotListed();

// A domain (list-key form) found removed on the server, the user told: its row leaves the domain
// view and a mailbox view of it closes.
void DropDomain(const QString& domain);

// Tells the user, in the facade's words, that the custom domain `key` (list-key form) no longer
// exists on the server: for a read that seemed to work, followed by a list that lacks it.
void TellCustomDomainGone(const QString& key);

} // namespace GoneEntry
