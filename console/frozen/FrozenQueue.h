#pragma once

#include "console/foundation/ServerCall.h"
#include "console/foundation/ServerResult.h"
#include "cvcomm121/IMessage.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class QLabel;
class QWidget;

// The server object's frozen messages as the queue windows reach them.
namespace FrozenQueue {

// The message filed under `key` in the server object's frozen queue, or nothing when it is not
// (or no longer) there.
std::shared_ptr<cvcomm121::IMessage> Find(const QString& key);

// The message as its sender sent it, from the text the library read of it. The library read the
// server's bytes through the ANSI code page and took off the "." the reply doubles; the same
// code page gives the bytes back. The server keeps a message as SMTP carried it, a leading "."
// doubled on every line, so one more "." comes off here: the first of every line that begins with
// one, a line ending with LF (CR LF or alone) or with the text. Every use of a downloaded message
// (parse, view, Save Message, attachments) starts from these bytes.
QByteArray SentMessage(const cvcomm121::IMessage& message);

// `stored` with its SMTP dot-stuffing undone: a line that begins with "." loses that ".".
QByteArray Unstuffed(QByteArray stored);

// Deletes (as a single message) or reschedules the message under `key` through the server
// operations, asking again while the user chooses Retry. Returns the call's answer: Done, Failed
// (the reason has been shown; a message the queue no longer holds is in `missing`) or Lost (the
// connection is gone), and nothing when nothing was sent because another server operation runs.
std::optional<CallAnswer> Change(const QString& key, bool remove);

// Runs a frozen-queue task ("FrozList.GetFrozList", "FrozList.FrozGetMsg:<file>") in a new
// long-task window with the caption given and the line "Please wait, this may take several
// moments...", whose call is made again in the same window while the user chooses Retry.
// Nothing runs while another server operation is under way (Failed, without a word) or the
// console is not connected (Lost). Returns the task's answer (Done, Failed with the message
// found gone, or Lost; Lost also when a disconnect took the window away), and whether `caller`,
// the window it was run for, went meanwhile.
CallAnswer RunTask(const QString& caption, const QString& task, QWidget* caller = nullptr);

// A named label that shows a value from a message or the server as plain text (never as markup),
// selectable, and that may be cut rather than widen its window; a value is set with
// platform::ui::setBreakableText, so a long address breaks over lines instead.
QLabel* ValueLabel(QWidget* parent, const char* name, const QString& design);

// The message's `Size` text as a whole number: its leading decimal number, rounded; 0 when the
// text does not begin with one.
qint32 SizeOf(const QString& size);

} // namespace FrozenQueue
