/*
 * Turns a login reply into a message, an icon and a flag for refused accounts by looking its start
 * up in a fixed table.
 */
#include "LoginReplies.h"

namespace LoginReplies {

Told Tell(const QString& response) {
    using platform::ui::Icon;
    struct Known {
        const char* prefix;
        const char* text;
        Icon icon;
        bool account;
    };
    static const Known table[] = {
        {"-99999", "Connection to server could not be established.", Icon::Exclamation, false},
        {"-00110", "Invalid username or password.", Icon::Exclamation, true},
        {"-00105", "invalid username or password.", Icon::Information, true},
        {"-00161", "Invalid username or password.", Icon::Exclamation, true},
        {"-00171", "Invalid username or password.", Icon::Exclamation, true},
        {"-99997", "Connection to the server was canceled.", Icon::Information, false},
    };
    // A reply shorter than six characters is taken whole and so matches no row. A reply that
    // starts with "-00110" gives the invalid password text with account set.
    const QString prefix = response.left(6);
    for (const Known& k : table)
        if (prefix == QLatin1String(k.prefix)) return {QString::fromLatin1(k.text), k.icon, k.account};
    return {QStringLiteral("Unknown Response: \r\n") + response, Icon::Information, false};
}

} // namespace LoginReplies
