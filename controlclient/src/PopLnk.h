#pragma once

#include "ServerItem.h"
#include "cvcomm121/_PopLnk.h"

namespace cvcomm121 {

// One POP3 link of a mailbox, or one of the server's POP3 connectors (POPLNKENABLE to switch it
// on or off). Its collection sets the fields; the names are held as the collection reads them.
class PopLnk : public ServerItem<_PopLnk> {
public:
    PopLnk() : ServerItem("PopLnk") {}

    QString AuthType() const override { return authType_; }
    QString Domain() const override { return domain_; }
    bool Enabled() const override { return enabled_; }
    void Enabled(bool NewValue) override { enabled_ = NewValue; }
    QString ExternalDomain() const override { return externalDomain_; }
    QString ExternalPassword() const override { return externalPassword_; }
    QString ExternalUserName() const override { return externalUserName_; }
    QString UserName() const override { return userName_; }
    void SaveEnabled() override;

    // Library-internal.
    void SetAuthType(const QString& authType) { authType_ = authType; }
    void SetDomain(const QString& domain) { domain_ = domain; }
    void SetUserName(const QString& userName) { userName_ = userName; }
    void SetExternalDomain(const QString& externalDomain) { externalDomain_ = externalDomain; }
    void SetExternalPassword(const QString& externalPassword) { externalPassword_ = externalPassword; }
    void SetExternalUserName(const QString& externalUserName) { externalUserName_ = externalUserName; }

private:
    QString authType_;
    QString domain_;
    QString userName_;
    QString externalDomain_;
    QString externalPassword_;
    QString externalUserName_;
    bool enabled_ = false;
};

} // namespace cvcomm121
