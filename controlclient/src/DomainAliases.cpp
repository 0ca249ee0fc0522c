#include "DomainAliases.h"

namespace cvcomm121 {

std::shared_ptr<DomainAlias> DomainAliases::NewAlias(const QString& alias) const {
    auto item = std::make_shared<DomainAlias>();
    item->SetDomain(domain());
    item->SetAlias(alias);
    return item;
}

void DomainAliases::RefreshList() {
    BeginRefresh();
    const auto cmd = commands();
    const QString reply = cmd->AliasDomainList(domain(), QStringLiteral("*"));
    // Fields: the listed domain, the alias. The item's domain is always the collection's own,
    // whatever the line names. A line without the alias is passed over.
    ReadList(
        reply,
        [this](QStringView line, const std::shared_ptr<DomainAlias>& spare) -> std::shared_ptr<DomainAlias> {
            const auto fields = objectmodel::Fields(line);
            if (fields.size() < 2) return nullptr;
            const QStringView alias = objectmodel::ListedText(fields[1]);
            if (spare && modCVComm::IsKeyFormOf(spare->Alias(), alias)) {
                if (const QString own = spare->Domain(); own.isNull() != domain().isNull() || own != domain())
                    spare->SetDomain(domain());
                return spare;
            }
            return NewAlias(modCVComm::ToKeyForm(alias));
        });
}

std::shared_ptr<IDomainAlias> DomainAliases::Add(QString& sDomainAlias) {
    ResetResponse();
    ToKey(sDomainAlias);
    const QString alias = sDomainAlias;
    const auto cmd = commands();
    const QString reply = cmd->AliasDomainAdd(domain(), alias);
    return FinishAdd(reply, [&] { return NewAlias(alias); });
}

void DomainAliases::Remove(QString& IndexKey) {
    ToKey(IndexKey);
    ResetResponse();
    const QString key = IndexKey;
    // Only the alias goes to the server, whether or not the collection holds it.
    const auto cmd = commands();
    FinishRemove(cmd->AliasDomainDel(key), key);
}

} // namespace cvcomm121
