#pragma once

#include "ObjectModel.h"
#include "ServerItem.h"
#include "cvcomm121/IPopLnk.h"

namespace cvcomm121 {

// One POP3 link of a mailbox, or one of the server's POP3 connectors (POPLNKENABLE to switch it
// on or off). Its collection sets the fields; the names are held as the collection reads them.
class PopLnk : public ServerItem<IPopLnk> {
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
    // A link made from one line of the POP3 link list: local domain, local user, external
    // domain, external user, external password, authentication, state (only "OFF" is off).
    // `nameField` reads the four name fields; nullptr for a line without all seven fields.
    static std::shared_ptr<PopLnk> FromListFields(const objectmodel::FieldList& fields,
                                                  QString (*nameField)(const objectmodel::FieldList&,
                                                                       qsizetype));
    void Assign(const QString& domain, const QString& userName, const QString& externalDomain,
                const QString& externalUserName, const QString& externalPassword, const QString& authType,
                bool enabled);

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
