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

// A domain (list-key form, or as shown) found removed on the server, the user told: its row
// leaves the domain view, a mailbox view of it closes and the mailbox search drops its hits.
void DropDomain(const QString& domain);

// An account (a mailbox or mailing list; names in list-key form, or as shown) this console
// removed, or found removed on the server and told: its row leaves every list that shows it (the
// mailbox view of its domain, the mailbox search) and the domain view's Total Mailboxes no longer
// counts it (a count read after the removal never did, and stays).
void DropAccount(const QString& domain, const QString& account);

// Whether the console still holds the account (names in list-key form) as last read: its domain
// and the account are in the server object's collections. Asks the server nothing.
bool AccountHeld(const QString& domain, const QString& account);

// A row shows what was last read, so before a window opens on an account the console no longer
// holds (a list read since, or an act, left it out), the server is asked what it holds now: the
// domain's accounts are read again. True when they lack the account too: the user is told
// ("The mailbox joe@example.com no longer exists on the server.", or "The mailing list ...") and
// the account leaves every list (DropAccount). False while the account is held, when the console
// no longer holds its domain (nothing is asked), or when the read failed (the facade has told the
// user) or the connection was lost: the caller checks AccountHeld and its own guard after.
bool AccountGone(const QString& domain, const QString& account, bool mailingList);

// Tells the user, in the facade's words, that the custom domain `key` (list-key form) no longer
// exists on the server: for a read that seemed to work, followed by a list that lacks it.
void TellCustomDomainGone(const QString& key);

} // namespace GoneEntry
