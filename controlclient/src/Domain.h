#pragma once

#include "ServerItem.h"
#include "cvcomm121/_Domain.h"

#include <memory>

namespace cvcomm121 {

class CmdAliases;
class DomainAliases;
class Users;

// One hosted domain. It owns its three child collections, created with it and released with
// it, and hands each at once the domain's name and the Commands object it is given.
class Domain : public ServerItem<_Domain> {
public:
    Domain();
    ~Domain() override;

    std::shared_ptr<_CmdAliases> CmdAliases() const override;
    std::shared_ptr<_Users> Users() const override;
    std::shared_ptr<_DomainAliases> DomainAliases() const override;
    QString DomainName() const override { return domainName_; }

    // Library-internal: the name passes on to Users, DomainAliases and CmdAliases, the
    // Commands object to DomainAliases, Users and CmdAliases.
    void SetDomainName(const QString& domainName);
    void SetCommands(std::shared_ptr<_Commands> commands);

private:
    std::shared_ptr<cvcomm121::CmdAliases> cmdAliases_;
    std::shared_ptr<cvcomm121::DomainAliases> domainAliases_;
    std::shared_ptr<cvcomm121::Users> users_;
    QString domainName_;
};

} // namespace cvcomm121
