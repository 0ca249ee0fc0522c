#pragma once

#include "CustDomain.h"
#include "KeyedCollection.h"
#include "cvcomm121/ICustDomains.h"

namespace cvcomm121 {

// The server's custom domains (CUSTDOMLIST, CUSTDOMSET, and CUSTDOMSET without lines to
// remove one), keyed by name in key form; "*" stands for the one the server lists unnamed.
class CustDomains : public KeyedCollection<ICustDomains, CustDomain> {
public:
    CustDomains() : KeyedCollection("CustDomains") {}

    void RefreshList() override;
    std::shared_ptr<ICustDomain> Add(const QString& sCustDomain, const QString& sMProc) override;
    void Remove(QString& IndexKey) override;
    bool Exists(QString& sCustDomain) const override { return ExistsKey(sCustDomain); }

protected:
    QString KeyOf(const CustDomain& item) const override { return item.DomainName(); }

private:
    std::shared_ptr<CustDomain> NewCustDomain(const QString& domainName) const;
};

} // namespace cvcomm121
