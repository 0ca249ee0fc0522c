#pragma once

#include "ServerItem.h"
#include "cvcomm121/IMLUser.h"

#include <utility>

namespace cvcomm121 {

// One member of a mailing list; its fields are set once by its collection and it sends nothing.
class MLUser : public ServerItem<IMLUser> {
public:
    MLUser(QString domain, QString userName, QString mailAddress, QString permissions)
        : ServerItem("MLUser"), domain_(std::move(domain)), userName_(std::move(userName)),
          mailAddress_(std::move(mailAddress)), permissions_(std::move(permissions)) {}

    QString UserName() const override { return userName_; }
    QString Domain() const override { return domain_; }
    QString MailAddress() const override { return mailAddress_; }
    QString Permissions() const override { return permissions_; }

private:
    QString domain_;
    QString userName_;
    QString mailAddress_;
    QString permissions_;
};

} // namespace cvcomm121
