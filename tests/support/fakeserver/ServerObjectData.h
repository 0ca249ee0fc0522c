#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace twtest {

// The fake server's domain aliases and custom domains. (Frozen messages and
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

struct ObjectData {
    QList<FakeDomainAlias> domainAliases;
    QList<FakeCustomDomain> customDomains;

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
};

} // namespace twtest
