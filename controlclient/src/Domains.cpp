#include "Domains.h"

namespace cvcomm121 {

std::shared_ptr<Domain> Domains::NewDomain(const QString& domainName) const {
    auto domain = std::make_shared<Domain>();
    domain->SetDomainName(domainName);
    domain->SetCommands(GetCommands());
    return domain;
}

void Domains::RefreshList() {
    BeginRefresh();
    const auto cmd = commands();
    const QString reply = cmd->DomainList(QStringLiteral("*"));
    // A line is one domain name in double quotes. A line too short to hold the quotes is no
    // entry and is passed over.
    ReadList(reply, [this](QStringView line) -> std::shared_ptr<Domain> {
        if (line.size() < 2) return nullptr;
        return NewDomain(modCVComm::ToKeyForm(line.sliced(1, line.size() - 2).toString()));
    });
}

std::shared_ptr<IDomain> Domains::Add(QString& sDomain) {
    ResetResponse();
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
    FinishRemove(cmd->DomainDel(key), key);
}

} // namespace cvcomm121
