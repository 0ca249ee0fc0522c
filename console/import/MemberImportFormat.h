#pragma once

#include <QString>
#include <utility>

// The member import's reading of its sources, kept apart from the wizard and its long tasks so each
// rule can be checked on its own: a member file's lines (an address, a TAB and a permission word),
// the text a text file is scanned in, the permission words, the long tasks' "word,source"
// argument, and the lists box's "list@domain" entries, separated by ";".
namespace MemberImport {

// The permission word that keeps each member's own permission from the source.
inline const QString kSourcePermission = QStringLiteral("XX");

// Whether `text` is an address the import takes (no wildcards).
bool IsAddress(const QString& text);
// "R", "RW" or "RA", letter case counting.
bool IsMemberPermission(const QString& text);
// Every character that cannot stand in an address becomes a blank; the length stays.
void CleanAddressText(QString& text);
// The fields of a member-file line: exactly two, split at the one TAB, each without blanks and one
// pair of double quotes around it; false unless they are an address and a permission word.
bool MemberFields(const QString& line, QString& address, QString& permission);

// The permission word and the source of "word,source".
std::pair<QString, QString> SplitArgument(const QString& argument);
// The list and the domain of a "list@domain" entry; an entry without "@" is all list.
std::pair<QString, QString> SplitListAddress(const QString& entry);
// The lists box's text tidied: each entry trimmed, empty ones dropped, "; " between them.
QString TidyListAddresses(const QString& text);
// The first entry of the lists box's text, trimmed, that is no address; empty when every one is.
QString FirstInvalidListAddress(const QString& text);

} // namespace MemberImport
