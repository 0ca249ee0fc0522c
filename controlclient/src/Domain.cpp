/*
 * Gives access to the three child collections of a domain, which are created together by
 * children(). A null children_ means that none has been asked for, and the setters then just store
 * their value in the domain. Once they exist, the setters also pass each new value on to them.
 */
#include "Domain.h"

#include "CmdAliases.h"
#include "DomainAliases.h"
#include "Users.h"

#include <utility>

namespace cvcomm121 {

struct Domain::Children {
    // The qualified names are needed: inside Domain, plain CmdAliases, DomainAliases and Users
    // mean its methods. Shared ownership lets a collection handed out outlive the domain.
    std::shared_ptr<cvcomm121::CmdAliases> cmdAliases = std::make_shared<cvcomm121::CmdAliases>();
    std::shared_ptr<cvcomm121::DomainAliases> domainAliases = std::make_shared<cvcomm121::DomainAliases>();
    std::shared_ptr<cvcomm121::Users> users = std::make_shared<cvcomm121::Users>();

    void SetDomainName(const QString& domainName) {
        users->SetDomain(domainName);
        domainAliases->SetDomain(domainName);
        cmdAliases->SetDomain(domainName);
    }
    void SetCommands(const std::shared_ptr<ICommands>& commands) {
        domainAliases->SetCommands(commands);
        users->SetCommands(commands);
        cmdAliases->SetCommands(commands);
    }
};

Domain::Domain() : ServerItem("Domain") {}

// Defined here because unique_ptr needs the complete Children type to delete it.
Domain::~Domain() = default;

Domain::Children& Domain::children() const {
    if (!children_) {
        children_ = std::make_unique<Children>();
        children_->SetDomainName(domainName_);
        children_->SetCommands(GetCommands());
    }
    return *children_;
}

std::shared_ptr<ICmdAliases> Domain::CmdAliases() const {
    return children().cmdAliases;
}

std::shared_ptr<IUsers> Domain::Users() const {
    return children().users;
}

std::shared_ptr<IDomainAliases> Domain::DomainAliases() const {
    return children().domainAliases;
}

void Domain::SetDomainName(QString domainName) {
    domainName_ = std::move(domainName);
    if (children_) children_->SetDomainName(domainName_);
}

void Domain::SetCommands(std::shared_ptr<ICommands> commands) {
    // Must come before the next line, which moves commands away.
    if (children_) children_->SetCommands(commands);
    ServerItem::SetCommands(std::move(commands));
}

void Domain::Relist(const std::shared_ptr<ICommands>& commands) {
    // Compared before RelistServerItem is given the new object; an unchanged one is not passed to
    // the children again.
    if (children_ && GetCommands() != commands) children_->SetCommands(commands);
    RelistServerItem(commands);
}

} // namespace cvcomm121
