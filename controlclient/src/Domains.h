#pragma once

#include "Domain.h"
#include "KeyedCollection.h"
#include "cvcomm121/IDomains.h"

namespace cvcomm121 {

// The server's domains (DOMAINLIST, DOMAINADD, DOMAINDEL), keyed by name in key form.
class Domains : public KeyedCollection<IDomains, Domain> {
public:
    Domains() : KeyedCollection("Domains") {}

    void RefreshList() override;
    std::shared_ptr<IDomain> Add(QString& sDomain) override;
    void Remove(QString& IndexKey) override;
    bool Exists(QString& sDomain) const override { return ExistsKey(sDomain); }

protected:
    QString KeyOf(const Domain& item) const override { return item.DomainName(); }

private:
    std::shared_ptr<Domain> NewDomain(QString domainName) const;
};

} // namespace cvcomm121
