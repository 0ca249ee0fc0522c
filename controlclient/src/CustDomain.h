#pragma once

#include "ServerItem.h"
#include "cvcomm121/ICustDomain.h"

namespace cvcomm121 {

// One custom domain (CUSTDOMGET, CUSTDOMSET). The name is set by CustDomains only.
class CustDomain : public ServerItem<ICustDomain> {
public:
    CustDomain() : ServerItem("CustDomain") {}

    QString DomainName() const override { return domainName_; }
    QString MailProc() const override { return mailProc_; }
    void MailProc(const QString& NewValue) override { mailProc_ = NewValue; }
    void GetMailProc() override;
    void SaveMailProc() override;

    // Library-internal.
    void SetDomainName(const QString& domainName) { domainName_ = domainName; }
    // Listed again: the given Commands object; the mail processing read or set stays.
    void Relist(const std::shared_ptr<ICommands>& commands) { RelistServerItem(commands); }

    // The name that goes to the server for a key: empty for "*", the unnamed custom domain.
    static QString NameToSend(const QString& key);
    // The text as an upload that carries its own closing line: a last line without its line
    // end gets one first, so the closing "." stands on a line of its own.
    static QString UploadData(const QString& mailProc);
    // True when the server may build its file path from the name sent for key: the unnamed
    // one, or a name that cannot leave the custom-domain folder.
    static bool IsSendable(const QString& key);

private:
    QString domainName_;
    QString mailProc_;
};

} // namespace cvcomm121
