/*
 * Looks up an account, and one of its variables, through the collections of the current
 * connection's server object. Variable goes through User, so a missing server object, or an
 * account lookup that raises ComError, comes out of both as an empty result.
 */
#include "MailboxObjects.h"

#include "ServerConnection.h"
#include "console/foundation/modStartup.h"
#include "cvcomm121/IDomain.h"
#include "cvcomm121/IDomains.h"
#include "cvcomm121/IUserVar.h"
#include "cvcomm121/IUserVars.h"
#include "cvcomm121/IUsers.h"
#include "platform/com/ComError.h"

namespace MailboxObjects {

std::shared_ptr<cvcomm121::IUser> User(const QString& sDomain, const QString& sUserName) {
    const auto server = ServerConnection::Current().Server();
    if (!server) return nullptr;
    try {
        return server->Domains()->Item(sDomain)->Users()->Item(sUserName);
    } catch (const platform::com::ComError&) {
        return nullptr;
    }
}

std::optional<QString> Variable(const QString& sDomain, const QString& sUserName, const QString& sVarName) {
    const auto user = User(sDomain, sUserName);
    if (!user) return std::nullopt;
    try {
        QString key = sVarName;
        const auto vars = user->UserVars();
        if (!vars->Exists(key)) return std::nullopt;
        // A variable that is held but empty gives an empty string, which a caller can tell from
        // nullopt.
        return vars->Item(key)->VarValue();
    } catch (const platform::com::ComError&) {
        return std::nullopt;
    }
}

} // namespace MailboxObjects
