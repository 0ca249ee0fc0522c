#pragma once

#include "platform/ui/Prompter.h"

#include <QString>

// What the console tells the administrator of a login that did not succeed, by the first six
// characters of the library's reply: the connect dialog and the first-start wizard's connection
// test tell it alike.
namespace LoginReplies {

// The reply a login the administrator cancelled is told by: the library answers such a login
// as refused once it is under way, so the caller that cancelled says so itself.
inline const QString Cancelled = QStringLiteral("-99997");

struct Told {
    QString text;
    platform::ui::Icon icon = platform::ui::Icon::Information;
    // The reply refuses the user name or the password.
    bool account = false;
};

// The message for `response`: the known replies by their number, any other as "Unknown
// Response: " with the whole reply on the next line.
Told Tell(const QString& response);

} // namespace LoginReplies
