#pragma once

#include "console/foundation/ServerResult.h"

#include <QString>

class ILongTask;

// The long task that empties a mailbox, run by the long-task window for "Mailbox.MsgDelete"
// with the argument "mailbox@domain" (names without key braces).
namespace MailboxMsgDelete {

// Writes every message file of the mailbox empty (the protocol has no delete command), telling
// its progress in the window's caption. Done when all went, Failed when a call failed, Lost when
// the connection went; stops at the first failure.
ServerResult TaskMailboxMsgDelete(ILongTask& task, const QString& argument);

} // namespace MailboxMsgDelete
