#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace twtest {

struct ServerState;

// Files below the fake server's root folder, addressed as the protocol does: relative to the
// root, with backslashes ("\domains\a.com\joe\mailproc.tab"). Each part of a path is matched
// without regard to letter case, as on the real server. A server without a root folder of its
// own gets a temporary one on first use.
namespace serverfiles {

// The local file for a server path; empty when the path would leave the root folder.
QString localPath(ServerState& state, const QString& serverPath);
// The file's bytes; nothing when it does not exist or cannot be read.
std::optional<QByteArray> read(ServerState& state, const QString& serverPath);
// Writes the file, making its folders; false when the path is refused or the write fails.
bool write(ServerState& state, const QString& serverPath, const QByteArray& data);
// Removes a file; false when there is none.
bool remove(ServerState& state, const QString& serverPath);
// Makes a folder (and its parents); removes a folder with everything in it.
bool makeFolder(ServerState& state, const QString& serverPath);
bool removeFolder(ServerState& state, const QString& serverPath);

// Makes the folders a new mailbox keeps its mail in, in the layout the server is set to
// (ServerState::maildir).
bool makeMailStore(ServerState& state, const QString& domain, const QString& mailbox);
// A message as the server keeps what SMTP carried, from the message as its sender wrote it: every
// line that begins with "." has a second one, as it came in the DATA (the server stores it so,
// ready for POP3, in mailbox files and frozen copies alike).
QByteArray asReceived(const QByteArray& message);

// Puts a message file into a mailbox's store: its "mailbox" folder where it has one, otherwise
// "Maildir\new", or "Maildir\cur" once read. `message` is the message as sent; the file holds it
// as received (asReceived). False when the write fails.
bool deliver(ServerState& state, const QString& domain, const QString& mailbox, const QString& file,
             const QByteArray& message, bool read = false);

} // namespace serverfiles

} // namespace twtest
