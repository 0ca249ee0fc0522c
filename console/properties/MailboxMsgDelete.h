#pragma once

#include <QString>

class ILongTask;

// The long task that empties a mailbox, run by the long-task window for "Mailbox.MsgDelete"
// with the argument "mailbox@domain" (names without key braces).
namespace MailboxMsgDelete {

// Writes every message file of the mailbox empty (the protocol has no delete command), telling
// its progress in the window's caption. True when all went; false when a call failed or the
// connection went (the window is then marked with MarkConnectionLost). Stops at the first
// failure.
bool TaskMailboxMsgDelete(ILongTask& task, const QString& argument);

} // namespace MailboxMsgDelete
