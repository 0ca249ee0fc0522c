#pragma once

#include "KeyedCollection.h"
#include "UserAlias.h"
#include "cvcomm121/IUserAliases.h"

namespace cvcomm121 {

// The aliases of one mailbox (ALIASLIST, ALIASADD, ALIASDEL), keyed by alias "@" domain, each
// part in key form.
//
// An alias names its mailbox either by the bare name (an alias in the mailbox's own domain) or
// by the full address (an alias in another domain), so the list is read in two passes, one for
// each form.
class UserAliases : public KeyedCollection<IUserAliases, UserAlias> {
public:
    UserAliases() : KeyedCollection("UserAliases") {}

    QString Domain() const override { return domain(); }
    QString UserName() const override { return userName(); }
    void RefreshList() override;
    std::shared_ptr<IUserAlias> Add(const QString& sUserAlias) override;
    void Remove(QString& IndexKey) override;
    bool Exists(QString& sAlias) const override { return ExistsKey(sAlias); }

protected:
    QString KeyOf(const UserAlias& item) const override { return item.Key(); }

private:
    // The mailbox's own address, the names without braces, in key form (joe@a.com).
    QString AccountAddress() const;
};

} // namespace cvcomm121
