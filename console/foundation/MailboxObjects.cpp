#include "MailboxObjects.h"

#include "console/foundation/modStartup.h"
#include "cvcomm121/IDomain.h"
#include "cvcomm121/IDomains.h"
#include "cvcomm121/IUsers.h"
#include "platform/com/ComError.h"

namespace MailboxObjects {

std::shared_ptr<cvcomm121::IUser> User(const QString& sDomain, const QString& sUserName) {
    const auto server = modStartup::ServerObject;
    if (!server) return nullptr;
    try {
        return server->Domains()->Item(sDomain)->Users()->Item(sUserName);
    } catch (const platform::com::ComError&) {
        return nullptr;
    }
}

} // namespace MailboxObjects
