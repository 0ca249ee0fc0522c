/*
 * Provides the display text for the "*" domain and the check that stops work on it.
 */
#include "UnnamedCustomDomain.h"

#include "platform/ui/Dialogs.h"

namespace UnnamedCustomDomain {

QString Shown() {
    return QStringLiteral("* All Unlisted Domains");
}

bool Refused(const QString& key) {
    // Only an exact "*" is refused; an empty name passes as false.
    if (key != Key) return false;
    platform::ui::msgBox(QStringLiteral("The server does not accept the global Custom Domain (*); it can not "
                                        "be added, saved or deleted."),
                         platform::ui::Buttons::OK, platform::ui::Icon::Exclamation);
    return true;
}

} // namespace UnnamedCustomDomain
