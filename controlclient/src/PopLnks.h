#pragma once

#include "PopLnkCollection.h"
#include "cvcomm121/IPopLnks.h"

namespace cvcomm121 {

// The POP3 links of one mailbox (POPLNKLIST, POPLNKADD, POPLNKDEL), keyed by external user "@"
// external domain, the whole in key form.
class PopLnks : public PopLnkCollection<IPopLnks> {
public:
    PopLnks() : PopLnkCollection("PopLnks") {}

    QString Domain() const override { return domain(); }
    QString UserName() const override { return userName(); }
    void RefreshList() override;
    std::shared_ptr<IPopLnk> Add(QString& sUserName, QString& sDomain, const QString& sPassword,
                                 const QString& sAuthType) override;
    bool Exists(QString& sPopLnk) const override { return ExistsKey(sPopLnk); }

    // The key of a link to the remote account externalUserName at externalDomain (each in key
    // form): bob@pop.b.org, {bob@10.0.0.1}.
    static QString LinkKey(const QString& externalUserName, const QString& externalDomain);

protected:
    QString KeyOf(const PopLnk& item) const override {
        return LinkKey(item.ExternalUserName(), item.ExternalDomain());
    }
};

} // namespace cvcomm121
