#pragma once

#include "PopLnkCollection.h"
#include "cvcomm121/IPopConnectors.h"

namespace cvcomm121 {

// The server's POP3 connectors (POPLNKLIST of every link, POPLNKADD, POPLNKDEL); switching one
// on or off is its PopLnk's SaveEnabled.
class PopConnectors : public PopLnkCollection<IPopConnectors> {
public:
    PopConnectors() : PopLnkCollection("PopConnectors") {}

    void RefreshList() override;
    std::shared_ptr<IPopLnk> Add(const QString& sLocDomain, const QString& sLocUser,
                                 const QString& sExtServer, const QString& sExtUser,
                                 const QString& sExtPassword,
                                 const QString& sAuthType = QStringLiteral("CLR")) override;
    bool Exists(QString& sPopLnk) const override { return ExistsKey(sPopLnk); }

    // The key of a connector: local user, local domain, external domain and external user
    // joined by ":", the whole in key form.
    static QString ConnectorKey(const QString& locUser, const QString& locDomain, const QString& extDomain,
                                const QString& extUser);

protected:
    QString KeyOf(const PopLnk& item) const override {
        return ConnectorKey(item.UserName(), item.Domain(), item.ExternalDomain(), item.ExternalUserName());
    }
};

} // namespace cvcomm121
