#include "PopLnks.h"

namespace cvcomm121 {

using modCVComm::FromKeyForm;
using modCVComm::ToKeyForm;

QString PopLnks::LinkKey(const QString& externalUserName, const QString& externalDomain) {
    return ToKeyForm(FromKeyForm(externalUserName) + u'@' + FromKeyForm(externalDomain));
}

void PopLnks::RefreshList() {
    // An earlier failure stays in Response through a refresh; callers reset it first.
    BeginRefresh(false);
    const auto cmd = commands();
    const QString reply = cmd->PopLnkList(domain(), userName());
    // Fields: local domain, local user, external domain, external user, external password,
    // authentication, state. Only the state "OFF", exactly so, means disabled.
    ReadList(reply, [this](QStringView line) -> std::shared_ptr<PopLnk> {
        const auto fields = objectmodel::Fields(line);
        if (fields.size() < 7) return nullptr;
        auto link = std::make_shared<PopLnk>();
        link->SetDomain(objectmodel::NameField(fields, 0));
        link->SetUserName(objectmodel::NameField(fields, 1));
        link->SetExternalDomain(objectmodel::NameField(fields, 2));
        link->SetExternalUserName(objectmodel::NameField(fields, 3));
        link->SetExternalPassword(objectmodel::Field(fields, 4));
        link->SetAuthType(objectmodel::Field(fields, 5));
        link->Enabled(objectmodel::StripQuotesView(fields[6]) != u"OFF");
        link->SetCommands(GetCommands());
        return link;
    });
}

std::shared_ptr<_PopLnk> PopLnks::Add(QString& sUserName, QString& sDomain, const QString& sPassword,
                                      const QString& sAuthType) {
    ResetResponse();
    ToKey(sUserName);
    ToKey(sDomain);
    const QString externalUserName = sUserName;
    const QString externalDomain = sDomain;
    const QString password = sPassword;
    const QString authType = sAuthType;
    const auto cmd = commands();
    const QString reply =
        cmd->PopLnkAdd(domain(), userName(), externalDomain, externalUserName, password, authType);
    return FinishAdd(reply, [&] {
        auto link = std::make_shared<PopLnk>();
        link->SetCommands(GetCommands());
        link->SetAuthType(authType);
        link->SetDomain(domain());
        link->SetUserName(userName());
        link->Enabled(true);
        link->SetExternalDomain(externalDomain);
        link->SetExternalPassword(password);
        link->SetExternalUserName(externalUserName);
        return link;
    });
}

void PopLnks::Remove(QString& IndexKey) {
    ResetResponse();
    ToKey(IndexKey);
    const QString key = IndexKey;
    const auto link = ItemOrRaise(key, "Remove");
    const auto cmd = commands();
    FinishRemove(
        cmd->PopLnkDel(link->Domain(), link->UserName(), link->ExternalDomain(), link->ExternalUserName()),
        key);
}

} // namespace cvcomm121
