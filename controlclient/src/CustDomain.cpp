/*
 * Loads and saves the mail processing text of one custom domain, checking the name before a
 * command is sent and keeping a failing reply in response_ while mailProc_ stays as it was.
 */
#include "CustDomain.h"

#include "ObjectModel.h"

namespace cvcomm121 {

QString CustDomain::NameToSend(const QString& key) {
    return key == u"*" ? QString() : key;
}

QString CustDomain::UploadData(const QString& mailProc) {
    // Empty text becomes ".\r\n" alone; "a" becomes "a\r\n.\r\n", and "a\r\n" gains just the
    // closing line, so no blank line slips in.
    if (mailProc.isEmpty() || mailProc.endsWith(u'\n')) return mailProc + QLatin1String(".\r\n");
    return mailProc + QLatin1String("\r\n.\r\n");
}

bool CustDomain::IsSendable(const QString& key) {
    const QString name = modCVComm::FromKeyForm(NameToSend(key));
    return name.isEmpty() || objectmodel::IsSafePathPart(name);
}

void CustDomain::GetMailProc() {
    ResetResponse();
    if (!IsSendable(domainName_)) {
        response_ = QLatin1String(objectmodel::ReplyInvalidPathName);
        return;
    }
    const auto cmd = commands();
    QString reply = cmd->CustDomGet(NameToSend(domainName_));
    if (objectmodel::ReplyFailed(reply)) {
        response_ = reply;
        return;
    }
    // Stripped after the failure test, so response_ gets a failing reply whole.
    modCVComm::StripListFrame(reply);
    mailProc_ = std::move(reply);
}

void CustDomain::SaveMailProc() {
    ResetResponse();
    if (!IsSendable(domainName_)) {
        response_ = QLatin1String(objectmodel::ReplyInvalidPathName);
        return;
    }
    const auto cmd = commands();
    // The upload carries its own closing line.
    const QString reply = cmd->CustDomSet(NameToSend(domainName_), UploadData(mailProc_));
    if (!objectmodel::WriteAccepted(reply)) response_ = reply;
}

} // namespace cvcomm121
