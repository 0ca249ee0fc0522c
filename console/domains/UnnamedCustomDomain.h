#pragma once

#include <QString>

// The unnamed custom domain: "*" in the console, "* All Unlisted Domains" on screen, applying to
// every domain no other custom domain names. The server lists it under an empty name but refuses
// to store or delete anything under that name, so the windows stop before sending it.
namespace UnnamedCustomDomain {

inline const QString Key = QStringLiteral("*");

// The row and name-box text for it.
QString Shown();

// True, after telling the user that the server will not take it, when `key` is the unnamed custom
// domain; false, without a word, for any other.
bool Refused(const QString& key);

} // namespace UnnamedCustomDomain
