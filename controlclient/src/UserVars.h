/*
 * Declares the collection through which a mailbox's variables are listed, added and removed, with
 * lookups by name against the items held locally.
 */
#pragma once

#include "KeyedCollection.h"
#include "UserVar.h"
#include "cvcomm121/IUserVars.h"

namespace cvcomm121 {

// The variables of one mailbox (USERVARS, USERVARSSET), keyed by name in key form.
class UserVars : public KeyedCollection<IUserVars, UserVar> {
public:
    UserVars() : KeyedCollection("UserVars") {}

    QString Domain() const override { return domain(); }
    QString UserName() const override { return userName(); }
    void RefreshList() override;
    std::shared_ptr<IUserVar> Add(QString& sVariable, const QString& sValue) override;
    void Remove(QString& IndexKey) override;
    bool Exists(QString& sVariable) const override { return ExistsKey(sVariable); }

protected:
    QString KeyOf(const UserVar& item) const override { return item.VarName(); }

private:
    // Builds an item without contacting the server; RefreshList uses it for listed lines and Add
    // for a new variable.
    std::shared_ptr<UserVar> NewVar(const QString& varName, const QString& varValue) const;
};

} // namespace cvcomm121
