#pragma once

#include "KeyedCollection.h"
#include "MLUser.h"
#include "cvcomm121/IMlUsers.h"

namespace cvcomm121 {

// The members of one mailing list (MLUSERLIST, MLUSERADD, MLUSERDEL), keyed by address in key
// form.
class MlUsers : public KeyedCollection<IMlUsers, MLUser> {
public:
    MlUsers() : KeyedCollection("MlUsers") {}

    QString Domain() const override { return domain(); }
    QString UserName() const override { return userName(); }
    void RefreshList() override;
    std::shared_ptr<IMLUser> Add(QString& sMailAddress, QString& sPermissions) override;
    void Remove(QString& IndexKey) override;
    bool Exists(QString& sMLUser) const override { return ExistsKey(sMLUser); }

protected:
    QString KeyOf(const MLUser& item) const override { return item.MailAddress(); }
};

} // namespace cvcomm121
