#pragma once

#include <QString>

namespace platform::comctl {
class ListItem;
class ListView;
} // namespace platform::comctl

// The rows of a domain's mailbox list, shared by the mailbox list view and the main window's
// commands that add a row for a new account. Every reader relies on this format:
//   key     the name in key form; a custom mailbox's key is ":" and its name
//   text    the name without key braces (lower case when ForceLowerCase is on)
//   tag     "U", "M" or "C" for the kind, then "-" until the extra information is shown, "+" after
//   columns 1 Full Name, 2 Mailbox Size (empty until the extra information), 3 Password,
//           4 Account Type
namespace MailboxRows {

// What a password column shows unless the access security is unlocked.
inline const QString PasswordMask = QStringLiteral("************");

// The password as a row shows it under the access security's current mode.
QString PasswordText(const QString& password);

// A row for a mailbox (type "U") or a mailing list (type "M"); nullptr for any other type.
// `userName` is the name in key form, as the library gives it.
platform::comctl::ListItem* AddUser(platform::comctl::ListView& list, const QString& userName,
                                    const QString& userType, const QString& password);

// A row for a custom mailbox; `name` is its name in key form.
platform::comctl::ListItem* AddCustom(platform::comctl::ListView& list, const QString& name);

// The text a row shows for a name in key form.
QString DisplayName(const QString& key);

} // namespace MailboxRows
