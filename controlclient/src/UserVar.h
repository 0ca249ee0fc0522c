#pragma once

#include "ServerItem.h"
#include "cvcomm121/IUserVar.h"

namespace cvcomm121 {

// One variable of a mailbox (USERVARSSET to save it).
class UserVar : public ServerItem<IUserVar> {
public:
    UserVar() : ServerItem("UserVar") {}

    QString UserName() const override { return userName_; }
    QString Domain() const override { return domain_; }
    QString VarName() const override { return varName_; }
    QString VarValue() const override { return varValue_; }
    void VarValue(const QString& NewValue) override { varValue_ = NewValue; }
    void Save() override;

    // Library-internal: the owner's names and the variable's name, in key form.
    void SetDomain(const QString& domain) { domain_ = domain; }
    void SetUserName(const QString& userName) { userName_ = userName; }
    void SetVarName(const QString& varName) { varName_ = varName; }

private:
    QString domain_;
    QString userName_;
    QString varName_;
    QString varValue_;
};

} // namespace cvcomm121
