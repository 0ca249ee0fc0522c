/*
 * Keeps the collection of hosted domains in step with the server. A refresh reads the full
 * listing, while Add and Remove send one command and let FinishAdd or FinishRemove act on the
 * reply.
 */
#include "Domains.h"

namespace cvcomm121 {

std::shared_ptr<Domain> Domains::NewDomain(QString domainName) const {
    auto domain = std::make_shared<Domain>();
    domain->SetDomainName(std::move(domainName));
    domain->SetCommands(GetCommands());
    return domain;
}

void Domains::RefreshList() {
    BeginRefresh();
    const auto cmd = commands();
    const QString reply = cmd->DomainList(QStringLiteral("*"));
    // A line is one domain name in double quotes. A line too short to hold the quotes is no
    // entry and is passed over.
    ReadList(reply,
             [this](QStringView line, const std::shared_ptr<Domain>& spare) -> std::shared_ptr<Domain> {
                 if (line.size() < 2) return nullptr;
                 // Two quotes alone pass the length test and give an empty name.
                 const QStringView name = line.sliced(1, line.size() - 2);
                 // Reusing the item keeps its child collections and their contents; a new Domain
                 // would start without them.
                 if (spare && modCVComm::IsKeyFormOf(spare->DomainName(), name)) {
                     spare->Relist(GetCommands());
                     return spare;
                 }
                 return NewDomain(modCVComm::ToKeyForm(name));
             });
}

std::shared_ptr<IDomain> Domains::Add(QString& sDomain) {
    ResetResponse();
    // Converted before the copy is taken, so the command and the new item use the same key form.
    ToKey(sDomain);
    const auto cmd = commands();
    const QString domainName = sDomain;
    const QString reply = cmd->DomainAdd(domainName);
    return FinishAdd(reply, [&] { return NewDomain(domainName); });
}

void Domains::Remove(QString& IndexKey) {
    ResetResponse();
    ToKey(IndexKey);
    const auto cmd = commands();
    const QString key = IndexKey;
    // Sent without looking the key up first, so a domain not yet listed here can be removed too.
    FinishRemove(cmd->DomainDel(key), key);
}

} // namespace cvcomm121
