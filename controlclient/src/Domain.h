#pragma once

#include "ServerItem.h"
#include "cvcomm121/IDomain.h"

#include <memory>

namespace cvcomm121 {

class CmdAliases;
class DomainAliases;
class Users;

// One hosted domain. It owns its three child collections and hands them the domain's name and
// the Commands object it is given. The children come into being when one of them is first
// asked for, already holding the current name and Commands object.
class Domain : public ServerItem<IDomain> {
public:
    Domain();
    ~Domain() override;

    std::shared_ptr<ICmdAliases> CmdAliases() const override;
    std::shared_ptr<IUsers> Users() const override;
    std::shared_ptr<IDomainAliases> DomainAliases() const override;
    QString DomainName() const override { return domainName_; }

    // Library-internal: the name passes on to Users, DomainAliases and CmdAliases, the
    // Commands object to DomainAliases, Users and CmdAliases.
    void SetDomainName(QString domainName);
    void SetCommands(std::shared_ptr<ICommands> commands);
    // Listed again: the given Commands object; the child collections stay with what was read
    // into them, so a refresh of the domain list leaves the domain's mailboxes and aliases as
    // they were read.
    void Relist(const std::shared_ptr<ICommands>& commands);

private:
    struct Children;
    Children& children() const;

    mutable std::unique_ptr<Children> children_;
    QString domainName_;
};

} // namespace cvcomm121
