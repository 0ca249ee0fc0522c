/*
 * Finds a mailbox by walking the library's objects from server to domain to user. A missing server
 * object and a COM error on the way both come back as nullptr, so callers must test the result.
 */
#include "MailboxObjects.h"

#include "console/foundation/modStartup.h"
#include "cvcomm121/_Domain.h"
#include "cvcomm121/_Domains.h"
#include "cvcomm121/_Users.h"
#include "platform/com/ComError.h"

namespace MailboxObjects {

std::shared_ptr<cvcomm121::_User> User(const QString& sDomain, const QString& sUserName) {
    const auto server = modStartup::ServerObject;
    if (!server) return nullptr;
    try {
        return server->Domains()->Item(sDomain)->Users()->Item(sUserName);
    } catch (const platform::com::ComError&) {
        return nullptr;
    }
}

} // namespace MailboxObjects
