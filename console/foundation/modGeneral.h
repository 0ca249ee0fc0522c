#pragma once

#include <QString>

// The console's validators of names and addresses. Each answers true or false and shows
// nothing; the calling window shows its own warning. Letters are ASCII letters only.
namespace modGeneral {

// A mailbox, alias or account name. Leaves the caller's text trimmed of surrounding spaces
// unless it is blank.
bool IsValidUserName(QString& text, bool allowWildcards);
// A domain name: needs a dot unless wildcards are allowed; no two dots in a row.
bool IsValidDomainName(const QString& text, bool allowWildcards);
bool IsValidEmailAddress(const QString& text, bool allowWildcards);
// A host name, or an IPv4 address when it is digits and dots only. Leaves the caller's text
// trimmed of surrounding spaces unless it is blank.
bool IsValidHostName(QString& text);
bool IsValidIPAddress(const QString& text);
// An address pattern of the server's address lists: letters, digits and "@*_-.".
bool IsValidAddressMask(const QString& text);
// A URL-like value: letters, digits and "?&_-%+=/.".
bool IsValidUrlText(const QString& text);
// Printable ASCII without the double quote; the space and the double quote by their flags.
bool IsPlainText(const QString& text, bool allowSpace, bool allowQuote);

} // namespace modGeneral
