#pragma once

#include "cvcomm121/IUserAlias.h"

#include <utility>

namespace cvcomm121 {

// One alias of a mailbox; its fields are set once by its collection.
class UserAlias : public IUserAlias {
public:
    UserAlias(QString domain, QString alias, QString userName)
        : key_(alias + u'@' + domain), domain_(std::move(domain)), alias_(std::move(alias)),
          userName_(std::move(userName)) {}
    // key is what Key returns, made beforehand.
    UserAlias(QString key, QString domain, QString alias, QString userName)
        : key_(std::move(key)), domain_(std::move(domain)), alias_(std::move(alias)),
          userName_(std::move(userName)) {}

    // Library-internal: the key its collection holds it under, alias "@" domain.
    const QString& Key() const { return key_; }

    QString Alias() const override { return alias_; }
    QString Domain() const override { return domain_; }
    QString UserName() const override { return userName_; }

private:
    QString key_;
    QString domain_;
    QString alias_;
    QString userName_;
};

} // namespace cvcomm121
