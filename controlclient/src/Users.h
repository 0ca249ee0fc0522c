#pragma once

#include "KeyedCollection.h"
#include "User.h"
#include "cvcomm121/IUsers.h"

namespace cvcomm121 {

// The accounts of one domain (USERLIST, USERADD, USERDEL), keyed by name in key form.
class Users : public KeyedCollection<IUsers, User> {
public:
    Users() : KeyedCollection("Users") {}

    QString Domain() const override { return domain(); }
    void RefreshList() override;
    std::shared_ptr<IUser> Add(QString& sUserName, const QString& sPassword, CVUserType eUserType) override;
    void Remove(QString& IndexKey) override;
    bool Exists(QString& sUserName) const override { return ExistsKey(sUserName); }

protected:
    QString KeyOf(const User& item) const override { return item.UserName(); }
};

} // namespace cvcomm121
