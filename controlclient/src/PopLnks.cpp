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
        auto link = PopLnk::FromListFields(objectmodel::Fields(line), objectmodel::NameField);
        if (link) link->SetCommands(GetCommands());
        return link;
    });
}

std::shared_ptr<IPopLnk> PopLnks::Add(QString& sUserName, QString& sDomain, const QString& sPassword,
                                      const QString& sAuthType) {
    ResetResponse();
    ToKey(sUserName);
    ToKey(sDomain);
    return AddLink(domain(), userName(), sDomain, sUserName, sPassword, sAuthType);
}

} // namespace cvcomm121
