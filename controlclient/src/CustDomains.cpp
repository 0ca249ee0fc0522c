/*
 * Keeps the collection of custom domains in step with the server. A refresh turns each usable line
 * of the listing into an item, taking over the one ReadList offers when its name still matches.
 * Add and Remove check the name first, then send the command and leave the outcome to FinishAdd or
 * FinishRemove.
 */
#include "CustDomains.h"

namespace cvcomm121 {

std::shared_ptr<CustDomain> CustDomains::NewCustDomain(const QString& domainName) const {
    auto item = std::make_shared<CustDomain>();
    item->SetDomainName(domainName);
    item->SetCommands(GetCommands());
    return item;
}

void CustDomains::RefreshList() {
    BeginRefresh();
    const auto cmd = commands();
    const QString reply = cmd->CustDomList();
    // A line is one name in double quotes; two quotes alone are the unnamed custom domain. A
    // line too short to hold the quotes is no entry and is passed over.
    const QString unnamed = QStringLiteral("*");
    ReadList(reply,
             [&](QStringView line, const std::shared_ptr<CustDomain>& spare) -> std::shared_ptr<CustDomain> {
                 if (line.size() < 2) return nullptr;
                 const bool isUnnamed = line == u"\"\"";
                 // A quoted abc is 5 characters long, so sliced(1, 3) gives abc.
                 const QStringView name = line.sliced(1, line.size() - 2);
                 // The unnamed domain is listed with an empty name but held under "*", so it is
                 // compared with the key instead.
                 if (spare && (isUnnamed ? spare->DomainName() == unnamed
                                         : modCVComm::IsKeyFormOf(spare->DomainName(), name))) {
                     spare->Relist(GetCommands());
                     return spare;
                 }
                 return NewCustDomain(isUnnamed ? unnamed : modCVComm::ToKeyForm(name.toString()));
             });
}

std::shared_ptr<ICustDomain> CustDomains::Add(const QString& sCustDomain, const QString& sMProc) {
    ResetResponse();
    const QString key = objectmodel::CallerKeyForm(sCustDomain);
    if (!CustDomain::IsSendable(key)) {
        SetResponse(QLatin1String(objectmodel::ReplyInvalidPathName));
        return nullptr;
    }
    const auto cmd = commands();
    // The upload carries its own closing line.
    const QString reply = cmd->CustDomSet(CustDomain::NameToSend(key), CustDomain::UploadData(sMProc));
    // Built from the key, not from the name sent, which is empty for "*".
    return FinishAdd(reply, [&] { return NewCustDomain(key); });
}

void CustDomains::Remove(QString& IndexKey) {
    ResetResponse();
    ToKey(IndexKey);
    const QString key = IndexKey;
    if (!CustDomain::IsSendable(key)) {
        SetResponse(QLatin1String(objectmodel::ReplyInvalidPathName));
        return;
    }
    const auto cmd = commands();
    // The server gets the name to send, while the collection is searched by the key, so "*" still
    // finds its item.
    FinishRemove(cmd->CustDomDel(CustDomain::NameToSend(key)), key);
}

} // namespace cvcomm121
