#pragma once

#include <QString>

// How a POP3 link names its remote account: the server text stored with the link (the host, and
// ":" and the port unless it is the POP3 port 110) and the link's key in the mailbox's list.
namespace Pop3LinkText {

// The lower-cased user, "@", the lower-cased host and, unless the port is "110", ":" and the
// port; in list-key form.
QString LinkKey(const QString& userName, const QString& host, const QString& port);
QString ServerText(const QString& host, const QString& port);
// The stored server text taken apart at its first ":"; a missing or empty port is "110".
void SplitServerText(const QString& serverText, QString& host, QString& port);

} // namespace Pop3LinkText
