#include "Domain.h"

#include "CmdAliases.h"
#include "DomainAliases.h"
#include "Users.h"

namespace cvcomm121 {

Domain::Domain()
    : ServerItem("Domain"),
      cmdAliases_(std::make_shared<cvcomm121::CmdAliases>()),
      domainAliases_(std::make_shared<cvcomm121::DomainAliases>()),
      users_(std::make_shared<cvcomm121::Users>()) {
    SetDomainName(QString());
}

Domain::~Domain() = default;

std::shared_ptr<_CmdAliases> Domain::CmdAliases() const {
    return cmdAliases_;
}

std::shared_ptr<_Users> Domain::Users() const {
    return users_;
}

std::shared_ptr<_DomainAliases> Domain::DomainAliases() const {
    return domainAliases_;
}

void Domain::SetDomainName(const QString& domainName) {
    domainName_ = domainName;
    users_->SetDomain(domainName);
    domainAliases_->SetDomain(domainName);
    cmdAliases_->SetDomain(domainName);
}

void Domain::SetCommands(std::shared_ptr<_Commands> commands) {
    domainAliases_->SetCommands(commands);
    users_->SetCommands(commands);
    cmdAliases_->SetCommands(commands);
    ServerItem::SetCommands(std::move(commands));
}

} // namespace cvcomm121
