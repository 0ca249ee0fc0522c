#pragma once

#include "cvcomm121/IUser.h"

#include <QString>
#include <memory>
#include <optional>

// The account objects of the shared server object that the mailbox dialogs read, by the keys
// their callers pass. A key the collections do not hold (the caller's list is older than the
// server object) gives nullptr rather than an error.
namespace MailboxObjects {

std::shared_ptr<cvcomm121::IUser> User(const QString& sDomain, const QString& sUserName);
// The value of the account's variable `sVarName` as its variables were last read; nothing when
// they do not hold it.
std::optional<QString> Variable(const QString& sDomain, const QString& sUserName, const QString& sVarName);

} // namespace MailboxObjects
