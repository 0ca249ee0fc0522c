#pragma once

#include "DomainAlias.h"
#include "KeyedCollection.h"
#include "cvcomm121/IDomainAliases.h"

namespace cvcomm121 {

// The aliases of one domain (ALIASDOMAINLIST, ALIASDOMAINADD, ALIASDOMAINDEL), keyed by the
// alias name in key form.
class DomainAliases : public KeyedCollection<IDomainAliases, DomainAlias> {
public:
    DomainAliases() : KeyedCollection("DomainAliases") {}

    QString Domain() const override { return domain(); }
    void RefreshList() override;
    std::shared_ptr<IDomainAlias> Add(QString& sDomainAlias) override;
    void Remove(QString& IndexKey) override;
    bool Exists(QString& sDomainAlias) const override { return ExistsKey(sDomainAlias); }

protected:
    QString KeyOf(const DomainAlias& item) const override { return item.Alias(); }

private:
    std::shared_ptr<DomainAlias> NewAlias(const QString& alias) const;
};

} // namespace cvcomm121
