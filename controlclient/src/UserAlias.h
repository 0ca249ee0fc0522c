#pragma once

#include "cvcomm121/IUserAlias.h"

#include <utility>

namespace cvcomm121 {

// One alias of a mailbox; its fields are set once by its collection.
class UserAlias : public IUserAlias {
public:
    UserAlias(QString domain, QString alias, QString userName)
        : domain_(std::move(domain)), alias_(std::move(alias)), userName_(std::move(userName)) {}

    QString Alias() const override { return alias_; }
    QString Domain() const override { return domain_; }
    QString UserName() const override { return userName_; }

private:
    QString domain_;
    QString alias_;
    QString userName_;
};

} // namespace cvcomm121
