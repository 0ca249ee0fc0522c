/*
 * Finds a POP3 connector in the current server's collection and tells the user when it has no
 * local user.
 */
#include "HeldConnector.h"

#include "console/foundation/ServerConnection.h"
#include "console/foundation/modStartup.h"
#include "cvcomm121/IPopConnectors.h"
#include "platform/ui/Dialogs.h"

namespace HeldConnector {

std::shared_ptr<cvcomm121::IPopLnk> Find(const QString& key) {
    if (!ServerConnection::Current().Server()) return nullptr;
    const auto connectors = ServerConnection::Current().Server()->POP3Connectors();
    QString held = key;
    return connectors->Exists(held) ? connectors->Item(held) : nullptr;
}

bool RefusedWithoutLocalUser(const QString& key) {
    const auto connector = Find(key);
    // A key that is not held gives false as well, without a message, so false does not prove that
    // the connector exists; a caller that needs it has to use Find.
    if (!connector || !connector->UserName().isEmpty()) return false;
    platform::ui::msgBox(QStringLiteral("The POP3 Connector for '") + connector->ExternalUserName() +
                             QStringLiteral("' has no local user; the server can not switch or delete it."),
                         platform::ui::Buttons::OK, platform::ui::Icon::Exclamation);
    return true;
}

} // namespace HeldConnector
