#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace twtest {

// The fake server's domain aliases, custom domains and POP3 connectors. (Frozen messages and
// command aliases are files below the root folder, see ServerObjectHandlers.h.) Names compare
// without regard to letter case; the lists keep the order in which entries were made, which is
// the order the server lists them in.
struct FakeDomainAlias {
    QString domain;
    QString alias;
};

// A custom domain and its mail-processing lines; the unnamed one has an empty name.
struct FakeCustomDomain {
    QString name;
    QByteArray mailProc;
};

// A POP3 link whose local domain carries a connector mark ("@", "&" or "?").
struct FakeConnector {
    QString localDomain;
    QString localUser;
    QString externalDomain;
    QString externalUser;
    QString externalPassword;
    QString authType;
    bool enabled = true;
};

struct ObjectData {
    QList<FakeDomainAlias> domainAliases;
    QList<FakeCustomDomain> customDomains;
    QList<FakeConnector> connectors;

    FakeDomainAlias* domainAlias(const QString& alias) {
        for (FakeDomainAlias& a : domainAliases)
            if (a.alias.compare(alias, Qt::CaseInsensitive) == 0) return &a;
        return nullptr;
    }
    FakeCustomDomain* customDomain(const QString& name) {
        for (FakeCustomDomain& d : customDomains)
            if (d.name.compare(name, Qt::CaseInsensitive) == 0) return &d;
        return nullptr;
    }
    FakeConnector* connector(const QString& localDomain, const QString& localUser,
                             const QString& externalDomain, const QString& externalUser) {
        for (FakeConnector& c : connectors)
            if (c.localDomain.compare(localDomain, Qt::CaseInsensitive) == 0 &&
                c.localUser.compare(localUser, Qt::CaseInsensitive) == 0 &&
                c.externalDomain.compare(externalDomain, Qt::CaseInsensitive) == 0 &&
                c.externalUser.compare(externalUser, Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    }
};

} // namespace twtest
